/*
 * Moves a block around a closed loop of waypoints at constant speed, and lets a second component
 * carry the hero on it. Start checks the starting index and loads the first target; FixedUpdate
 * then steps toward that target and picks the next one when close enough. The top component makes
 * the hero a child of its own transform during contact and tells the controller on both landing
 * and leaving.
 */
#include "game/hazards/RockHeadSpecificMovement.hpp"

#include <cmath>

#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/World.hpp"
#include "engine/physics/Collider2D.hpp"
#include "engine/physics/Physics2D.hpp"
#include "game/play/CharacterController2D.hpp"

namespace leap {

LEAP_REGISTER(RockHeadSpecificMovement) {
  r.field("points", &RockHeadSpecificMovement::points);
  r.field("speed", &RockHeadSpecificMovement::speed);
  r.field("minDistanceValueToTargetNextPointDestination",
          &RockHeadSpecificMovement::minDistanceValueToTargetNextPointDestination);
  r.field("currentPointDestinationIndex", &RockHeadSpecificMovement::currentPointDestinationIndex);
}

LEAP_REGISTER(RockHeadSpecificMovementTop) {}

void RockHeadSpecificMovement::Start() {
  if (points.empty()) {
    logError("content: waypoint block '", gameObject().name(), "' has no waypoints; it stays where it is");
    return;
  }
  // The index is used on points unchecked below, so a value outside 0 to size - 1 has to be
  // replaced first.
  if (currentPointDestinationIndex < 0 || currentPointDestinationIndex >= static_cast<int>(points.size())) {
    logError("content: waypoint block '", gameObject().name(), "' starts at waypoint ", currentPointDestinationIndex,
             " of ", points.size(), "; it starts at the first");
    currentPointDestinationIndex = 0;
  }
  const Vec2 p = points[static_cast<size_t>(currentPointDestinationIndex)];
  currentPointDestination = {p.x, p.y, 0};
}

void RockHeadSpecificMovement::FixedUpdate() {
  // Also keeps the modulo below from dividing by zero.
  if (points.empty()) return;
  const Vec3 at = transform().position();
  const float dx = currentPointDestination.x - at.x;
  const float dy = currentPointDestination.y - at.y;
  const float d2 = dx * dx + dy * dy;
  // Compared with the squared distance, so 0.01 means within 0.1 units. The value must be above 0:
  // on the exact target d2 is 0, and the block would never move on.
  if (d2 < minDistanceValueToTargetNextPointDestination) {
    // Wraps to the start: with three points, index 2 is followed by 0. The block stands still for
    // this one step.
    currentPointDestinationIndex = (currentPointDestinationIndex + 1) % static_cast<int>(points.size());
    const Vec2 p = points[static_cast<size_t>(currentPointDestinationIndex)];
    currentPointDestination = {p.x, p.y, 0};
    return;
  }
  const float d = std::sqrt(d2);
  const float step = speed * Time::fixedDeltaTime();
  // Lands exactly on the target instead of overshooting and swinging around it. With a speed of 0
  // or more it also catches d = 0, which the division below could not take.
  if (step >= d) {
    transform().setPosition({currentPointDestination.x, currentPointDestination.y, 0});
  } else {
    // With dx = 3, dy = 4 and a step of 0.1, d is 5 and the block moves 0.06 and 0.08.
    transform().setPosition({at.x + dx / d * step, at.y + dy / d * step, 0});
  }
}

void RockHeadSpecificMovementTop::OnCollisionEnter2D(const Collision2D& collision) {
  GameObject* o = collision.gameObject;
  if (!o || !o->CompareTag("Player")) return;
  o->transform().setParent(&transform());
  if (auto* c = o->GetComponent<CharacterController2D>()) c->SetIsChildOfOtherObject();
}

void RockHeadSpecificMovementTop::OnCollisionExit2D(const Collision2D& collision) {
  GameObject* o = collision.gameObject;
  if (!o || !o->CompareTag("Player")) return;
  // Leaves the hero with no parent at all; one it had before landing is not restored.
  o->transform().setParent(nullptr);
  if (auto* c = o->GetComponent<CharacterController2D>()) c->SetIsNoLongerChildOfOtherObject();
}

}  // namespace leap
