/*
 * Runs the ghost as two independent loops: the fixed step moves it along its range, while a
 * coroutine begun in Start asks the animator in turn to fade it out and in. Animation events then
 * switch the sprite renderer. Both loops hold back while freezed is set, but only the movement
 * also checks dead.
 */
#include "game/hazards/GhostEnemy.hpp"

#include "engine/core/World.hpp"
#include "engine/physics/Collider2D.hpp"
#include "engine/render/Animator.hpp"
#include "engine/render/SpriteRenderer.hpp"

namespace leap {

LEAP_REGISTER(GhostEnemy) {
  r.base("AbstractEnemy");
  r.field("maxHealth", &GhostEnemy::maxHealth);
  r.field("damage", &GhostEnemy::damage);
  r.field("maxX", &GhostEnemy::maxX);
  r.field("minX", &GhostEnemy::minX);
  r.field("speed", &GhostEnemy::speed);
  r.field("enemyDeadSound", &GhostEnemy::enemyDeadSound);
  r.field("appearTime", &GhostEnemy::appearTime);
  r.field("desappearTime", &GhostEnemy::desappearTime);
  r.field("_moveRight", &GhostEnemy::_moveRight);
  r.method("Die", &GhostEnemy::Die);
  r.method("HandleDeath", &GhostEnemy::HandleDeath);
  r.method("Appearing", &GhostEnemy::Appearing);
  r.method("Desappeared", &GhostEnemy::Desappeared);
}

LEAP_REGISTER_KIND_SENSORS(GhostEnemy, ghostEnemy)

void GhostEnemy::Start() {
  currentHealth = maxHealth;
  TakeOwn(animator);
  TakeOwn(bx2D);
  FixPatrolRange(minX, maxX, startPos, endPos);
  StartCoroutine("HandleTurnInvisible", HandleTurnInvisible());
}

void GhostEnemy::FixedUpdate() { DoMovement(Time::fixedDeltaTime()); }

void GhostEnemy::DoMovement(float dt) {
  if (freezed || dead) return;
  // The ghost never rests: the turn alone is taken from the shared step.
  PatrolStep(transform(), spriteRenderer.get(), speed, dt, _moveRight, {startPos, endPos});
}

Routine GhostEnemy::HandleTurnInvisible() {
  while (true) {
    if (!freezed) {
      if (Animator* a = animator.get()) a->SetTrigger("Desappear");
      // With both times at 2, a cycle is 4 seconds plus the physics step awaited at the end. The
      // freeze is tested again after this wait, so freezing midway skips the second half.
      co_await WaitForSeconds(desappearTime);
    }
    if (!freezed) {
      if (Animator* a = animator.get()) a->SetTrigger("Appear");
      co_await WaitForSeconds(appearTime);
    }
    // While frozen both halves are skipped and this is the one wait left; without it the loop
    // would spin without yielding.
    co_await WaitForFixedUpdate();
  }
}

void GhostEnemy::Appearing() {
  if (SpriteRenderer* s = spriteRenderer.get()) s->setEnabled(true);
}

void GhostEnemy::Desappeared() {
  if (SpriteRenderer* s = spriteRenderer.get()) s->setEnabled(false);
}

void GhostEnemy::TakeDamage(float hit) { ArrowHit(hit, currentHealth, animator.get()); }

void GhostEnemy::HandleDeath() {
  // The picture comes back first, or a ghost killed while invisible would die unseen.
  Appearing();
  DeathSequence(enemyDeadSound, animator.get(), bx2D.get());
}

void GhostEnemy::Die() { leap::Destroy(&gameObject()); }

}  // namespace leap
