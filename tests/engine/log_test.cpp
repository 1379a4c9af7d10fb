/*
 * Checks that errors and warnings are counted even when the level filters them out, and that level
 * names parse.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.hpp"

namespace leap {

TEST(Log, CountsErrorsEvenWhenFiltered) {
  Log::resetCounts();
  // The level is static, so it is put back for later tests.
  const LogLevel before = Log::level();
  Log::setLevel(LogLevel::Off);
  logError("bad ", 42);
  logWarning("careful");
  Log::setLevel(before);
  EXPECT_EQ(Log::errorCount(), 1);
  EXPECT_EQ(Log::warningCount(), 1);
  EXPECT_EQ(Log::lastProblem(), "careful");
}

TEST(Log, ParsesLevelNames) {
  LogLevel l{};
  EXPECT_TRUE(Log::parseLevel("warning", l));
  EXPECT_EQ(l, LogLevel::Warning);
  EXPECT_FALSE(Log::parseLevel("loud", l));
}

}  // namespace leap
