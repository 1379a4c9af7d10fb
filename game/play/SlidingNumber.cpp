/*
 * Moves currentNumber towards desiredNumber a little each frame and writes it to a text label.
 * initialNumber keeps where the glide began, so each step is a share of the whole distance and the
 * speed does not drop near the end. The setters change only these numbers, and Update brings the
 * label along.
 */
#include "game/play/SlidingNumber.hpp"

#include <algorithm>
#include <cmath>

namespace leap {

std::string FormatN0(double value) {
  const long long whole = std::llround(value);  // halves away from zero
  const bool negative = whole < 0;
  // Through unsigned, so the most negative value keeps its digits.
  unsigned long long magnitude = negative ? 0ULL - static_cast<unsigned long long>(whole)
                                          : static_cast<unsigned long long>(whole);
  std::string digits = std::to_string(magnitude);
  std::string out;
  out.reserve(digits.size() + digits.size() / 3 + 1);
  if (negative) out.push_back('-');
  for (size_t i = 0; i < digits.size(); ++i) {
    // For 12345 the comma goes in at i = 2, where three digits are left; i > 0 keeps 123456 from
    // starting with one.
    if (i > 0 && (digits.size() - i) % 3 == 0) out.push_back(',');
    out.push_back(digits[i]);
  }
  return out;
}

void SlidingNumber::Awake() {
  if (!scoreText) scoreText = GetComponent<Text>();
  if (Text* t = scoreText.get()) t->text = "0";
}

void SlidingNumber::Update() {
  if (currentNumber == desiredNumber) return;
  const float dt = Time::unscaledDeltaTime();
  // From 0 to 300 at 1.5 glides per second, a 0.1 s frame adds 45. The clamp lands exactly on the
  // target, which the equality test above needs to end the glide.
  if (desiredNumber > initialNumber)
    currentNumber = std::min(desiredNumber, currentNumber + animationTime * dt * (desiredNumber - initialNumber));
  else
    currentNumber = std::max(desiredNumber, currentNumber - animationTime * dt * (initialNumber - desiredNumber));
  show();
}

void SlidingNumber::show() {
  if (Text* t = scoreText.get()) t->text = prefix + FormatN0(currentNumber);
}

void SlidingNumber::Init(float x) { desiredNumber = initialNumber = currentNumber = x; }

void SlidingNumber::SetNumber(float value) {
  initialNumber = currentNumber;
  desiredNumber = value;
}

void SlidingNumber::AddToNumber(float value) {
  initialNumber = currentNumber;
  // Adds to the target, not to the current number: at 60 on the way to 100, adding 50 glides from
  // 60 to 150.
  desiredNumber += value;
}

LEAP_REGISTER(SlidingNumber) {
  r.field("prefix", &SlidingNumber::prefix);
  r.field("scoreText", &SlidingNumber::scoreText);
  r.field("animationTime", &SlidingNumber::animationTime);
  r.field("desiredNumber", &SlidingNumber::desiredNumber);
  r.field("initialNumber", &SlidingNumber::initialNumber);
  r.field("currentNumber", &SlidingNumber::currentNumber);
  r.method("Init", &SlidingNumber::Init);
  r.method("SetNumber", &SlidingNumber::SetNumber);
  r.method("AddToNumber", &SlidingNumber::AddToNumber);
}

}  // namespace leap
