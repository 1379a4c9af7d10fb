// The daily-reward calendar: the day list's loader, one claim every 24 hours from the package's own saved state,
// day 1 again after the last day, nothing due while the clock stands before the last claim, and a bad save or table
// that never crashes or pays twice.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <vector>

#include "engine/content/SceneFile.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Services.hpp"
#include "engine/core/World.hpp"
#include "engine/services/DailyRewardCalendar.hpp"
#include "engine/services/Preferences.hpp"
#include "engine/ui/Graphic.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/Widgets.hpp"
#include "tests/TestFolders.hpp"

namespace leap {
namespace {

using namespace std::chrono;

// Loading each row's sprite ties the table to the content folder: a row that names a picture the
// content does not have fails here and not in the popup.
TEST(DailyRewardDays, TheShippedTableHasSevenDaysOfCoinsDiamondsAndHearts) {
  ContentError err;
  auto doc = ContentCache::loadJson("tables/daily_rewards.json", &err);
  ASSERT_TRUE(doc) << err.message();
  std::vector<DailyRewardDay> days;
  std::string problem;
  ASSERT_TRUE(parseDailyRewardDays(*doc, days, problem)) << problem;
  ASSERT_EQ(days.size(), 7u);
  for (const DailyRewardDay& d : days) EXPECT_TRUE(loadSprite(d.sprite)) << d.sprite;
  EXPECT_EQ(days[0].day, 1);
  EXPECT_EQ(days[6].day, 7);
}

// Each case breaks one rule and expects the exact text back. List places in that text count from 0
// while days count from 1, so a second row without a sprite is reported as /days/1/sprite.
TEST(DailyRewardDays, ABadListIsRefusedWithItsPlace) {
  struct Case {
    const char* json;
    const char* problem;
  };
  const Case cases[] = {
      {R"([1, 2])", "expected an object with a \"days\" list"},
      {R"({"days": {}})", "expected an object with a \"days\" list"},
      {R"({"days": []})", "/days: expected 1 to 365 days"},
      {R"({"days": [3]})", "/days/0: expected an object"},
      {R"({"days": [{"day": 2, "value": 5, "sprite": "a.png"}]})", "/days/0/day: expected 1 (days in order from 1)"},
      {R"({"days": [{"day": 1, "value": 0, "sprite": "a.png"}]})", "/days/0/value: expected a whole number from 1 to 1000000"},
      {R"({"days": [{"day": 1, "value": "5", "sprite": "a.png"}]})", "/days/0/value: expected a whole number from 1 to 1000000"},
      {R"({"days": [{"day": 1, "value": 5, "sprite": "a.png"}, {"day": 2, "value": 5}]})", "/days/1/sprite: expected a sprite name"},
      {R"({"days": [{"day": 1.5, "value": 5, "sprite": "a.png"}]})", "/days/0/day: expected a whole number from 1 to 365"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    // The list starts with one row of its own, so that a parser which clears or half fills its
    // output before refusing is caught: a refused list must leave this row as it was.
    std::vector<DailyRewardDay> days = {{1, 9, "kept.png"}};
    std::string problem;
    EXPECT_FALSE(parseDailyRewardDays(nlohmann::json::parse(c.json), days, problem));
    EXPECT_EQ(problem, c.problem);
    ASSERT_EQ(days.size(), 1u);
    EXPECT_EQ(days[0].sprite, "kept.png");
  }
}

// 2026-03-01 10:00 UTC.
const system_clock::time_point kNow = system_clock::time_point(seconds(1'772'359'200));

// One call of the click listener. It keeps the sprite's name and not the SpriteRef, with an empty
// name for a null sprite.
struct Claim {
  int day, value;
  std::string sprite;
};

// Holds what outlives a popup (folder, store, clock, claims) apart from what each popup() builds
// anew (the world and the pointers into it). Calling popup() twice in a test therefore acts as a
// second run of the game on the same saved state.
class Calendar : public ::testing::Test {
 protected:
  // Declared before prefs because members are initialised in declaration order, and the store
  // opens inside this folder.
  std::filesystem::path dir = freshTempFolder("leapling_calendar_");
  std::unique_ptr<Preferences> prefs = Preferences::open(dir.string());
  std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>(kNow);
  std::unique_ptr<World> world;
  std::vector<Claim> claims;
  int doubled = 0;
  // These three point into world and are replaced by each popup() call; a value copied from them
  // before that call dangles after it.
  GameObject* tiles = nullptr;
  Button* claim = nullptr;
  Text* timeLeft = nullptr;

  void SetUp() override { Clock::setCurrent(clock); }
  // The world goes first because its calendar was handed *prefs by reference. The store is closed
  // before its folder is deleted.
  void TearDown() override {
    world.reset();
    Clock::setCurrent(nullptr);
    prefs.reset();
    std::filesystem::remove_all(dir);
  }
  // A popup as the menu has it: seven tiles, the claim button and the wait, on a fresh world.
  DailyRewardCalendar* popup(const std::string& table = "tables/daily_rewards.json") {
    world.reset();
    world = std::make_unique<World>();
    GameObject* root = world->createObject("DailyRewardPopup");
    tiles = world->createObject("Days", &root->transform());
    for (int i = 0; i < 7; ++i) {
      GameObject* t = world->createObject("Day" + std::to_string(i + 1), &tiles->transform());
      for (const char* label : {"Day", "Value"}) world->createObject(label, &t->transform())->AddComponent<Text>();
      world->createObject("Icon", &t->transform())->AddComponent<Image>();
      // Both marks start hidden, so a test that finds one showing knows that the calendar switched
      // it on.
      world->createObject("Claimed", &t->transform())->SetActive(false);
      world->createObject("Today", &t->transform())->SetActive(false);
    }
    claim = world->createObject("ClaimButton", &root->transform())->AddComponent<Button>();
    timeLeft = world->createObject("TimeLeft", &root->transform())->AddComponent<Text>();
    auto* c = root->AddComponent<DailyRewardCalendar>();
    c->days = Ref<GameObject>(tiles);
    c->claimButton = Ref<Button>(claim);
    c->timeLeftText = Ref<Text>(timeLeft);
    c->table = table;
    // The references and the table name are set before this call, and no frame is run afterwards,
    // so the labels and button states the tests read come straight from these steps.
    c->Initialise(*prefs);
    c->SetClickListener([this](int day, int value, SpriteRef sprite) {
      claims.push_back({day, value, sprite ? sprite->name : ""});
    });
    return c;
  }
  GameObject& tile(int day, const char* part) {
    // Days count from 1 and children from 0, so tile(4, "Icon") looks in child 3. The part has to
    // be one of the names popup() creates, as the result of find is used without a check.
    return tiles->transform().child(day - 1)->find(part)->gameObject();
  }
};

TEST_F(Calendar, OneClaimEveryDayAndDayOneAfterTheLast) {
  DailyRewardCalendar* c = popup();
  EXPECT_EQ(c->RemainingTime(), seconds(0)) << "never claimed: due";
  EXPECT_TRUE(claim->interactable);
  EXPECT_EQ(timeLeft->text, "Claim your reward!");
  EXPECT_TRUE(tile(1, "Today").activeSelf());
  EXPECT_EQ(tile(1, "Value").GetComponent<Text>()->text, "100");
  EXPECT_EQ(tile(4, "Icon").GetComponent<Image>()->sprite->name, "diamond");

  c->ClaimReward();
  ASSERT_EQ(claims.size(), 1u);
  EXPECT_EQ(claims[0].day, 1);
  EXPECT_EQ(claims[0].value, 100);
  EXPECT_EQ(claims[0].sprite, "coin");
  // The saved day is the one to be claimed next, not the one just paid: 2 after day 1 was claimed.
  EXPECT_EQ(prefs->getInt(DailyRewardCalendar::kDayKey), 2);
  EXPECT_EQ(c->RemainingTime(), hours(24));
  EXPECT_FALSE(claim->interactable);
  EXPECT_EQ(timeLeft->text, "Next reward in 24:00:00");
  EXPECT_TRUE(tile(1, "Claimed").activeSelf());
  EXPECT_TRUE(tile(2, "Today").activeSelf());

  // A second press the same day, and one a second before the 24 hours are up, pay nothing.
  c->ClaimReward();
  clock->advance(hours(24) - seconds(1));
  EXPECT_EQ(c->RemainingTime(), seconds(1));
  c->ClaimReward();
  EXPECT_EQ(claims.size(), 1u);

  // Then one a day: days 2..7, and day 1 again.
  for (int day = 2; day <= 8; ++day) {
    // The clock stands one second short of due, so the first step ends 48 hours after the first
    // claim and still pays only day 2. Each later step passes the 24 hours by one second. Seven
    // steps give days 2 to 7 and then day 1, eight claims with the first.
    clock->advance(hours(24) + seconds(1));
    c->ClaimReward();
  }
  ASSERT_EQ(claims.size(), 8u);
  for (int i = 1; i < 7; ++i) EXPECT_EQ(claims[i].day, i + 1);
  EXPECT_EQ(claims[6].sprite, "diamond");
  EXPECT_EQ(claims[7].day, 1);
  EXPECT_EQ(c->currentDay(), 2);
}

TEST_F(Calendar, TheStateOutlivesTheRunAndAClockSetBackMakesNothingDue) {
  popup()->ClaimReward();
  clock->advance(hours(5));
  // The wait is counted from the saved claim time: 24 hours less the 5 that passed leaves 19.
  DailyRewardCalendar* c = popup();  // a new run on the same saved state
  EXPECT_EQ(c->currentDay(), 2);
  EXPECT_EQ(c->RemainingTime(), hours(19));
  EXPECT_EQ(timeLeft->text, "Next reward in 19:00:00");

  // The last claim now lies 24 hours ahead of the clock, so the wait grows to 24 + 24 = 48 hours.
  // A clock set back can lengthen the wait but not make a second claim due.
  clock->set(kNow - hours(24));
  c = popup();
  EXPECT_EQ(c->RemainingTime(), hours(48));
  c->ClaimReward();
  EXPECT_EQ(claims.size(), 1u);
  EXPECT_EQ(prefs->getInt(DailyRewardCalendar::kDayKey), 2);
}

TEST_F(Calendar, ABadSavedStateIsReadSafely) {
  struct Case {
    const char* what;
    int day;
    const char* lastClaim;  // null: missing
    int expectDay;
    bool due;
  };
  // The last case holds the largest signed 64-bit number. Adding 24 hours to it overflows, and a
  // wait worked out that way could wrap round to a past time and pay; it has to read as not due.
  // Text that is no number counts as never claimed, so that case is due but keeps its day 3.
  const Case cases[] = {
      {"day 0", 0, nullptr, 1, true},
      {"a day past the list", 99, nullptr, 1, true},
      {"a claim time that is not a number", 3, "soon", 3, true},
      {"a claim time at the end of the range", 3, "9223372036854775807", 3, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Without this the claim time written by a case that paid would make the next one not due.
    prefs->deleteAll();
    claims.clear();
    prefs->setInt(DailyRewardCalendar::kDayKey, c.day);
    if (c.lastClaim) prefs->setString(DailyRewardCalendar::kLastClaimKey, c.lastClaim);
    DailyRewardCalendar* cal = popup();
    EXPECT_EQ(cal->currentDay(), c.expectDay);
    EXPECT_EQ(cal->RemainingTime() == seconds(0), c.due);
    cal->ClaimReward();
    ASSERT_EQ(claims.size(), c.due ? 1u : 0u);
    if (c.due) {
      EXPECT_EQ(claims[0].day, c.expectDay);
    }
  }
}

TEST_F(Calendar, WithoutADayListNothingIsEverDue) {
  DailyRewardCalendar* c = popup("tables/no_such_table.json");
  EXPECT_GT(c->RemainingTime(), seconds(0));
  EXPECT_FALSE(claim->interactable);
  c->ClaimReward();
  EXPECT_TRUE(claims.empty());
  // The refused claim must not write a claim time either, or a later run with a good table would
  // start with a wait that nobody earned.
  EXPECT_FALSE(prefs->hasKey(DailyRewardCalendar::kLastClaimKey));
  // Asks for the state with parents counted, since a hidden tile leaves its own labels switched
  // on.
  EXPECT_FALSE(tile(1, "Day").activeInHierarchy()) << "no tiles for days that are not there";
}

// Hours are not folded into days: 2 * 86400 + 61 seconds is 48 hours, 1 minute and 1 second. Only
// zero gives the claim text.
TEST(DailyRewardTimeLeft, HoursMinutesAndSecondsOfTheWait) {
  const struct {
    long long s;
    const char* text;
  } cases[] = {{0, "Claim your reward!"},
               {1, "Next reward in 00:00:01"},
               {3599, "Next reward in 00:59:59"},
               {86400, "Next reward in 24:00:00"},
               {2 * 86400 + 61, "Next reward in 48:01:01"}};
  for (const auto& c : cases) EXPECT_EQ(DailyRewardCalendar::FormatTimeLeft(seconds(c.s)), c.text) << c.s;
}

}  // namespace
}  // namespace leap
