/*
 * Starts an optional looping rain sound and lets content events stop and restart it. Start keeps
 * the source it gets from SoundManager, and the two event methods act on that source alone, so
 * they do nothing while rain is switched off.
 */
#include "game/core/RainSound.hpp"

#include "game/core/SoundManager.hpp"

namespace leap {

LEAP_REGISTER(RainSound) {
  r.field("playRainAudioClip", &RainSound::playRainAudioClip);
  r.field("rainAudioClip", &RainSound::rainAudioClip);
  r.field("transformFromPlayer", &RainSound::transformFromPlayer);
  r.method("PauseRainSound", &RainSound::PauseRainSound);
  r.method("ResumeRainSound", &RainSound::ResumeRainSound);
}

void RainSound::Start() {
  if (!playRainAudioClip) return;
  // The chosen transform is the emitter handed to the loop, so it decides where the rain is heard
  // from.
  Transform& emitter = transformFromPlayer ? transformFromPlayer->transform() : transform();
  rainAudioSource = Ref<AudioSource>(SoundManager::Instance().PlayLoopSound(rainAudioClip, emitter, AudioChannel::Ambient));
}

void RainSound::PauseRainSound() {
  if (rainAudioSource) rainAudioSource->Stop();
}

void RainSound::ResumeRainSound() {
  if (rainAudioSource) rainAudioSource->Play();
}

}  // namespace leap
