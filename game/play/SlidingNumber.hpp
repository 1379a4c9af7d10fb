#pragma once
// A number label that glides from one value to another in real time, so it counts on under a frozen panel.
#include <string>

#include "engine/core/World.hpp"
#include "engine/ui/Text.hpp"

namespace leap {

// A whole number with commas between groups of three ("12,345"); halves round away from zero.
std::string FormatN0(double value);

class SlidingNumber : public Component {
  LEAP_COMPONENT(SlidingNumber)
 public:
  std::string prefix;     // shown before the number
  Ref<Text> scoreText;    // its own label, taken when it first becomes active
  float animationTime = 1.5f;  // glides per second: any glide lasts 1 / animationTime seconds
  float desiredNumber = 0;
  float initialNumber = 0;
  float currentNumber = 0;

  // Takes the label and shows "0".
  void Awake() override;
  // One step of the glide on the frame's real time; the label follows while it moves.
  void Update() override;

  // Jumps to x, no glide.
  void Init(float x);
  // Glides from where it is to value.
  void SetNumber(float value);
  // Glides from where it is to the target plus value, so additions during a glide add up.
  void AddToNumber(float value);

 private:
  void show();
};

}  // namespace leap
