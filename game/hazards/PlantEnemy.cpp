/*
 * Alternates between two states on the fixed step: looking, where a ray searches for a target, and
 * firing, where seeds leave a pool at a steady pace until the height test drops the target.
 * playerDetected is the switch between them. Detection and the first shot fall in different steps,
 * as the step that looks returns straight away.
 */
#include "game/hazards/PlantEnemy.hpp"

#include "engine/core/World.hpp"
#include "engine/physics/Collider2D.hpp"
#include "engine/physics/Physics2D.hpp"
#include "engine/render/Animator.hpp"
#include "game/core/SoundManager.hpp"

namespace leap {

namespace {
constexpr int kSeedsReady = 4;  // seeds in flight at once at the default rate over a long corridor
}

LEAP_REGISTER(PlantEnemy) {
  r.base("AbstractEnemy");
  r.field("damage", &PlantEnemy::damage);
  r.field("maxHealth", &PlantEnemy::maxHealth);
  r.field("enemyDeadSound", &PlantEnemy::enemyDeadSound);
  r.field("checkDistance", &PlantEnemy::checkDistance);
  r.field("layerMask", &PlantEnemy::layerMask);
  r.field("fireRate", &PlantEnemy::fireRate);
  r.field("isLookingToLeftDirection", &PlantEnemy::isLookingToLeftDirection);
  r.field("shootSound", &PlantEnemy::shootSound);
  r.field("bulletPrefab", &PlantEnemy::bulletPrefab);
  r.field("checkForShootYOffset", &PlantEnemy::checkForShootYOffset);
  r.field("firePointTransform", &PlantEnemy::firePointTransform);
  r.method("Die", &PlantEnemy::Die);
  r.method("HandleDeath", &PlantEnemy::HandleDeath);
}

LEAP_REGISTER_KIND_SENSORS(PlantEnemy, plantEnemy)

void PlantEnemy::Start() {
  currentHealth = maxHealth;
  TakeOwn(animator);
  TakeOwn(bx2D);
  bullets_.fill(bulletPrefab, kSeedsReady);
}

void PlantEnemy::FixedUpdate() {
  if (freezed) return;
  if (!playerDetected) {
    CheckIfPlayerIsInRange();
    return;
  }
  if (dead) return;
  if (Time::time() > nextFireTime) {
    // fireRate is a gap in seconds, not shots per second: at 0.5, a shot at time 10 allows the
    // next one after 10.5.
    nextFireTime = static_cast<float>(Time::time()) + fireRate;
    Fire();
  }
  // With the offset at 2.6 and the plant at y 5, a target at y 2 gives 4.6 and is kept, while one
  // at y 3 gives 5.6 and is dropped. A target that is gone is dropped too.
  const GameObject* target = playersTransform.get();
  if (!target || transform().position().y < target->transform().position().y + checkForShootYOffset)
    playerDetected = false;
}

void PlantEnemy::CheckIfPlayerIsInRange() {
  const Vec3 p = transform().position();
  Vec2 look = transform().right();
  if (isLookingToLeftDirection) look = {-look.x, -look.y};
  const RaycastHit2D hit = Physics2D::Raycast({p.x, p.y}, look, checkDistance, layerMask.value);
  if (!hit) return;
  playerDetected = true;
  playersTransform = Ref<GameObject>(&hit.collider->gameObject());
  if (Animator* a = animator.get()) a->SetBool("PlayerDetected", true);
}

void PlantEnemy::Fire() {
  if (Animator* a = animator.get()) a->SetTrigger("Attack");
  const GameObject* point = firePointTransform.get();
  const Vec3 at = point ? point->transform().position() : transform().position();
  // launch can return null; no seed flies then, but the attack trigger has been set and the sound
  // still follows.
  if (GameObject* seed = bullets_.launch(at))
    if (auto* b = seed->GetComponent<PlantEnemyBullet>()) b->ChangeShouldFireBulletToLeft(isLookingToLeftDirection);
  if (shootSound) SoundManager::Instance().PlaySound(shootSound, transform(), AudioChannel::Effect, 0, true, 16);
}

void PlantEnemy::HandleDeath() { DeathSequence(enemyDeadSound, animator.get(), bx2D.get()); }

void PlantEnemy::Die() { leap::Destroy(&gameObject()); }

}  // namespace leap
