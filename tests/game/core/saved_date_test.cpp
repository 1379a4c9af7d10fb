/*
 * Checks how a SavedDate, a tick count with a kind, turns into decimal text and back. The expected
 * texts show the form: a signed 64-bit number with the ticks in the low 62 bits and the kind in
 * the top two. Local dates are stored as their UTC instant, so tests that use them hold a
 * FixedZone, which replaces the process-wide offset source until its scope ends. The other tests
 * cover unreadable text, comparison by instant and clamping to the system clock's range.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <string>

#include "game/core/SavedDate.hpp"

namespace leap {
namespace {

constexpr std::int64_t kHour = 3600;
constexpr std::int64_t kTicksPerHour = kHour * SavedDate::kTicksPerSecond;
// 2024-01-01 00:00.
constexpr std::int64_t kNewYear2024 = 738'885 * SavedDate::kTicksPerDay;

// Pins the local time zone for one test and puts the C library's back afterwards.
class FixedZone {
 public:
  explicit FixedZone(std::int64_t offsetSeconds) {
    // The source ignores the instant it is asked about, so the zone has no daylight saving.
    setLocalOffsetSource([offsetSeconds](std::int64_t) { return offsetSeconds; });
  }
  ~FixedZone() { setLocalOffsetSource(nullptr); }
};

TEST(SavedDate, UtcAndUnspecifiedRoundTripAndMatchTheKnownForm) {
  struct Case {
    SavedDate date;
    const char* text;
  };
  // The Utc text is the Unspecified one plus 2^62: 638396640000000000 + 4611686018427387904 =
  // 5250082658427387904.
  const Case cases[] = {
      {{kNewYear2024, DateKind::Utc}, "5250082658427387904"},
      {{kNewYear2024, DateKind::Unspecified}, "638396640000000000"},
      {{0, DateKind::Utc}, "4611686018427387904"},
      {SavedDate::earliest(), "0"},
      {{SavedDate::kMaxTicks, DateKind::Utc}, nullptr},
      {{SavedDate::kUnixEpochTicks + 12345, DateKind::Unspecified}, nullptr},
  };
  for (const Case& c : cases) {
    const std::string text = toText(c.date);
    // A null text marks a row that checks the round trip alone.
    if (c.text) {
      EXPECT_EQ(text, c.text);
    }
    EXPECT_EQ(fromText(text), c.date) << text;
    EXPECT_EQ(unpack(pack(c.date)), c.date) << text;
  }
}

TEST(SavedDate, LocalTimeIsSavedAsItsUtcInstantAndReadBackInLocalTime) {
  struct Case {
    std::int64_t offsetSeconds;
    std::int64_t localTicks;
  };
  const Case cases[] = {
      {2 * kHour, kNewYear2024 + 2 * kTicksPerHour},
      {-5 * kHour, kNewYear2024 - 5 * kTicksPerHour},
      {-5 * kHour, kNewYear2024 + 1234567},
      // Year 1 east of Greenwich: the UTC instant is before tick 0 and is stored wrapped.
      {2 * kHour, kTicksPerHour},
  };
  for (const Case& c : cases) {
    FixedZone zone(c.offsetSeconds);
    const SavedDate local{c.localTicks, DateKind::Local};
    const std::string text = toText(local);
    ASSERT_FALSE(text.empty());
    // Local sets the top bit, which makes the signed number negative.
    EXPECT_EQ(text[0], '-') << text;
    EXPECT_EQ(utcTicks(local), c.localTicks - c.offsetSeconds * SavedDate::kTicksPerSecond);
    EXPECT_EQ(fromText(text), local) << text;
  }
  FixedZone zone(2 * kHour);
  // 02:00 local is midnight UTC, so the number is -2^63 + 638396640000000000.
  EXPECT_EQ(toText({kNewYear2024 + 2 * kTicksPerHour, DateKind::Local}), "-8584975396854775808");
}

TEST(SavedDate, LocalTimeKeepsItsInstantWhenTheTimeZoneChanges) {
  std::string text;
  {
    FixedZone zone(2 * kHour);
    text = toText({kNewYear2024 + 10 * kTicksPerHour, DateKind::Local});
  }
  // 10:00 at +2 h is 08:00 UTC, which reads 03:00 at -5 h.
  FixedZone zone(-5 * kHour);
  EXPECT_EQ(fromText(text), (SavedDate{kNewYear2024 + 3 * kTicksPerHour, DateKind::Local}));
}

TEST(SavedDate, UnreadableTextGivesTheEarliestDate) {
  for (const char* text : {"0", "", "   ", "garbage", "12abc", "1.5", "+-3", "99999999999999999999",
                           "-1" /* both kind bits set */, "4611686018427387903" /* ticks past year 9999 */}) {
    EXPECT_EQ(fromText(text), SavedDate::earliest()) << '"' << text << '"';
  }
}

TEST(SavedDate, EarliestIsAlwaysPastAndLaterDatesCompareByInstant) {
  using namespace std::chrono;
  const system_clock::time_point now = sys_days{2024y / 6 / 1} + 12h;
  EXPECT_TRUE(isPast(fromText("0"), now));
  EXPECT_TRUE(isPast(SavedDate::earliest(), system_clock::time_point::min()));

  FixedZone zone(2 * kHour);
  const SavedDate nowUtc = fromTimePoint(now, DateKind::Utc);
  const SavedDate nowLocal = fromTimePoint(now, DateKind::Local);
  // Noon UTC reads 14:00 in this zone: the ticks differ while the instant is the same.
  EXPECT_EQ(nowLocal.ticks - nowUtc.ticks, 2 * kTicksPerHour);
  EXPECT_EQ(toTimePoint(nowLocal), now);
  EXPECT_EQ(toTimePoint(fromText(toText(nowUtc))), now);

  // A local deadline one hour ahead is not past, though its wall-clock ticks exceed UTC now by only one hour.
  const SavedDate inAnHour{nowLocal.ticks + kTicksPerHour, DateKind::Local};
  EXPECT_FALSE(isPast(inAnHour, now));
  // A deadline equal to now already counts as past.
  EXPECT_TRUE(isPast(inAnHour, now + 1h));
  EXPECT_TRUE(isBefore(nowUtc, inAnHour));
  EXPECT_FALSE(isBefore(inAnHour, nowUtc));
  EXPECT_EQ(convert(inAnHour, DateKind::Utc), (SavedDate{nowUtc.ticks + kTicksPerHour, DateKind::Utc}));
}

TEST(SavedDate, TimePointOutsideTheClockRangeIsClamped) {
  using std::chrono::system_clock;
  // A 64-bit nanosecond clock reaches about 292 years either side of 1970, so years 1 and 9999 do
  // not fit. The result must stay strictly inside the clock's range and on the correct side of
  // 1970.
  EXPECT_GT(toTimePoint(SavedDate::earliest()), system_clock::time_point::min());
  EXPECT_LT(toTimePoint(SavedDate::earliest()), system_clock::time_point{});
  EXPECT_LT(toTimePoint({SavedDate::kMaxTicks, DateKind::Utc}), system_clock::time_point::max());
  EXPECT_GT(toTimePoint({SavedDate::kMaxTicks, DateKind::Utc}), system_clock::time_point{});
}

}  // namespace
}  // namespace leap
