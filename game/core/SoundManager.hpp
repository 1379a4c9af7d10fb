#pragma once
// Every sound effect of the game: short-lived sound objects routed to the mixer's groups, looped sounds kept
// silent while the game is frozen, and the UI click.
#include <vector>

#include "engine/audio/AudioSource.hpp"
#include "game/core/AudioChannel.hpp"
#include "game/core/SingletonBehaviour.hpp"

namespace leap {

class SoundManager : public SingletonBehaviour<SoundManager> {
  LEAP_COMPONENT(SoundManager)
 public:
  AudioMixerRef audioMixer;  // exposes "SoundVolume"
  AudioMixerGroupRef EffectsAudioMixerGroup;
  AudioMixerGroupRef MusicAudioMixerGroup;
  AudioMixerGroupRef AmbientAudioMixerGroup;
  AudioClipRef buttonSound;
  std::vector<Ref<AudioSource>> loopedSounds;  // every loop started through PlayLoopSound
  bool pausedLoopedSounds = false;             // the loops are stopped because the time scale is 0

  // Plays `clip` once, `delay` seconds from now, from a new object under `emitter` that is destroyed clip length +
  // delay seconds (game time) after creation. 3D sounds fade out linearly up to max3dsounddistance. Null (and an
  // error logged) when the channel has no mixer group or there is no clip.
  AudioSource* PlaySound(const AudioClipRef& clip, Transform& emitter, AudioChannel channel, float delay = 0,
                         bool sound3d = false, int max3dsounddistance = 20);
  // The same sound object looping, never destroyed by the manager; the caller owns it. Null as PlaySound.
  AudioSource* PlayLoopSound(const AudioClipRef& clip, Transform& emitter, AudioChannel channel, float delay = 0,
                             bool sound3d = false, int max3dsounddistance = 20);
  // The UI click, hung under this long-lived manager so it outlives the scene its button leaves.
  void PlayButtonSound();
  // Applies the saved sound volume to the mixer's "SoundVolume" (kept finite, see VolumeScale.hpp).
  void UpdateSoundVolume();

  // Stops the playing loops when the game freezes and starts those same loops again when it thaws.
  void Update() override;

 protected:
  void OnInitialize() override {}

 private:
  AudioSource* createSoundObject(const AudioClipRef& clip, Transform& emitter, AudioChannel channel, float delay,
                                 bool sound3d, int max3dsounddistance, bool loop);

  std::vector<Ref<AudioSource>> frozenLoops_;  // the loops that were playing when the freeze began
};

class SoundManagerWorkaround : public Component {
  LEAP_COMPONENT(SoundManagerWorkaround)
 public:
  // Pushes the saved sound volume into the mixer once, on the first frame.
  void Start() override;
};

}  // namespace leap
