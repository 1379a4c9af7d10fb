#pragma once
// A world with the two audio services on a throwaway saved-data store, scripted song picks and clips made in
// memory, shared by the music and sound tests.
#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/audio/AudioSource.hpp"
#include "engine/core/Services.hpp"
#include "engine/core/World.hpp"
#include "engine/services/Preferences.hpp"
#include "game/core/MusicManager.hpp"
#include "game/core/PlayerPrefsHandler.hpp"
#include "game/core/SoundManager.hpp"

namespace leap::soundtest {

// A mono clip at a constant level, so a rendered sample shows the gain applied to it.
inline AudioClipRef clip(const std::string& name, double seconds, float level = 0.5f) {
  return std::make_shared<const AudioClip>(name, 48000, 1, std::vector<float>(size_t(seconds * 48000), level));
}

class SoundServices : public ::testing::Test {
 protected:
  std::filesystem::path dataDir =
      std::filesystem::temp_directory_path() / ("leapling_sound_" + std::to_string(::getpid()));
  std::unique_ptr<World> world;
  Mixer* mixer = nullptr;
  std::deque<uint32_t> draws;  // scripted song picks (raw values; a pick is value % playlist size)
  int drawCount = 0;

  void SetUp() override {
    std::filesystem::remove_all(dataDir);
    PlayerPrefsHandler::setBackend(std::shared_ptr<Preferences>(Preferences::open(dataDir.string())));
    Random::setSource([this] {
      ++drawCount;
      if (draws.empty()) return uint32_t(0);
      const uint32_t v = draws.front();
      draws.pop_front();
      return v;
    });
    freshWorld();
  }
  void TearDown() override {
    world.reset();
    Random::setSource(nullptr);
    PlayerPrefsHandler::setBackend(nullptr);
    std::filesystem::remove_all(dataDir);
  }

  // A new run in the same test (the old world goes first, so the new one stays current).
  void freshWorld() {
    world.reset();
    world = std::make_unique<World>();
    mixer = &world->system<AudioSystem>().mixer();
  }
  // Steps one physics step of game time (and a frame).
  void step(int n = 1) {
    for (int i = 0; i < n; ++i) world->frame(0.02f);
  }
  // Lets the mixer play `seconds` of audio; the peak of what it rendered.
  float render(double seconds) {
    const int frames = int(seconds * Mixer::kSampleRate);
    std::vector<float> out(size_t(frames) * 2);
    mixer->render(out.data(), frames);
    float peak = 0;
    for (float v : out) peak = std::max(peak, std::abs(v));
    return peak;
  }

  // The music service as the first scene holds it: its own source on the Music group, then the playlists.
  MusicManager* makeMusic(std::vector<AudioClipRef> menu, std::vector<AudioClipRef> game, bool workaround = false) {
    GameObject* o = world->createObject("MusicManager");
    o->SetActive(false);  // fields first: the service starts its first song when it is enabled
    auto* source = o->AddComponent<AudioSource>();
    source->outputAudioMixerGroup = MixerGroup::Music;
    auto* music = o->AddComponent<MusicManager>();
    music->audioMixer.mixer = mixer;
    music->songsForMenu = std::move(menu);
    music->songsForGame = std::move(game);
    if (workaround) o->AddComponent<MusicManagerWorkaround>();
    o->SetActive(true);
    return music;
  }

  SoundManager* makeSound(bool withAmbient = true, bool workaround = false) {
    GameObject* o = world->createObject("SoundManager");
    o->SetActive(false);
    auto* sound = o->AddComponent<SoundManager>();
    sound->audioMixer.mixer = mixer;
    sound->EffectsAudioMixerGroup = MixerGroup::Effect;
    sound->MusicAudioMixerGroup = MixerGroup::Music;
    if (withAmbient) sound->AmbientAudioMixerGroup = MixerGroup::Ambient;
    sound->buttonSound = clip("button", 0.05);
    if (workaround) o->AddComponent<SoundManagerWorkaround>();
    o->SetActive(true);
    return sound;
  }
};

}  // namespace leap::soundtest
