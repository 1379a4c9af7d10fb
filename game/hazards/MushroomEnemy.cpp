#include "game/hazards/MushroomEnemy.hpp"

#include "engine/core/World.hpp"
#include "engine/physics/Collider2D.hpp"
#include "engine/render/Animator.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "game/core/SoundManager.hpp"
#include "game/hazards/EnemyDustHandler.hpp"
#include "game/play/CameraShake.hpp"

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
  animator = Ref<Animator>(GetComponent<Animator>());
  bx2D = Ref<BoxCollider2D>(GetComponent<BoxCollider2D>());
  enemyDustHandler = Ref<EnemyDustHandler>(GetComponent<EnemyDustHandler>());
  const PatrolRange range = PatrolRange::around(transform().position().x, minX, maxX);
  startPos = range.startPos;
  endPos = range.endPos;
}

void MushroomEnemy::Update() {
  if (freezed) {
    if (Animator* a = animator.get()) a->SetFloat("Speed", 0);
    return;
  }
  if (dead || isDoingAPause) return;
  if (Animator* a = animator.get()) a->SetFloat("Speed", 1);
  DoMovement(Time::deltaTime());
}

void MushroomEnemy::DoMovement(float dt) {
  if (freezed || dead || isDoingAPause) return;
  if (PatrolStep(transform(), spriteRenderer.get(), speed, dt, _moveRight, {startPos, endPos}))
    StartCoroutine("DoPause", DoPause());
}

Routine MushroomEnemy::DoPause() {
  isDoingAPause = true;
  if (Animator* a = animator.get()) a->SetFloat("Speed", 0);
  co_await WaitForSeconds(pauseTime);
  isDoingAPause = false;
}

void MushroomEnemy::TakeDamage(float hit) {
  if (dead) return;
  currentHealth -= hit;
  if (Animator* a = animator.get()) a->SetTrigger("Hit");
  if (currentHealth <= 0) HandleDeath();
  if (CameraShake* s = cameraShake.get()) s->ShakeCamera();
}

void MushroomEnemy::HitFromTop(CharacterController2D& characterController2D) {
  characterController2D.ApplyKnockbackToTop();
  HandleDeath();
}

void MushroomEnemy::Kill() {
  if (dead) return;
  HandleDeath();
}

void MushroomEnemy::HandleDeath() {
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
  if (EnemyDustHandler* d = enemyDustHandler.get()) d->IsEnemyAlive = false;
}

void MushroomEnemy::Die() { leap::Destroy(&gameObject()); }

LEAP_REGISTER(MushroomEnemyBottom) { r.field("mushroomEnemy", &MushroomEnemyBottom::mushroomEnemy); }
LEAP_REGISTER(MushroomEnemyLeft) { r.field("mushroomEnemy", &MushroomEnemyLeft::mushroomEnemy); }
LEAP_REGISTER(MushroomEnemyRight) { r.field("mushroomEnemy", &MushroomEnemyRight::mushroomEnemy); }

void MushroomEnemyBottom::Awake() {
  if (!mushroomEnemy) mushroomEnemy = Ref<MushroomEnemy>(GetComponentInParent<MushroomEnemy>());
}
void MushroomEnemyLeft::Awake() {
  if (!mushroomEnemy) mushroomEnemy = Ref<MushroomEnemy>(GetComponentInParent<MushroomEnemy>());
}
void MushroomEnemyRight::Awake() {
  if (!mushroomEnemy) mushroomEnemy = Ref<MushroomEnemy>(GetComponentInParent<MushroomEnemy>());
}

}  // namespace leap
