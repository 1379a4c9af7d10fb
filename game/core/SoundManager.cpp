/*
 * Builds a child object with an AudioSource for each sound, routes it to the mixer group of its
 * channel and starts it, once the group and the clip have been checked. One-shots get a timed
 * destruction, while loops are remembered in loopedSounds. Update uses that list to stop the
 * playing loops when the time scale reaches 0 and to start the same ones again afterwards. The
 * saved volume reaches the mixer through UpdateSoundVolume, which SoundManagerWorkaround calls
 * from its Start.
 */
#include "game/core/SoundManager.hpp"

#include <algorithm>

#include "engine/core/Log.hpp"
#include "game/core/PlayerPrefsHandler.hpp"
#include "game/core/VolumeScale.hpp"

namespace leap {

LEAP_REGISTER(SoundManager) {
  SoundManager::registerBaseFields(r);
  r.field("audioMixer", &SoundManager::audioMixer);
  r.field("EffectsAudioMixerGroup", &SoundManager::EffectsAudioMixerGroup);
  r.field("MusicAudioMixerGroup", &SoundManager::MusicAudioMixerGroup);
  r.field("AmbientAudioMixerGroup", &SoundManager::AmbientAudioMixerGroup);
  r.field("buttonSound", &SoundManager::buttonSound);
  r.method("PlayButtonSound", &SoundManager::PlayButtonSound);
  r.method("UpdateSoundVolume", &SoundManager::UpdateSoundVolume);
}

LEAP_REGISTER(SoundManagerWorkaround) {}

std::string audioChannelName(AudioChannel channel) {
  switch (channel) {
    case AudioChannel::Effect: return "Effect";
    case AudioChannel::Music: return "Music";
    case AudioChannel::Ambient: return "Ambient";
  }
  // A value outside the enum becomes its number, so 7 is logged as "7".
  return std::to_string(static_cast<int>(channel));
}

AudioSource* SoundManager::PlaySound(const AudioClipRef& clip, Transform& emitter, AudioChannel channel, float delay,
                                     bool sound3d, int max3dsounddistance) {
  AudioSource* source = createSoundObject(clip, emitter, channel, delay, sound3d, max3dsounddistance, false);
  // A non-null source means createSoundObject found a clip, so clip can be dereferenced here. A 2
  // s clip delayed by 0.5 s goes after 2.5 s; a delay of -1 counts as 0 and gives 2 s.
  if (source) Destroy(&source->gameObject(), clip->length() + std::max(delay, 0.0f));
  return source;
}

AudioSource* SoundManager::PlayLoopSound(const AudioClipRef& clip, Transform& emitter, AudioChannel channel,
                                         float delay, bool sound3d, int max3dsounddistance) {
  AudioSource* source = createSoundObject(clip, emitter, channel, delay, sound3d, max3dsounddistance, true);
  if (source) loopedSounds.emplace_back(source);
  return source;
}

AudioSource* SoundManager::createSoundObject(const AudioClipRef& clip, Transform& emitter, AudioChannel channel,
                                             float delay, bool sound3d, int max3dsounddistance, bool loop) {
  AudioMixerGroupRef group;
  switch (channel) {
    case AudioChannel::Ambient: group = AmbientAudioMixerGroup; break;
    case AudioChannel::Music: group = MusicAudioMixerGroup; break;
    case AudioChannel::Effect: group = EffectsAudioMixerGroup; break;
  }
  // An unknown channel matches no case and leaves group empty, so it ends here like an unassigned
  // group, before an object is created.
  if (!group) {
    logError("Audiomixer is null, channel: ", audioChannelName(channel));
    return nullptr;
  }
  if (!clip) {
    logError("SoundManager: no clip to play on channel ", audioChannelName(channel));
    return nullptr;
  }
  GameObject* object = World::current().createObject("SoundManager Clip: " + clip->name(), &emitter);
  object->transform().setPosition(emitter.position());
  auto* source = object->AddComponent<AudioSource>();
  source->clip = clip;
  source->outputAudioMixerGroup = group;
  source->loop = loop;
  if (sound3d) {
    source->spatialBlend = 1.0f;
    source->maxDistance = static_cast<float>(max3dsounddistance);
  }
  if (delay > 0) source->PlayDelayed(delay);
  else source->Play();
  return source;
}

void SoundManager::PlayButtonSound() { PlaySound(buttonSound, transform(), AudioChannel::Effect); }

void SoundManager::UpdateSoundVolume() {
  if (!audioMixer) {
    logError("SoundManager has no audio mixer; the sound volume is not applied");
    return;
  }
  // The saved value is already in decibels, so it is only clamped: 35 becomes 20 and minus
  // infinity becomes -80.
  audioMixer.SetFloat("SoundVolume", finiteVolumeDb(PlayerPrefsHandler::Instance().GetSoundVolume()));
}

void SoundManager::Update() {
  if (loopedSounds.empty()) return;
  // Drops loops whose source is gone, since their owners may destroy them without telling the
  // manager.
  std::erase_if(loopedSounds, [](const Ref<AudioSource>& s) { return !s; });
  const bool frozen = Time::timeScale() == 0.0f;
  // The flag makes this run once per freeze; a second pass would clear frozenLoops_ and find
  // nothing playing, so no loop would start again.
  if (frozen && !pausedLoopedSounds) {
    pausedLoopedSounds = true;
    frozenLoops_.clear();
    // Iterating over a copy keeps the iteration valid if loopedSounds changes meanwhile.
    for (const Ref<AudioSource>& s : std::vector<Ref<AudioSource>>(loopedSounds)) {
      if (!s || !s->isPlaying()) continue;  // a loop its owner stopped is not ours to restart
      frozenLoops_.push_back(s);
      s->Stop();
    }
  } else if (!frozen && pausedLoopedSounds) {
    pausedLoopedSounds = false;
    for (const Ref<AudioSource>& s : std::vector<Ref<AudioSource>>(frozenLoops_))
      if (s) s->Play();
    frozenLoops_.clear();
  }
}

void SoundManagerWorkaround::Start() {
  if (auto* sound = GetComponent<SoundManager>()) sound->UpdateSoundVolume();
  else logError("SoundManagerWorkaround on '", gameObject().name(), "' has no SoundManager beside it");
}

}  // namespace leap
