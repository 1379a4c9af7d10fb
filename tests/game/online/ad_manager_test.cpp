/*
 * Checks when interstitials are shown, how advertiser names are joined, and that a rewarded video
 * pays out once per press. The fixture puts a scripted platform into the static Advertising
 * service; the tests then drive the game code inside a World and compare the platform's counters,
 * the screen's own counters and the recorded analytics events. The platform, the event list and
 * the win-or-loss count are static and outlive a test, so the fixture resets them both before and
 * after each one.
 */
#include <gtest/gtest.h>

#include "engine/core/World.hpp"
#include "engine/services/Advertising.hpp"
#include "engine/services/Analytics.hpp"
#include "game/online/AdManager.hpp"
#include "game/online/RewardedVideo.hpp"

namespace leap {
namespace {

class AdTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ads = std::make_shared<ScriptedAdvertising>();
    Advertising::setPlatform(ads);
    Analytics::clearRecorded();
    AdManager::ResetWinOrLoseCountForAds();
  }
  void TearDown() override {
    Advertising::setPlatform(nullptr);
    Analytics::clearRecorded();
    AdManager::ResetWinOrLoseCountForAds();
  }
  void frames(World& w, int n = 2) {
    for (int i = 0; i < n; ++i) w.frame(1.0f / 60);
  }
  std::shared_ptr<ScriptedAdvertising> ads;
};

TEST_F(AdTest, InterstitialCadenceCountsEndsAndLossesAlike) {
  World w;
  AdManager& m = AdManager::Instance();
  EXPECT_TRUE(ads->initCalled);
  // A sequence of ten level ends and losses with the default 5: one interstitial at the 5th and the 10th.
  const int expectedAfter[] = {0, 0, 0, 0, 1, 1, 1, 1, 1, 2};
  for (int i = 0; i < 10; ++i) {
    m.CountLevelEndOrLossAndMaybeShowInterstitial();
    EXPECT_EQ(ads->interstitialsShown, expectedAfter[i]) << "after event " << i + 1;
  }
  // The tenth event showed an interstitial, and showing one puts the count back to zero.
  EXPECT_EQ(AdManager::winOrLoseCountForAds, 0);
}

TEST_F(AdTest, NoInterstitialWhenTheSessionCountIsZeroOrLess) {
  World w;
  // Zero and a negative amount both turn interstitials off; with the default of 5, twelve events
  // would have shown two.
  for (int amount : {0, -3}) {
    AdManager::ResetWinOrLoseCountForAds();
    AdManager::Instance().amountOfGameSessions = amount;
    for (int i = 0; i < 12; ++i) AdManager::Instance().CountLevelEndOrLossAndMaybeShowInterstitial();
    EXPECT_EQ(ads->interstitialsShown, 0) << amount;
  }
}

TEST_F(AdTest, AdvertiserNamesJoinWithoutSeparator) {
  World w;
  EXPECT_EQ(AdManager::GetRewardedAdvertiserNames(), "");
  ads->advertisers = {"A", "B"};
  EXPECT_EQ(AdManager::GetRewardedAdvertiserNames(), "AB");
  RewardedVideo::SendAdStart("level_respawn");
  EXPECT_EQ(Analytics::recorded().back().params["network"], "AB");
}

// The pattern every screen reuses: a tiny screen with a video button.
class VideoScreen : public Component {
  LEAP_COMPONENT(VideoScreen)
 public:
  int rewards = 0;
  int fallbacks = 0;
  void Press() {
    // The first callback runs when the video was watched to its end, the second when no video is
    // available. A skipped video runs neither.
    RewardedVideo::PressAndGrant(*this, "shop_other_free_coins", [this] { ++rewards; }, [this] { ++fallbacks; });
  }
};

TEST_F(AdTest, RewardedVideoPatternGrantsOnceAndSendsOneEventPerAnswer) {
  struct Case {
    bool available, completes;
    int rewards, fallbacks, starts, completes_, skips;
  };
  // A skipped video sends a start and a skip but gives nothing. Without an available video only
  // the fallback runs and none of the three events is sent.
  const Case cases[] = {
      {true, true, 1, 0, 1, 1, 0},
      {true, false, 0, 0, 1, 0, 1},
      {false, true, 0, 1, 0, 0, 0},
  };
  for (const Case& c : cases) {
    World w;
    Analytics::clearRecorded();
    ads->available = c.available;
    ads->completes = c.completes;
    auto* screen = w.createObject("Screen")->AddComponent<VideoScreen>();
    screen->Press();
    frames(w);
    EXPECT_EQ(screen->rewards, c.rewards);
    EXPECT_EQ(screen->fallbacks, c.fallbacks);
    EXPECT_EQ(Analytics::count("ad_start", "shop_other_free_coins"), c.starts);
    EXPECT_EQ(Analytics::count("ad_complete", "shop_other_free_coins"), c.completes_);
    EXPECT_EQ(Analytics::count("ad_skip", "shop_other_free_coins"), c.skips);
  }
}

TEST_F(AdTest, LateOrRepeatedAnswersNeverReachTheScreen) {
  World w;
  // The answer waits for release, so the test decides when it arrives.
  ads->holdCallbacks = true;
  auto* screen = w.createObject("Screen")->AddComponent<VideoScreen>();
  screen->Press();
  ads->release(true);
  ads->release(true);  // nothing held any more; a platform answering twice is covered below
  EXPECT_EQ(screen->rewards, 1);

  // A platform that answers twice: only the first counts.
  RewardedVideoCallback captured;
  class Twice : public ScriptedAdvertising {
   public:
    // Points at the test's own variable, so the callback can be called after the show call has
    // returned, and more than once. It must be set before the first press.
    RewardedVideoCallback* out;
    void showRewardedVideo(RewardedVideoCallback cb) override { *out = cb; }
  };
  auto twice = std::make_shared<Twice>();
  twice->out = &captured;
  Advertising::setPlatform(twice);
  screen->Press();
  captured(true, "");
  captured(true, "");
  // One reward from the held video and one from the first of these two answers make 2.
  EXPECT_EQ(screen->rewards, 2);

  // The screen is gone before the answer: nothing happens, nothing crashes.
  screen->Press();
  Destroy(&screen->gameObject());
  frames(w, 1);
  const int completesBefore = Analytics::count("ad_complete");
  captured(true, "");
  EXPECT_EQ(Analytics::count("ad_complete"), completesBefore);
}

LEAP_REGISTER(VideoScreen) {}

}  // namespace
}  // namespace leap
