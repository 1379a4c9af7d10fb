/*
 * Moves a saw round a closed loop of waypoints and lets its four hit boxes throw and cut the hero.
 * Start turns the waypoint index into a destination; FixedUpdate then either walks toward it or
 * advances the index. The boxes share one SawSide::entered, and each subclass supplies only the
 * knockback, as a pointer to a CharacterController2D member function. Damage is read from the Saw
 * the box refers to, so a box without a saw does nothing.
 */
#include "game/hazards/Saw.hpp"

#include <cmath>

#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/World.hpp"
#include "engine/physics/Collider2D.hpp"
#include "engine/render/Animator.hpp"
#include "game/play/CharacterController2D.hpp"
#include "game/hazards/HeroContact.hpp"

namespace leap {

namespace {
// SawSide is abstract because of its pure virtual side(), so it is registered by hand; the four
// boxes name it as their base.
void describeSawSide(TypeBuilder<SawSide>& r) { r.field("saw", &SawSide::saw); }
[[maybe_unused]] const bool sawSideRegistered = (registerType<SawSide>("SawSide", &describeSawSide), true);
}  // namespace

LEAP_REGISTER(Saw) {
  r.field("points", &Saw::points);
  r.field("speed", &Saw::speed);
  r.field("minDistanceValueToTargetNextPointDestination", &Saw::minDistanceValueToTargetNextPointDestination);
  r.field("damage", &Saw::damage);
  r.field("currentPointDestinationIndex", &Saw::currentPointDestinationIndex);
}
LEAP_REGISTER(SawTop) { r.base("SawSide"); }
LEAP_REGISTER(SawBottom) { r.base("SawSide"); }
LEAP_REGISTER(SawLeft) { r.base("SawSide"); }
LEAP_REGISTER(SawRight) { r.base("SawSide"); }

void Saw::Awake() { animator = Ref<Animator>(GetComponent<Animator>()); }

void Saw::Start() {
  if (Animator* a = animator.get()) a->SetBool("On", true);
  if (points.empty()) {
    logError("content: saw '", gameObject().name(), "' has no waypoints; it stays where it is");
    return;
  }
  if (currentPointDestinationIndex < 0 || currentPointDestinationIndex >= static_cast<int>(points.size())) {
    logError("content: saw '", gameObject().name(), "' starts at waypoint ", currentPointDestinationIndex, " of ",
             points.size(), "; it starts at the first");
    currentPointDestinationIndex = 0;
  }
  const Vec2 p = points[static_cast<size_t>(currentPointDestinationIndex)];
  currentPointDestination = {p.x, p.y, 0};
}

void Saw::FixedUpdate() {
  // Start sets no destination for an empty list, and the modulo below would divide by zero.
  if (points.empty()) return;
  const Vec3 at = transform().position();
  const float dx = currentPointDestination.x - at.x;
  const float dy = currentPointDestination.y - at.y;
  const float d2 = dx * dx + dy * dy;
  // The threshold is a squared length: 0.1 means closer than about 0.32 units. The index wraps, so
  // with three points index 2 leads to (2 + 1) % 3 = 0.
  if (d2 < minDistanceValueToTargetNextPointDestination) {
    currentPointDestinationIndex = (currentPointDestinationIndex + 1) % static_cast<int>(points.size());
    const Vec2 p = points[static_cast<size_t>(currentPointDestinationIndex)];
    currentPointDestination = {p.x, p.y, 0};
    return;
  }
  const float d = std::sqrt(d2);
  const float step = speed * Time::fixedDeltaTime();
  // Landing on the waypoint when the step covers the rest prevents overshoot; with a speed of 0 or
  // more it also keeps a distance of 0 out of the division below.
  if (step >= d) transform().setPosition({currentPointDestination.x, currentPointDestination.y, 0});
  else transform().setPosition({at.x + dx / d * step, at.y + dy / d * step, 0});
}

void SawSide::Awake() {
  if (!saw) saw = Ref<Saw>(GetComponentInParent<Saw>());
}

void SawSide::entered(Collider2D& other, bool first) {
  Saw* s = saw.get();
  if (!s || !first || !other.CompareTag("Player")) return;
  pushHero(other, side());
  damageHero(other, s->damage);
}

void (CharacterController2D::*SawTop::side() const)() { return &CharacterController2D::ApplyKnockbackToTop; }
void (CharacterController2D::*SawBottom::side() const)() { return &CharacterController2D::ApplyKnockbackToBottom; }
void (CharacterController2D::*SawLeft::side() const)() { return &CharacterController2D::ApplyKnockbackToLeft; }
void (CharacterController2D::*SawRight::side() const)() { return &CharacterController2D::ApplyKnockbackToRight; }

}  // namespace leap
