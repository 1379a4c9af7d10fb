#pragma once
// Where a frame's time goes: the phases of each frame are summed while it runs, and at its end each sum lands in
// a fixed histogram (0.01 ms buckets), so a run of any length keeps its median and tail without allocating.
#include <array>
#include <chrono>
#include <cstdint>

namespace leap {

enum class FramePhase { Logic, Physics, WorldDraw, UiDraw, Present, Frame };
inline constexpr int kFramePhaseCount = 6;

struct PhaseSummary {
  uint64_t frames = 0;
  double mean_ms = 0, median_ms = 0, p90_ms = 0, p99_ms = 0, max_ms = 0;
};

class FrameProfile {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr double kBucketMs = 0.01;
  static constexpr int kBuckets = 20000;  // up to 200 ms; slower frames share the last bucket (max stays exact)

  // The process's profile: the window loop and the headless driver feed it.
  static FrameProfile& global();

  void reset();
  // Adds time to a phase of the frame in progress.
  void add(FramePhase p, double ms) { current_[index(p)] += ms; }
  // Closes the frame: every phase's sum joins its histogram.
  void endFrame();
  uint64_t frames() const { return frames_; }
  PhaseSummary summary(FramePhase p) const;

  static double msSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
  }

 private:
  static int index(FramePhase p) { return static_cast<int>(p); }
  double quantile(int phase, double q) const;
  std::array<std::array<uint32_t, kBuckets>, kFramePhaseCount> histogram_{};
  std::array<double, kFramePhaseCount> current_{}, total_{}, max_{};
  uint64_t frames_ = 0;
};

// Adds the time from its making to its end to one phase of the global profile.
class PhaseTimer {
 public:
  explicit PhaseTimer(FramePhase p) : phase_(p), start_(FrameProfile::Clock::now()) {}
  ~PhaseTimer() { FrameProfile::global().add(phase_, FrameProfile::msSince(start_)); }
  PhaseTimer(const PhaseTimer&) = delete;
  PhaseTimer& operator=(const PhaseTimer&) = delete;

 private:
  FramePhase phase_;
  FrameProfile::Clock::time_point start_;
};

}  // namespace leap
