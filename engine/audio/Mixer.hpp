#pragma once
// Our software mixer: voices of clips, resampled for pitch, summed through three output groups into 48 kHz
// stereo float. It runs without any device, so tests and headless runs render it directly.
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioClip.hpp"

namespace leap {

// The game's three output groups; the numbers match the game's sound channels.
enum class MixerGroup { Effect = 0, Music = 1, Ambient = 2 };
constexpr int kMixerGroupCount = 3;

// "Effect", "Music" or "Ambient".
const char* mixerGroupName(MixerGroup group);
// Parses a group name as content writes it; false for any other name.
bool findMixerGroup(std::string_view name, MixerGroup& out);

// Handle to one playing voice. Ids are never reused: once the voice stops or ends, its id stays invalid.
struct VoiceId {
  uint64_t value = 0;
  explicit operator bool() const { return value != 0; }
  friend bool operator==(VoiceId, VoiceId) = default;
};

// Everything a voice starts with.
struct VoiceDef {
  std::shared_ptr<const AudioClip> clip;
  MixerGroup group = MixerGroup::Effect;
  bool loop = false;
  float volume = 1.0f;  // linear, 0..1
  float pitch = 1.0f;   // playback rate; 1.08 plays 8% faster and shorter
  double delay = 0.0;   // seconds of rendered audio before the first sample
  // 3D: loudness falls linearly from minDistance to silence at maxDistance from the listener, with a pan from
  // the horizontal offset. 2D voices ignore position and listener.
  bool spatial = false;
  float x = 0.0f;
  float y = 0.0f;
  float minDistance = 1.0f;
  float maxDistance = 500.0f;
};

// All calls are thread-safe: the device callback renders under the same lock that guards every voice change,
// and that lock is held only for the length of one call.
class Mixer {
 public:
  static constexpr int kSampleRate = 48000;
  static constexpr float kSilenceDb = -80.0f;

  Mixer();

  // Starts a voice; an invalid id (and a logged warning) when the def has no clip.
  VoiceId play(const VoiceDef& def);
  // Stops the voice at once; its id becomes invalid. Harmless on an invalid id.
  void stop(VoiceId id);
  // Stops every voice.
  void stopAll();
  // Holds the voice (and its pending delay) where it is, or lets it go on. Ignored on an invalid id.
  void setPaused(VoiceId id, bool paused);
  // True while the voice exists: from play (its delay included) until stop or the end of a non-looping clip.
  bool isValid(VoiceId id) const;
  // True while the voice exists and is not paused.
  bool isPlaying(VoiceId id) const;
  // Position in the clip in seconds (clip time, so pitch speeds it up); 0 for an invalid id.
  double time(VoiceId id) const;
  // Changes a live voice; each is ignored on an invalid id. Pitch must be > 0 (smaller values are clamped).
  void setVolume(VoiceId id, float volume);
  void setPitch(VoiceId id, float pitch);
  void setLoop(VoiceId id, bool loop);
  // Moves a 3D voice (a sound that follows its emitter).
  void setPosition(VoiceId id, float x, float y);
  // Where 3D voices are heard from.
  void setListener(float x, float y);

  // Sets an exposed parameter in decibels: "MusicVolume" drives the Music group, "SoundVolume" the Effect and
  // Ambient groups. False (nothing changes) for any other name.
  bool setFloat(std::string_view name, float dB);
  // Reads an exposed parameter; false and `dB` untouched for an unknown name. Both start at 0 dB.
  bool getFloat(std::string_view name, float& dB) const;
  // The gain of a group in decibels, as the parameters left it.
  float groupGainDb(MixerGroup group) const;
  // 10^(dB/20); 0 at kSilenceDb and below.
  static float dbToGain(float dB);

  // Mixes the next `frames` frames into `out` (interleaved stereo, 2 * frames floats, overwritten), advancing
  // every voice. Deterministic: the same calls give the same samples.
  void render(float* out, int frames);
  // Voices that exist now, paused and delayed ones included.
  int voiceCount() const;

 private:
  struct Voice {
    uint64_t id = 0;
    VoiceDef def;
    double position = 0.0;      // in clip frames
    int64_t delayFrames = 0;    // output frames still to wait
    bool paused = false;
    bool finished = false;
  };
  Voice* find(VoiceId id);
  const Voice* find(VoiceId id) const;
  void mixVoice(Voice& v, float* out, int frames);

  mutable std::mutex mutex_;
  std::vector<Voice> voices_;
  uint64_t nextId_ = 1;
  float groupDb_[kMixerGroupCount] = {0.0f, 0.0f, 0.0f};
  float musicVolumeDb_ = 0.0f;
  float soundVolumeDb_ = 0.0f;
  float listenerX_ = 0.0f;
  float listenerY_ = 0.0f;
};

}  // namespace leap
