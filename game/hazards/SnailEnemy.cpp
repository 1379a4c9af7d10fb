/*
 * Runs a snail through patrol, pause and death, then puts an empty shell in its place. Update
 * moves it through DoMovement until PatrolStep returns true, which starts a pause that holds both
 * back through isDoingAPause. Stomp, arrow and Kill note the position, because Die later places
 * the shell at that stored point, not at the snail's current one.
 */
#include "game/hazards/SnailEnemy.hpp"

#include "engine/core/Log.hpp"
#include "engine/core/World.hpp"
#include "engine/physics/Collider2D.hpp"
#include "engine/render/Animator.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "game/hazards/EnemyDustHandler.hpp"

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
  TakeOwn(animator);
  TakeOwn(bx2D);
  TakeOwn(enemyDustHandler);
  FixPatrolRange(minX, maxX, startPos, endPos);
}

void SnailEnemy::Update() {
  if (freezed || dead || isDoingAPause) return;
  if (Animator* a = animator.get()) a->SetFloat("Speed", 1);
  DoMovement(Time::deltaTime());
}

void SnailEnemy::DoMovement(float dt) {
  // Repeats the test in Update because DoMovement is public and can be called on its own.
  if (freezed || dead || isDoingAPause) return;
  if (PatrolStep(transform(), spriteRenderer.get(), speed, dt, _moveRight, {startPos, endPos}))
    StartCoroutine("DoPause", DoPause());
}

Routine SnailEnemy::DoPause() { return PatrolPause(isDoingAPause, pauseTime, animator.get()); }

void SnailEnemy::notePosition() {
  const Vec3 p = transform().position();
  lastPositionBeforeDeath = {p.x, p.y};
}

void SnailEnemy::TakeDamage(float hit) {
  if (ArrowHit(hit, currentHealth, animator.get())) notePosition();
}

void SnailEnemy::HitFromTop(CharacterController2D& characterController2D) {
  notePosition();
  AbstractEnemy::HitFromTop(characterController2D);
}

void SnailEnemy::Kill() {
  // A second Kill must neither overwrite the noted position nor run the death sequence again.
  if (dead) return;
  notePosition();
  HandleDeath();
}

void SnailEnemy::HandleDeath() {
  DeathSequence(enemyDeadSound, animator.get(), bx2D.get(), enemyDustHandler.get());
}

void SnailEnemy::Die() {
  // SpawnSnailsShell still reads this object's fields after the Destroy call, so the removal has
  // to take effect later than this method.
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
  // The empty shell copies this flipX to the live shell when they swap, so the snail's facing is
  // handed on through this flag.
  if (sprite) sprite->flipX = _moveRight;
}

}  // namespace leap
