// The menu's daily reward: the dot and the popup when a reward is due (the popup once a run, half a second after the
// menu starts), the credit by the reward sprite's name, and the doubling for a watched video that pays once.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>

#include "engine/core/GameObject.hpp"
#include "engine/core/Services.hpp"
#include "engine/ui/Graphic.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/Widgets.hpp"
#include "game/core/MenuManager.hpp"
#include "game/meta/DailyRewardManager.hpp"
#include "tests/game/play/FlowTestSupport.hpp"

namespace leap {
namespace {

using namespace std::chrono;

// A fixed starting moment, so whether a reward is due depends on the test's own clock steps and
// not on the day the test runs.
const system_clock::time_point kNow = system_clock::time_point(seconds(1'772'359'200));

// A sprite with nothing but a name, which is what the credit is decided by.
SpriteRef named(const char* name) {
  auto s = std::make_shared<Sprite>();
  s->name = name;
  return s;
}

class DailyReward : public flowtest::FlowWorld {
 protected:
  // Wall-clock time for the rewards. It moves only through advance(), apart from the game time
  // that frames bring.
  std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>(kNow);
  GameObject* dot = nullptr;
  GameObject* popupObject = nullptr;
  GameObject* doublePanel = nullptr;
  DailyRewardPopup* popup = nullptr;

  void SetUp() override {
    FlowWorld::SetUp();
    Clock::setCurrent(clock);
    // The flag is static and outlives a world, so it is cleared before and after each test. Left
    // set, it would keep the popup shut in the next one.
    DailyRewardManager::alreadyShown = false;
    MenuManager::stack.clear();
  }
  void TearDown() override {
    FlowWorld::TearDown();
    Clock::setCurrent(nullptr);
    DailyRewardManager::alreadyShown = false;
    MenuManager::stack.clear();
  }
  PlayerPrefsHandler& prefs() { return PlayerPrefsHandler::Instance(); }
  // The menu started anew: the daily-reward button's manager, its dot, and the calendar popup with its doubling.
  DailyRewardManager* menu() {
    // The old world goes first, and the pointers kept in the fixture are then filled again with
    // the new objects. Anything a test held from an earlier menu() is dead after this.
    world.reset();
    world = std::make_unique<World>();
    popupObject = world->createObject("DailyRewardPopup");
    // Inactive before its components are added, so the popup starts closed and opening it is the
    // manager's doing.
    popupObject->SetActive(false);
    GameObject* days = world->createObject("Days", &popupObject->transform());
    for (int i = 0; i < 7; ++i) world->createObject("Day" + std::to_string(i + 1), &days->transform());
    doublePanel = world->createObject("DoubleRewardPanel", &popupObject->transform());
    doublePanel->SetActive(false);
    popup = popupObject->AddComponent<DailyRewardPopup>();
    popup->days = Ref<GameObject>(days);
    popup->doubleRewardPanel = Ref<GameObject>(doublePanel);
    GameObject* button = world->createObject("DailyRewardButton");
    dot = world->createObject("Notification", &button->transform());
    dot->SetActive(false);
    auto* m = button->AddComponent<DailyRewardManager>();
    m->notification = Ref<GameObject>(dot);
    m->coinsSprite = named("coin");
    m->diamondSprite = named("diamond");
    m->heartSprite = named("heart");
    // The manager sees the popup through its calendar base type.
    m->calendar = Ref<DailyRewardCalendar>(popup);
    m->doubleRewardPanel = Ref<GameObject>(doublePanel);
    // The references above must be in place before this first frame, in which the manager starts
    // and decides about the dot.
    frames(1);
    return m;
  }
};

TEST_F(DailyReward, ADueRewardShowsTheDotAndOpensThePopupOnceARun) {
  menu();
  EXPECT_TRUE(dot->activeSelf());
  // This runs the game for that long. The wall clock that decides what is due stays where it is.
  seconds(0.4);
  EXPECT_FALSE(popupObject->activeSelf()) << "half a second after the menu starts, not at once";
  seconds(0.2);
  EXPECT_TRUE(popupObject->activeSelf());
  ASSERT_FALSE(MenuManager::stack.empty());
  EXPECT_EQ(MenuManager::stack.back().get(), popupObject) << "the back key closes it first";

  // Back to the menu later in the run: the dot again, the popup not.
  menu();
  // Well past the half second, so a popup that was merely late would show up here.
  seconds(1);
  EXPECT_TRUE(dot->activeSelf());
  EXPECT_FALSE(popupObject->activeSelf());
}

TEST_F(DailyReward, NothingDueLeavesTheDotAsItIsAndThePopupShut) {
  menu();
  popup->ClaimReward();
  clock->advance(hours(3));
  // Cleared so that a shut popup proves nothing is due, not that it was shown before.
  DailyRewardManager::alreadyShown = false;
  menu();
  seconds(1);
  EXPECT_FALSE(dot->activeSelf());
  EXPECT_FALSE(popupObject->activeSelf());
  EXPECT_FALSE(DailyRewardManager::alreadyShown) << "kept for the run's first due start";
  // A day later the same run's next menu start opens it.
  clock->advance(hours(21));
  menu();
  seconds(1);
  EXPECT_TRUE(popupObject->activeSelf());
}

TEST_F(DailyReward, TheRewardIsCreditedByItsSpriteName) {
  struct Case {
    const char* what;
    SpriteRef sprite;
    // Expected balances after a reward of 40. Diamonds go from 10 to 50 and hearts from 5 to 45;
    // an unknown or missing sprite changes nothing.
    int coins, coinsTotal, diamonds, hearts;  // from 0 / 0 / 10 / 5
  };
  const Case cases[] = {
      {"coins, also counted as collected", named("coin"), 40, 40, 10, 5},
      {"diamonds", named("diamond"), 0, 0, 50, 5},
      {"hearts, past the refill cap", named("heart"), 0, 0, 10, 45},
      {"a sprite of no kind", named("star"), 0, 0, 10, 5},
      {"no sprite", nullptr, 0, 0, 10, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The stored files are removed and the backend is opened again, so each case starts from the
    // default balances and not from the previous credit.
    std::filesystem::remove_all(dataDir);
    PlayerPrefsHandler::setBackend(std::shared_ptr<Preferences>(Preferences::open(dataDir.string())));
    DailyRewardManager* m = menu();
    m->HandleReward(40, c.sprite);
    EXPECT_EQ(prefs().GetCoins(), c.coins);
    EXPECT_EQ(prefs().GetCoinsTotal(), c.coinsTotal);
    EXPECT_EQ(prefs().GetDiamonds(), c.diamonds);
    EXPECT_EQ(prefs().GetHearts(), c.hearts);
  }
}

TEST_F(DailyReward, AClaimPaysThenOffersToDoubleItForOneVideo) {
  menu();
  seconds(0.6);
  popup->ClaimReward();  // day 1: 100 coins
  EXPECT_EQ(prefs().GetCoins(), 100);
  EXPECT_EQ(prefs().GetCoinsTotal(), 100);
  EXPECT_FALSE(dot->activeSelf()) << "claimed: nothing due";
  EXPECT_TRUE(doublePanel->activeSelf());
  EXPECT_EQ(Analytics::count("ad_offer", DailyRewardPopup::kPlace), 1);

  popup->ShowRewardVideo();
  EXPECT_FALSE(doublePanel->activeSelf());
  // The completion does not come inside the call; two frames give it time to arrive.
  frames(2);
  // The video pays the claimed 100 once more: 100 + 100 = 200.
  EXPECT_EQ(prefs().GetCoins(), 200);
  EXPECT_EQ(prefs().GetCoinsTotal(), 200);
  EXPECT_EQ(Analytics::count("ad_start", DailyRewardPopup::kPlace), 1);
  EXPECT_EQ(Analytics::count("ad_complete", DailyRewardPopup::kPlace), 1);

  // A second completion report for the same claim pays nothing.
  popup->OnCompleteVideo(true, "local");
  EXPECT_EQ(prefs().GetCoins(), 200);
  // The surplus report is recorded as a skip, although it says the video was completed.
  EXPECT_EQ(Analytics::count("ad_skip", DailyRewardPopup::kPlace), 1);
  // Nor does another press of the claim button.
  popup->ClaimReward();
  EXPECT_EQ(prefs().GetCoins(), 200);
}

TEST_F(DailyReward, WithoutAWatchedVideoTheClaimIsPaidOnce) {
  struct Case {
    const char* what;
    bool available, completes;
    bool panelShown;
    int starts, skips;
  };
  const Case cases[] = {
      {"no video: no offer", false, true, false, 0, 0},
      {"skipped", true, false, true, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove_all(dataDir);
    PlayerPrefsHandler::setBackend(std::shared_ptr<Preferences>(Preferences::open(dataDir.string())));
    // Recorded events pile up across cases, so they are cleared to make the counts below belong to
    // this one.
    Analytics::clearRecorded();
    ads->available = c.available;
    ads->completes = c.completes;
    menu();
    // Opened by hand instead of waiting for the half-second delay.
    popup->Show();
    popup->ClaimReward();
    EXPECT_EQ(doublePanel->activeSelf(), c.panelShown);
    popup->ShowRewardVideo();  // the panel's button, or a stray press without it
    frames(2);
    EXPECT_FALSE(doublePanel->activeSelf());
    // Day 1 pays 100 in both cases. Neither a stray press nor a skipped video adds to it.
    EXPECT_EQ(prefs().GetCoins(), 100);
    EXPECT_EQ(Analytics::count("ad_start", DailyRewardPopup::kPlace), c.starts);
    EXPECT_EQ(Analytics::count("ad_skip", DailyRewardPopup::kPlace), c.skips);
  }
}

TEST_F(DailyReward, TheCalendarKeepsItsStateOutsideTheGamesSavedKeys) {
  menu();
  popup->ClaimReward();
  // A shared name would let the calendar and the game's own saved values overwrite each other.
  for (const SavedKeySpec& k : savedKeys()) {
    EXPECT_NE(k.key, DailyRewardCalendar::kDayKey);
    EXPECT_NE(k.key, DailyRewardCalendar::kLastClaimKey);
  }
  // After the claim of day 1 the stored day is 2, the next one to be claimed.
  EXPECT_EQ(PlayerPrefsHandler::backend().getInt(DailyRewardCalendar::kDayKey), 2);
}

}  // namespace
}  // namespace leap
