/*
 * Checks the services the whole program shares: the clock, the random source, uuid text and the
 * queue of work for the main thread. Clock and Random are static, so a clock or source put in by
 * one test would serve the next; the tests that swap one pass null at the end to bring the default
 * back.
 */
#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <thread>

#include "engine/core/Services.hpp"
#include "engine/core/World.hpp"

namespace leap {
namespace {
using namespace std::chrono;

TEST(Services, ManualClockReplacesTheDeviceClock) {
  const system_clock::time_point noon = sys_days{2026y / 3 / 14} + 12h;
  auto clock = std::make_shared<ManualClock>(noon);
  Clock::setCurrent(clock);
  EXPECT_EQ(Clock::current().now(), noon);
  clock->advance(hours(25));
  EXPECT_EQ(Clock::current().now(), noon + hours(25));
  Clock::setCurrent(nullptr);
  EXPECT_LT(abs(Clock::current().now() - system_clock::now()), seconds(5));
}

TEST(Services, SeededChanceRepeats) {
  auto draw = [] {
    std::vector<int> v;
    for (int i = 0; i < 20; ++i) v.push_back(Random::range(0, 1000));
    return v;
  };
  Random::seed(1234);
  const auto first = draw();
  Random::seed(1234);
  EXPECT_EQ(draw(), first);
  Random::seed(1235);
  EXPECT_NE(draw(), first);
}

TEST(Services, RangesStayInsideTheirBounds) {
  struct Case {
    uint32_t raw;
    int lo, hi, want;
  };
  // The raw draw wraps by the width and the upper bound stays out: for 3 to 7, raw 4 gives 3 + 4 %
  // 4 = 3. An empty or reversed range gives its first argument, here 5 and 9.
  const Case cases[] = {
      {0, 3, 7, 3}, {3, 3, 7, 6}, {4, 3, 7, 3}, {0xFFFFFFFFu, 3, 7, 6}, {0, -3, 2, -3},
      {4, -3, 2, 1}, {7, 5, 5, 5}, {7, 9, 2, 9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.raw);
    Random::setSource([r = c.raw] { return r; });
    EXPECT_EQ(Random::range(c.lo, c.hi), c.want);
  }
  Random::setSource([] { return 0u; });
  EXPECT_FLOAT_EQ(Random::range(2.0f, 4.0f), 2.0f);
  EXPECT_FLOAT_EQ(Random::value(), 0.0f);
  // The float overload can return its upper bound, unlike the int one, hence LE for f and LT for n
  // below.
  Random::setSource([] { return 0xFFFFFFFFu; });
  EXPECT_FLOAT_EQ(Random::range(2.0f, 4.0f), 4.0f);
  EXPECT_FLOAT_EQ(Random::value(), 1.0f);
  Random::setSource(nullptr);
  Random::seed(7);
  for (int i = 0; i < 1000; ++i) {
    const int n = Random::range(-2, 3);
    ASSERT_GE(n, -2);
    ASSERT_LT(n, 3);
    const float f = Random::range(-1.0f, 1.0f);
    ASSERT_GE(f, -1.0f);
    ASSERT_LE(f, 1.0f);
  }
}

TEST(Services, AScriptedSourceFeedsEveryDraw) {
  std::vector<uint32_t> script{5, 6, 7};
  size_t at = 0;
  // The source holds references to script and at, so it must be taken out before they go out of
  // scope.
  Random::setSource([&] { return script[at++ % script.size()]; });
  EXPECT_EQ(Random::next(), 5u);
  EXPECT_EQ(Random::range(0, 100), 6);
  EXPECT_EQ(Random::next(), 7u);
  Random::setSource(nullptr);
}

TEST(Services, UuidsAreVersionFourText) {
  Random::seed(99);
  const std::regex form("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}");
  std::set<std::string> seen;
  for (int i = 0; i < 50; ++i) {
    const std::string id = makeUuid();
    EXPECT_TRUE(std::regex_match(id, form)) << id;
    seen.insert(id);
  }
  EXPECT_EQ(seen.size(), 50u);
}

TEST(Services, WorkPostedFromAnotherThreadRunsInTheNextFrame) {
  World w;
  w.frame(0.01f);  // drain what earlier tests left
  std::vector<std::thread::id> ranOn;
  std::thread worker([&] {
    for (int i = 0; i < 3; ++i) MainThread::post([&] { ranOn.push_back(std::this_thread::get_id()); });
  });
  // Joined first, so that all three posts are queued and ranOn is read by one thread.
  worker.join();
  EXPECT_TRUE(ranOn.empty());
  w.frame(0.01f);
  ASSERT_EQ(ranOn.size(), 3u);
  for (auto id : ranOn) EXPECT_EQ(id, std::this_thread::get_id());
  w.frame(0.01f);
  EXPECT_EQ(ranOn.size(), 3u);
}

}  // namespace
}  // namespace leap
