#include "game/hazards/BlueBirdEnemy.hpp"

#include "engine/core/World.hpp"
#include "engine/physics/Collider2D.hpp"
#include "engine/render/Animator.hpp"
#include "game/core/SoundManager.hpp"
#include "game/play/CameraShake.hpp"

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
  animator = Ref<Animator>(GetComponent<Animator>());
  bx2D = Ref<BoxCollider2D>(GetComponent<BoxCollider2D>());
  const PatrolRange range = PatrolRange::around(transform().position().x, minX, maxX);
  startPos = range.startPos;
  endPos = range.endPos;
}

void BlueBirdEnemy::FixedUpdate() { DoMovement(Time::fixedDeltaTime()); }

void BlueBirdEnemy::DoMovement(float dt) {
  if (freezed || dead || isDoingAPause) return;
  if (PatrolStep(transform(), spriteRenderer.get(), speed, dt, _moveRight, {startPos, endPos}))
    StartCoroutine("DoPause", DoPause());
}

Routine BlueBirdEnemy::DoPause() {
  isDoingAPause = true;
  co_await WaitForSeconds(pauseTime);
  isDoingAPause = false;
}

void BlueBirdEnemy::TakeDamage(float hit) {
  if (dead) return;
  currentHealth -= hit;
  if (Animator* a = animator.get()) a->SetTrigger("Hit");
  if (currentHealth <= 0) HandleDeath();
  if (CameraShake* s = cameraShake.get()) s->ShakeCamera();
}

void BlueBirdEnemy::HitFromTop(CharacterController2D& characterController2D) {
  characterController2D.ApplyKnockbackToTop();
  HandleDeath();
}

void BlueBirdEnemy::Kill() {
  if (dead) return;
  HandleDeath();
}

void BlueBirdEnemy::HandleDeath() {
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

void BlueBirdEnemy::Die() { leap::Destroy(&gameObject()); }

}  // namespace leap
