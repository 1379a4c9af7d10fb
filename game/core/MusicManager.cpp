#include "game/core/MusicManager.hpp"

#include "engine/core/Log.hpp"
#include "engine/core/Services.hpp"
#include "game/core/PlayerPrefsHandler.hpp"
#include "game/core/VolumeScale.hpp"

namespace leap {

LEAP_REGISTER(MusicManager) {
  MusicManager::registerBaseFields(r);
  r.field("audioMixer", &MusicManager::audioMixer);
  r.field("songsForMenu", &MusicManager::songsForMenu);
  r.field("songsForGame", &MusicManager::songsForGame);
  r.method("PauseMusic", &MusicManager::PauseMusic);
  r.method("ResumeMusic", &MusicManager::ResumeMusic);
  r.method("SetSpeed", &MusicManager::SetSpeed);
  r.method("SetIsInMenu", &MusicManager::SetIsInMenu);
  r.method("UpdateMusicVolume", &MusicManager::UpdateMusicVolume);
  r.method("PlayNextMusicBackGround", &MusicManager::PlayNextMusicBackGround);
}

LEAP_REGISTER(MusicManagerWorkaround) {}

void MusicManager::OnInitialize() {
  audioSource = Ref<AudioSource>(GetComponent<AudioSource>());
  StartSong();
}

void MusicManager::SetIsInMenu(bool value) {
  isInMenu = value;
  // A hurried level's speed-up belongs to that level only.
  SetSpeed(1.0f);
  StartSong();
}

void MusicManager::PauseMusic() { musicPaused = true; }

void MusicManager::ResumeMusic() {
  musicPaused = false;
  StartSong();
}

void MusicManager::PlayNextMusicBackGround() { StartSong(); }

void MusicManager::SetSpeed(float speed) {
  if (audioSource) audioSource->setPitch(speed);
}

void MusicManager::UpdateMusicVolume() {
  if (!audioMixer) {
    logError("MusicManager has no audio mixer; the music volume is not applied");
    return;
  }
  audioMixer.SetFloat("MusicVolume", finiteVolumeDb(PlayerPrefsHandler::Instance().GetMusicVolume()));
}

void MusicManager::PlayMusic(AudioClipRef audioClip) {
  if (!audioSource) return;
  audioSource->clip = std::move(audioClip);
  audioSource->Play();
}

void MusicManager::failSong(const char* why) {
  logError("MusicManager: ", why, "; no music until the next song is requested");
  songFailed_ = true;
}

void MusicManager::StartSong() {
  musicPaused = false;
  if (!audioSource) {
    failSong("its object has no audio source");
    return;
  }
  audioSource->Stop();
  const std::vector<AudioClipRef>& playlist = isInMenu ? songsForMenu : songsForGame;
  const char* which = isInMenu ? "menu" : "game";
  if (playlist.empty()) {
    failSong(str("the ", which, " playlist is empty").c_str());
    return;
  }
  index = Random::range(0, static_cast<int>(playlist.size()));
  const AudioClipRef& clip = playlist[static_cast<size_t>(index)];
  if (!clip) {
    failSong(str("song ", index, " of the ", which, " playlist did not load").c_str());
    return;
  }
  if (clip->frames() == 0) {
    failSong(str("song '", clip->name(), "' has no sound in it").c_str());
    return;
  }
  audioSource->clip = clip;
  audioSource->setLoop(false);
  audioSource->Play();
  if (!audioSource->isPlaying()) {
    failSong(str("song '", clip->name(), "' does not play").c_str());
    return;
  }
  songFailed_ = false;
}

void MusicManager::FixedUpdate() {
  if (!audioSource) return;
  const bool playing = audioSource->isPlaying();
  if (playing && musicPaused) {
    audioSource->Stop();
  } else if (!playing && !musicPaused && !songFailed_) {
    StartSong();  // the song ended
  }
}

void MusicManagerWorkaround::Start() {
  if (auto* music = GetComponent<MusicManager>()) music->UpdateMusicVolume();
  else logError("MusicManagerWorkaround on '", gameObject().name(), "' has no MusicManager beside it");
}

}  // namespace leap
