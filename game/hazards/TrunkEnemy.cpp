/*
 * A walking shooter: each physics step moves it between two patrol ends and, at intervals, casts a
 * ray ahead to look for the hero. Pauses and delayed shots run as coroutines, and isDoingAPause
 * holds back both walking and looking. Bullets come from two pools filled in Start. Touch damage
 * is separate and works from the list of colliders currently inside the trunk's triggers.
 */
#include "game/hazards/TrunkEnemy.hpp"

#include <algorithm>

#include "engine/core/Layers.hpp"
#include "engine/core/World.hpp"
#include "engine/physics/Collider2D.hpp"
#include "engine/physics/Physics2D.hpp"
#include "engine/render/Animator.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "game/core/SoundManager.hpp"
#include "game/hazards/EnemyDustHandler.hpp"
#include "game/play/Player.hpp"

namespace leap {

namespace {
constexpr int kChipsReady = 2;  // per side: a chip crosses a screen in well under a look's interval
}

LEAP_REGISTER(TrunkEnemy) {
  r.base("AbstractEnemy");
  r.field("maxHealth", &TrunkEnemy::maxHealth);
  r.field("damage", &TrunkEnemy::damage);
  r.field("pauseTime", &TrunkEnemy::pauseTime);
  r.field("maxX", &TrunkEnemy::maxX);
  r.field("minX", &TrunkEnemy::minX);
  r.field("speed", &TrunkEnemy::speed);
  r.field("bulletPrefabRight", &TrunkEnemy::bulletPrefabRight);
  r.field("bulletPrefabLeft", &TrunkEnemy::bulletPrefabLeft);
  r.field("shootDistance", &TrunkEnemy::shootDistance);
  r.field("playerLayerMask", &TrunkEnemy::playerLayerMask);
  r.field("fireRate", &TrunkEnemy::fireRate);
  r.field("shootOffset", &TrunkEnemy::shootOffset);
  r.field("firePoint", &TrunkEnemy::firePoint);
  r.field("enemyDeadSound", &TrunkEnemy::enemyDeadSound);
  r.field("shootSound", &TrunkEnemy::shootSound);
  r.field("_moveRight", &TrunkEnemy::_moveRight);
  r.method("Die", &TrunkEnemy::Die);
  r.method("HandleDeath", &TrunkEnemy::HandleDeath);
}

void TrunkEnemy::Start() {
  currentHealth = maxHealth;
  TakeOwn(animator);
  TakeOwn(bx2D);
  TakeOwn(enemyDustHandler);
  // The patrol ends must be fixed before the first FixedUpdate, because DoMovement steps between
  // startPos and endPos.
  FixPatrolRange(minX, maxX, startPos, endPos);
  right_.fill(bulletPrefabRight, kChipsReady);
  left_.fill(bulletPrefabLeft, kChipsReady);
}

void TrunkEnemy::FixedUpdate() {
  if (freezed || dead) return;
  if (!isDoingAPause) {
    if (Animator* a = animator.get()) a->SetFloat("Speed", 1);
    DoMovement(Time::fixedDeltaTime());
  }
  // The flag is read again because DoMovement may just have started a pause. nextFire moves on
  // whether or not the hero is seen, so fireRate is the seconds between looks: a look at 10 s with
  // a rate of 2 allows the next after 12 s.
  if (!isDoingAPause && Time::time() > nextFire) {
    nextFire = static_cast<float>(Time::time()) + fireRate;
    Fire();
  }
}

void TrunkEnemy::DoMovement(float dt) {
  if (freezed || dead || isDoingAPause) return;
  if (PatrolStep(transform(), spriteRenderer.get(), speed, dt, _moveRight, {startPos, endPos}))
    StartCoroutine("DoPause", DoPause());
}

Routine TrunkEnemy::DoPause() { return PatrolPause(isDoingAPause, pauseTime, animator.get()); }

void TrunkEnemy::Fire() {
  // An unflipped sprite faces left, and a missing renderer counts as left too.
  const bool facingRight = spriteRenderer && spriteRenderer->flipX;
  const Vec3 p = transform().position();
  Vec2 look = transform().right();
  if (!facingRight) look = {-look.x, -look.y};
  // The nearest collider the mask admits decides: if the mask holds other layers, something
  // standing before the hero hides him.
  const RaycastHit2D hit = Physics2D::Raycast({p.x, p.y}, look, shootDistance, playerLayerMask.value);
  if (!hit) return;
  const GameObject& seen = hit.collider->gameObject();
  if (!seen.CompareTag("Player") && seen.layer() != Layers::index("Player")) return;
  // Facing right draws from left_ and facing left from right_; pairing the names with the facing
  // would change which prefab is launched.
  if (facingRight)
    StartCoroutine("ShootBulletLeft", ShootBulletLeft());
  else
    StartCoroutine("ShootBulletRight", ShootBulletRight());
  if (Animator* a = animator.get()) a->SetTrigger("Attack");
}

Routine TrunkEnemy::ShootBulletLeft() { co_await Shoot(left_); }
Routine TrunkEnemy::ShootBulletRight() { co_await Shoot(right_); }

Routine TrunkEnemy::Shoot(BulletPool& pool) {
  co_await WaitForSeconds(shootOffset);
  // The launch point is read after the delay, so the bullet starts where the trunk is by then, not
  // where it saw the hero.
  const GameObject* point = firePoint.get();
  pool.launch(point ? point->transform().position() : transform().position());
  if (shootSound) SoundManager::Instance().PlaySound(shootSound, transform(), AudioChannel::Effect, 0, true, 16);
}

void TrunkEnemy::OnTriggerEnter2D(Collider2D& other) {
  if (dead || !other.CompareTag("Player")) return;
  GameObject& hero = other.gameObject();
  // A collider switched off or removed while inside may never report its exit; one collider may be inside
  // more than one of the trunk's triggers.
  std::erase_if(inside_, [](const Ref<Collider2D>& c) { return !c || !c->simulatedNow(); });
  const bool again =
      std::any_of(inside_.begin(), inside_.end(), [&](const Ref<Collider2D>& c) { return &c->gameObject() == &hero; });
  // Recorded before the height test, so a hero who came from above already counts as inside and
  // his other colliders do no harm until all have left.
  inside_.emplace_back(&other);
  if (again) return;
  const Vec3 me = transform().position(), them = hero.transform().position();
  // Compares object positions: a hero 0.05 higher is hurt, one 0.1 or more higher is not.
  if (them.y - me.y >= 0.1f) return;  // from above: the stomp's business
  if (auto* player = hero.GetComponent<Player>()) player->DamagePlayer(damage, false);
  if (auto* controller = hero.GetComponent<CharacterController2D>()) {
    // With equal x the push goes right.
    if (me.x > them.x)
      controller->ApplyKnockbackToLeft();
    else
      controller->ApplyKnockbackToRight();
  }
}

void TrunkEnemy::OnTriggerExit2D(Collider2D& other) {
  auto it = std::find_if(inside_.begin(), inside_.end(), [&](const Ref<Collider2D>& c) { return c.get() == &other; });
  // Erases a single record, since a collider inside two triggers has two and must leave both.
  if (it != inside_.end()) inside_.erase(it);
}

void TrunkEnemy::HandleDeath() { DeathSequence(enemyDeadSound, animator.get(), bx2D.get(), enemyDustHandler.get()); }

// Destroys the whole game object, not just this component.
void TrunkEnemy::Die() { leap::Destroy(&gameObject()); }

}  // namespace leap
