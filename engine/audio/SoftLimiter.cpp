#include "engine/audio/SoftLimiter.hpp"

#include <cmath>

namespace leap {

float SoftLimiter::apply(float sample) {
  const float a = std::fabs(sample);
  if (!(a > kKnee)) return a == a ? sample : 0.0f;  // NaN becomes silence
  const float room = kCeiling - kKnee;
  const float bent = kKnee + room * std::tanh((a - kKnee) / room);
  // tanh reaches 1.0f in float for large inputs; keep the ceiling strict.
  const float out = bent < kCeiling ? bent : std::nextafter(kCeiling, 0.0f);
  return sample < 0 ? -out : out;
}

void SoftLimiter::process(float* samples, int count) {
  for (int i = 0; i < count; ++i) samples[i] = apply(samples[i]);
}

}  // namespace leap
