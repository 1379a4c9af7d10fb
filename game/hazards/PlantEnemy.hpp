#pragma once
// The plant: stands still, looks along one side with a ray and spits seeds at what it sees, one every `fireRate`
// seconds. It fires on without looking again only while its target is well below it. All three of its contact
// sensors push the hero down.
#include "engine/audio/AudioSource.hpp"
#include "engine/content/SceneFile.hpp"
#include "game/hazards/AbstractEnemy.hpp"
#include "game/hazards/EnemyBullets.hpp"
#include "game/hazards/PatrolSensors.hpp"
#include "game/play/CharacterController2D.hpp"

namespace leap {

class Animator;
class BoxCollider2D;

class PlantEnemy : public AbstractEnemy {
  LEAP_COMPONENT(PlantEnemy)
 public:
  float damage = 20;
  float maxHealth = 100;
  AudioClipRef enemyDeadSound;
  float checkDistance = 16;
  LayerMask layerMask;  // what the sight ray can hit: only the hero's layer, as any hit counts as seeing it
  float fireRate = 0.5f;
  bool isLookingToLeftDirection = true;
  AudioClipRef shootSound;
  Prefab bulletPrefab;
  float checkForShootYOffset = 2.6f;
  Ref<GameObject> firePointTransform;  // unset: the plant's own position
  float currentHealth = 0;
  Ref<Animator> animator;
  Ref<BoxCollider2D> bx2D;
  Ref<GameObject> playersTransform;  // what the sight ray hit last
  float nextFireTime = 0;
  bool playerDetected = false;

  // First frame: full health, its own animator and head collider, and its seeds made ready.
  void Start() override;
  // Frozen: nothing. Not seeing its target: look, and nothing more (a dead plant still looks). Dead: nothing.
  // Else a seed once the clock is past nextFireTime, then it forgets the target unless that is more than
  // checkForShootYOffset below it.
  void FixedUpdate() override;

  void TakeDamage(float hit) override { ArrowHit(hit, currentHealth, animator.get()); }
  // BasicDeath, the death sound, "Death", the head collider off, `dead`.
  void HandleDeath() override;
  void Die();
  float GetDamage() const { return damage; }
  // The sight ray from the plant along the side it looks; any hit is the target.
  void CheckIfPlayerIsInRange();
  // "Attack", a seed from the fire point flying the way the plant looks, the shot's sound.
  void Fire();

  const BulletPool& bullets() const { return bullets_; }

 private:
  BulletPool bullets_;
};

LEAP_KIND_SENSOR(PlantEnemyBottom, PlantEnemy, plantEnemy, Bottom, false)
LEAP_KIND_SENSOR(PlantEnemyLeft, PlantEnemy, plantEnemy, Bottom, false)
LEAP_KIND_SENSOR(PlantEnemyRight, PlantEnemy, plantEnemy, Bottom, false)

}  // namespace leap
