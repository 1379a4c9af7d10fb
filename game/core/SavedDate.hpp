#pragma once
// Saved dates: one signed 64-bit number, kept in the preferences as its decimal text.
// Low 62 bits: ticks of 100 ns since 0001-01-01 00:00. Top two bits: the kind (00 unspecified, 01 UTC, 10 local).
// A local time is saved as the same instant in UTC, so it reads back correctly after a time-zone or DST change.
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace leap {

enum class DateKind : std::uint8_t { Unspecified = 0, Utc = 1, Local = 2 };

struct SavedDate {
  std::int64_t ticks = 0;  // in the kind's own time: wall-clock ticks for Local, UTC ticks for Utc
  DateKind kind = DateKind::Unspecified;

  static constexpr std::int64_t kTicksPerSecond = 10'000'000;
  static constexpr std::int64_t kTicksPerDay = 86'400 * kTicksPerSecond;
  // 9999-12-31 23:59:59.9999999, the last representable tick.
  static constexpr std::int64_t kMaxTicks = 3'652'059 * kTicksPerDay - 1;
  // 1970-01-01 00:00 in ticks.
  static constexpr std::int64_t kUnixEpochTicks = 719'162 * kTicksPerDay;

  // The earliest date, saved as "0": every clock time is later, so a deadline at it has passed.
  static constexpr SavedDate earliest() { return {}; }
  bool operator==(const SavedDate&) const = default;
};

// Local offset from UTC in seconds for a UTC instant given as Unix seconds.
using LocalOffsetFn = std::function<std::int64_t(std::int64_t utcUnixSeconds)>;
// Replaces the C library's time zone for local dates (tests); an empty function restores it.
void setLocalOffsetSource(LocalOffsetFn source);
// The local offset in seconds at the UTC instant, from the current source.
std::int64_t localOffsetAt(std::int64_t utcUnixSeconds);

// The packed number; ticks outside 0..kMaxTicks are clamped.
std::int64_t pack(SavedDate date);
// Decodes a packed number; a local date comes back in the local time valid at its instant. An invalid kind or an
// out-of-range tick count gives the earliest date (logged).
SavedDate unpack(std::int64_t packed);
// Decimal text of the packed number.
std::string toText(SavedDate date);
// Parses decimal text; empty or unparsable text gives the earliest date (logged when not empty). Never throws.
SavedDate fromText(std::string_view text);

// The date's instant as UTC ticks (unspecified dates count as UTC). May be negative for local dates near year 1.
std::int64_t utcTicks(SavedDate date);
// The instant of the date, clamped to what system_clock can hold (about 1678..2262 with nanosecond clocks).
std::chrono::system_clock::time_point toTimePoint(SavedDate date);
// A clock time as a date of the given kind (Unspecified keeps UTC ticks).
SavedDate fromTimePoint(std::chrono::system_clock::time_point time, DateKind kind = DateKind::Utc);
// The same instant in another kind.
SavedDate convert(SavedDate date, DateKind kind);

// True when the date's instant is at or before now; the earliest date is always past.
bool isPast(SavedDate date, std::chrono::system_clock::time_point now);
// True when a's instant is before b's.
bool isBefore(SavedDate a, SavedDate b);

}  // namespace leap
