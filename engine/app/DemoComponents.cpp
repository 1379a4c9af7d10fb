// Small components for demo and test scenes.
#include <cmath>

#include "engine/core/Registry.hpp"
#include "engine/core/World.hpp"

namespace leap {

// Swings its object back and forth along an axis in game time.
class Oscillator : public Component {
  LEAP_COMPONENT(Oscillator)
 public:
  Vec2 axis{1, 0};
  float amplitude = 1;
  float period = 2;

  void Start() override { origin_ = transform().localPosition(); }
  void Update() override {
    const float phase = static_cast<float>(Time::time()) * 2.0f * kPi / (period > 0 ? period : 1);
    const Vec2 off = axis * (amplitude * std::sin(phase));
    transform().setLocalPosition(origin_ + Vec3(off));
  }

 private:
  Vec3 origin_{};
};

// Turns its object at a steady rate in game time.
class Spinner : public Component {
  LEAP_COMPONENT(Spinner)
 public:
  float degreesPerSecond = 90;
  void Update() override {
    Vec3 e = transform().localEulerAngles();
    e.z += degreesPerSecond * Time::deltaTime();
    transform().setLocalEulerAngles(e);
  }
};

LEAP_REGISTER(Oscillator) {
  r.field("axis", &Oscillator::axis);
  r.field("amplitude", &Oscillator::amplitude);
  r.field("period", &Oscillator::period);
}
LEAP_REGISTER(Spinner) { r.field("degreesPerSecond", &Spinner::degreesPerSecond); }

}  // namespace leap
