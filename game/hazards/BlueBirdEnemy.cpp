/*
 * Moves the bird between two fixed bounds and hands hits and death to the shared enemy steps.
 * Start works out the bounds, each physics step moves the bird through PatrolStep, and a true
 * result from that starts the rest.
 */
#include "game/hazards/BlueBirdEnemy.hpp"

#include "engine/core/World.hpp"
#include "engine/physics/Collider2D.hpp"
#include "engine/render/Animator.hpp"

namespace leap {

LEAP_REGISTER(BlueBirdEnemy) {
  r.base("AbstractEnemy");
  r.field("maxHealth", &BlueBirdEnemy::maxHealth);
  r.field("damage", &BlueBirdEnemy::damage);
  r.field("pauseTime", &BlueBirdEnemy::pauseTime);
  r.field("maxX", &BlueBirdEnemy::maxX);
  r.field("minX", &BlueBirdEnemy::minX);
  r.field("speed", &BlueBirdEnemy::speed);
  r.field("enemyDeadSound", &BlueBirdEnemy::enemyDeadSound);
  r.field("_moveRight", &BlueBirdEnemy::_moveRight);
  r.method("Die", &BlueBirdEnemy::Die);
  r.method("HandleDeath", &BlueBirdEnemy::HandleDeath);
}

LEAP_REGISTER_KIND_SENSORS(BlueBirdEnemy, blueBird)

void BlueBirdEnemy::Start() {
  currentHealth = maxHealth;
  TakeOwn(animator);
  TakeOwn(bx2D);
  // The patrol reads only `startPos` and `endPos`, so this must run before the first step, and
  // later changes to `minX` or `maxX` have no effect.
  FixPatrolRange(minX, maxX, startPos, endPos);
}

void BlueBirdEnemy::FixedUpdate() { DoMovement(Time::fixedDeltaTime()); }

void BlueBirdEnemy::DoMovement(float dt) {
  // DoPause hands `isDoingAPause` to PatrolPause by reference; while it is set, the bird neither
  // moves nor starts another rest.
  if (freezed || dead || isDoingAPause) return;
  if (PatrolStep(transform(), spriteRenderer.get(), speed, dt, _moveRight, {startPos, endPos}))
    StartCoroutine("DoPause", DoPause());
}

// The bird rests without touching its animation.
Routine BlueBirdEnemy::DoPause() { return PatrolPause(isDoingAPause, pauseTime, nullptr); }

void BlueBirdEnemy::TakeDamage(float hit) { ArrowHit(hit, currentHealth, animator.get()); }

void BlueBirdEnemy::HandleDeath() {
  DeathSequence(enemyDeadSound, animator.get(), bx2D.get());
}

void BlueBirdEnemy::Die() { leap::Destroy(&gameObject()); }

}  // namespace leap
