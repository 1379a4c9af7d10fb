#pragma once
// Process-wide sources the game must be able to replace in tests: the device clock, chance, the main-thread queue.
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <vector>

namespace leap {

// The device's wall clock.
class Clock {
 public:
  virtual ~Clock() = default;
  virtual std::chrono::system_clock::time_point now() const = 0;

  // The clock the game reads; the system clock unless a test set another.
  static Clock& current();
  // Replaces the clock (null restores the system clock).
  static void setCurrent(std::shared_ptr<Clock> clock);
};

// A clock that stands still until moved; for tests.
class ManualClock : public Clock {
 public:
  explicit ManualClock(std::chrono::system_clock::time_point t) : now_(t) {}
  std::chrono::system_clock::time_point now() const override { return now_; }
  void set(std::chrono::system_clock::time_point t) { now_ = t; }
  void advance(std::chrono::system_clock::duration d) { now_ += d; }

 private:
  std::chrono::system_clock::time_point now_;
};

// The game's source of chance. Seeded from the device unless `seed` was called.
namespace Random {
void seed(uint32_t seed);
// Replaces the generator with a scripted one (returns raw 32-bit values); null restores the seeded one.
void setSource(std::function<uint32_t()> source);
uint32_t next();
// Integer in [minInclusive, maxExclusive); returns minInclusive when the range is empty.
int range(int minInclusive, int maxExclusive);
// Float in [min, max].
float range(float min, float max);
// Float in [0, 1].
float value();
}  // namespace Random

// A random version-4 UUID in its usual text form.
std::string makeUuid();

// Work posted from any thread, run on the main thread once per frame.
namespace MainThread {
void post(std::function<void()> work);
// Runs everything posted so far; called by the frame loop.
void drain();
}  // namespace MainThread

}  // namespace leap
