/*
 * Runs a patrolling enemy in two phases, with isIdle2 telling them apart. FixedUpdate hands the
 * step time to DoMovement, which takes one patrol step and starts DoPause when PatrolStep returns
 * true. The first stomp makes the body dynamic and starts SetIsIdle2; once that has set isIdle2, a
 * stomp goes straight to HandleDeath. Arrows come in through TakeDamage and set isIdle2 at once.
 */
#include "game/hazards/RadishEnemy.hpp"

#include "engine/core/World.hpp"
#include "engine/physics/Collider2D.hpp"
#include "engine/physics/Rigidbody2D.hpp"
#include "engine/render/Animator.hpp"
#include "game/play/CameraShake.hpp"

namespace leap {

LEAP_REGISTER(RadishEnemy) {
  r.base("AbstractEnemy");
  r.field("maxHealth", &RadishEnemy::maxHealth);
  r.field("damage", &RadishEnemy::damage);
  r.field("pauseTime", &RadishEnemy::pauseTime);
  r.field("maxX", &RadishEnemy::maxX);
  r.field("minX", &RadishEnemy::minX);
  r.field("speed", &RadishEnemy::speed);
  r.field("enemyDeadSound", &RadishEnemy::enemyDeadSound);
  r.field("_moveRight", &RadishEnemy::_moveRight);
  r.field("isIdle2", &RadishEnemy::isIdle2);
  r.method("Die", &RadishEnemy::Die);
  r.method("HandleDeath", &RadishEnemy::HandleDeath);
}

LEAP_REGISTER_KIND_SENSORS(RadishEnemy, radishEnemy)

void RadishEnemy::Start() {
  currentHealth = maxHealth;
  TakeOwn(animator);
  TakeOwn(bx2D);
  TakeOwn(rb2D);
  FixPatrolRange(minX, maxX, startPos, endPos);
}

void RadishEnemy::FixedUpdate() { DoMovement(Time::fixedDeltaTime()); }

void RadishEnemy::DoMovement(float dt) {
  if (freezed || dead || isDoingAPause) return;
  if (isIdle2)
    if (Animator* a = animator.get()) a->SetBool("IsRunning", true);
  if (PatrolStep(transform(), spriteRenderer.get(), speed, dt, _moveRight, {startPos, endPos}))
    StartCoroutine("DoPause", DoPause());
}

// There is no co_await here, so this is a plain function: the animator changes at the call, before
// StartCoroutine receives the routine that PatrolPause returned.
Routine RadishEnemy::DoPause() {
  if (isIdle2)
    if (Animator* a = animator.get()) a->SetBool("IsRunning", false);
  return PatrolPause(isDoingAPause, pauseTime, nullptr);
}

Routine RadishEnemy::SetIsIdle2() {
  // isIdle2 stays false during this 0.2 s wait, so another stomp in that time takes the floating
  // branch of HitFromTop again.
  co_await WaitForSeconds(kGroundDelay);
  isIdle2 = true;
  if (Animator* a = animator.get()) {
    a->SetBool("IsIdle1", false);
    a->SetBool("IsIdle2", true);
  }
}

void RadishEnemy::HitFromTop(CharacterController2D& characterController2D) {
  if (isIdle2) {
    HandleDeath();
    return;
  }
  if (Rigidbody2D* body = rb2D.get()) body->setBodyType(RigidbodyType2D::Dynamic);
  StartCoroutine("SetIsIdle2", SetIsIdle2());
  characterController2D.ApplyKnockbackToTop();
  PlayEnemySound(enemyDeadSound);
  if (CameraShake* s = cameraShake.get()) s->ShakeCamera();
  if (Animator* a = animator.get()) a->SetTrigger("Hit");
}

void RadishEnemy::TakeDamage(float hit) {
  if (dead) return;
  // After this the next stomp kills, even if no stomp came before it.
  if (!isIdle2) {
    isIdle2 = true;
    if (Animator* a = animator.get()) {
      a->SetBool("IsIdle1", false);
      a->SetBool("IsIdle2", false);
    }
  }
  ArrowHit(hit, currentHealth, animator.get());
}

void RadishEnemy::HandleDeath() { DeathSequence(enemyDeadSound, animator.get(), bx2D.get()); }

void RadishEnemy::Die() { leap::Destroy(&gameObject()); }

}  // namespace leap
