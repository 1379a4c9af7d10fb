/*
 * Turns the bytes of a sound file into an immutable clip of interleaved float samples. loadClip
 * reads the whole file and hands it to decodeClip, which picks the Vorbis or the WAV decoder by
 * the first four bytes and builds the clip from what comes back. A failure travels up as text and
 * gets the file's name put in front. ClipCache sits on top and remembers the outcome for a path,
 * null for a failure, under one mutex. The WAV decoder checks the sizes a file claims before it
 * reads or allocates by them.
 */
#include "engine/audio/AudioClip.hpp"

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "engine/audio/VorbisDecode.hpp"
#include "engine/core/Log.hpp"

namespace leap {

AudioClip::AudioClip(std::string name, int sampleRate, int channels, std::vector<float> samples)
    : name_(std::move(name)) {
  // Returning here leaves rate, channels and frames at 0 and the sample vector empty, so length()
  // gives 0 and the mixer ends such a voice at its first frame.
  if ((channels != 1 && channels != 2) || sampleRate <= 0) return;
  sampleRate_ = sampleRate;
  channels_ = channels;
  // Integer division drops an incomplete last frame: 5 stereo samples make 2 frames, and the
  // resize cuts the vector to 4 so its size stays frames * channels.
  frames_ = int64_t(samples.size() / size_t(channels));
  samples.resize(size_t(frames_) * size_t(channels));
  samples_ = std::move(samples);
}

namespace {

// Above this a "sound" is surely a corrupt size field, not content.
constexpr size_t kMaxFileBytes = size_t(1) << 30;
constexpr int kMaxSampleRate = 384000;
// Ten minutes at 48 kHz: the longest song is far shorter, and a longer clip is a damaged or hostile file.
constexpr int64_t kMaxClipFrames = int64_t(48000) * 600;

uint16_t read16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }
// Built byte by byte, so it works at odd addresses and on any byte order. The casts come before
// the shifts because a byte promoted to int could overflow when shifted by 24.
uint32_t read32(const uint8_t* p) {
  return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

struct WavFormat {
  int tag = 0;
  int channels = 0;
  int sampleRate = 0;
  int bits = 0;
  int blockAlign = 0;
};

// Reads the RIFF chunks; the data may come before or after "fmt ", unknown chunks are skipped.
bool decodeWav(const std::vector<uint8_t>& bytes, int& channels, int& sampleRate, std::vector<float>& samples,
               std::string& error) {
  const size_t size = bytes.size();
  const uint8_t* base = bytes.data();
  if (size < 12 || std::memcmp(base, "RIFF", 4) != 0 || std::memcmp(base + 8, "WAVE", 4) != 0) {
    error = "not a WAV file (no RIFF/WAVE header)";
    return false;
  }
  WavFormat fmt;
  bool haveFmt = false;
  const uint8_t* data = nullptr;
  size_t dataSize = 0;
  size_t at = 12;
  // Since at + 8 <= size holds here, size - bodyAt below cannot wrap, and comparing the claimed
  // size with what is left avoids adding an untested number to an offset.
  while (at + 8 <= size) {
    const uint8_t* chunk = base + at;
    const size_t chunkSize = read32(chunk + 4);
    const size_t bodyAt = at + 8;
    if (chunkSize > size - bodyAt) {
      error = "truncated '" + std::string(reinterpret_cast<const char*>(chunk), 4) + "' chunk at byte " +
              std::to_string(at) + " (claims " + std::to_string(chunkSize) + " bytes, " +
              std::to_string(size - bodyAt) + " left)";
      return false;
    }
    const uint8_t* body = base + bodyAt;
    if (std::memcmp(chunk, "fmt ", 4) == 0) {
      if (chunkSize < 16) {
        error = "'fmt ' chunk too short (" + std::to_string(chunkSize) + " bytes)";
        return false;
      }
      fmt.tag = read16(body);
      fmt.channels = read16(body + 2);
      // A rate above 2147483647 turns negative in this cast and is then refused by the <= 0 test
      // after the loop.
      fmt.sampleRate = int(read32(body + 4));
      fmt.blockAlign = read16(body + 12);
      fmt.bits = read16(body + 14);
      // WAVE_FORMAT_EXTENSIBLE keeps the real format in the first two bytes of its sub-format GUID.
      if (fmt.tag == 0xFFFE && chunkSize >= 26) fmt.tag = read16(body + 24);
      haveFmt = true;
    } else if (std::memcmp(chunk, "data", 4) == 0 && data == nullptr) {
      data = body;
      dataSize = chunkSize;
    }
    // An odd chunk at the very end may lack its pad byte; at then lands one past size and the loop
    // simply ends.
    at = bodyAt + chunkSize + (chunkSize & 1);  // chunks are padded to even sizes
  }
  if (!haveFmt) {
    error = "no 'fmt ' chunk";
    return false;
  }
  if (data == nullptr) {
    error = "no 'data' chunk";
    return false;
  }
  if (fmt.channels != 1 && fmt.channels != 2) {
    error = "unsupported channel count " + std::to_string(fmt.channels) + " (mono or stereo only)";
    return false;
  }
  if (fmt.sampleRate <= 0 || fmt.sampleRate > kMaxSampleRate) {
    error = "implausible sample rate " + std::to_string(fmt.sampleRate);
    return false;
  }
  const bool pcm = fmt.tag == 1 && (fmt.bits == 8 || fmt.bits == 16 || fmt.bits == 24);
  const bool ieee = fmt.tag == 3 && fmt.bits == 32;
  if (!pcm && !ieee) {
    error = "unsupported sample format (tag " + std::to_string(fmt.tag) + ", " + std::to_string(fmt.bits) +
            " bits); 8/16/24-bit PCM or 32-bit float only";
    return false;
  }
  const int bytesPerSample = fmt.bits / 8;
  // With channels and bits already limited, this match also proves blockAlign is not 0, which the
  // division below needs. 16-bit stereo must give 2 * 2 = 4.
  if (fmt.blockAlign != bytesPerSample * fmt.channels) {
    error = "block size " + std::to_string(fmt.blockAlign) + " does not match " + std::to_string(fmt.channels) +
            " channels of " + std::to_string(fmt.bits) + " bits";
    return false;
  }
  const size_t frames = dataSize / size_t(fmt.blockAlign);  // a trailing partial frame is dropped
  if (frames == 0) {
    error = "no samples in 'data' chunk";
    return false;
  }
  // The limit counts frames, not seconds: 28,800,000 frames are ten minutes at 48 kHz but five at
  // 96 kHz.
  if (frames > size_t(kMaxClipFrames)) {
    error = "longer than the " + std::to_string(kMaxClipFrames) + " frames a clip may hold";
    return false;
  }
  channels = fmt.channels;
  sampleRate = fmt.sampleRate;
  samples.resize(frames * size_t(channels));
  const uint8_t* p = data;
  for (float& s : samples) {
    switch (fmt.bits) {
      // 8-bit WAV samples are unsigned with silence at 128: 0 gives -1, 128 gives 0 and 255 gives
      // about 0.992.
      case 8: s = (float(p[0]) - 128.0f) / 128.0f; break;
      case 16: s = float(int16_t(read16(p))) / 32768.0f; break;
      case 24: {
        // The three bytes go to the top of the word so that the shift back by 8 copies the sign
        // bit down. FF FF FF becomes 0xFFFFFF00 and then -1; 00 00 80 becomes -8388608, which
        // scales to -1.0.
        const int32_t v = int32_t(uint32_t(p[0]) << 8 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 24) >> 8;
        s = float(v) / 8388608.0f;
        break;
      }
      default: {
        float f;
        std::memcpy(&f, p, 4);
        // A NaN or a huge value would poison the whole mix, not just this sound.
        s = std::isfinite(f) ? std::fmax(-1.0f, std::fmin(1.0f, f)) : 0.0f;
      }
    }
    p += bytesPerSample;
  }
  return true;
}

}  // namespace

ClipLoadResult decodeClip(const std::vector<uint8_t>& bytes, const std::string& name) {
  ClipLoadResult result;
  int channels = 0;
  int sampleRate = 0;
  std::vector<float> samples;
  std::string error;
  bool ok = false;
  // The size test comes first so that memcmp never reads past a shorter buffer. Anything without
  // the Ogg mark goes to the WAV decoder, so a file of another type is reported as having no
  // RIFF/WAVE header.
  if (bytes.size() >= 4 && std::memcmp(bytes.data(), "OggS", 4) == 0) {
    ok = detail::decodeVorbis(bytes.data(), bytes.size(), kMaxClipFrames, channels, sampleRate, samples, error);
    if (ok && samples.empty()) {
      ok = false;
      error = "no samples in OGG stream";
    }
    if (ok && (sampleRate <= 0 || sampleRate > kMaxSampleRate)) {
      ok = false;
      error = "implausible sample rate " + std::to_string(sampleRate);
    }
  } else {
    ok = decodeWav(bytes, channels, sampleRate, samples, error);
  }
  if (!ok) {
    result.error = str(name, ": ", error);
    return result;
  }
  const std::string clipName = std::filesystem::path(name).stem().string();
  result.clip = std::make_shared<const AudioClip>(clipName, sampleRate, channels, std::move(samples));
  return result;
}

ClipLoadResult loadClip(const std::string& path) {
  // Opened at its end, so tellg gives the length; the seek back to 0 is needed before reading. An
  // empty file passes the length test and fails later in decodeWav.
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) return {nullptr, str(path, ": cannot open")};
  const std::streamoff length = in.tellg();
  if (length < 0 || size_t(length) > kMaxFileBytes) return {nullptr, str(path, ": unreadable or too large")};
  std::vector<uint8_t> bytes(static_cast<size_t>(length));
  in.seekg(0);
  if (!in.read(reinterpret_cast<char*>(bytes.data()), length)) return {nullptr, str(path, ": read failed")};
  return decodeClip(bytes, path);
}

std::shared_ptr<const AudioClip> ClipCache::get(const std::string& path) {
  // The lock stays held while the file loads, so two threads asking for the same path decode it
  // once; requests for other paths wait meanwhile.
  std::lock_guard lock(mutex_);
  if (auto it = clips_.find(path); it != clips_.end()) return it->second;
  ClipLoadResult result = loadClip(path);
  if (!result) logError("Audio clip not loaded: ", result.error);
  // A null clip is stored too. It stops later calls from reading and logging the same bad file
  // again, until clear() is called.
  clips_.emplace(path, result.clip);
  return result.clip;
}

void ClipCache::clear() {
  std::lock_guard lock(mutex_);
  clips_.clear();
}

size_t ClipCache::size() const {
  std::lock_guard lock(mutex_);
  return clips_.size();
}

}  // namespace leap
