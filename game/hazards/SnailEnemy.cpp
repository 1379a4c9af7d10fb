#include "game/hazards/SnailEnemy.hpp"

#include "engine/core/Log.hpp"
#include "engine/core/World.hpp"
#include "engine/physics/Collider2D.hpp"
#include "engine/render/Animator.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "game/core/SoundManager.hpp"
#include "game/hazards/EnemyDustHandler.hpp"
#include "game/play/CameraShake.hpp"

namespace leap {

LEAP_REGISTER(SnailEnemy) {
  r.base("AbstractEnemy");
  r.field("maxHealth", &SnailEnemy::maxHealth);
  r.field("damage", &SnailEnemy::damage);
  r.field("pauseTime", &SnailEnemy::pauseTime);
  r.field("maxX", &SnailEnemy::maxX);
  r.field("minX", &SnailEnemy::minX);
  r.field("speed", &SnailEnemy::speed);
  r.field("enemyDeadSound", &SnailEnemy::enemyDeadSound);
  r.field("snailsShellEnemyEmptyObject", &SnailEnemy::snailsShellEnemyEmptyObject);
  r.field("SpriteRendererFromSnailsShellEnemyEmpty", &SnailEnemy::SpriteRendererFromSnailsShellEnemyEmpty);
  r.field("_moveRight", &SnailEnemy::_moveRight);
  r.method("Die", &SnailEnemy::Die);
  r.method("HandleDeath", &SnailEnemy::HandleDeath);
}

LEAP_REGISTER_KIND_SENSORS(SnailEnemy, snailEnemy)

void SnailEnemy::Start() {
  currentHealth = maxHealth;
  animator = Ref<Animator>(GetComponent<Animator>());
  bx2D = Ref<BoxCollider2D>(GetComponent<BoxCollider2D>());
  enemyDustHandler = Ref<EnemyDustHandler>(GetComponent<EnemyDustHandler>());
  const PatrolRange range = PatrolRange::around(transform().position().x, minX, maxX);
  startPos = range.startPos;
  endPos = range.endPos;
}

void SnailEnemy::Update() {
  if (freezed || dead || isDoingAPause) return;
  if (Animator* a = animator.get()) a->SetFloat("Speed", 1);
  DoMovement(Time::deltaTime());
}

void SnailEnemy::DoMovement(float dt) {
  if (freezed || dead || isDoingAPause) return;
  if (PatrolStep(transform(), spriteRenderer.get(), speed, dt, _moveRight, {startPos, endPos}))
    StartCoroutine("DoPause", DoPause());
}

Routine SnailEnemy::DoPause() {
  isDoingAPause = true;
  if (Animator* a = animator.get()) a->SetFloat("Speed", 0);
  co_await WaitForSeconds(pauseTime);
  isDoingAPause = false;
}

void SnailEnemy::notePosition() {
  const Vec3 p = transform().position();
  lastPositionBeforeDeath = {p.x, p.y};
}

void SnailEnemy::TakeDamage(float hit) {
  if (dead) return;
  currentHealth -= hit;
  if (Animator* a = animator.get()) a->SetTrigger("Hit");
  if (currentHealth <= 0) {
    HandleDeath();
    notePosition();
  }
  if (CameraShake* s = cameraShake.get()) s->ShakeCamera();
}

void SnailEnemy::HitFromTop(CharacterController2D& characterController2D) {
  notePosition();
  characterController2D.ApplyKnockbackToTop();
  HandleDeath();
}

void SnailEnemy::Kill() {
  if (dead) return;
  notePosition();
  HandleDeath();
}

void SnailEnemy::HandleDeath() {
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

void SnailEnemy::Die() {
  leap::Destroy(&gameObject());
  SpawnSnailsShell();
}

void SnailEnemy::SpawnSnailsShell() {
  GameObject* shell = snailsShellEnemyEmptyObject.get();
  if (!shell) {
    logError("SnailEnemy '", gameObject().name(), "': no empty shell object to leave behind");
    return;
  }
  shell->SetActive(true);
  shell->transform().setPosition({lastPositionBeforeDeath.x, lastPositionBeforeDeath.y, 0});
  SpriteRenderer* sprite = SpriteRendererFromSnailsShellEnemyEmpty.get();
  if (!sprite) sprite = shell->GetComponent<SpriteRenderer>();
  if (sprite) sprite->flipX = _moveRight;
}

}  // namespace leap
