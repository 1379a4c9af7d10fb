#pragma once
// The trunk: patrols between two bounds, looks ahead with a ray every `fireRate` seconds while walking and, when
// the ray meets the hero, fires a fast bark chip `shootOffset` seconds later. It has no contact sensors: its own
// trigger hurts a hero that meets it from the side or below.
#include <vector>

#include "engine/audio/AudioSource.hpp"
#include "engine/content/SceneFile.hpp"
#include "game/hazards/AbstractEnemy.hpp"
#include "game/hazards/EnemyBullets.hpp"
#include "game/hazards/EnemyPatrol.hpp"
#include "game/play/CharacterController2D.hpp"

namespace leap {

class Animator;
class BoxCollider2D;
class Collider2D;
class EnemyDustHandler;

class TrunkEnemy : public AbstractEnemy {
  LEAP_COMPONENT(TrunkEnemy)
 public:
  float maxHealth = 100;
  float damage = 20;
  float pauseTime = 0.8f;
  float maxX = 4;
  float minX = 4;
  float speed = 2;
  Prefab bulletPrefabRight;  // carries TrunksBulletRight; released by a left-facing trunk
  Prefab bulletPrefabLeft;   // carries TrunksBulletLeft; released by a right-facing trunk
  float shootDistance = 100;
  LayerMask playerLayerMask;  // the hero's layer and the ground, so walls block the look
  float fireRate = 0.55f;     // seconds between looks
  float shootOffset = 0.2f;   // seconds from the look to the chip
  Ref<GameObject> firePoint;  // unset: the trunk's own position
  AudioClipRef enemyDeadSound;
  AudioClipRef shootSound;
  bool _moveRight = true;
  float startPos = 0, endPos = 0;
  float currentHealth = 0;
  Ref<Animator> animator;
  Ref<BoxCollider2D> bx2D;
  Ref<EnemyDustHandler> enemyDustHandler;
  bool isDoingAPause = false;
  float nextFire = 0;

  // First frame: full health, its own animator, head collider and dust handler, the range around x, its chips
  // made ready.
  void Start() override;
  // Frozen or dead: nothing. Walking: "Speed" 1 and a patrol step, then a look once the clock is past nextFire
  // (the clock moves on whether or not the look finds the hero).
  void FixedUpdate() override;
  // Its own trigger: a live trunk hurts a hero (tag "Player") less than 0.1 above its origin and pushes it away,
  // once per entry however many of the hero's colliders go in.
  void OnTriggerEnter2D(Collider2D& other) override;
  void OnTriggerExit2D(Collider2D& other) override;

  void TakeDamage(float hit) override { ArrowHit(hit, currentHealth, animator.get()); }
  // BasicDeath, the death sound, "Death", the head collider off, `dead`, the dust stopped.
  void HandleDeath() override;
  void Die();
  // One patrol step of `dt` seconds.
  void DoMovement(float dt);
  // The look ahead (the way the sprite faces); on the hero, "Attack" and a chip after shootOffset.
  void Fire();

  const BulletPool& bulletsRight() const { return right_; }
  const BulletPool& bulletsLeft() const { return left_; }

 private:
  Routine DoPause();
  Routine ShootBulletLeft();
  Routine ShootBulletRight();
  Routine Shoot(BulletPool& pool);
  BulletPool right_, left_;
  std::vector<Ref<Collider2D>> inside_;  // the hero's colliders inside its triggers now
};

}  // namespace leap
