/*
 * Checks which analytics events are kept and what is stripped from them, and when a rewarded video
 * gives its answer. The recorded events and the advertising platform are process-wide, so each
 * test clears the list or sets the platform back to null at its end. The video tests step a World
 * by hand, because the answer arrives during a later frame and not inside the show call.
 */
#include <gtest/gtest.h>

#include "engine/core/World.hpp"
#include "engine/input/Input.hpp"
#include "engine/services/Advertising.hpp"
#include "engine/services/Analytics.hpp"

namespace leap {
namespace {

TEST(Analytics, RecordsEventsAndDropsSecretsAtAnyDepth) {
  Analytics::clearRecorded();
  Analytics::adStart(true, "AB", "", {{"place", "level_respawn"}});
  Analytics::customEvent("login", {{"Password", "hunter2"}, {"user_email", "a@b.c"}, {"nested", {{"idToken", "x"}}},
                                   {"level", 3}});
  // Fatal on failure, since recorded()[1] below would read past the end of a shorter list.
  ASSERT_EQ(Analytics::recorded().size(), 2u);
  EXPECT_EQ(Analytics::count("ad_start", "level_respawn"), 1);
  EXPECT_EQ(Analytics::count("ad_start", "other"), 0);
  const auto& p = Analytics::recorded()[1].params;
  EXPECT_EQ(p.dump().find("hunter2"), std::string::npos);
  EXPECT_EQ(p.dump().find("a@b.c"), std::string::npos);
  EXPECT_FALSE(p["nested"].contains("idToken"));
  EXPECT_EQ(p["level"], 3);
  Analytics::clearRecorded();
}

TEST(Advertising, ScriptedVideoAnswersOnceOnTheMainThreadQueue) {
  World w;
  auto ads = std::make_shared<ScriptedAdvertising>();
  ads->completes = false;
  Advertising::setPlatform(ads);
  int calls = 0;
  bool outcome = true;
  Advertising::platform().showRewardedVideo([&](bool completed, const std::string&) {
    ++calls;
    outcome = completed;
  });
  EXPECT_EQ(calls, 0);  // never inside the show call
  w.frame(1.0f / 60);
  w.frame(1.0f / 60);
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(outcome);
  Advertising::setPlatform(nullptr);
}

TEST(Advertising, LocalOverlayBlocksClicksAndClosesOnlyAfterItsCountdown) {
  World w;
  w.system<InputSystem>();
  Advertising::setPlatform(nullptr);
  Advertising::forceLocalMode(VideoMode::Interactive);
  Advertising::platform().initialize();
  ASSERT_TRUE(Advertising::platform().isRewardedVideoAvailable());
  int calls = 0;
  bool outcome = false;
  Advertising::platform().showRewardedVideo([&](bool c, const std::string&) {
    ++calls;
    outcome = c;
  });
  // Layout of a 1280x720 screen: Skip bottom left, Close bottom right (only drawn once the countdown ends).
  auto click = [&](float x, float y) {
    Input::feedPointer({PointerEvent::Type::Click, {x, y}});
    w.frame(1.0f / 60);
  };
  w.frame(1.0f / 60);
  click(1100, 630);  // Close before the countdown: nothing
  EXPECT_EQ(calls, 0);
  EXPECT_TRUE(Input::pointerEvents().empty());  // the overlay took the click
  // 360 frames of 1/60 s are six seconds, enough for the countdown to end, so the click that did
  // nothing before now closes the overlay with completed = true.
  for (int i = 0; i < 60 * 6; ++i) w.frame(1.0f / 60);
  click(1100, 630);
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(outcome);
  // The overlay is gone by now, so a click on the same spot must not answer a second time.
  click(1100, 630);
  EXPECT_EQ(calls, 1);
  Advertising::forceLocalMode(VideoMode::Unavailable);
  EXPECT_FALSE(Advertising::platform().isRewardedVideoAvailable());
  Advertising::setPlatform(nullptr);
  Input::reset();
}

}  // namespace
}  // namespace leap
