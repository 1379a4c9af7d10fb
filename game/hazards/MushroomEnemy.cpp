/*
 * Drives a walking enemy from the frame update: a free mushroom takes one patrol step per frame,
 * and a step that reports an end of the range starts a pause coroutine. That coroutine and the
 * step share isDoingAPause, which keeps the mushroom still until the pause is over. Damage and
 * death go to the shared enemy helpers.
 */
#include "game/hazards/MushroomEnemy.hpp"

#include "engine/core/World.hpp"
#include "engine/physics/Collider2D.hpp"
#include "engine/render/Animator.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "game/hazards/EnemyDustHandler.hpp"

namespace leap {

LEAP_REGISTER(MushroomEnemy) {
  r.base("AbstractEnemy");
  r.field("maxHealth", &MushroomEnemy::maxHealth);
  r.field("damage", &MushroomEnemy::damage);
  r.field("pauseTime", &MushroomEnemy::pauseTime);
  r.field("maxX", &MushroomEnemy::maxX);
  r.field("minX", &MushroomEnemy::minX);
  r.field("speed", &MushroomEnemy::speed);
  r.field("enemyDeadSound", &MushroomEnemy::enemyDeadSound);
  r.field("_moveRight", &MushroomEnemy::_moveRight);
  r.method("Die", &MushroomEnemy::Die);
  r.method("HandleDeath", &MushroomEnemy::HandleDeath);
}

void MushroomEnemy::Start() {
  currentHealth = maxHealth;
  TakeOwn(animator);
  TakeOwn(bx2D);
  TakeOwn(enemyDustHandler);
  FixPatrolRange(minX, maxX, startPos, endPos);
}

void MushroomEnemy::Update() {
  if (freezed) {
    // Update leaves before the line that sets 1, so without this a mushroom frozen in mid-walk
    // would keep its walking speed in the animator.
    if (Animator* a = animator.get()) a->SetFloat("Speed", 0);
    return;
  }
  if (dead || isDoingAPause) return;
  if (Animator* a = animator.get()) a->SetFloat("Speed", 1);
  DoMovement(Time::deltaTime());
}

void MushroomEnemy::DoMovement(float dt) {
  // Repeats Update's tests because DoMovement is public and can be called with a time of its own.
  if (freezed || dead || isDoingAPause) return;
  if (PatrolStep(transform(), spriteRenderer.get(), speed, dt, _moveRight, {startPos, endPos}))
    StartCoroutine("DoPause", DoPause());
}

Routine MushroomEnemy::DoPause() { return PatrolPause(isDoingAPause, pauseTime, animator.get()); }

void MushroomEnemy::TakeDamage(float hit) { ArrowHit(hit, currentHealth, animator.get()); }

void MushroomEnemy::HandleDeath() {
  DeathSequence(enemyDeadSound, animator.get(), bx2D.get(), enemyDustHandler.get());
}

void MushroomEnemy::Die() { leap::Destroy(&gameObject()); }

LEAP_REGISTER_KIND_SENSORS(MushroomEnemy, mushroomEnemy)

}  // namespace leap
