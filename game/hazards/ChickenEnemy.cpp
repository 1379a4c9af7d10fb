/*
 * Watches for the hero along a ray, then chases until death. FixedUpdate switches between the two
 * on `playerDetected`, which CheckIfPlayerIsInRange sets along with the target and which nothing
 * here clears. DoMovement reads that target to choose its direction, and `_moveRight` serves both
 * the look and the chase.
 */
#include "game/hazards/ChickenEnemy.hpp"

#include "engine/core/World.hpp"
#include "engine/physics/Collider2D.hpp"
#include "engine/physics/Physics2D.hpp"
#include "engine/render/Animator.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "game/hazards/EnemyDustHandler.hpp"

namespace leap {

LEAP_REGISTER(ChickenEnemy) {
  r.base("AbstractEnemy");
  r.field("damage", &ChickenEnemy::damage);
  r.field("maxHealth", &ChickenEnemy::maxHealth);
  r.field("speed", &ChickenEnemy::speed);
  r.field("enemyDeadSound", &ChickenEnemy::enemyDeadSound);
  r.field("playerCheckPositionOffset", &ChickenEnemy::playerCheckPositionOffset);
  r.field("checkDistance", &ChickenEnemy::checkDistance);
  r.field("layerMask", &ChickenEnemy::layerMask);
  r.field("_moveRight", &ChickenEnemy::_moveRight);
  r.method("Die", &ChickenEnemy::Die);
  r.method("HandleDeath", &ChickenEnemy::HandleDeath);
}

LEAP_REGISTER_KIND_SENSORS(ChickenEnemy, chickenEnemy)

void ChickenEnemy::Start() {
  currentHealth = maxHealth;
  TakeOwn(animator);
  TakeOwn(bx2D);
  TakeOwn(enemyDustHandler);
}

void ChickenEnemy::FixedUpdate() {
  if (freezed) return;
  // The chase is tested before the look, so the step that sees the hero does not move yet; the
  // first stride comes one step later.
  if (!dead && playerDetected) DoMovement();
  if (!playerDetected) CheckIfPlayerIsInRange();
}

void ChickenEnemy::CheckIfPlayerIsInRange() {
  // The ray follows the object's own right axis, so a rotated chicken looks and walks along its
  // slope.
  const Vec2 axis = transform().right();
  const Vec2 direction = _moveRight ? axis : Vec2{-axis.x, -axis.y};
  const RaycastHit2D hit =
      Physics2D::Raycast(transform().position().xy(), direction, checkDistance, layerMask.value);
  if (!hit.collider) return;
  playerDetected = true;
  playersTransform = Ref<GameObject>(&hit.collider->gameObject());
  if (Animator* a = animator.get()) a->SetBool("PlayerDetected", true);
  if (EnemyDustHandler* d = enemyDustHandler.get()) d->setEnabled(true);
}

void ChickenEnemy::DoMovement() {
  const bool stepRight = _moveRight;
  const Vec3 at = transform().position();
  // If the hero's object is gone, the chicken keeps running the way it last went.
  if (GameObject* hero = playersTransform.get()) {
    const Vec3 h = hero->transform().position();
    const float dx = h.x - at.x, dy = h.y - at.y;
    // No root is taken, so the default 5 means about 2.24 units: a hero 2 behind gives 4 and no
    // turn, 3 behind gives 9 and a turn. Height counts too, so 1 behind and 3 above gives 10 and
    // also turns.
    const bool far = dx * dx + dy * dy > playerCheckPositionOffset;
    if (_moveRight && h.x < at.x && far) _moveRight = false;
    else if (!_moveRight && h.x > at.x && far) _moveRight = true;
  }
  // The factor 2 makes the real pace twice `speed`: the default 2 covers 4 units a second.
  const float step = 2 * speed * Time::fixedDeltaTime() * (stepRight ? 1.0f : -1.0f);
  const Vec2 axis = transform().right();
  transform().translate({axis.x * step, axis.y * step, 0});
  // The sprite follows the direction just walked, not the one just chosen, so picture and movement
  // turn in the same step. A set `flipX` means facing right.
  if (SpriteRenderer* s = spriteRenderer.get(); s && s->flipX != stepRight) s->flipX = stepRight;
}

void ChickenEnemy::TakeDamage(float hit) { ArrowHit(hit, currentHealth, animator.get()); }

void ChickenEnemy::HandleDeath() {
  DeathSequence(enemyDeadSound, animator.get(), bx2D.get(), enemyDustHandler.get());
  if (EnemyDustHandler* d = enemyDustHandler.get()) d->setEnabled(false);
}

void ChickenEnemy::Die() { leap::Destroy(&gameObject()); }

}  // namespace leap
