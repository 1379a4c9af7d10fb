#include "game/hazards/GhostEnemy.hpp"

#include "engine/core/World.hpp"
#include "engine/physics/Collider2D.hpp"
#include "engine/render/Animator.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "game/core/SoundManager.hpp"
#include "game/play/CameraShake.hpp"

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
  animator = Ref<Animator>(GetComponent<Animator>());
  bx2D = Ref<BoxCollider2D>(GetComponent<BoxCollider2D>());
  const PatrolRange range = PatrolRange::around(transform().position().x, minX, maxX);
  startPos = range.startPos;
  endPos = range.endPos;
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
      co_await WaitForSeconds(desappearTime);
    }
    if (!freezed) {
      if (Animator* a = animator.get()) a->SetTrigger("Appear");
      co_await WaitForSeconds(appearTime);
    }
    co_await WaitForFixedUpdate();
  }
}

void GhostEnemy::Appearing() {
  if (SpriteRenderer* s = spriteRenderer.get()) s->setEnabled(true);
}

void GhostEnemy::Desappeared() {
  if (SpriteRenderer* s = spriteRenderer.get()) s->setEnabled(false);
}

void GhostEnemy::TakeDamage(float hit) {
  if (dead) return;
  currentHealth -= hit;
  if (Animator* a = animator.get()) a->SetTrigger("Hit");
  if (currentHealth <= 0) HandleDeath();
  if (CameraShake* s = cameraShake.get()) s->ShakeCamera();
}

void GhostEnemy::HitFromTop(CharacterController2D& characterController2D) {
  characterController2D.ApplyKnockbackToTop();
  HandleDeath();
}

void GhostEnemy::Kill() {
  if (dead) return;
  HandleDeath();
}

void GhostEnemy::HandleDeath() {
  Appearing();
  BasicDeath();
  if (enemyDeadSound)
    SoundManager::Instance().PlaySound(enemyDeadSound, SoundManager::Instance().transform(), AudioChannel::Effect, 0,
                                       false, 20);
  if (Animator* a = animator.get()) {
    a->SetTrigger("Death");
    a->applyRootMotion = true;
  }
  if (BoxCollider2D* box = bx2D.get()) box->setEnabled(false);
  dead = true;
}

void GhostEnemy::Die() { leap::Destroy(&gameObject()); }

}  // namespace leap
