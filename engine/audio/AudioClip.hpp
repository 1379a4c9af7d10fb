#pragma once
// Decoded sounds: float PCM in memory, loaded from WAV or OGG, shared through a cache by path.
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace leap {

// One decoded sound. Immutable once built, so the mixer thread can read it while the game holds it.
class AudioClip {
 public:
  // Takes interleaved samples in [-1, 1]. channels must be 1 or 2 and sampleRate > 0, otherwise the clip is empty.
  AudioClip(std::string name, int sampleRate, int channels, std::vector<float> samples);

  // The file name without folder and extension ("jump" for sounds/jump.wav).
  const std::string& name() const { return name_; }
  int sampleRate() const { return sampleRate_; }
  int channels() const { return channels_; }
  // Frames (one sample per channel) in the clip.
  int64_t frames() const { return frames_; }
  // Length in seconds at pitch 1.
  double length() const { return sampleRate_ > 0 ? double(frames_) / sampleRate_ : 0.0; }
  // Interleaved samples, frames() * channels() of them.
  const std::vector<float>& samples() const { return samples_; }

 private:
  std::string name_;
  int sampleRate_ = 0;
  int channels_ = 0;
  int64_t frames_ = 0;
  std::vector<float> samples_;
};

// A loaded clip, or why it did not load (the reason names the file).
struct ClipLoadResult {
  std::shared_ptr<const AudioClip> clip;
  std::string error;
  explicit operator bool() const { return clip != nullptr; }
};

// Decodes a WAV (8/16/24-bit PCM or 32-bit float, mono or stereo) or an OGG Vorbis file, told apart by their
// magic bytes. Never throws: a missing, truncated or malformed file gives an error naming the file and the fault.
ClipLoadResult loadClip(const std::string& path);
// Same as loadClip, from bytes already in memory; `name` becomes the clip's name and the error's file name.
ClipLoadResult decodeClip(const std::vector<uint8_t>& bytes, const std::string& name);

// Clips by path, each file decoded once. Thread-safe.
class ClipCache {
 public:
  // The clip at `path`, loaded on first use; null when it cannot load (the error is logged once per path).
  std::shared_ptr<const AudioClip> get(const std::string& path);
  // Forgets every clip (voices still playing keep theirs alive) and every remembered failure.
  void clear();
  // Paths remembered, failed ones included.
  size_t size() const;

 private:
  mutable std::mutex mutex_;
  std::unordered_map<std::string, std::shared_ptr<const AudioClip>> clips_;
};

}  // namespace leap
