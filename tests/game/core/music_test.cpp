#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/core/Log.hpp"
#include "game/core/CurrentScene.hpp"
#include "game/core/ScenesManager.hpp"
#include "game/core/VolumeScale.hpp"
#include "tests/game/core/SoundTestSupport.hpp"

namespace leap {
namespace {

using soundtest::clip;

class Music : public soundtest::SoundServices {
 protected:
  AudioClipRef menuA = clip("menu_a", 5), menuB = clip("menu_b", 5);
  AudioClipRef gameA = clip("game_a", 5), gameB = clip("game_b", 5);
  std::string playing(MusicManager& m) { return m.audioSource->clip ? m.audioSource->clip->name() : ""; }
};

TEST_F(Music, FirstSongComesFromTheMenuPlaylistOnTheMusicGroup) {
  draws = {1};
  MusicManager* m = makeMusic({menuA, menuB}, {gameA, gameB});
  ASSERT_TRUE(m->audioSource);
  EXPECT_EQ(playing(*m), "menu_b");
  EXPECT_EQ(m->index, 1);
  EXPECT_TRUE(m->audioSource->isPlaying());
  EXPECT_FALSE(m->audioSource->loop);
  mixer->setFloat("MusicVolume", -80);
  EXPECT_LT(render(0.05), 1e-5f);  // it is heard through the Music group only
  mixer->setFloat("MusicVolume", 0);
  mixer->setFloat("SoundVolume", -80);
  EXPECT_NEAR(render(0.05), 0.5f, 1e-3f);
}

// Each switch in order: the draw the pick gets, then the song expected, or "" when the song playing goes on.
TEST_F(Music, SongChoiceFollowsTheSceneState) {
  struct Row {
    CurrentScene scene;
    uint32_t draw;
    const char* song;
  };
  const Row rows[] = {
      {CurrentScene::Menu, 0, "menu_a"},            // the menu replaces the service's own first pick
      {CurrentScene::Loading, 9, ""},
      {CurrentScene::LevelSelection, 9, ""},        // the level map keeps the menu song
      {CurrentScene::Loading, 9, ""},
      {CurrentScene::InGame, 1, "game_b"},
      {CurrentScene::InGame, 1, "game_b"},          // a restart starts the same playlist afresh, repeats allowed
      {CurrentScene::InGame, 0, "game_a"},
      {CurrentScene::Menu, 3, "menu_b"},
  };
  draws = {1};
  MusicManager* m = makeMusic({menuA, menuB}, {gameA, gameB});
  for (size_t i = 0; i < std::size(rows); ++i) {
    SCOPED_TRACE(testing::Message() << "row " << i);
    const Row& r = rows[i];
    const std::string before = playing(*m);
    render(0.5);  // the song moves on, so a restart shows as a rewind
    draws = {r.draw};
    ScenesManager::Instance().SwitchScene(r.scene);
    EXPECT_TRUE(m->audioSource->isPlaying());
    if (*r.song) {
      EXPECT_EQ(playing(*m), r.song);
      EXPECT_LT(m->audioSource->time(), 0.01f);
    } else {
      EXPECT_EQ(playing(*m), before);
      EXPECT_GT(m->audioSource->time(), 0.4f);
    }
  }
}

TEST_F(Music, HurryPitchStaysWithinTheLevelAndIsResetByTheNextSceneState) {
  MusicManager* m = makeMusic({menuA}, {gameA});
  ScenesManager::Instance().SwitchScene(CurrentScene::InGame);
  m->SetSpeed(1.08f);
  render(1.0);
  EXPECT_NEAR(m->audioSource->time(), 1.08f, 0.01f);
  m->ResumeMusic();  // a new song within the level keeps the hurry
  EXPECT_FLOAT_EQ(m->audioSource->pitch, 1.08f);
  ScenesManager::Instance().SwitchScene(CurrentScene::Loading);
  ScenesManager::Instance().SwitchScene(CurrentScene::LevelSelection);
  EXPECT_FLOAT_EQ(m->audioSource->pitch, 1.08f);

  for (CurrentScene next : {CurrentScene::Menu, CurrentScene::InGame}) {
    m->SetSpeed(1.08f);
    ScenesManager::Instance().SwitchScene(next);
    EXPECT_FLOAT_EQ(m->audioSource->pitch, 1.0f);
    render(1.0);
    EXPECT_NEAR(m->audioSource->time(), 1.0f, 0.01f);
  }
}

TEST_F(Music, StopRequestAndSongEndWaitForAPhysicsStep) {
  MusicManager* m = makeMusic({clip("short", 0.3)}, {gameA});
  m->PauseMusic();
  EXPECT_TRUE(m->audioSource->isPlaying());
  step();
  EXPECT_FALSE(m->audioSource->isPlaying());
  step(5);
  EXPECT_FALSE(m->audioSource->isPlaying());  // a requested stop is not taken for the end of a song

  m->ResumeMusic();
  EXPECT_TRUE(m->audioSource->isPlaying());
  world->time().timeScale = 0;
  render(0.5);  // the song ends while the game is frozen
  step(5);
  EXPECT_FALSE(m->audioSource->isPlaying());
  world->time().timeScale = 1;
  step();
  EXPECT_TRUE(m->audioSource->isPlaying());
  EXPECT_LT(m->audioSource->time(), 0.01f);
}

// A playlist that cannot give a song starts nothing, says so once, and the service waits for the next request.
TEST_F(Music, PlaylistWithoutAPlayableSongLogsOnceAndDoesNotRetry) {
  struct Case {
    const char* what;
    std::vector<AudioClipRef> game;
  };
  const Case cases[] = {
      {"empty playlist", {}},
      {"clip that did not load", {nullptr}},
      {"clip without samples", {clip("silent", 0)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    freshWorld();
    MusicManager* m = makeMusic({menuA}, c.game);
    Log::resetCounts();
    ScenesManager::Instance().SwitchScene(CurrentScene::InGame);
    EXPECT_EQ(Log::errorCount(), 1);
    EXPECT_TRUE(m->songFailed());
    EXPECT_FALSE(m->audioSource->isPlaying());
    const int drawsBefore = drawCount;
    step(50);
    EXPECT_EQ(Log::errorCount(), 1);
    EXPECT_EQ(drawCount, drawsBefore);
    EXPECT_FALSE(m->audioSource->isPlaying());

    ScenesManager::Instance().SwitchScene(CurrentScene::Menu);  // a good playlist plays again
    EXPECT_FALSE(m->songFailed());
    EXPECT_EQ(playing(*m), "menu_a");
    EXPECT_TRUE(m->audioSource->isPlaying());
  }
}

TEST_F(Music, NoAudioSourceOnTheServiceObjectIsReportedNotCrashed) {
  GameObject* o = world->createObject("MusicManager");
  Log::resetCounts();
  MusicManager* m = o->AddComponent<MusicManager>();
  EXPECT_EQ(Log::errorCount(), 1);
  step(10);
  m->SetSpeed(1.08f);
  m->SetIsInMenu(false);
  EXPECT_EQ(Log::errorCount(), 2);
}

TEST_F(Music, SavedVolumesReachTheMixerAtStart) {
  struct Case {
    float savedMusic, savedSound;
    float musicDb, soundDb;
  };
  const float inf = std::numeric_limits<float>::infinity();
  const Case cases[] = {
      {-7.0f, 0.0f, -7.0f, 0.0f},
      {-12.0f, -6.0f, -12.0f, -6.0f},
      {-inf, -inf, -80.0f, -80.0f},  // an old save holding a slider at 0 applies as the floor
      {-200.0f, 400.0f, -80.0f, 20.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.savedMusic << " / " << c.savedSound);
    freshWorld();
    PlayerPrefsHandler::Instance().SetMusicVolume(c.savedMusic);
    PlayerPrefsHandler::Instance().SetSoundVolume(c.savedSound);
    MusicManager* m = makeMusic({clip("dc", 5)}, {gameA}, /*workaround=*/true);
    makeSound(true, /*workaround=*/true);
    EXPECT_FLOAT_EQ(mixer->groupGainDb(MixerGroup::Music), 0.0f);  // applied on the first frame, not before
    world->frame(1.0f / 60);
    float dB = 1;
    ASSERT_TRUE(mixer->getFloat("MusicVolume", dB));
    EXPECT_FLOAT_EQ(dB, c.musicDb);
    EXPECT_FLOAT_EQ(mixer->groupGainDb(MixerGroup::Music), c.musicDb);
    EXPECT_FLOAT_EQ(mixer->groupGainDb(MixerGroup::Effect), c.soundDb);
    EXPECT_FLOAT_EQ(mixer->groupGainDb(MixerGroup::Ambient), c.soundDb);
    // The music is heard at its group's gain: 0.5 * 10^(dB/20).
    ASSERT_TRUE(m->audioSource->isPlaying());
    EXPECT_NEAR(render(0.05), 0.5f * Mixer::dbToGain(c.musicDb), 1e-4f);
  }
}

TEST(VolumeScale, SliderAndDecibelsConvertBothWaysWithAFiniteFloor) {
  struct Row {
    float slider, dB;
  };
  const Row both[] = {{1.0f, 0.0f}, {0.5f, -6.0206f}, {0.1f, -20.0f}, {0.001f, -60.0f}};
  for (const Row& r : both) {
    EXPECT_NEAR(sliderToDecibels(r.slider), r.dB, 1e-3f) << r.slider;
    EXPECT_NEAR(decibelsToSlider(r.dB), r.slider, 1e-4f) << r.dB;
  }
  const float inf = std::numeric_limits<float>::infinity();
  for (float slider : {0.0f, -0.5f, 1e-6f, std::nanf("")}) EXPECT_EQ(sliderToDecibels(slider), kLowestVolumeDb) << slider;
  for (float dB : {-80.0f, -120.0f, -inf, std::nanf("")}) EXPECT_EQ(decibelsToSlider(dB), 0.0f) << dB;
  EXPECT_EQ(decibelsToSlider(sliderToDecibels(0.0f)), 0.0f);  // a slider left at 0 reads back at 0
}

}  // namespace
}  // namespace leap
