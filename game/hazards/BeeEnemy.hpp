#pragma once
// The bee: flies its path (a BezierFollow on its own object) and drops stingers in bursts, one every `fireRate`
// seconds through a firing phase of `pauseRate` seconds, then as long a quiet phase. Frozen, it hangs in the air
// and its path and shots wait; its deadlines stand, so an overdue shot comes right after the thaw.
#include "engine/audio/AudioSource.hpp"
#include "engine/content/SceneFile.hpp"
#include "game/hazards/AbstractEnemy.hpp"
#include "game/hazards/EnemyBullets.hpp"
#include "game/hazards/PatrolSensors.hpp"

namespace leap {

class Animator;
class BezierFollow;
class BoxCollider2D;

class BeeEnemy : public AbstractEnemy {
  LEAP_COMPONENT(BeeEnemy)
 public:
  float maxHealth = 100;
  float damage = 20;
  AudioClipRef enemyDeadSound;
  float fireRate = 0.75f;
  float pauseRate = 2;
  AudioClipRef shootSound;
  Prefab bulletPrefab;
  Ref<GameObject> firePointTransform;  // unset: the bee's own position
  float currentHealth = 0;
  Ref<Animator> animator;
  Ref<BoxCollider2D> bx2D;
  float nextFireTime = 0;
  float nextPauseTime = 0;
  bool isDoingAFirePause = false;  // true during a firing phase
  Ref<BezierFollow> bezierFollow;

  // First frame: its own path follower, animator and head collider, full health, its stingers made ready.
  void Start() override;
  // Frozen: the path stops and nothing more. Else the path goes on; a dead bee only flies. In a firing phase a
  // stinger once the clock is past nextFireTime; the phase flips once the clock is past nextPauseTime.
  void FixedUpdate() override;

  void TakeDamage(float hit) override { ArrowHit(hit, currentHealth, animator.get()); }
  // BasicDeath, the death sound, "Death", the head collider off, `dead`.
  void HandleDeath() override;
  void Die();
  float GetDamage() const { return damage; }
  // "Attack", a stinger from the fire point, the shot's sound.
  void Fire();

  const BulletPool& bullets() const { return bullets_; }

 private:
  BulletPool bullets_;
};

LEAP_KIND_SENSORS(BeeEnemy, beeEnemy, false)

}  // namespace leap
