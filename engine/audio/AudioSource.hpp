#pragma once
// Scene-level audio: the audio system (one mixer, the sound card or a capture), audio sources, the listener.
#include <memory>
#include <optional>
#include <string>

#include "engine/audio/AudioClip.hpp"
#include "engine/audio/AudioDevice.hpp"
#include "engine/audio/Mixer.hpp"
#include "engine/core/Registry.hpp"
#include "engine/core/World.hpp"

namespace leap {

using AudioClipRef = std::shared_ptr<const AudioClip>;

// A clip by content path ("sounds/jump.wav"), cached; null (logged once) when it cannot load.
AudioClipRef loadAudioClip(const std::string& contentPath);

// The game's one mixer, as content names it ("Main"); its exposed decibel parameters are "MusicVolume" and
// "SoundVolume".
struct AudioMixerRef {
  Mixer* mixer = nullptr;
  // Sets an exposed parameter; false when there is no mixer or no such parameter.
  bool SetFloat(const std::string& name, float dB) const;
  bool GetFloat(const std::string& name, float& dB) const;
  explicit operator bool() const { return mixer != nullptr; }
};

// An output group of the mixer, or none.
using AudioMixerGroupRef = std::optional<MixerGroup>;

class AudioSystem : public System {
 public:
  AudioSystem();
  ~AudioSystem() override;
  Mixer& mixer() { return mixer_; }
  AudioDevice& device() { return device_; }
  // Opens the sound card (the dummy driver counts); false when none opens: the game then runs silent.
  bool openDevice() { return device_.open(); }
  void lateUpdate() override;
  void endOfFrame() override;

 private:
  Mixer mixer_;
  AudioDevice device_;
};

class AudioSource : public Component {
  LEAP_COMPONENT(AudioSource)
 public:
  AudioClipRef clip;
  AudioMixerGroupRef outputAudioMixerGroup;
  bool loop = false;
  bool playOnAwake = false;
  float volume = 1.0f;
  float pitch = 1.0f;
  float spatialBlend = 0.0f;  // 1: fully 3D (linear roll-off to maxDistance)
  float minDistance = 1.0f;
  float maxDistance = 500.0f;

  // Starts the clip from its beginning (a playing one restarts).
  void Play();
  // Starts it after `seconds` of audio.
  void PlayDelayed(float seconds);
  void Stop();
  void Pause();
  void UnPause();
  bool isPlaying() const;
  // Seconds into the clip.
  float time() const;
  // Changes the pitch of what plays now and later.
  void setPitch(float p);
  void setVolume(float v);
  void setLoop(bool l);

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  AudioSource() = default;
  AudioSource(const AudioSource& o);

 private:
  friend class AudioSystem;
  void start(double delay);
  VoiceId voice_{};
  bool paused_ = false;
};

template <> struct FieldCodec<AudioClipRef> {
  static void read(const json& j, AudioClipRef& v, FieldContext& c);
};
template <> struct FieldCodec<AudioMixerRef> {
  static void read(const json& j, AudioMixerRef& v, FieldContext& c);
};
template <> struct FieldCodec<AudioMixerGroupRef> {
  static void read(const json& j, AudioMixerGroupRef& v, FieldContext& c);
};

}  // namespace leap
