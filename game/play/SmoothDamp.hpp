#pragma once
// Critically damped smoothing towards a target: a spring that never overshoots and closes most of the gap
// within the smoothing time.
#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/Math.hpp"

namespace leap {

// One step of smoothing from `current` towards `target`; `velocity` is the smoothing's own state, kept by the
// caller between steps. `maxSpeed` limits how fast the value may change (infinity: no limit).
inline Vec3 smoothDamp(Vec3 current, Vec3 target, Vec3& velocity, float smoothTime, float maxSpeed, float deltaTime) {
  smoothTime = std::max(0.0001f, smoothTime);
  const float omega = 2.0f / smoothTime;
  const float x = omega * deltaTime;
  const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  Vec3 change = current - target;
  const Vec3 originalTarget = target;
  const float maxChange = maxSpeed * smoothTime;
  const float len = change.length();
  if (len > maxChange && len > 0) change = change * (maxChange / len);
  target = current - change;
  const Vec3 temp = (velocity + change * omega) * deltaTime;
  velocity = (velocity - temp * omega) * decay;
  Vec3 output = target + (change + temp) * decay;
  // Never past the target.
  const Vec3 toTarget = originalTarget - current, past = output - originalTarget;
  if (toTarget.x * past.x + toTarget.y * past.y + toTarget.z * past.z > 0) {
    output = originalTarget;
    velocity = deltaTime > 0 ? (output - originalTarget) * (1.0f / deltaTime) : Vec3{};
  }
  return output;
}

}  // namespace leap
