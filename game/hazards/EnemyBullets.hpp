#pragma once
// The shooters' projectiles: the plant's seed, the bee's stinger and the trunk's bark chips. Each is a kinematic
// trigger on the layer "Projectile" that passes through enemies' bodies and through the layers "Player", "Trap",
// "Ignore" and "Item", hurts and pushes the hero, and is removed by anything else, or once it is well outside the
// level's map. Shooters launch them from a BulletPool, so firing makes nothing new once the pool is warm.
#include <string>
#include <vector>

#include "engine/content/SceneFile.hpp"
#include "engine/core/Component.hpp"
#include "engine/core/Math.hpp"
#include "engine/core/Ref.hpp"
#include "engine/core/Registry.hpp"

namespace leap {

class CharacterController2D;
class Collider2D;
class Rigidbody2D;

class EnemyBullet : public Component {
 public:
  // How far outside the map's rectangle a bullet may fly before it is removed.
  static constexpr float kMapMargin = 4;

  int launches = 0;       // times this bullet was fired (a pooled one flies again and again)
  int leftTheMap = 0;     // times it was removed for flying out of the map

  // The map's rectangle, from the level's map when the bullet first flies; without a map a bullet is not bounded.
  void Start() override;
  // The kind's move, then the bounds.
  void FixedUpdate() override;
  // The contact rule: enemy bodies and the pass-through layers are ignored, the hero is hurt (once per entry,
  // however many of its colliders go in) and pushed, anything else removes the bullet.
  void OnTriggerEnter2D(Collider2D& other) override;
  void OnTriggerExit2D(Collider2D& other) override;
  void OnDisable() override;

  // Back to its pool (inactive) or, a bullet without a pool, destroyed.
  void Remove();
  virtual float damageToHero() const = 0;
  // True when the bullet is removed by the hero it hurt.
  virtual bool removedByHero() const { return true; }
  // Its kind's name in the run report.
  virtual const char* kindName() const = 0;

  // Set by the pool that made it: removal puts it back to sleep instead of destroying it.
  bool pooled = false;
  void setBounds(float minX, float minY, float maxX, float maxY);
  bool bounded() const { return bounded_; }

 protected:
  virtual void move(float dt) = 0;
  virtual void push(CharacterController2D& hero) = 0;

 private:
  bool bounded_ = false, lookedForMap_ = false;
  float minX_ = 0, minY_ = 0, maxX_ = 0, maxY_ = 0;
  std::vector<Ref<Collider2D>> inside_;  // the hero's colliders inside now
};

// The plant's seed: flies along its own x axis, 2 × speed a second, toward the side the plant looks.
class PlantEnemyBullet : public EnemyBullet {
  LEAP_COMPONENT(PlantEnemyBullet)
 public:
  float speed = 6;
  float damage = 20;
  bool shouldFireBulletToLeft = true;
  void ChangeShouldFireBulletToLeft(bool value) { shouldFireBulletToLeft = value; }
  float damageToHero() const override { return damage; }
  const char* kindName() const override { return "PlantEnemyBullet"; }

 protected:
  void move(float dt) override;
  // In its flight direction.
  void push(CharacterController2D& hero) override;
};

// The bee's stinger: falls along its own y axis, 2 × speed a second; it falls on through the hero it hurt.
class BeeEnemyBullet : public EnemyBullet {
  LEAP_COMPONENT(BeeEnemyBullet)
 public:
  float speed = 6;
  float damage = 20;
  float damageToHero() const override { return damage; }
  bool removedByHero() const override { return false; }
  const char* kindName() const override { return "BeeEnemyBullet"; }

 protected:
  void move(float dt) override;
  void push(CharacterController2D& hero) override;  // to the left
};

// The trunk's bark chips: each flight starts with its body's velocity along its own right axis × speed; the
// template's turn decides the side. Both push the hero to the left.
class TrunksBullet : public EnemyBullet {
 public:
  float speed = 20;
  float damage = 20;
  Ref<Rigidbody2D> rb2D;  // its own body, taken at creation
  void Awake() override;
  void OnEnable() override;
  float damageToHero() const override { return damage; }

 protected:
  void move(float) override {}
  void push(CharacterController2D& hero) override;
};

class TrunksBulletLeft : public TrunksBullet {
  LEAP_COMPONENT(TrunksBulletLeft)
 public:
  const char* kindName() const override { return "TrunksBulletLeft"; }
};

class TrunksBulletRight : public TrunksBullet {
  LEAP_COMPONENT(TrunksBulletRight)
 public:
  const char* kindName() const override { return "TrunksBulletRight"; }
};

// Copies of one bullet template kept for a shooter: launching takes an idle copy (a new one only when all are
// flying), places it in the template's turn and wakes it.
class BulletPool {
 public:
  // Makes `count` idle copies now (the shooter's first frame), so firing in play allocates nothing.
  void fill(const Prefab& prefab, int count);
  // A copy flying from `at`, or null (logged once) when the template cannot be built.
  GameObject* launch(Vec3 at);
  const Prefab& prefab() const { return prefab_; }
  size_t size() const { return copies_.size(); }

 private:
  GameObject* make();
  Prefab prefab_;
  Vec3 turn_{};
  std::vector<Ref<GameObject>> copies_;
  bool failed_ = false;
};

}  // namespace leap
