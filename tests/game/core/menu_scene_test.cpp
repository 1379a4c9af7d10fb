// The menu, first in the build, carries both audio services, so a new game starts with menu music at the saved
// volumes and has the button click ready; the level selection after it starts a level only while a heart is left.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include <nlohmann/json.hpp>

#include "engine/content/SceneFile.hpp"
#include "engine/core/Services.hpp"
#include "engine/ui/Widgets.hpp"
#include "game/meta/LevelSelectionManager.hpp"
#include "tests/game/core/SoundTestSupport.hpp"
#include "tests/game/play/FlowTestSupport.hpp"
#include "tests/TestFolders.hpp"

namespace leap {
namespace {

class MenuScene : public soundtest::SoundServices {};

TEST_F(MenuScene, StartsMenuMusicWithTheSavedVolumesAndHoldsTheSoundService) {
  PlayerPrefsHandler::Instance().SetMusicVolume(-15.0f);
  PlayerPrefsHandler::Instance().SetSoundVolume(-3.0f);
  freshWorld();
  ASSERT_TRUE(installContent(*world));
  ASSERT_FALSE(world->buildList().empty());
  EXPECT_EQ(world->buildList()[0].name, "Menu");
  EXPECT_EQ(world->buildList()[1].name, "LevelSelection");
  draws = {0, 1};  // the music service's first pick, then the menu's own at its start
  ASSERT_TRUE(world->loadSceneNow(0));
  world->frame(1.0f / 60);

  ASSERT_TRUE(MusicManager::HasInstance());
  MusicManager& music = MusicManager::Instance();
  ASSERT_TRUE(music.audioSource);
  ASSERT_TRUE(music.audioSource->clip);
  EXPECT_EQ(music.audioSource->clip->name(), "menu_2");
  EXPECT_EQ(music.audioSource->outputAudioMixerGroup, MixerGroup::Music);
  EXPECT_TRUE(music.audioSource->isPlaying());
  EXPECT_EQ(music.songsForGame.size(), 2u);
  EXPECT_EQ(mixer->groupGainDb(MixerGroup::Music), -15.0f);
  EXPECT_EQ(mixer->groupGainDb(MixerGroup::Effect), -3.0f);
  EXPECT_EQ(mixer->groupGainDb(MixerGroup::Ambient), -3.0f);
  EXPECT_GT(render(0.5), 0.01f);

  ASSERT_TRUE(SoundManager::HasInstance());
  SoundManager& sound = SoundManager::Instance();
  ASSERT_TRUE(sound.buttonSound);
  EXPECT_EQ(sound.buttonSound->name(), "button");
  for (AudioChannel ch : {AudioChannel::Effect, AudioChannel::Music, AudioChannel::Ambient}) {
    AudioSource* s = sound.PlaySound(sound.buttonSound, sound.transform(), ch);
    ASSERT_NE(s, nullptr) << audioChannelName(ch);
    EXPECT_EQ(int(*s->outputAudioMixerGroup), int(ch));
  }
  // Both services survive the next scene.
  ASSERT_TRUE(world->loadScene(1));
  world->frame(1.0f / 60);
  EXPECT_TRUE(MusicManager::HasInstance());
  EXPECT_TRUE(SoundManager::HasInstance());
  EXPECT_TRUE(MusicManager::Instance().audioSource->isPlaying());
}

// Peak of a 16-bit PCM capture; -1 when the file is not one.
float wavPeak(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<unsigned char> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (b.size() < 12) return -1;
  auto u32 = [&](size_t at) { return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24; };
  for (size_t at = 12; at + 8 <= b.size();) {
    const uint32_t size = u32(at + 4);
    if (std::string(b.begin() + long(at), b.begin() + long(at) + 4) == "data") {
      float peak = 0;
      for (size_t i = at + 8; i + 1 < b.size() && i < at + 8 + size; i += 2)
        peak = std::max(peak, std::abs(float(int16_t(b[i] | b[i + 1] << 8))) / 32768.0f);
      return peak;
    }
    at += 8 + size + (size & 1);
  }
  return -1;
}

// The real binary: a new game records menu music, and a saved music volume lowers it by its decibels.
TEST(MenuSceneRun, HeadlessRunRecordsMenuMusicAtTheSavedVolume) {
  const auto dir = freshTempFolder("leapling_menurun_");
  if (!HasFailure()) std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  auto run = [&](const std::string& name) {
    const auto data = dir / name;
    const std::string cmd = std::string("SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy LEAPLING_QUIET=1 '") +
                            LEAPLING_BINARY + "' --headless --frames 60 --seed 3 --data-dir '" + data.string() +
                            "' --audio-out '" + (dir / (name + ".wav")).string() + "' --report '" +
                            (dir / (name + ".json")).string() + "'";
    EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
    std::ifstream report(dir / (name + ".json"));
    return nlohmann::json::parse(report, nullptr, false);
  };
  // Past the first start in both, so the welcome panel's click does not play over the music.
  {
    auto prefs = Preferences::open((dir / "fresh").string());
    prefs->setInt("first_game_start", 0);
  }
  const nlohmann::json fresh = run("fresh");
  {
    auto prefs = Preferences::open((dir / "quiet").string());
    prefs->setFloat("music_volume", -27.0f);
    prefs->setInt("first_game_start", 0);
  }
  const nlohmann::json quiet = run("quiet");
  ASSERT_TRUE(fresh.contains("music") && quiet.contains("music"));
  EXPECT_EQ(fresh["music"]["playlist"], "menu");
  EXPECT_EQ(fresh["music"]["playing"], true);
  EXPECT_EQ(fresh["music"]["MusicVolume"], -7.0);  // the default of a new game
  EXPECT_EQ(quiet["music"]["MusicVolume"], -27.0);
  EXPECT_EQ(quiet["music"]["song"], fresh["music"]["song"]);  // same seed, same song
  // The menu brings the advertising package up with the names from its settings.
  ASSERT_TRUE(fresh.contains("advertising"));
  EXPECT_EQ(fresh["advertising"]["initialized"], true);
  EXPECT_EQ(fresh["advertising"]["advertisers"], nlohmann::json::array({"Leapling House Ads"}));
  const float loud = wavPeak(dir / "fresh.wav");
  const float soft = wavPeak(dir / "quiet.wav");
  EXPECT_GT(loud, 0.05f);
  EXPECT_NEAR(soft / loud, std::pow(10.0f, -20.0f / 20.0f), 0.01f);
  if (!HasFailure()) std::filesystem::remove_all(dir);
}

// The level map's Play starts a level only while a heart is left; without one it says why and offers a heart for a
// video, and hearts never go below 0.
class LevelSelectionHearts : public flowtest::FlowWorld {
 public:
  void SetUp() override {
    FlowWorld::SetUp();
    ASSERT_TRUE(installContent(*world));
  }
  void open(int hearts) {
    PlayerPrefsHandler::Instance().SetHearts(hearts);
    PlayerPrefsHandler::Instance().SetLevelCompleted(0, 0, 1);  // the second level is open too
    // A heart was just spent: the header's refill is not due, so it leaves the stock alone.
    PlayerPrefsHandler::Instance().SetLastHeartReward(
        toText(fromTimePoint(Clock::current().now(), DateKind::Local)));
    ASSERT_TRUE(world->loadSceneNow(world->buildIndexOf("LevelSelection")));
    frames(1);
    map = world->findObjectOfType<LevelSelectionManager>();
    ASSERT_NE(map, nullptr);
    panel = map->notEnoughHeartsPanel.get();
    ASSERT_NE(panel, nullptr);
  }
  std::string scene() const { return world->activeScene() ? world->activeScene()->name() : ""; }
  Button* button(const std::string& name) const {
    GameObject* o = world->find(name);
    return o ? o->GetComponent<Button>() : nullptr;
  }
  std::string text(const std::string& name) const {
    GameObject* o = world->find(name);
    const Text* t = o ? o->GetComponent<Text>() : nullptr;
    return t ? t->text : "";
  }
  // The level's map button, then Play on its ready panel.
  void pressLevel(const std::string& name = "Level_1_1") {
    button(name)->click();
    frames(1);
    ASSERT_TRUE(map->levelReadyPanel->activeSelf());
    map->playButton->click();
    frames(1);
  }
  LevelSelectionManager* map = nullptr;
  GameObject* panel = nullptr;
};

TEST_F(LevelSelectionHearts, WithoutAHeartTheLevelIsRefusedWithTheReason) {
  struct Case {
    const char* what;
    int saved;
    std::function<void(LevelSelectionHearts&)> play;
  };
  const Case cases[] = {
      {"first level, no hearts", 0, [](LevelSelectionHearts& t) { t.pressLevel(); }},
      {"another level, no hearts", 0, [](LevelSelectionHearts& t) { t.pressLevel("Level_1_2"); }},
      {"first level, a save below 0", -2, [](LevelSelectionHearts& t) { t.pressLevel(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    open(c.saved);
    EXPECT_FALSE(panel->activeSelf());
    c.play(*this);
    frames(60);
    EXPECT_EQ(scene(), "LevelSelection");
    EXPECT_FALSE(world->loadPending());
    EXPECT_EQ(hearts(), c.saved);
    ASSERT_TRUE(panel->activeInHierarchy());
    EXPECT_EQ(text("Message"), "No hearts left");
    EXPECT_NE(text("Reason").find("costs one heart"), std::string::npos);
    EXPECT_TRUE(button("VideoButton")->interactable);
    EXPECT_EQ(Analytics::count("ad_offer", LevelSelectionManager::kVideoPlace), 1);
    panel->transform().find("CloseButton")->gameObject().GetComponent<Button>()->click();
    EXPECT_FALSE(panel->activeSelf());
    Analytics::clearRecorded();
  }
}

TEST_F(LevelSelectionHearts, AVideoHeartLetsThePlayerInAndTheLevelTakesItWithoutGoingBelowZero) {
  struct Case {
    const char* what;
    bool available, completes;
    int heartsAfterVideo;
    bool panelStays, buttonOn;
  };
  const Case cases[] = {
      {"watched", true, true, 1, false, true},
      {"skipped", true, false, 0, true, true},
      {"no video", false, true, 0, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ads->available = c.available;
    ads->completes = c.completes;
    open(0);
    pressLevel();
    ASSERT_TRUE(panel->activeInHierarchy());
    button("VideoButton")->click();
    frames(1);
    EXPECT_EQ(hearts(), c.heartsAfterVideo);
    EXPECT_EQ(panel->activeSelf(), c.panelStays);
    EXPECT_EQ(button("VideoButton") ? button("VideoButton")->interactable : false, c.buttonOn && c.panelStays);
    pressLevel();
    for (int i = 0; i < 120 && scene() == "LevelSelection"; ++i) frames(1);
    frames(2);
    EXPECT_EQ(scene(), c.heartsAfterVideo > 0 ? "Level_1_1" : "LevelSelection");
    EXPECT_EQ(hearts(), 0);  // the watched heart paid the entry fee; never -1
  }
}

}  // namespace
}  // namespace leap

namespace leap {
namespace {

// The real binary at the fifth play start: the menu asks "Enjoying Leapling?" over everything; the back key does
// not reach the menu beneath, and Close ends it.
TEST(MenuSceneRun, TheFifthPlayStartAsksToRateTheGameOnce) {
  const auto dir = freshTempFolder("leapling_menurate_");
  auto run = [&](const std::string& name, const std::string& input, int frames) {
    const auto data = dir / name;
    if (!std::filesystem::exists(data)) {
      auto prefs = Preferences::open(data.string());
      prefs->setInt("first_game_start", 0);
      prefs->setInt("rate_popup_play_starts", 4);
    }
    std::ofstream(dir / (name + ".txt")) << input;
    const std::string cmd = std::string("SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy LEAPLING_QUIET=1 '") +
                            LEAPLING_BINARY + "' --headless --frames " + std::to_string(frames) + " --data-dir '" +
                            data.string() + "' --input '" + (dir / (name + ".txt")).string() + "' --report '" +
                            (dir / (name + ".json")).string() + "' --screenshot '" + (dir / (name + ".png")).string() +
                            "'";
    EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
    std::ifstream report(dir / (name + ".json"));
    return nlohmann::json::parse(report, nullptr, false);
  };
  const nlohmann::json asked = run("asked", "1 back down\n3 back up\n", 10);
  ASSERT_TRUE(asked.contains("menu") && asked["menu"].is_object());
  EXPECT_EQ(asked["menu"]["rate_popup"], true);
  EXPECT_EQ(asked["menu"]["shown"], nlohmann::json::array()) << "the back key reached the menu";
  EXPECT_EQ(asked["saved"]["rate_popup_play_starts"], 5);
  EXPECT_EQ(asked["saved"]["rate_popup_shown"], 1);
  const nlohmann::json closed = run("closed", "4 click 640 443\n", 10);
  EXPECT_EQ(closed["menu"]["rate_popup"], false);
  EXPECT_EQ(closed["scene"], "Menu");
  // The next start of the same game does not ask again.
  const nlohmann::json again = run("asked", "", 5);
  EXPECT_EQ(again["menu"]["rate_popup"], false);
  EXPECT_EQ(again["saved"]["rate_popup_play_starts"], 6);
  if (!HasFailure()) std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace leap
