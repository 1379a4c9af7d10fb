#pragma once
// Fixed spikes and the spiked ball on its chain.
#include "engine/content/SceneFile.hpp"
#include "engine/core/Component.hpp"
#include "engine/core/Ref.hpp"
#include "engine/core/Registry.hpp"
#include "game/hazards/TrapHead.hpp"

namespace leap {

// A spike strip: hurts the hero (tag "Player") and throws it up; a falling platform that lands on it loses the
// collider that touched (the puff at the spike while "show_effects" is 1). Anything else passes.
class Spike : public HeadTrigger {
  LEAP_COMPONENT(Spike)
 public:
  float damageToGive = 30;
  Prefab spawnAndDisappearEffectPrefab;

 protected:
  void entered(Collider2D& other, bool first) override;
};

// Swings like a pendulum (±maxRotation degrees, sin(t × speed)) or spins (speed degrees a second), the angle
// taken from the physics clock every step, never summed.
class SpikedBall : public Component {
  LEAP_COMPONENT(SpikedBall)
 public:
  float speed = 2;
  float maxRotation = 45;
  bool infinitiveRotation = false;
  float damageToGive = 30;

  void FixedUpdate() override;
  float GetDamageToGive() const { return damageToGive; }
  // The angle in degrees at `t` seconds of the physics clock.
  float angleAt(double t) const;
};

// A hit box on the ball: the hero (tag "Player") is hurt, then pushed left, whichever side it touched.
class SpikedBallBall : public HeadTrigger {
 public:
  Ref<SpikedBall> spikedBall;  // unset: the ball up the tree
  void Awake() override;

 protected:
  void entered(Collider2D& other, bool first) override;
};

class SpikedBallBallTop : public SpikedBallBall { LEAP_COMPONENT(SpikedBallBallTop) };
class SpikedBallBallBottom : public SpikedBallBall { LEAP_COMPONENT(SpikedBallBallBottom) };
class SpikedBallBallLeft : public SpikedBallBall { LEAP_COMPONENT(SpikedBallBallLeft) };
class SpikedBallBallRight : public SpikedBallBall { LEAP_COMPONENT(SpikedBallBallRight) };

}  // namespace leap
