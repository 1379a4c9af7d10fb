/*
 * Keeps background music going by picking random songs from one of two playlists and restarting
 * whenever the source falls silent. Most requests funnel into StartSong, which stops the source,
 * picks a clip and plays it, while FixedUpdate polls the source and acts on two shared flags,
 * musicPaused and songFailed_. OnInitialize must find the audio source first, since playback,
 * speed and polling all depend on it. A run report section exposes the resulting state.
 */
#include "game/core/MusicManager.hpp"

#include "engine/app/App.hpp"
#include "engine/app/Report.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Services.hpp"
#include "game/core/PlayerPrefsHandler.hpp"
#include "game/core/VolumeScale.hpp"

namespace leap {

namespace {
// What plays at the end of a run and at which levels, so a headless run can show its music.
nlohmann::json musicSection() {
  nlohmann::json out = nlohmann::json::object();
  // Without a current world the section stays an empty object.
  if (!World::hasCurrent()) return out;
  if (auto* audio = World::current().findSystem<AudioSystem>()) {
    float music = 0, sound = 0;
    audio->mixer().getFloat("MusicVolume", music);
    audio->mixer().getFloat("SoundVolume", sound);
    out["MusicVolume"] = music;
    out["SoundVolume"] = sound;
  }
  if (MusicManager::HasInstance()) {
    MusicManager& m = MusicManager::Instance();
    out["playlist"] = m.isInMenu ? "menu" : "game";
    if (m.audioSource && m.audioSource->clip) out["song"] = m.audioSource->clip->name();
    if (m.audioSource) {
      out["playing"] = m.audioSource->isPlaying();
      out["pitch"] = m.audioSource->pitch;
    }
  }
  return out;
}

// Initialising this constant runs the lambda, which is what registers the hook; its value is never
// read.
[[maybe_unused]] const bool kReportInstalled = [] {
  App::addStartupHook([](World&, const AppOptions&) { Report::addSection("music", musicSection); });
  return true;
}();
}  // namespace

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

// Only sets a flag; FixedUpdate does the stopping.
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

// Leaves both flags alone, so once this clip ends FixedUpdate moves on to a random playlist song
// unless one of them is set.
void MusicManager::PlayMusic(AudioClipRef audioClip) {
  if (!audioSource) return;
  audioSource->clip = std::move(audioClip);
  audioSource->Play();
}

void MusicManager::failSong(const char* why) {
  logError("MusicManager: ", why, "; no music until the next song is requested");
  songFailed_ = true;
}

// Each start cancels a pending pause, so switching playlist or asking for the next song also
// resumes music.
void MusicManager::StartSong() {
  musicPaused = false;
  if (!audioSource) {
    failSong("its object has no audio source");
    return;
  }
  // Stopping before the checks means a failed start leaves silence, not the previous song.
  audioSource->Stop();
  const std::vector<AudioClipRef>& playlist = isInMenu ? songsForMenu : songsForGame;
  const char* which = isInMenu ? "menu" : "game";
  if (playlist.empty()) {
    failSong(str("the ", which, " playlist is empty").c_str());
    return;
  }
  // The upper bound has to be exclusive: with three songs, index may be 0, 1 or 2.
  index = Random::range(0, static_cast<int>(playlist.size()));
  const AudioClipRef& clip = playlist[static_cast<size_t>(index)];
  if (!clip) {
    failSong(str("song ", index, " of the ", which, " playlist did not load").c_str());
    return;
  }
  // An empty clip would end at once and make FixedUpdate start another song step after step;
  // failSong prevents that.
  if (clip->frames() == 0) {
    failSong(str("song '", clip->name(), "' has no sound in it").c_str());
    return;
  }
  audioSource->clip = clip;
  // A looping song would never stop playing, and FixedUpdate recognises the end of a song by
  // isPlaying turning false.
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
  // After this stop, playing is false and musicPaused still true, so later steps do nothing until
  // a start clears the flag.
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
