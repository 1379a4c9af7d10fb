/*
 * Patrols between two bounds and takes a first stomp as provocation rather than death. FixedUpdate
 * drives DoMovement, which walks with a rest at each turn until angry is set, then moves at
 * angrySpeed without new rests. A stomp sets angry after kAngerDelay, an arrow at once. Start must
 * run before any of this, since it fills the health, components and patrol range that the other
 * steps use.
 */
#include "game/hazards/AngryPigEnemy.hpp"

#include "engine/core/World.hpp"
#include "engine/physics/Collider2D.hpp"
#include "engine/render/Animator.hpp"
#include "game/hazards/EnemyDustHandler.hpp"
#include "game/play/CameraShake.hpp"

namespace leap {

LEAP_REGISTER(AngryPigEnemy) {
  r.base("AbstractEnemy");
  r.field("maxHealth", &AngryPigEnemy::maxHealth);
  r.field("damage", &AngryPigEnemy::damage);
  r.field("pauseTime", &AngryPigEnemy::pauseTime);
  r.field("maxX", &AngryPigEnemy::maxX);
  r.field("minX", &AngryPigEnemy::minX);
  r.field("speed", &AngryPigEnemy::speed);
  r.field("enemyDeadSound", &AngryPigEnemy::enemyDeadSound);
  r.field("angrySpeed", &AngryPigEnemy::angrySpeed);
  r.field("_moveRight", &AngryPigEnemy::_moveRight);
  r.field("angry", &AngryPigEnemy::angry);
  r.method("Die", &AngryPigEnemy::Die);
  r.method("HandleDeath", &AngryPigEnemy::HandleDeath);
}

LEAP_REGISTER_KIND_SENSORS(AngryPigEnemy, angryPigEnemy)

void AngryPigEnemy::Start() {
  currentHealth = maxHealth;
  TakeOwn(animator);
  TakeOwn(bx2D);
  TakeOwn(enemyDustHandler);
  FixPatrolRange(minX, maxX, startPos, endPos);
}

void AngryPigEnemy::FixedUpdate() { DoMovement(Time::fixedDeltaTime()); }

void AngryPigEnemy::DoMovement(float dt) {
  if (freezed || dead || isDoingAPause) return;
  if (Animator* a = animator.get()) a->SetFloat("Speed", angry ? 1 : kCalmSpeedParameter);
  const bool turned =
      PatrolStep(transform(), spriteRenderer.get(), angry ? angrySpeed : speed, dt, _moveRight, {startPos, endPos});
  // DoPause sets isDoingAPause, and the check at the top then skips movement until pauseTime has
  // passed.
  if (turned && !angry) StartCoroutine("DoPause", DoPause());
}

Routine AngryPigEnemy::DoPause() { return PatrolPause(isDoingAPause, pauseTime, animator.get()); }

void AngryPigEnemy::becomeAngry() {
  angry = true;
  if (Animator* a = animator.get()) a->SetFloat("Speed", 1);
}

Routine AngryPigEnemy::Angry() {
  co_await WaitForSeconds(kAngerDelay);
  becomeAngry();
}

void AngryPigEnemy::HitFromTop(CharacterController2D& characterController2D) {
  if (angry) {
    HandleDeath();
    return;
  }
  // Until kAngerDelay has passed angry is still false, so another stomp in that time comes through
  // here again and does not kill.
  StartCoroutine("Angry", Angry());
  characterController2D.ApplyKnockbackToTop();
  PlayEnemySound(enemyDeadSound);
  if (CameraShake* s = cameraShake.get()) s->ShakeCamera();
  if (Animator* a = animator.get()) a->SetTrigger("Hit");
}

void AngryPigEnemy::TakeDamage(float hit) {
  if (dead) return;
  // The dead check must come first, or becomeAngry would set "Speed" on a dead pig's animator.
  if (!angry) becomeAngry();
  ArrowHit(hit, currentHealth, animator.get());
}

void AngryPigEnemy::HandleDeath() {
  DeathSequence(enemyDeadSound, animator.get(), bx2D.get(), enemyDustHandler.get());
}

// The leap:: prefix is needed because the inherited member Destroy() hides the free function.
void AngryPigEnemy::Die() { leap::Destroy(&gameObject()); }

}  // namespace leap
