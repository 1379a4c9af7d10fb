#pragma once
// Background music: one source on the manager's own object, a random song from the menu or the game playlist,
// another random one when it ends, held while a level waits on a panel, faster when the level clock runs short.
#include <vector>

#include "engine/audio/AudioSource.hpp"
#include "game/core/SingletonBehaviour.hpp"

namespace leap {

class MusicManager : public SingletonBehaviour<MusicManager> {
  LEAP_COMPONENT(MusicManager)
 public:
  AudioMixerRef audioMixer;                // exposes "MusicVolume"
  std::vector<AudioClipRef> songsForMenu;
  std::vector<AudioClipRef> songsForGame;
  Ref<AudioSource> audioSource;            // taken from the manager's own object at initialisation
  int index = 0;                           // position of the current song in its playlist
  bool isInMenu = true;
  bool musicPaused = false;

  // Picks the playlist, puts the music back to normal speed and starts a new random song from it.
  void SetIsInMenu(bool value);
  // Requests a stop; the song stops at the next physics step.
  void PauseMusic();
  // Clears the stop request and starts a new random song.
  void ResumeMusic();
  // Playback rate of the music (the level clock's hurry: 1.08).
  void SetSpeed(float speed);
  // Applies the saved music volume to the mixer's "MusicVolume" (kept finite, see VolumeScale.hpp).
  void UpdateMusicVolume();
  // Starts a new random song from the current playlist.
  void PlayNextMusicBackGround();
  // Plays this clip once on the music source.
  void PlayMusic(AudioClipRef audioClip);
  // True after a start found no song to play (empty playlist, missing or unplayable clip); the watchdog then
  // waits for the next explicit start instead of retrying every step.
  bool songFailed() const { return songFailed_; }

  // The watchdog: carries out a stop request, or follows an ended song with the next one.
  void FixedUpdate() override;

 protected:
  void OnInitialize() override;

 private:
  void StartSong();
  void failSong(const char* why);

  bool songFailed_ = false;
};

class MusicManagerWorkaround : public Component {
  LEAP_COMPONENT(MusicManagerWorkaround)
 public:
  // Pushes the saved music volume into the mixer once, on the first frame.
  void Start() override;
};

}  // namespace leap
