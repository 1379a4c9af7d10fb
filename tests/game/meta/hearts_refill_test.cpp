/*
 * Checks how hearts refill with time: one per thirty minutes up to five, worked out from a saved
 * time of the last refill. The fixture gives each test its own data folder, a clock moved by hand
 * and a fixed offset, and header() builds the menu header that grants hearts and shows the
 * countdown. Tests save a stock and a refill time first, then make the header, because its first
 * frames already do the catching up. The last test runs the real program on a seeded folder and
 * reads its report.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.hpp"
#include "engine/core/Services.hpp"
#include "engine/core/World.hpp"
#include "engine/services/Preferences.hpp"
#include "engine/ui/Text.hpp"
#include "game/core/PlayerPrefsHandler.hpp"
#include "game/meta/HealthHeartManager.hpp"
#include "game/meta/ShopManager.hpp"
#include "tests/TestFolders.hpp"

namespace leap {
namespace {

using namespace std::chrono;
using TimePoint = system_clock::time_point;

// 2026-03-29 00:00 UTC; a clock a little after it.
const TimePoint kBase = TimePoint(seconds(1'774'742'400));

class HeartsRefill : public ::testing::Test {
 protected:
  std::filesystem::path dataDir = freshTempFolder("leapling_hearts_");
  std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>(kBase + hours(10));
  std::unique_ptr<World> world;
  Text* countdown = nullptr;
  Text* amount = nullptr;

  void SetUp() override {
    setLocalOffsetSource([](std::int64_t) { return 3600; });
    Clock::setCurrent(clock);
    PlayerPrefsHandler::setBackend(std::shared_ptr<Preferences>(Preferences::open(dataDir.string())));
    world = std::make_unique<World>();
  }
  void TearDown() override {
    // World, then preferences, then folder: objects go while their backend still exists, and the
    // files are deleted only after the fixture has let go of the backend.
    world.reset();
    PlayerPrefsHandler::setBackend(nullptr);
    Clock::setCurrent(nullptr);
    setLocalOffsetSource(nullptr);
    std::filesystem::remove_all(dataDir);
  }
  PlayerPrefsHandler& prefs() { return PlayerPrefsHandler::Instance(); }
  TimePoint now() const { return clock->now(); }
  // Saved as local time in text form, and read back by savedRefill() as a point in time, so tests
  // can compare it with now().
  void saveRefill(TimePoint t) { prefs().SetLastHeartReward(toText(fromTimePoint(t, DateKind::Local))); }
  TimePoint savedRefill() { return toTimePoint(fromText(prefs().GetLastHeartReward())); }
  // A header as the shop prefab has it; `shop` set makes it a level's header when that shop is in-game.
  HealthHeartManager* header(ShopManager* shop = nullptr) {
    GameObject* o = world->createObject("Header");
    o->SetActive(false);
    auto* h = o->AddComponent<HealthHeartManager>();
    countdown = world->createObject("TimeHealth", &o->transform())->AddComponent<Text>();
    amount = world->createObject("Hearts", &o->transform())->AddComponent<Text>();
    h->text = Ref<Text>(countdown);
    h->heartAmount = Ref<Text>(amount);
    h->shopManager = Ref<ShopManager>(shop);
    o->SetActive(true);
    // Frames advance the world only; the manual clock stands still, so the countdown can be
    // compared to the exact second.
    frames(2);
    return h;
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) world->frame(1.0f / 60);
  }
  // One second passes on the device clock and in real time.
  void second() {
    clock->advance(seconds(1));
    // 62 frames of 1/60 s make about 1.03 s: enough for a one-second wait to run out despite float
    // rounding, too little for a second one.
    frames(62);
  }
};

TEST_F(HeartsRefill, TheFirstFrameGrantsWhatWasEarnedWhileClosedUpToTheCap) {
  struct Case {
    const char* name;
    int hearts;
    // Counted back from now, so a negative value is a refill time in the future.
    std::optional<minutes> savedAgo;  // none: the text left empty
    const char* savedText;            // used when savedAgo is none
    int wantHearts;
    const char* wantText;
    std::optional<minutes> wantSavedAgo;  // none: expect the saved text unchanged
  };
  // In the first case 75 minutes hold two full waits and 15 minutes over: 2 + 2 = 4 hearts, the
  // saved time moves up to 15 minutes ago, and 15:00 remain. The remainder is kept, not lost. With
  // the clock set back a day, the wait is 1440 + 30 = 1470 minutes. At or above five hearts the
  // saved time becomes now.
  const Case cases[] = {
      {"two hearts, 75 minutes ago", 2, minutes(75), nullptr, 4, "15:00", minutes(15)},
      {"the default date with three", 3, std::nullopt, "0", 5, "FULL", minutes(0)},
      {"an empty text fills the stock", 2, std::nullopt, "", 5, "FULL", minutes(0)},
      {"five hearts: full, now stored", 5, minutes(200), nullptr, 5, "FULL", minutes(0)},
      {"just short of a heart", 4, minutes(29), nullptr, 4, "01:00", minutes(29)},
      {"a clock set back a day pays nothing", 2, minutes(-24 * 60), nullptr, 2, "1470:00", minutes(-24 * 60)},
      {"above the cap stays above it", 7, minutes(90), nullptr, 7, "FULL", minutes(0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    prefs().SetHearts(c.hearts);
    if (c.savedAgo)
      saveRefill(now() - *c.savedAgo);
    else
      prefs().SetLastHeartReward(c.savedText);
    header();
    EXPECT_EQ(prefs().GetHearts(), c.wantHearts);
    EXPECT_EQ(amount->text, std::to_string(c.wantHearts));
    EXPECT_EQ(countdown->text, c.wantText);
    ASSERT_TRUE(c.wantSavedAgo);
    EXPECT_EQ(duration_cast<seconds>(now() - savedRefill()).count(), duration_cast<seconds>(*c.wantSavedAgo).count());
    // Each case needs a header that has not yet had its first frame, so the world is replaced;
    // countdown and amount are stale until header() sets them again.
    world.reset();
    world = std::make_unique<World>();
  }
}

TEST_F(HeartsRefill, TheCountdownGrantsAHeartAtZeroAndStopsWhenFull) {
  // 3 hearts, the next one in 1 s: then 4 and a fresh 30:00, then 29:59.
  prefs().SetHearts(3);
  // 29:59 of the thirty minutes are gone, which leaves one second.
  saveRefill(now() - minutes(29) - seconds(59));
  header();
  EXPECT_EQ(countdown->text, "00:01");
  second();
  EXPECT_EQ(prefs().GetHearts(), 4);
  EXPECT_EQ(amount->text, "4");
  EXPECT_EQ(countdown->text, "30:00");
  // The wait ran out at exactly this second, so the new one starts from now.
  EXPECT_EQ(savedRefill(), now());
  second();
  EXPECT_EQ(countdown->text, "29:59");
  // The last heart: 5 and FULL, and nothing more however long it runs.
  clock->advance(minutes(29) + seconds(58));
  // One second of this wait had already passed: 0:01 + 29:58 + 0:01 is the full thirty minutes.
  second();
  EXPECT_EQ(prefs().GetHearts(), 5);
  EXPECT_EQ(amount->text, "5");
  EXPECT_EQ(countdown->text, "FULL");
  // Time for six more hearts, none of which may be added to a full stock.
  clock->advance(hours(3));
  second();
  EXPECT_EQ(prefs().GetHearts(), 5);
}

TEST_F(HeartsRefill, HeartsGainedElsewhereCountTowardTheCap) {
  prefs().SetHearts(4);
  saveRefill(now() - minutes(10));
  header();
  EXPECT_EQ(countdown->text, "20:00");
  // Written straight to the preferences, without telling the header, which has to notice the new
  // stock on its next tick.
  prefs().SetHearts(6);  // a free heart and a lootbox heart
  second();
  EXPECT_EQ(countdown->text, "FULL");
  EXPECT_EQ(prefs().GetHearts(), 6);
}

TEST_F(HeartsRefill, AWaitAcrossADaylightSavingChangeKeepsItsLength) {
  // Clocks go forward an hour at 01:00 UTC: a refill saved 20 minutes before, looked at 5 minutes after.
  const TimePoint change = kBase + hours(1);
  // Replaces the fixed offset from SetUp. The change time is captured by value because the
  // function stays installed until TearDown, after this test's locals are gone.
  setLocalOffsetSource([change](std::int64_t utc) {
    return utc < duration_cast<seconds>(change.time_since_epoch()).count() ? 3600 : 7200;
  });
  prefs().SetHearts(4);
  // Saved at 01:40 local time, looked at when local clocks show 03:05. Those differ by 85 minutes,
  // which would pay for two hearts; the true wait is 25 minutes, so none is due and five remain.
  saveRefill(change - minutes(20));
  clock->set(change + minutes(5));
  header();
  EXPECT_EQ(prefs().GetHearts(), 4);
  EXPECT_EQ(countdown->text, "05:00");
}

TEST_F(HeartsRefill, ALevelsHeaderDoesNothing) {
  GameObject* shopObject = world->createObject("Shop");
  // The shop is never activated; the header only needs its in-game flag.
  shopObject->SetActive(false);
  auto* shop = shopObject->AddComponent<ShopManager>();
  shop->shopManagerIsInGame = true;
  prefs().SetHearts(2);
  // The same stock and wait earn two hearts in the menu, so an unchanged save here comes from the
  // in-game shop alone.
  saveRefill(now() - minutes(75));
  const std::string before = prefs().GetLastHeartReward();
  header(shop);
  second();
  EXPECT_EQ(prefs().GetHearts(), 2);
  EXPECT_EQ(countdown->text, "");
  EXPECT_EQ(prefs().GetLastHeartReward(), before);
}

TEST_F(HeartsRefill, SpendingFromAFullStockRestartsTheWait) {
  struct Case {
    int heartsAfterSpend;
    bool stored;
  };
  // Four left means the stock was just full, so the wait starts now. With three a wait is already
  // running and must not be restarted; with five the stock is still full.
  for (const Case c : {Case{4, true}, Case{3, false}, Case{5, false}}) {
    SCOPED_TRACE(c.heartsAfterSpend);
    // Set again for each case, as the first one leaves the saved time at now.
    saveRefill(now() - hours(5));
    prefs().SetHearts(c.heartsAfterSpend);
    HealthHeartManager::HandleAfterHeartDecrease();
    EXPECT_EQ(savedRefill() == now(), c.stored);
  }
}

TEST(HeartsCountdownFormat, MinutesAndSecondsNeverHours) {
  // Part seconds round up, so 00:00 appears only when nothing is left: 14:59.4 gives 15:00 and one
  // millisecond 00:01. Negative times stop at zero, and two hours five seconds stay in minutes as
  // 120:05.
  const std::pair<system_clock::duration, const char*> cases[] = {
      {minutes(15), "15:00"},
      {minutes(29) + seconds(59), "29:59"},
      {minutes(14) + seconds(59) + milliseconds(400), "15:00"},
      {milliseconds(1), "00:01"},
      {seconds(0), "00:00"},
      {minutes(-3), "00:00"},
      {hours(2) + seconds(5), "120:05"},
  };
  for (const auto& [left, want] : cases) EXPECT_EQ(HealthHeartManager::FormatRemaining(left), want);
}

// The game itself on a data folder seeded with 2 hearts and a refill 75 minutes ago: the menu's header shows 4 and
// about a quarter of an hour left (the run's start takes a moment of it).
TEST(HeartsRefillRun, TheMenuHeaderCatchesUpAndCountsDown) {
  const auto dir = freshTempFolder("leapling_heartsrun_");
  const auto data = dir / "data";
  {
    // Closed at the end of this block, before the game opens the same folder.
    auto prefs = Preferences::open(data.string());
    prefs->setInt("first_game_start", 0);
    prefs->setInt("hearts", 2);
    // Uses the system clock, since the manual one does not reach a separate process.
    prefs->setString("last_heart_reward",
                     toText(fromTimePoint(system_clock::now() - minutes(75), DateKind::Local)));
  }
  // The dummy drivers let the game run without a display or sound device.
  const std::string cmd = std::string("SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy LEAPLING_QUIET=1 '") +
                          LEAPLING_BINARY + "' --headless --frames 10 --data-dir '" + data.string() + "' --report '" +
                          (dir / "run.json").string() + "' --screenshot '" + (dir / "run.png").string() + "'";
  ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
  std::ifstream in(dir / "run.json");
  // With exceptions off, a missing or broken report gives a discarded value, and the check below
  // fails instead of throwing.
  const nlohmann::json report = nlohmann::json::parse(in, nullptr, false);
  ASSERT_TRUE(report.contains("shop") && report["shop"].is_object());
  EXPECT_EQ(report["saved"]["hearts"], 4);
  const std::string left = report["shop"]["time_health"];
  // Guards the fixed positions cut out below, which assume the form mm:ss.
  ASSERT_EQ(left.size(), 5u) << left;
  const int s = std::stoi(left.substr(0, 2)) * 60 + std::stoi(left.substr(3, 2));
  // Leaves the start-up almost a minute: 14:58, for example, is 898 s, between 840 and 900.
  EXPECT_GT(s, 14 * 60) << left;
  EXPECT_LE(s, 15 * 60) << left;
  EXPECT_TRUE(std::filesystem::exists(dir / "run.png"));
  // After a failure the folder stays, with the report and screenshot for a look.
  if (!::testing::Test::HasFailure()) std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace leap
