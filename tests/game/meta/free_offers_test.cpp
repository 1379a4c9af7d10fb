/*
 * Checks the shop panel's three free offers (coins, diamonds, hearts), each paid for by watching a
 * video. The fixture runs on a clock the tests move by hand and a fixed local offset, so the
 * window end on the labels is predictable. panel() builds a new world with a hand-wired panel
 * while the saved preferences live on, which is how the tests tell stored uses from what is merely
 * on screen. Presses then go straight to the handler, and saved amounts, labels, popups and
 * analytics counts are compared after a few frames.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "engine/core/GameObject.hpp"
#include "engine/core/Services.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/Widgets.hpp"
#include "game/meta/OtherItemHandler.hpp"
#include "tests/game/play/FlowTestSupport.hpp"

namespace leap {
namespace {

using namespace std::chrono;

// 2026-06-01 09:00 UTC; local time is UTC+2 here.
const system_clock::time_point kNow = system_clock::time_point(seconds(1'780'304'400));

class FreeOffers : public flowtest::FlowWorld {
 protected:
  std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>(kNow);
  // Index 0 is coins, 1 diamonds, 2 hearts. These point into the current world, so each call to
  // panel() replaces them all.
  Text* left[3] = {};
  Button* buttons[3] = {};
  GameObject* cancelled = nullptr;
  GameObject* noVideo = nullptr;

  void SetUp() override {
    FlowWorld::SetUp();
    // The argument is ignored: local time is two hours ahead at every moment, whatever zone the
    // machine is in.
    setLocalOffsetSource([](std::int64_t) { return 7200; });
    Clock::setCurrent(clock);
  }
  void TearDown() override {
    // The world goes first, while the manual clock and offset are still in place for anything that
    // reads the time on the way down.
    FlowWorld::TearDown();
    Clock::setCurrent(nullptr);
    setLocalOffsetSource(nullptr);
  }
  PlayerPrefsHandler& prefs() { return PlayerPrefsHandler::Instance(); }
  // The others panel opened in a fresh scene.
  OtherItemHandler* panel() {
    // Destroys the old world before the new one is made; the assignment alone would build the
    // second while the first still existed.
    world.reset();
    world = std::make_unique<World>();
    GameObject* o = world->createObject("PanelShopOthers");
    // Stays inactive until every reference is set, so the handler does not become active half
    // wired.
    o->SetActive(false);
    auto* h = o->AddComponent<OtherItemHandler>();
    for (int i = 0; i < 3; ++i) {
      left[i] = world->createObject("Left", &o->transform())->AddComponent<Text>();
      buttons[i] = world->createObject("Free", &o->transform())->AddComponent<Button>();
    }
    h->coinsLeftText = Ref<Text>(left[0]);
    h->diamondsLeftText = Ref<Text>(left[1]);
    h->heartsLeftText = Ref<Text>(left[2]);
    h->freeCoinsButton = Ref<Button>(buttons[0]);
    h->freeDiamondsButton = Ref<Button>(buttons[1]);
    h->freeHeartsButton = Ref<Button>(buttons[2]);
    cancelled = world->createObject("VideoCancelled");
    // Hidden from the start, so an active popup later can only mean that the press brought it up.
    cancelled->SetActive(false);
    noVideo = world->createObject("NoVideo");
    noVideo->SetActive(false);
    h->videoCancelledPopup = Ref<GameObject>(cancelled);
    h->noVideoAvaivaiblePopup = Ref<GameObject>(noVideo);
    o->SetActive(true);
    frames(2);
    return h;
  }
};

TEST_F(FreeOffers, EachOfferPaysForAWatchedVideoThreeTimesAWindow) {
  struct Case {
    const char* name;
    void (OtherItemHandler::*click)();
    int index;
    const char* place;
    int coins, diamonds, hearts;  // after three uses, from 0 / 10 / 2
  };
  // One use gives 50 coins, 1 diamond or 1 heart: three make 150 coins, 10 + 3 = 13 diamonds, 2 +
  // 3 = 5 hearts.
  const Case cases[] = {
      {"coins", &OtherItemHandler::OnFreeCoinsButtonClicked, 0, "shop_other_free_coins", 150, 10, 2},
      {"diamond", &OtherItemHandler::OnFreeDiamondButtonClicked, 1, "shop_other_free_diamond", 0, 13, 2},
      {"heart", &OtherItemHandler::OnFreeHeartButtonClicked, 2, "shop_other_free_heart", 0, 10, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(dataDir);
    PlayerPrefsHandler::setBackend(std::shared_ptr<Preferences>(Preferences::open(dataDir.string())));
    Analytics::clearRecorded();
    // The case before left the clock just past its window end, six hours on.
    clock->set(kNow);
    prefs().SetHearts(2);
    OtherItemHandler* h = panel();
    EXPECT_EQ(left[c.index]->text, "3");
    for (int use = 0; use < 3; ++use) {
      (h->*c.click)();
      frames(2);
      // The uses fall at 11:00, 11:10 and 11:20 local time. A window counted from the last use
      // would end at 17:20, not 17:00.
      clock->advance(minutes(10));
    }
    EXPECT_EQ(prefs().GetCoins(), c.coins);
    EXPECT_EQ(prefs().GetCoinsTotal(), 0);  // a gift, not collected
    EXPECT_EQ(prefs().GetDiamonds(), c.diamonds);
    EXPECT_EQ(prefs().GetHearts(), c.hearts);
    EXPECT_EQ(Analytics::count("ad_start", c.place), 3);
    EXPECT_EQ(Analytics::count("ad_complete", c.place), 3);
    // Used up: the window end, six hours after the first use (09:00 UTC = 11:00 local), and the button off.
    EXPECT_EQ(left[c.index]->text, "17:00");
    EXPECT_FALSE(buttons[c.index]->interactable);
    for (int other = 0; other < 3; ++other)
      if (other != c.index) EXPECT_EQ(left[other]->text, "3");
    // A press while used up does nothing.
    (h->*c.click)();
    frames(2);
    EXPECT_EQ(Analytics::count("ad_start", c.place), 3);
    // Before the window end a new panel still shows it used up; after it, 3 again.
    clock->set(kNow + hours(6) - std::chrono::seconds(1));
    // The old world is gone after this call, and h with it; left and buttons now belong to the new
    // panel.
    panel();
    EXPECT_EQ(left[c.index]->text, "17:00");
    clock->set(kNow + hours(6) + std::chrono::seconds(1));
    panel();
    EXPECT_EQ(left[c.index]->text, "3");
    EXPECT_TRUE(buttons[c.index]->interactable);
  }
}

TEST_F(FreeOffers, ASkippedOrMissingVideoPaysNothing) {
  struct Case {
    const char* name;
    bool available, completes;
    bool cancelledShown, noVideoShown;
  };
  // The second case would complete if it were played, so only the missing video can hold back the
  // payment.
  const Case cases[] = {
      {"skipped", true, false, true, false},
      {"no video", false, true, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ads->available = c.available;
    ads->completes = c.completes;
    // Both cases count events for the same place; the first one's ad_start would otherwise spoil
    // the zero expected in the second.
    Analytics::clearRecorded();
    OtherItemHandler* h = panel();
    h->OnFreeCoinsButtonClicked();
    frames(2);
    EXPECT_EQ(prefs().GetCoins(), 0);
    EXPECT_EQ(prefs().GetUseLeftForFreeCoins(), 3);
    EXPECT_EQ(left[0]->text, "3");
    EXPECT_EQ(cancelled->activeSelf(), c.cancelledShown);
    EXPECT_EQ(noVideo->activeSelf(), c.noVideoShown);
    EXPECT_EQ(Analytics::count("ad_skip", "shop_other_free_coins"), c.cancelledShown ? 1 : 0);
    EXPECT_EQ(Analytics::count("ad_start", "shop_other_free_coins"), c.available ? 1 : 0);
  }
}

TEST_F(FreeOffers, AClockSetBackGivesNoUsesBack) {
  OtherItemHandler* h = panel();
  for (int use = 0; use < 3; ++use) {
    h->OnFreeHeartButtonClicked();
    frames(2);
  }
  // Now a day before the uses. The label has no date, so 17:00 is still the end of the original
  // window.
  clock->set(kNow - hours(24));
  panel();
  EXPECT_EQ(left[2]->text, "17:00");
  EXPECT_FALSE(buttons[2]->interactable);
}

TEST(FreeOffersShortTime, TheWindowEndInLocalHoursAndMinutes) {
  setLocalOffsetSource([](std::int64_t) { return -5 * 3600; });
  // 09:00 UTC less five hours. The next value is 10:05 UTC, already given as local time, and must
  // not be shifted twice.
  EXPECT_EQ(OtherItemHandler::ShortTime(fromTimePoint(kNow, DateKind::Utc)), "04:00");
  EXPECT_EQ(OtherItemHandler::ShortTime(fromTimePoint(kNow + minutes(65), DateKind::Local)), "05:05");
  setLocalOffsetSource(nullptr);
}

}  // namespace
}  // namespace leap
