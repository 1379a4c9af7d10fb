// Scene switching: the scene state and music that follow a load, the cross-fade loader's guards (one load at a
// time, missing scenes refused), loads from a frozen game, and the real menu's way into the first level.
#include <gtest/gtest.h>

#include <functional>

#include "engine/content/SceneFile.hpp"
#include "engine/core/Log.hpp"
#include "engine/ui/Widgets.hpp"
#include "game/core/FPSDisplay.hpp"
#include "game/core/LevelLoader.hpp"
#include "game/core/MenuManager.hpp"
#include "game/core/SceneShortcut.hpp"
#include "game/core/ScenesManager.hpp"
#include "tests/game/core/SoundTestSupport.hpp"

namespace leap {
namespace {

using soundtest::clip;

// Calls a test's function after the frame's animators ran, while its scene lives.
class LateProbe : public Component {
  LEAP_COMPONENT(LateProbe)
 public:
  std::function<void()> fn;
  void LateUpdate() override {
    if (fn) fn();
  }
};

// A build list of small scenes, each with the loader prefab and a stand-in manager that declares the scene's
// state at its first frame (the menu, the level map, levels), on top of the music service.
class Loading : public soundtest::SoundServices {
 protected:
  AudioClipRef menuA = clip("menu_a", 5), menuB = clip("menu_b", 5);
  AudioClipRef gameA = clip("game_a", 5), gameB = clip("game_b", 5);
  MusicManager* music = nullptr;
  int loads = 0;

  void SetUp() override {
    SoundServices::SetUp();
    start();
  }

  void start() {
    world->setBuildList({{"Menu", "menu"}, {"LevelSelection", "map"}, {"Level_1_1", "l11"}, {"Level_1_2", "l12"}});
    world->setSceneFileLoader([](World& w, Scene& s, const std::string& path) {
      const int state = path == "menu" ? 0 : path == "map" ? 1 : 2;
      const json doc = {{"objects",
                         {{{"prefab", "LevelLoader"}, {"name", "LevelLoader"}},
                          {{"name", "Manager"},
                           {"components", {{{"type", "SceneShortcut"}, {"action", ""}, {"sceneState", state}}}}},
                          {{"name", "FPSDisplay"}, {"components", {{{"type", "FPSDisplay"}}}}}}}};
      return buildSceneJson(w, s, doc, path + ".json");
    });
    world->sceneLoaded.subscribe([this](Scene&) { ++loads; });
    draws = {0};
    music = makeMusic({menuA, menuB}, {gameA, gameB});
    ASSERT_TRUE(world->loadSceneNow(0));
    frames(1);
    loads = 0;
  }

  void frames(int n, float dt = 1.0f / 60) {
    for (int i = 0; i < n; ++i) world->frame(dt);
  }
  LevelLoader& loader() {
    LevelLoader* l = world->findObjectOfType<LevelLoader>();
    EXPECT_NE(l, nullptr);
    return *l;
  }
  std::string scene() const { return world->activeScene() ? world->activeScene()->name() : ""; }
  std::string playing() const { return music->audioSource->clip ? music->audioSource->clip->name() : ""; }
  // Frames until the load switched the scene (at most `limit`).
  int untilLoaded(int limit = 20) {
    for (int i = 1; i <= limit; ++i) {
      frames(1);
      if (!world->loadPending()) return i;
    }
    return -1;
  }
};

// Each load in order: its target, the draw the new song gets, the song then playing ("" keeps the song).
TEST_F(Loading, SceneStateAndSongFollowEveryLoad) {
  struct Row {
    const char* target;
    CurrentScene arrived;
    uint32_t draw;
    const char* song;
  };
  const Row rows[] = {
      {"LevelSelection", CurrentScene::LevelSelection, 9, ""},  // the level map keeps the menu song
      {"Level_1_1", CurrentScene::InGame, 1, "game_b"},
      {"Level_1_1", CurrentScene::InGame, 1, "game_b"},          // a restart rewinds to a new pick
      {"Menu", CurrentScene::Menu, 1, "menu_b"},
      {"Menu", CurrentScene::Menu, 0, "menu_a"},                 // every return to the menu picks again
      {"Level_1_2", CurrentScene::InGame, 0, "game_a"},
  };
  for (size_t i = 0; i < std::size(rows); ++i) {
    const Row& r = rows[i];
    SCOPED_TRACE(testing::Message() << "row " << i << " to " << r.target);
    render(0.5);  // the song moves on, so a new pick shows as a rewind
    const std::string before = playing();
    draws = {r.draw};
    ASSERT_TRUE(loader().LoadLevelCrossFade(r.target));
    // While it loads the game is in no menu, also on the way to the menu, and the song goes on.
    EXPECT_EQ(ScenesManager::Instance().currentScene, CurrentScene::Loading);
    EXPECT_FALSE(ScenesManager::Instance().IsInMenu());
    EXPECT_EQ(playing(), before);
    ASSERT_GT(untilLoaded(), 0);
    EXPECT_FALSE(ScenesManager::Instance().IsInMenu());  // its manager has not started yet
    frames(1);
    EXPECT_EQ(scene(), r.target);
    EXPECT_EQ(ScenesManager::Instance().currentScene, r.arrived);
    EXPECT_EQ(ScenesManager::Instance().IsInMenu(), r.arrived == CurrentScene::Menu);
    EXPECT_TRUE(music->audioSource->isPlaying());
    if (*r.song) {
      EXPECT_EQ(playing(), r.song);
      EXPECT_LT(music->audioSource->time(), 0.1f);
    } else {
      EXPECT_EQ(playing(), before);
      EXPECT_GT(music->audioSource->time(), 0.4f);
    }
  }
  EXPECT_EQ(loads, int(std::size(rows)));
  EXPECT_EQ(world->time().targetFrameRate, 300);
}

// However a second load is asked for while one runs, it is ignored: one switch, to the first target.
TEST_F(Loading, SecondRequestWhileALoadRunsIsIgnored) {
  struct Case {
    const char* what;
    std::function<bool(LevelLoader&)> second;
  };
  const Case cases[] = {
      {"the same scene again (a double tap)", [](LevelLoader& l) { return l.LoadLevelCrossFade("Level_1_1"); }},
      {"another scene by index", [](LevelLoader& l) { return l.LoadLevelCrossFade(3); }},
      {"the loading-screen load", [](LevelLoader& l) { return l.LoadLevel("Level_1_2"); }},
      {"a second loader in the scene",
       [](LevelLoader& l) {
         GameObject* o = World::current().createObject("Another");
         LevelLoader* other = o->AddComponent<LevelLoader>();
         (void)l;
         return other->LoadLevelCrossFade("Level_1_2");
       }},
      {"a timed star fade",
       [](LevelLoader& l) {
         l.StartCoroutine("fade", l.LoadLevelStarFadeE("Level_1_2"));
         return false;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    freshWorld();
    loads = 0;
    start();
    ASSERT_TRUE(loader().LoadLevelCrossFade("Level_1_1"));
    frames(1);
    Log::resetCounts();
    EXPECT_FALSE(c.second(loader()));
    EXPECT_EQ(Log::warningCount(), 1);
    EXPECT_GT(untilLoaded(), 0);
    frames(90);  // long past any timed variant's wait
    EXPECT_EQ(loads, 1);
    EXPECT_EQ(scene(), "Level_1_1");
    // Once the scene has switched, its own loader takes the next request.
    EXPECT_TRUE(loader().LoadLevelCrossFade("Menu"));
    EXPECT_GT(untilLoaded(), 0);
    EXPECT_EQ(scene(), "Menu");
  }
}

// A scene that is not in the build list is refused with one error; nothing about the game changes.
TEST_F(Loading, MissingSceneIsRefusedAndChangesNothing) {
  struct Case {
    const char* what;
    std::function<bool(LevelLoader&)> load;
  };
  const Case cases[] = {
      {"unknown name", [](LevelLoader& l) { return l.LoadLevelCrossFade("Level_9_9"); }},
      {"empty name", [](LevelLoader& l) { return l.LoadLevelCrossFade(""); }},
      {"next index past the last level", [](LevelLoader& l) { return l.LoadLevelCrossFade(4); }},
      {"negative index", [](LevelLoader& l) { return l.LoadLevelCrossFade(-1); }},
      {"loading screen, unknown name", [](LevelLoader& l) { return l.LoadLevel("Shop"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LevelLoader& l = loader();
    ScenesManager::Instance().SwitchScene(CurrentScene::InGame);
    Log::resetCounts();
    EXPECT_FALSE(c.load(l));
    EXPECT_EQ(Log::errorCount(), 1);
    EXPECT_EQ(ScenesManager::Instance().currentScene, CurrentScene::InGame);
    EXPECT_FALSE(world->loadPending());
    frames(10);
    EXPECT_EQ(loads, 0);
    EXPECT_EQ(scene(), "Menu");
    EXPECT_FALSE(l.transition->IsName("Out"));  // no fade started
  }
  for (const char* timed : {"cross", "star"}) {
    SCOPED_TRACE(timed);
    LevelLoader& l = loader();
    Log::resetCounts();
    l.StartCoroutine(std::string(timed) == "cross" ? l.LoadLevelCrossFadeE(std::string("Nowhere"))
                                                   : l.LoadLevelStarFadeE(17));
    EXPECT_EQ(Log::errorCount(), 1);
    frames(90);
    EXPECT_EQ(loads, 0);
    EXPECT_FALSE(l.loadRunning());
  }
  EXPECT_TRUE(loader().LoadLevelCrossFade("Level_1_1"));  // and a good load still goes
}

// A load from a frozen game (pause or end panel) fades out on real time, and the next scene fades in on it.
TEST_F(Loading, LoadFromAFrozenGameStillAnimates) {
  world->time().timeScale = 0;
  LevelLoader& l = loader();
  std::vector<float> alphas;
  GameObject* probe = world->createObject("Probe");
  probe->AddComponent<LateProbe>()->fn = [&] {
    alphas.push_back(l.crossfade->GetComponent<CanvasGroup>()->alpha);
  };
  ASSERT_TRUE(l.LoadLevelCrossFade("Level_1_1"));
  EXPECT_EQ(l.transition->updateMode, AnimatorUpdateMode::UnscaledTime);
  EXPECT_TRUE(l.crossfade->activeSelf());
  ASSERT_GT(untilLoaded(), 0);
  ASSERT_GE(alphas.size(), 2u);
  EXPECT_GT(alphas.back(), 0.0f);  // the overlay was on its way in when the scene switched

  // The new scene starts frozen too: its overlays run on real time and clear.
  LevelLoader& next = loader();
  frames(1);
  EXPECT_EQ(next.transition->updateMode, AnimatorUpdateMode::UnscaledTime);
  EXPECT_EQ(next.transition2->updateMode, AnimatorUpdateMode::UnscaledTime);
  frames(90);
  EXPECT_FLOAT_EQ(next.crossfade->GetComponent<CanvasGroup>()->alpha, 0.0f);
  EXPECT_FLOAT_EQ(next.star->GetComponent<CanvasGroup>()->alpha, 0.0f);
  EXPECT_FALSE(next.crossfade->GetComponent<CanvasGroup>()->blocksRaycasts);
  EXPECT_FALSE(next.transition->IsName("Out"));

  // In a running game the clock is the game's.
  world->time().timeScale = 1;
  ASSERT_TRUE(next.LoadLevelCrossFade("Menu"));
  EXPECT_EQ(next.transition->updateMode, AnimatorUpdateMode::Normal);
}

// The named timed cross-fade preloads during its wait and switches once, when the wait is over.
TEST_F(Loading, TimedCrossFadeSwitchesOnceAfterItsWait) {
  world->time().timeScale = 0;  // the wait is real time
  LevelLoader& l = loader();
  l.transitionTime = 0.5f;
  l.StartCoroutine(l.LoadLevelCrossFadeE(std::string("Level_1_2")));
  frames(27);  // 0.45 s
  EXPECT_EQ(scene(), "Menu");
  EXPECT_TRUE(l.loadRunning());
  EXPECT_FALSE(loader().LoadLevelCrossFade("Level_1_1"));
  frames(6);
  EXPECT_EQ(scene(), "Level_1_2");
  frames(30);
  EXPECT_EQ(loads, 1);
  EXPECT_EQ(scene(), "Level_1_2");
}

// The loading screen shows the load's progress in its slider and text.
TEST_F(Loading, LoadingScreenShowsProgress) {
  LevelLoader& l = loader();
  std::vector<std::string> texts;
  GameObject* probe = world->createObject("Probe");
  probe->AddComponent<LateProbe>()->fn = [&] { texts.push_back(l.progressText->text); };
  ASSERT_TRUE(l.LoadLevel("Level_1_1"));
  EXPECT_TRUE(l.loadingScreen->activeSelf());
  EXPECT_EQ(ScenesManager::Instance().currentScene, CurrentScene::Loading);
  ASSERT_GT(untilLoaded(), 0);
  ASSERT_FALSE(texts.empty());
  EXPECT_EQ(texts.front(), "Loading... 0%");
  EXPECT_EQ(texts.back(), "Loading... 56%");  // half loaded, on the 0.9 scale
  EXPECT_EQ(scene(), "Level_1_1");
}

// However often the scene that holds it is loaded, one frame counter runs: the first.
TEST_F(Loading, OneFrameCounterAfterThreeLoads) {
  FPSDisplay* first = world->findObjectOfType<FPSDisplay>();
  ASSERT_NE(first, nullptr);
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(loader().LoadLevelCrossFade(i % 2 ? "Menu" : "Level_1_1"));
    ASSERT_GT(untilLoaded(), 0);
    frames(1);
  }
  EXPECT_EQ(loads, 3);
  const auto all = world->findObjectsOfType<FPSDisplay>(true);
  ASSERT_EQ(all.size(), 1u);
  EXPECT_EQ(all[0], first);
  EXPECT_EQ(first->gameObject().scene(), &world->keptScene());
  frames(20);
  EXPECT_EQ(first->txtFps, "60.0 FPS");  // it kept counting through the loads
}

// The real content: Play in the menu cross-fades to the level map, whose first button and Play open the first level,
// where the scene state is a level's; the pause panel's quit returns to the menu at build index 0, whose panel
// stack starts empty whatever was open when the player left.
TEST_F(Loading, MenuPlayLeadsThroughTheLevelSelectionIntoTheFirstLevelAndQuitReturns) {
  freshWorld();
  ASSERT_TRUE(installContent(*world));
  ASSERT_TRUE(world->loadSceneNow(0));
  frames(3);
  EXPECT_EQ(scene(), Scenes::Menu);
  LevelLoader& start = loader();
  ASSERT_TRUE(start.crossfade && start.star && start.transition && start.transition2 && start.slider &&
              start.progressText && start.loadingScreen);
  EXPECT_FALSE(start.loadingScreen->activeSelf());
  MenuManager* menu = world->findObjectOfType<MenuManager>();
  ASSERT_NE(menu, nullptr);
  menu->OpenSettingsPanel();
  ASSERT_FALSE(MenuManager::stack.empty());

  menu->StartGame();
  ASSERT_GT(untilLoaded(), 0);
  frames(1);
  EXPECT_EQ(scene(), Scenes::LevelSelection);
  EXPECT_EQ(ScenesManager::Instance().currentScene, CurrentScene::LevelSelection);
  EXPECT_TRUE(MusicManager::Instance().isInMenu);  // the level map keeps the menu song
  GameObject* first = world->find("Level_1_1");
  ASSERT_NE(first, nullptr);
  first->GetComponent<Button>()->click();  // its ready panel
  GameObject* play = world->find("PlayButton");
  ASSERT_NE(play, nullptr);
  play->GetComponent<Button>()->click();
  ASSERT_GT(untilLoaded(), 0);
  frames(1);
  EXPECT_EQ(scene(), Scenes::Level_1_1);
  EXPECT_EQ(ScenesManager::Instance().currentScene, CurrentScene::InGame);
  EXPECT_FALSE(MusicManager::Instance().isInMenu);  // the level plays a game song
  LevelLoader& level = loader();  // the level frame's, wired inside the nested prefab
  EXPECT_TRUE(level.crossfade && level.transition && level.star && level.transition2);
  EXPECT_EQ(level.gameObject().transform().parent()->gameObject().name(), "LevelFrame");

  // Back pauses the level; its quit button leaves for the menu.
  Input::reset();
  Input::feed(Action::Back, true);
  frames(1);
  Input::feed(Action::Back, false);
  GameObject* quit = world->find("QuitButton");
  ASSERT_NE(quit, nullptr);
  EXPECT_TRUE(quit->activeInHierarchy());
  quit->GetComponent<Button>()->click();
  ASSERT_GT(untilLoaded(), 0);
  frames(1);
  EXPECT_EQ(world->activeScene()->buildIndex(), 0);
  EXPECT_EQ(scene(), Scenes::Menu);
  EXPECT_EQ(ScenesManager::Instance().currentScene, CurrentScene::Menu);
  EXPECT_EQ(Time::timeScale(), 1.0f);  // quit from a frozen pause
  EXPECT_TRUE(MusicManager::Instance().isInMenu);
  EXPECT_TRUE(MenuManager::stack.empty());
  EXPECT_EQ(world->findObjectsOfType<FPSDisplay>(true).size(), 1u);
  EXPECT_EQ(world->findObjectsOfType<ScenesManager>(true).size(), 1u);
  Input::reset();
}

}  // namespace
}  // namespace leap
