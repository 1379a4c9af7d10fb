#pragma once
// Gentle endless motion for UI elements: a pulse on real time (it goes on while the game is frozen) and a
// float up and down on game time (it stands still while the game is frozen).
#include <cstdint>

#include "engine/core/World.hpp"
#include "engine/tween/Tween.hpp"
#include "engine/ui/Canvas.hpp"

namespace leap {

// Pause, grow to `scale`, shrink back to 1, pause again... The level clock hurries it when time runs short.
class SmoothUIScale : public Component {
  LEAP_COMPONENT(SmoothUIScale)
 public:
  Ref<RectTransform> rectTransform;  // its own, taken at its first frame
  Vec3 scale{1.05f, 1.05f, 0};
  float time = 1;         // seconds of the grow and of the shrink
  float waitTime = 2.5f;  // pause before each pulse
  Vec3 normalScale{1.05f, 1.05f, 0};
  float normalTime = 1;
  float normalWaitTime = 2.5f;

  void Start() override;
  void OnEnable() override;
  // Stops the pause in progress; a grow or shrink already running finishes, and the cycle ends there.
  void OnDisable() override;

  // Starts a pulse (after the pause) if the element is active.
  void ScaleUp();
  // The routine of one pulse's pause and grow.
  Routine DoScaleUp();
  // Shrinks back to (1, 1, 0), then the next pulse.
  void ScaleDown();
  // The hurried pulse, from its next leg: a 1.5 s pause and 0.75 s legs up to 1.15.
  void SpeedUp();
  // Back to the configured values.
  void Reset();

 private:
  Transform& target() const;
  // Each enable starts a new cycle; legs of an older one stop instead of going on beside it.
  uint64_t cycle_ = 0;
};

// Pause, rise by `maxY`, sink by `maxY`, pause again... on game time; each leg starts where the last ended.
class SmoothUIUpAndDown : public Component {
  LEAP_COMPONENT(SmoothUIUpAndDown)
 public:
  Ref<RectTransform> rectTransform;  // its own, taken at its first frame
  float maxY = 5.5f;                 // rise (world units; canvas units on a UI element)
  float time = 1;
  float waitTime = 0.3f;

  void Start() override;
  // Starts the pause and the rise.
  void PushToTop();
  Routine DoPushToTop();
  // Sinks back by maxY, then the next rise.
  void PushBack();

 private:
  // The element's height: anchored y on a UI element (its layout ignores the transform), else world y.
  float currentY() const;
  Tween moveY(float y);
};

}  // namespace leap
