// The real first level from its map and the level frame: the banner, the clock after the opening, the entry
// fee, and the pause panel's buttons leaving the level once however often they are tapped.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

#include <nlohmann/json.hpp>

#include "engine/content/SceneFile.hpp"
#include "engine/input/TouchControls.hpp"
#include "engine/render/Graphics.hpp"
#include "engine/ui/Widgets.hpp"
#include "game/core/MenuManager.hpp"
#include "game/play/LevelInformation.hpp"
#include "game/play/LevelManager.hpp"
#include "game/play/OpeningManager.hpp"
#include "game/play/PauseManager.hpp"
#include "game/play/TimeManager.hpp"
#include "tests/game/play/FlowTestSupport.hpp"
#include "tests/TestFolders.hpp"

namespace leap {
namespace {

class LevelRun : public flowtest::FlowWorld {
 public:
  int loads = 0;
  std::string startLevel = "Level_1_1";  // the level SetUp loads

  void SetUp() override {
    FlowWorld::SetUp();
    ASSERT_TRUE(installContent(*world));
    world->sceneLoaded.subscribe([this](Scene&) { ++loads; });
    const int index = world->buildIndexOf(startLevel);
    ASSERT_GE(index, 0);
    ASSERT_TRUE(world->loadSceneNow(index));
    frames(1);
    loads = 0;
  }
  std::string scene() const { return world->activeScene() ? world->activeScene()->name() : ""; }
  GameObject* find(const std::string& name) const { return world->find(name); }
  Button* button(const std::string& name) const {
    GameObject* o = find(name);
    return o ? o->GetComponent<Button>() : nullptr;
  }
  // Frames until a running load switched the scene (at most `limit`), then one more for the new scene's start.
  bool untilLoaded(int limit = 30) {
    for (int i = 0; i < limit && world->loadPending(); ++i) frames(1);
    frames(1);
    return !world->loadPending();
  }
};

TEST_F(LevelRun, OpensWithItsBannerAndTheClockRunsAfterTheOpening) {
  const LevelInformation* info = world->findObjectOfType<LevelInformation>();
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(info->GetWorldNr(), 0);
  EXPECT_EQ(info->GetLevelNr(), 0);
  EXPECT_EQ(hearts(), 4);  // the entry fee of a fresh save's five
  EXPECT_EQ(find("Hearts")->GetComponent<Text>()->text, "4") << "the HUD shows what is left after the fee";
  GameObject* banner = find("OpeningPanel");
  ASSERT_NE(banner, nullptr);
  EXPECT_TRUE(banner->activeSelf());
  EXPECT_EQ(find("LevelName")->GetComponent<Text>()->text, "Level - 1 - 1");
  EXPECT_EQ(find("RemainingLives")->GetComponent<Text>()->text, "X4");
  EXPECT_EQ(Analytics::count("level_start"), 1);

  TimeManager* clock = world->findObjectOfType<TimeManager>();
  ASSERT_NE(clock, nullptr);
  ASSERT_TRUE(clock->timeText);
  EXPECT_EQ(clock->timeText->text, "300");
  seconds(2);  // the opening
  EXPECT_EQ(clock->timeText->text, "300");
  seconds(5.05);
  EXPECT_EQ(clock->timeText->text, "295");
  seconds(4);
  EXPECT_FALSE(banner->activeSelf());
  // Nothing sent the application notification, so nothing paused the level.
  const PauseManager* pause = world->findObjectOfType<PauseManager>();
  ASSERT_NE(pause, nullptr);
  EXPECT_FALSE(pause->gamePaused);
  EXPECT_EQ(Time::timeScale(), 1.0f);
}

TEST_F(LevelRun, EscapeAndTheApplicationPauseFreezeTheClock) {
  seconds(3.05);
  TimeManager* clock = world->findObjectOfType<TimeManager>();
  const int left = clock->GetTime();
  Input::feed(Action::Back, true);
  frames(1);
  Input::feed(Action::Back, false);
  GameObject* panel = find("PausePanel");
  ASSERT_NE(panel, nullptr);
  EXPECT_TRUE(panel->activeInHierarchy());
  seconds(3);
  EXPECT_EQ(clock->GetTime(), left);
  Input::feed(Action::Back, true);
  frames(1);
  Input::feed(Action::Back, false);
  EXPECT_FALSE(panel->activeInHierarchy());
  seconds(2);
  EXPECT_EQ(clock->GetTime(), left - 2);
  world->sendApplicationPause(true);
  EXPECT_TRUE(panel->activeInHierarchy());
  EXPECT_EQ(Time::timeScale(), 0.0f);
  button("ResumeButton")->click();
  EXPECT_EQ(Time::timeScale(), 1.0f);
}

// Each way out tapped twice (in one frame and again while the load runs): one load, one heart.
TEST_F(LevelRun, DoubleTapsLeaveOnceAndChargeOneHeart) {
  struct Case {
    const char* what;
    std::function<void(LevelRun&)> tap;
    const char* arrives;
    int heartsAfter;  // a fresh save has 5; this level took one
    const char* from = "Level_1_1";  // null: the last level listed
  };
  const auto next = [](LevelRun& t) { t.world->findObjectOfType<LevelManager>()->NextGame(); };
  const Case cases[] = {
      {"restart", [](LevelRun& t) { t.button("RestartButton")->click(); }, "Level_1_1", 3},
      {"quit: the menu", [](LevelRun& t) { t.button("QuitButton")->click(); }, "Menu", 4},
      {"next level: the one after it in the build list, which takes its own heart", next, "Level_1_2", 3},
      {"next level after the last one: the level selection", next, "LevelSelection", 4, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string from = c.from ? c.from : world->buildList().back().name;
    TearDown();
    startLevel = from;
    SetUp();
    seconds(2.5);
    ASSERT_EQ(hearts(), 4);
    button("PauseButton")->click();
    ASSERT_TRUE(find("PausePanel")->activeInHierarchy());
    c.tap(*this);
    c.tap(*this);
    EXPECT_TRUE(world->loadPending());
    frames(1);
    if (world->loadPending()) c.tap(*this);
    ASSERT_TRUE(untilLoaded());
    seconds(1);
    EXPECT_EQ(loads, 1);
    EXPECT_EQ(scene(), c.arrives);
    EXPECT_EQ(hearts(), c.heartsAfter);
    EXPECT_LE(Analytics::count("level_quit"), 1);
    EXPECT_EQ(Time::timeScale(), 1.0f);
  }
}

// The on-screen buttons belong to the level: up once the hero can be steered, gone (letting go of what they held)
// in the menu after quitting, and up again in the next level.
// A heart watched for on the pause panel shows in the HUD at once, also in the level a restart brought.
TEST_F(LevelRun, VideoHeartShowsInTheHudAtOnce) {
  Text* label = find("Hearts")->GetComponent<Text>();
  for (const char* round : {"first load", "after a restart"}) {
    SCOPED_TRACE(round);
    seconds(2.5);  // the opening
    PlayerPrefsHandler::Instance().SetHearts(0);
    PauseManager* pause = world->findObjectOfType<PauseManager>();
    ASSERT_NE(pause, nullptr);
    pause->PauseGame();
    button("RestartButton")->click();
    GameObject* notEnough = pause->notEnoughPanel.get();
    ASSERT_TRUE(notEnough && notEnough->activeInHierarchy());
    button("VideoButton")->click();
    frames(1);
    EXPECT_EQ(hearts(), 1);
    EXPECT_FALSE(notEnough->activeInHierarchy());
    EXPECT_EQ(label->text, "1");
    button("RestartButton")->click();  // the watched heart pays for another go
    ASSERT_TRUE(untilLoaded());
    EXPECT_EQ(scene(), "Level_1_1");
    EXPECT_EQ(hearts(), 0);
    label = find("Hearts")->GetComponent<Text>();
    EXPECT_EQ(label->text, "0");
  }
}

TEST_F(LevelRun, OnScreenButtonsComeAndGoWithTheHero) {
  std::unique_ptr<Graphics> g(Graphics::createOffscreen(1280, 720));
  ASSERT_TRUE(g);
  seconds(3);  // the opening, then the hero appears
  TouchControls* touch = world->findSystem<TouchControls>();
  ASSERT_NE(touch, nullptr);
  touch->layout(1280, 720);  // no screen in this run: the layout stays as set
  const TouchControls::Button right = touch->buttons()[1];
  ASSERT_EQ(right.action, Action::Right);
  auto drawn = [&] {
    g->clear(Color{0, 0, 0, 1});
    touch->draw(*g);
    return g->readPixel(static_cast<int>(right.x - right.size * 0.4f), static_cast<int>(right.y)).r8() > 20;
  };
  auto pointer = [](PointerEvent::Type type, const TouchControls::Button& b) { Input::feedPointer({type, {b.x, b.y}}); };

  EXPECT_TRUE(touch->requested());
  EXPECT_TRUE(drawn());
  pointer(PointerEvent::Type::Down, right);
  frames(2);
  EXPECT_TRUE(Input::getButton(Action::Right));

  button("PauseButton")->click();
  button("QuitButton")->click();
  ASSERT_TRUE(untilLoaded());
  ASSERT_EQ(scene(), "Menu");
  frames(2);
  EXPECT_FALSE(touch->requested());
  EXPECT_FALSE(Input::getButton(Action::Right)) << "the finger still rests where the button was";
  EXPECT_FALSE(touch->shownPressed(Action::Right));
  EXPECT_FALSE(drawn());
  pointer(PointerEvent::Type::Up, right);
  frames(2);

  Input::feed(Action::Jump, true);  // a key in the menu: the keyboard is the device used last
  frames(1);
  Input::feed(Action::Jump, false);
  world->findObjectOfType<MenuManager>()->StartGame();
  ASSERT_TRUE(untilLoaded());
  ASSERT_EQ(scene(), "LevelSelection");
  frames(1);
  button("Level_1_1")->click();  // its ready panel
  button("PlayButton")->click();
  ASSERT_TRUE(untilLoaded());
  ASSERT_EQ(scene(), "Level_1_1");
  seconds(3);
  EXPECT_TRUE(touch->requested());
  EXPECT_FALSE(drawn()) << "the keyboard was used last";
  pointer(PointerEvent::Type::Down, right);
  frames(2);
  EXPECT_TRUE(Input::getButton(Action::Right));
  EXPECT_TRUE(drawn());
}

// A video over the level takes the keys: the hero stays put, Escape neither pauses nor resumes beneath it, and
// after Skip the keys still held wait for a fresh press.
TEST_F(LevelRun, AVideoTakesTheKeysFromTheLevelBeneath) {
  Advertising::setPlatform(nullptr);
  Advertising::forceLocalMode(VideoMode::Interactive);
  Advertising::platform().initialize();
  int answers = 0;
  bool completed = true;
  auto showVideo = [&] {
    Advertising::platform().showRewardedVideo([&](bool c, const std::string&) {
      ++answers;
      completed = c;
    });
    frames(1);
    ASSERT_TRUE(Input::modalCapture());
  };
  auto tap = [this](Action a) {
    Input::feed(a, true);
    frames(1);
    Input::feed(a, false);
    frames(1);
  };
  // Skip sits at the bottom left of the overlay, over the on-screen left button.
  auto skip = [this] {
    Input::feedPointer({PointerEvent::Type::Down, {120, 620}});
    Input::feedPointer({PointerEvent::Type::Up, {120, 620}});
    Input::feedPointer({PointerEvent::Type::Click, {120, 620}});
    frames(1);
  };

  seconds(4);  // the hero is out and standing
  const PauseManager* pause = world->findObjectOfType<PauseManager>();
  GameObject* hero = GameObject::FindWithTag("Player");
  ASSERT_TRUE(pause && hero);
  const float x0 = hero->transform().position().x;

  showVideo();
  Input::feed(Action::Right, true);
  Input::feed(Action::Jump, true);
  tap(Action::Back);
  seconds(1);
  EXPECT_FALSE(pause->gamePaused) << "Escape reached the level under the video";
  EXPECT_NEAR(hero->transform().position().x, x0, 0.01f) << "the hero walked under the video";
  EXPECT_FALSE(Input::getButton(Action::Right));
  skip();
  EXPECT_EQ(answers, 1);
  EXPECT_FALSE(completed);
  EXPECT_FALSE(Input::modalCapture());
  seconds(0.5);
  EXPECT_NEAR(hero->transform().position().x, x0, 0.01f) << "right, held through the video, needs a fresh press";
  EXPECT_FALSE(Input::getButton(Action::Jump));
  EXPECT_FALSE(pause->gamePaused) << "the tap on Skip pressed nothing beneath";
  Input::feed(Action::Right, false);
  frames(1);
  Input::feed(Action::Right, true);
  seconds(0.5);
  EXPECT_GT(hero->transform().position().x, x0 + 0.5f);
  Input::feed(Action::Right, false);
  Input::feed(Action::Jump, false);

  tap(Action::Back);
  ASSERT_TRUE(pause->gamePaused);
  showVideo();
  tap(Action::Back);
  EXPECT_TRUE(pause->gamePaused) << "Escape resumed the level under the video";
  EXPECT_EQ(Time::timeScale(), 0.0f);
  skip();
  EXPECT_EQ(answers, 2);
  tap(Action::Back);
  EXPECT_FALSE(pause->gamePaused) << "Escape works again once the video is gone";
  Advertising::setPlatform(nullptr);
}

// The real binary started straight into the level, as a level designer does with --scene: the level's own audio
// services take the saved volumes, so the level sounds as it will after the first scene.
TEST(LevelStartedAlone, PlaysAtTheSavedVolumes) {
  const auto dir = freshTempFolder("leapling_alone_");
  std::filesystem::remove_all(dir);
  {
    auto prefs = Preferences::open((dir / "data").string());
    prefs->setFloat("music_volume", -21.0f);
    prefs->setFloat("sound_volume", -12.0f);
  }
  const std::string cmd = std::string("SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy LEAPLING_QUIET=1 '") + LEAPLING_BINARY +
                          "' --headless --frames 30 --scene Level_1_1 --data-dir '" + (dir / "data").string() +
                          "' --report '" + (dir / "report.json").string() + "'";
  ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
  std::ifstream in(dir / "report.json");
  const nlohmann::json report = nlohmann::json::parse(in, nullptr, false);
  ASSERT_TRUE(report.contains("music")) << report.dump();
  EXPECT_EQ(report["scene"], "Level_1_1");
  EXPECT_EQ(report["music"]["MusicVolume"], -21.0);
  EXPECT_EQ(report["music"]["SoundVolume"], -12.0);
  EXPECT_EQ(report["errors"], 0);
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace leap
