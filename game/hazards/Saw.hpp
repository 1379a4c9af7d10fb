#pragma once
// Saws: a spinning blade that runs a looped list of waypoints every physics step, with four hit boxes that throw
// the hero off their side and then cut it.
#include <vector>

#include "engine/core/Component.hpp"
#include "engine/core/Math.hpp"
#include "engine/core/Ref.hpp"
#include "engine/core/Registry.hpp"
#include "game/hazards/TrapHead.hpp"

namespace leap {

class Animator;

class Saw : public Component {
  LEAP_COMPONENT(Saw)
 public:
  std::vector<Vec2> points;  // the waypoints, in world units (a polyline in the level editor)
  float speed = 2.4f;
  float minDistanceValueToTargetNextPointDestination = 0.1f;  // against the squared distance
  float damage = 35;
  Vec3 currentPointDestination;
  int currentPointDestinationIndex = 0;
  Ref<Animator> animator;

  void Awake() override;
  // First frame: the blade spins ("On") and heads for the waypoint at the index. Without waypoints it stays where
  // it was placed and says so.
  void Start() override;
  // Close enough (squared distance under the threshold): on to the next waypoint, no move this step; else toward
  // the destination by at most speed × step, never past it, z 0.
  void FixedUpdate() override;
  float GetDamageAmount() const { return damage; }
};

// A saw's hit box: a collider tagged "Player" is pushed to the box's side, then hurt by the saw's damage. A hero
// without a controller is only hurt, one without a Player only pushed.
class SawSide : public HeadTrigger {
 public:
  Ref<Saw> saw;  // unset: the saw up the tree
  void Awake() override;

 protected:
  void entered(Collider2D& other, bool first) override;
  virtual void (CharacterController2D::*side() const)() = 0;
};

class SawTop : public SawSide {
  LEAP_COMPONENT(SawTop)
 protected:
  void (CharacterController2D::*side() const)() override;
};
class SawBottom : public SawSide {
  LEAP_COMPONENT(SawBottom)
 protected:
  void (CharacterController2D::*side() const)() override;
};
class SawLeft : public SawSide {
  LEAP_COMPONENT(SawLeft)
 protected:
  void (CharacterController2D::*side() const)() override;
};
class SawRight : public SawSide {
  LEAP_COMPONENT(SawRight)
 protected:
  void (CharacterController2D::*side() const)() override;
};

}  // namespace leap
