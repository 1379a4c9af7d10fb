/*
 * Runs the bee's shot timer, while the BezierFollow on the same object does the moving. Start
 * collects the bee's parts and fills the bullet pool. Each FixedUpdate then passes the freeze on
 * to the path's `stop` flag and compares the clock with two absolute deadlines, one for the next
 * shot and one for the next change of phase.
 */
#include "game/hazards/BeeEnemy.hpp"

#include "engine/core/World.hpp"
#include "engine/physics/Collider2D.hpp"
#include "engine/render/Animator.hpp"
#include "game/core/SoundManager.hpp"
#include "game/hazards/BezierFollow.hpp"

namespace leap {

namespace {
constexpr int kStingersReady = 4;  // a burst of three, with one still falling from the burst before
}

LEAP_REGISTER(BeeEnemy) {
  r.base("AbstractEnemy");
  r.field("maxHealth", &BeeEnemy::maxHealth);
  r.field("damage", &BeeEnemy::damage);
  r.field("enemyDeadSound", &BeeEnemy::enemyDeadSound);
  r.field("fireRate", &BeeEnemy::fireRate);
  r.field("pauseRate", &BeeEnemy::pauseRate);
  r.field("shootSound", &BeeEnemy::shootSound);
  r.field("bulletPrefab", &BeeEnemy::bulletPrefab);
  r.field("firePointTransform", &BeeEnemy::firePointTransform);
  r.method("Die", &BeeEnemy::Die);
  r.method("HandleDeath", &BeeEnemy::HandleDeath);
}

LEAP_REGISTER_KIND_SENSORS(BeeEnemy, beeEnemy)

void BeeEnemy::Start() {
  TakeOwn(bezierFollow);
  TakeOwn(animator);
  TakeOwn(bx2D);
  currentHealth = maxHealth;
  bullets_.fill(bulletPrefab, kStingersReady);
}

void BeeEnemy::FixedUpdate() {
  BezierFollow* path = bezierFollow.get();
  if (freezed) {
    if (path) path->stop = true;
    return;
  }
  // The flag is cleared in every unfrozen step, so a stop set on this path by other code lasts
  // only until the next one.
  if (path && path->stop) path->stop = false;
  if (dead) return;
  const double now = Time::time();
  // Both deadlines start at 0 and the shot is tested before the phase flips, so the first step
  // past time 0 only opens the firing phase and the next one shoots. With the defaults, shots come
  // near 0, 0.75 and 1.5 s, and the phase ends at 2 s.
  if (isDoingAFirePause && now > nextFireTime) {
    nextFireTime = static_cast<float>(now) + fireRate;
    Fire();
  }
  if (now > nextPauseTime) {
    isDoingAFirePause = !isDoingAFirePause;
    nextPauseTime = static_cast<float>(now) + pauseRate;
  }
}

void BeeEnemy::Fire() {
  if (Animator* a = animator.get()) a->SetTrigger("Attack");
  const GameObject* point = firePointTransform.get();
  bullets_.launch(point ? point->transform().position() : transform().position());
  if (shootSound) SoundManager::Instance().PlaySound(shootSound, transform(), AudioChannel::Effect, 0, true, 16);
}

void BeeEnemy::HandleDeath() { DeathSequence(enemyDeadSound, animator.get(), bx2D.get()); }

void BeeEnemy::Die() { leap::Destroy(&gameObject()); }

}  // namespace leap
