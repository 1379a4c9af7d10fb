/*
 * Provides process-wide services, each kept in a function-local static: a replaceable clock,
 * random numbers, and a queue of work for the main thread. UUIDs draw on the same random numbers,
 * so a fixed seed or a custom source determines them too.
 */
#include "engine/core/Services.hpp"

#include <cstdio>

#include "engine/core/Log.hpp"

namespace leap {
namespace {
class SystemClock : public Clock {
 public:
  std::chrono::system_clock::time_point now() const override { return std::chrono::system_clock::now(); }
};
std::shared_ptr<Clock>& clockSlot() {
  static std::shared_ptr<Clock> clock = std::make_shared<SystemClock>();
  return clock;
}
struct RandomState {
  std::mt19937 engine{std::random_device{}()};
  std::function<uint32_t()> source;
};
RandomState& rnd() {
  static RandomState s;
  return s;
}
struct Queue {
  std::mutex mutex;
  std::vector<std::function<void()>> work;
};
Queue& queue() {
  static Queue q;
  return q;
}
}  // namespace

Clock& Clock::current() { return *clockSlot(); }
void Clock::setCurrent(std::shared_ptr<Clock> clock) {
  // Null restores the system clock. Replacing the slot may destroy the previous clock, so a
  // reference from `current()` must not be kept across this call.
  clockSlot() = clock ? std::move(clock) : std::make_shared<SystemClock>();
}

namespace Random {
void seed(uint32_t s) { rnd().engine.seed(s); }
void setSource(std::function<uint32_t()> source) { rnd().source = std::move(source); }
// A custom source takes precedence over the engine, so seeding has no effect on results while one
// is set.
uint32_t next() { return rnd().source ? rnd().source() : static_cast<uint32_t>(rnd().engine()); }
int range(int minInclusive, int maxExclusive) {
  if (maxExclusive <= minInclusive) return minInclusive;
  // Widened to 64 bits because the span can exceed an int. For range(-2, 3) the span is 5, and a
  // draw of 13 gives -2 + 3 = 1.
  const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
  return static_cast<int>(minInclusive + static_cast<int64_t>(next() % span));
}
float range(float min, float max) { return min + (max - min) * value(); }
// Both 0 and 1 can occur.
float value() { return static_cast<float>(next()) / 4294967295.0f; }
}  // namespace Random

std::string makeUuid() {
  uint8_t b[16];
  for (int i = 0; i < 16; i += 4) {
    const uint32_t v = Random::next();
    for (int k = 0; k < 4; ++k) b[i + k] = static_cast<uint8_t>(v >> (8 * k));
  }
  // Sets the version 4 and variant bits of a random UUID: 0xc7 becomes 0x47 here and 0x87 in byte
  // 8.
  b[6] = static_cast<uint8_t>((b[6] & 0x0f) | 0x40);
  b[8] = static_cast<uint8_t>((b[8] & 0x3f) | 0x80);
  char out[37];
  std::snprintf(out, sizeof out, "%02x%02x%02x%02x-%02x%02x-%02x%02x-%02x%02x-%02x%02x%02x%02x%02x%02x", b[0], b[1],
                b[2], b[3], b[4], b[5], b[6], b[7], b[8], b[9], b[10], b[11], b[12], b[13], b[14], b[15]);
  return out;
}

namespace MainThread {
void post(std::function<void()> work) {
  std::lock_guard lock(queue().mutex);
  queue().work.push_back(std::move(work));
}
void drain() {
  std::vector<std::function<void()>> batch;
  {
    std::lock_guard lock(queue().mutex);
    // Taking the batch and releasing the lock lets work call `post` without deadlocking; what it
    // posts waits for the next drain.
    batch.swap(queue().work);
  }
  for (auto& w : batch) {
    try {
      w();
    } catch (const std::exception& e) {
      logError("main-thread work failed: ", e.what());
    }
  }
}
}  // namespace MainThread

}  // namespace leap
