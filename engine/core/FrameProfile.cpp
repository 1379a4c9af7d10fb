#include "engine/core/FrameProfile.hpp"

#include <algorithm>
#include <cmath>

namespace leap {

FrameProfile& FrameProfile::global() {
  static FrameProfile* p = new FrameProfile();  // 480 KB of buckets: on the heap, alive to the very end
  return *p;
}

void FrameProfile::reset() {
  for (auto& h : histogram_) h.fill(0);
  current_.fill(0);
  total_.fill(0);
  max_.fill(0);
  frames_ = 0;
}

void FrameProfile::endFrame() {
  for (int i = 0; i < kFramePhaseCount; ++i) {
    const double ms = current_[i];
    const int bucket = std::clamp(static_cast<int>(ms / kBucketMs), 0, kBuckets - 1);
    ++histogram_[i][bucket];
    total_[i] += ms;
    max_[i] = std::max(max_[i], ms);
    current_[i] = 0;
  }
  ++frames_;
}

double FrameProfile::quantile(int phase, double q) const {
  if (frames_ == 0) return 0;
  // The nearest-rank sample: the smallest time at or under which a share q of the frames lie.
  const uint64_t rank = std::max<uint64_t>(1, static_cast<uint64_t>(std::ceil(q * static_cast<double>(frames_))));
  uint64_t seen = 0;
  for (int b = 0; b < kBuckets; ++b) {
    seen += histogram_[phase][b];
    if (seen >= rank) return std::min((b + 1) * kBucketMs, max_[phase]);
  }
  return max_[phase];
}

PhaseSummary FrameProfile::summary(FramePhase p) const {
  const int i = index(p);
  PhaseSummary s;
  s.frames = frames_;
  if (frames_ == 0) return s;
  s.mean_ms = total_[i] / static_cast<double>(frames_);
  s.median_ms = quantile(i, 0.5);
  s.p90_ms = quantile(i, 0.9);
  s.p99_ms = quantile(i, 0.99);
  s.max_ms = max_[i];
  return s;
}

}  // namespace leap
