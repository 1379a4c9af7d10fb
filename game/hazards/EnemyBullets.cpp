/*
 * Carries an enemy projectile from launch to removal. A pool wakes a sleeping copy, the bullet
 * moves on each fixed step, and a contact or the edge of its bounds leads to Remove, which puts a
 * pooled copy back to sleep for a later launch. The base class holds the rules for contacts and
 * bounds, while each kind supplies its motion and the way it pushes the hero. Position and turn
 * must be set before a copy is activated, because a kind may read them as it wakes.
 */
#include "game/hazards/EnemyBullets.hpp"

#include <algorithm>

#include "engine/content/TileLayerData.hpp"
#include "engine/core/Layers.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/World.hpp"
#include "engine/physics/Collider2D.hpp"
#include "engine/physics/Rigidbody2D.hpp"
#include "game/play/CharacterController2D.hpp"
#include "game/play/Player.hpp"

namespace leap {

LEAP_REGISTER(PlantEnemyBullet) {
  r.field("speed", &PlantEnemyBullet::speed);
  r.field("damage", &PlantEnemyBullet::damage);
  r.field("shouldFireBulletToLeft", &PlantEnemyBullet::shouldFireBulletToLeft);
}
LEAP_REGISTER(BeeEnemyBullet) {
  r.field("speed", &BeeEnemyBullet::speed);
  r.field("damage", &BeeEnemyBullet::damage);
}
LEAP_REGISTER(TrunksBulletLeft) {
  // The members belong to the shared base, so their pointers are cast to the registered class's
  // own member type.
  r.field("speed", static_cast<float TrunksBulletLeft::*>(&TrunksBullet::speed));
  r.field("damage", static_cast<float TrunksBulletLeft::*>(&TrunksBullet::damage));
}
LEAP_REGISTER(TrunksBulletRight) {
  r.field("speed", static_cast<float TrunksBulletRight::*>(&TrunksBullet::speed));
  r.field("damage", static_cast<float TrunksBulletRight::*>(&TrunksBullet::damage));
}

// ------------------------------------------------------------------------------------------------ the rule

void EnemyBullet::setBounds(float minX, float minY, float maxX, float maxY) {
  bounded_ = true;
  // Marks the search as done, so bounds set by hand before Start are not replaced by the map's.
  lookedForMap_ = true;
  minX_ = minX;
  minY_ = minY;
  maxX_ = maxX;
  maxY_ = maxY;
}

void EnemyBullet::Start() {
  if (lookedForMap_) return;
  lookedForMap_ = true;
  // The map spans (0, 0) to (width, height) in world units.
  for (const LevelMapInfo* map : World::current().objectsOfType<LevelMapInfo>())
    if (map->width > 0 && map->height > 0) {
      // A 100 × 20 map gives x from -4 to 104 and y from -4 to 24. Maps without a size are
      // skipped, and if none is left the bullet stays unbounded.
      setBounds(-kMapMargin, -kMapMargin, static_cast<float>(map->width) + kMapMargin,
                static_cast<float>(map->height) + kMapMargin);
      return;
    }
}

void EnemyBullet::FixedUpdate() {
  move(Time::fixedDeltaTime());
  if (!bounded_) return;
  const Vec3 p = transform().position();
  if (p.x < minX_ || p.x > maxX_ || p.y < minY_ || p.y > maxY_) {
    ++leftTheMap;
    Remove();
  }
}

void EnemyBullet::OnTriggerEnter2D(Collider2D& other) {
  if (!gameObject().activeInHierarchy()) return;  // removed earlier in this step
  GameObject& hit = other.gameObject();
  if (hit.CompareTag("FromTopHitableEnemy")) return;
  if (hit.CompareTag("Player")) {
    // A collider switched off or removed while inside may never report its exit.
    std::erase_if(inside_, [](const Ref<Collider2D>& c) { return !c || !c->simulatedNow(); });
    // Looks for a different collider of the same hero object that is already inside. With two
    // colliders, the first to enter hurts and the second finds it here.
    const bool again = std::any_of(inside_.begin(), inside_.end(), [&](const Ref<Collider2D>& c) {
      return c.get() != &other && &c->gameObject() == &hit;
    });
    // Recorded even on a repeat, so the hero counts as inside until the last of its colliders has
    // left.
    inside_.emplace_back(&other);
    if (again) return;
    if (auto* player = hit.GetComponent<Player>()) player->DamagePlayer(damageToHero(), false);
    if (auto* controller = hit.GetComponent<CharacterController2D>()) push(*controller);
    if (removedByHero()) Remove();
    return;
  }
  static const char* const passThrough[] = {"Player", "Trap", "Ignore", "Item"};
  for (const char* name : passThrough)
    if (hit.layer() == Layers::index(name)) return;
  Remove();
}

void EnemyBullet::OnTriggerExit2D(Collider2D& other) {
  auto it = std::find_if(inside_.begin(), inside_.end(), [&](const Ref<Collider2D>& c) { return c.get() == &other; });
  if (it != inside_.end()) inside_.erase(it);
}

// A bullet put to sleep inside the hero must forget it, or the next flight's first hit would pass
// for a repeat and do no damage.
void EnemyBullet::OnDisable() { inside_.clear(); }

void EnemyBullet::Remove() {
  if (pooled)
    gameObject().SetActive(false);
  else
    leap::Destroy(&gameObject());
}

// --------------------------------------------------------------------------------------------- the kinds

void PlantEnemyBullet::move(float dt) {
  // At speed 6 and a step of 0.02 s this is 2 × 6 × 0.02 = 0.24 units, negative when firing left.
  const Vec2 right = transform().right();
  const float step = 2 * speed * dt * (shouldFireBulletToLeft ? -1.0f : 1.0f);
  transform().translate({right.x * step, right.y * step, 0});
}

void PlantEnemyBullet::push(CharacterController2D& hero) {
  if (shouldFireBulletToLeft)
    hero.ApplyKnockbackToLeft();
  else
    hero.ApplyKnockbackToRight();
}

void BeeEnemyBullet::move(float dt) {
  const Vec2 up = transform().up();
  const float step = -2 * speed * dt;
  transform().translate({up.x * step, up.y * step, 0});
}

void BeeEnemyBullet::push(CharacterController2D& hero) { hero.ApplyKnockbackToLeft(); }

void TrunksBullet::Awake() { rb2D = Ref<Rigidbody2D>(GetComponent<Rigidbody2D>()); }

// Runs at each wake, so a pooled chip gets its velocity anew on every launch. Its move is empty,
// and the body alone carries it.
void TrunksBullet::OnEnable() {
  const Vec2 right = transform().right();
  if (Rigidbody2D* body = rb2D.get()) body->setVelocity({right.x * speed, right.y * speed});
}

void TrunksBullet::push(CharacterController2D& hero) { hero.ApplyKnockbackToLeft(); }

// ---------------------------------------------------------------------------------------------- the pool

GameObject* BulletPool::make() {
  // After one failed build later launches return null at once instead of trying and logging again;
  // fill clears the flag.
  if (failed_ || !prefab_.valid()) return nullptr;
  GameObject* copy = Instantiate(prefab_, {}, turn_);
  if (!copy) {
    failed_ = true;  // Instantiate has said why
    return nullptr;
  }
  if (auto* bullet = copy->GetComponent<EnemyBullet>()) bullet->pooled = true;
  copy->SetActive(false);
  copies_.emplace_back(copy);
  return copy;
}

void BulletPool::fill(const Prefab& prefab, int count) {
  prefab_ = prefab;
  turn_ = prefab.eulerAngles();
  failed_ = false;
  for (int i = 0; i < count; ++i)
    if (!make()) return;
}

GameObject* BulletPool::launch(Vec3 at) {
  GameObject* idle = nullptr;
  // Takes the first sleeping copy, passing over references whose object is gone or about to be
  // destroyed.
  for (const Ref<GameObject>& c : copies_)
    if (GameObject* o = c.get(); o && !o->activeSelf() && !o->pendingDestroy()) {
      idle = o;
      break;
    }
  // With all copies in flight the pool grows by one, and the new copy stays for reuse.
  if (!idle) idle = make();
  if (!idle) return nullptr;
  idle->transform().setPosition(at);
  // Turned before activation, since TrunksBullet::OnEnable takes its flight direction from the
  // right axis.
  idle->transform().setEulerAngles(turn_);
  if (auto* bullet = idle->GetComponent<EnemyBullet>()) ++bullet->launches;
  idle->SetActive(true);
  return idle;
}

}  // namespace leap
