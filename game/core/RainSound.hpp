#pragma once
// The rain ambience of a level: one looped sound that follows the hero.
#include "engine/audio/AudioSource.hpp"
#include "engine/core/Component.hpp"

namespace leap {

class RainSound : public Component {
  LEAP_COMPONENT(RainSound)
 public:
  bool playRainAudioClip = false;
  AudioClipRef rainAudioClip;
  Ref<GameObject> transformFromPlayer;  // what the rain follows; this object when unset
  Ref<AudioSource> rainAudioSource;     // the loop it started

  // Starts the rain loop on the Ambient channel when playRainAudioClip is set.
  void Start() override;
  // Stops the rain (content events).
  void PauseRainSound();
  // Starts the rain again from its beginning.
  void ResumeRainSound();
};

}  // namespace leap
