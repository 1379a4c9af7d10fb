/*
 * Converts dates between the packed saved number, its decimal text, the system clock and the three
 * kinds. Ticks in UTC are the common ground: comparisons and conversions turn a local date into
 * UTC first, and pack and unpack do the same at the storage boundary. Every local conversion goes
 * through localOffsetAt, whose source is shared by the whole process, so replacing that source
 * changes the results of later calls. Text that cannot be decoded ends as the earliest date
 * instead of an error.
 */
#include "game/core/SavedDate.hpp"

#include <algorithm>
#include <charconv>
#include <ctime>

#include "engine/core/Log.hpp"

namespace leap {
namespace {

constexpr std::uint64_t kTicksMask = (std::uint64_t{1} << 62) - 1;
// One past the largest 62-bit value. kMaxTicks lies below it, so a clamped tick count never
// reaches the kind bits.
constexpr std::int64_t kTicksCeiling = std::int64_t{1} << 62;
constexpr std::uint64_t kUtcBits = std::uint64_t{1} << 62;
constexpr std::uint64_t kLocalBits = std::uint64_t{1} << 63;

using Ticks = std::chrono::duration<std::int64_t, std::ratio<1, SavedDate::kTicksPerSecond>>;

std::int64_t systemOffset(std::int64_t utcUnixSeconds) {
  const std::time_t t = static_cast<std::time_t>(utcUnixSeconds);
  std::tm tm{};
  // An instant the C library cannot break down is treated as having no offset from UTC.
  if (!localtime_r(&t, &tm)) return 0;
  return tm.tm_gmtoff;
}

// Holds an empty function until one is set; empty selects the system time zone.
LocalOffsetFn& offsetSource() {
  static LocalOffsetFn source;
  return source;
}

// Division that rounds down for negative values too, where C++ rounds toward zero: -1 / 10,000,000
// gives 0 in C++ but -1 here. This puts a tick just before 1970 in the second before it.
std::int64_t floorDiv(std::int64_t a, std::int64_t b) {
  const std::int64_t q = a / b;
  return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

std::int64_t unixSeconds(std::int64_t ticks) {
  return floorDiv(ticks - SavedDate::kUnixEpochTicks, SavedDate::kTicksPerSecond);
}

std::int64_t clampTicks(std::int64_t ticks) { return std::clamp<std::int64_t>(ticks, 0, SavedDate::kMaxTicks); }

// Wall-clock ticks to UTC: the offset is looked up twice so a time just after a DST change finds the right one.
std::int64_t localToUtc(std::int64_t local) {
  // The first lookup reads the wall clock as if it were UTC, so it may land on the wrong side of a
  // change. Say the offset goes from -5 h to -4 h at instant T. Half an hour later the wall clock
  // reads T - 3.5 h, and the guess is -5 h. The second lookup asks at T + 1.5 h, gets -4 h, and
  // the result is T + 0.5 h.
  const std::int64_t guess = localOffsetAt(unixSeconds(local));
  const std::int64_t offset = localOffsetAt(unixSeconds(local - guess * SavedDate::kTicksPerSecond));
  return local - offset * SavedDate::kTicksPerSecond;
}

std::int64_t utcToLocal(std::int64_t utc) {
  return utc + localOffsetAt(unixSeconds(utc)) * SavedDate::kTicksPerSecond;
}

}  // namespace

void setLocalOffsetSource(LocalOffsetFn source) { offsetSource() = std::move(source); }

std::int64_t localOffsetAt(std::int64_t utcUnixSeconds) {
  const LocalOffsetFn& source = offsetSource();
  return source ? source(utcUnixSeconds) : systemOffset(utcUnixSeconds);
}

std::int64_t pack(SavedDate date) {
  // Clamping comes first because a negative or too large count would spill into the two kind bits.
  const std::int64_t ticks = clampTicks(date.ticks);
  switch (date.kind) {
    case DateKind::Utc: return static_cast<std::int64_t>(static_cast<std::uint64_t>(ticks) | kUtcBits);
    case DateKind::Local: {
      std::int64_t utc = localToUtc(ticks);
      // A zone ahead of UTC can push the first hours of year 1 below zero. With an offset of +1 h,
      // local tick 0 becomes -36,000,000,000, stored as 2^62 minus that amount; unpack recognises
      // the top day of the range and undoes it.
      if (utc < 0) utc += kTicksCeiling;
      // Setting the top bit makes the signed result negative, so local dates are saved as text
      // with a minus sign.
      return static_cast<std::int64_t>(static_cast<std::uint64_t>(utc) | kLocalBits);
    }
    case DateKind::Unspecified: break;
  }
  return ticks;
}

SavedDate unpack(std::int64_t packed) {
  const std::uint64_t bits = static_cast<std::uint64_t>(packed);
  std::int64_t ticks = static_cast<std::int64_t>(bits & kTicksMask);
  // The two top bits are read from the unsigned copy, so the shift brings in zeros and gives 0 to
  // 3.
  switch (bits >> 62) {
    case 0:
    case 1:
      if (ticks <= SavedDate::kMaxTicks) {
        return {ticks, (bits >> 62) == 1 ? DateKind::Utc : DateKind::Unspecified};
      }
      break;
    case 2:
      // Near year 1 the UTC instant of a local time can be negative; it was stored wrapped by 2^62.
      if (ticks > kTicksCeiling - SavedDate::kTicksPerDay) ticks -= kTicksCeiling;
      // The extra day allows for zones behind UTC, where the last local hours of year 9999 fall
      // after kMaxTicks in UTC. The clamp below brings the local result back into range.
      if (ticks <= SavedDate::kMaxTicks + SavedDate::kTicksPerDay) {
        return {clampTicks(utcToLocal(ticks)), DateKind::Local};
      }
      break;
    default: break;
  }
  logWarning("Saved date ", packed, " is out of range; using the earliest date");
  return SavedDate::earliest();
}

std::string toText(SavedDate date) { return std::to_string(pack(date)); }

SavedDate fromText(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\n' || text.back() == '\r')) {
    text.remove_suffix(1);
  }
  if (text.empty()) return SavedDate::earliest();
  std::int64_t packed = 0;
  // from_chars skips no leading blanks, which is why they are trimmed above. It reports overflow
  // as an error and stops at the first character that is not part of the number.
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), packed);
  // Requiring the parse to reach the end rejects text such as "12x", which would otherwise pass as
  // 12.
  if (error != std::errc() || end != text.data() + text.size()) {
    logWarning("Saved date \"", text, "\" is not a number; using the earliest date");
    return SavedDate::earliest();
  }
  return unpack(packed);
}

std::int64_t utcTicks(SavedDate date) {
  return date.kind == DateKind::Local ? localToUtc(date.ticks) : date.ticks;
}

std::chrono::system_clock::time_point toTimePoint(SavedDate date) {
  using Clock = std::chrono::system_clock;
  // The clock's range is far narrower than years 1..9999; take the limits in ticks so nothing overflows.
  const std::int64_t lowest =
      std::chrono::duration_cast<Ticks>(Clock::time_point::min().time_since_epoch()).count() + 1;
  const std::int64_t highest =
      std::chrono::duration_cast<Ticks>(Clock::time_point::max().time_since_epoch()).count() - 1;
  // Limiting before the cast matters: with a nanosecond clock each tick is multiplied by 100, and
  // year 9999 would overflow 64 bits.
  const std::int64_t sinceEpoch = std::clamp(utcTicks(date) - SavedDate::kUnixEpochTicks, lowest, highest);
  return Clock::time_point(std::chrono::duration_cast<Clock::duration>(Ticks(sinceEpoch)));
}

SavedDate fromTimePoint(std::chrono::system_clock::time_point time, DateKind kind) {
  // Rounding down keeps times before 1970 in order: 50 ns before the epoch becomes tick -1, not 0.
  const std::int64_t utc =
      SavedDate::kUnixEpochTicks + std::chrono::floor<Ticks>(time.time_since_epoch()).count();
  return convert({clampTicks(utc), DateKind::Utc}, kind);
}

SavedDate convert(SavedDate date, DateKind kind) {
  // A date already of this kind comes back untouched, with no clamping and no trip through the
  // offset lookups.
  if (date.kind == kind) return date;
  const std::int64_t utc = utcTicks(date);
  // Between Utc and Unspecified only the label changes, since both count their ticks as UTC.
  return {clampTicks(kind == DateKind::Local ? utcToLocal(utc) : utc), kind};
}

bool isPast(SavedDate date, std::chrono::system_clock::time_point now) {
  // Equality includes the kind, so just the unspecified date with tick 0 takes this shortcut.
  if (date == SavedDate::earliest()) return true;
  return utcTicks(date) <= utcTicks(fromTimePoint(now, DateKind::Utc));
}

// Dates of different kinds can be compared; equal instants give false both ways round.
bool isBefore(SavedDate a, SavedDate b) { return utcTicks(a) < utcTicks(b); }

}  // namespace leap
