#pragma once
// The waypoint block: a block that runs a looped list of waypoints every physics step, with a ride surface on top
// that carries the hero.
#include <vector>

#include "engine/core/Component.hpp"
#include "engine/core/Math.hpp"
#include "engine/core/Registry.hpp"

namespace leap {

class RockHeadSpecificMovement : public Component {
  LEAP_COMPONENT(RockHeadSpecificMovement)
 public:
  std::vector<Vec2> points;  // the waypoints, in world units (a polyline in the level editor)
  float speed = 2.4f;
  float minDistanceValueToTargetNextPointDestination = 0.1f;  // against the squared distance
  Vec3 currentPointDestination;
  int currentPointDestinationIndex = 0;

  // First frame: the destination is the waypoint at the index. With no waypoints the block stays put.
  void Start() override;
  // Close enough (squared distance under the threshold): on to the next waypoint, no move this step; else toward
  // the destination by at most speed × step, never past it.
  void FixedUpdate() override;
};

// The block's top: a hero landing on it rides along as its child until the contact ends.
class RockHeadSpecificMovementTop : public Component {
  LEAP_COMPONENT(RockHeadSpecificMovementTop)
 public:
  void OnCollisionEnter2D(const Collision2D& collision) override;
  void OnCollisionExit2D(const Collision2D& collision) override;
};

}  // namespace leap
