#pragma once
// The chicken watches the way it faces along a ray; once it has seen the hero it chases it for good, turning
// when the hero is far enough behind it. All three of its sensors push the hero down.
#include "engine/audio/AudioSource.hpp"
#include "game/hazards/AbstractEnemy.hpp"
#include "game/hazards/PatrolSensors.hpp"

namespace leap {

class Animator;
class BoxCollider2D;
class EnemyDustHandler;

class ChickenEnemy : public AbstractEnemy {
  LEAP_COMPONENT(ChickenEnemy)
 public:
  float damage = 20;
  float maxHealth = 100;
  float speed = 2;
  AudioClipRef enemyDeadSound;
  float playerCheckPositionOffset = 5;  // a squared distance: the hero this far behind turns the chase
  float checkDistance = 16;             // length of the look
  LayerMask layerMask;                  // what the look can see: the hero's layer
  bool _moveRight = false;
  float currentHealth = 0;
  Ref<Animator> animator;
  Ref<BoxCollider2D> bx2D;
  Ref<EnemyDustHandler> enemyDustHandler;  // disabled until the chase
  bool playerDetected = false;
  Ref<GameObject> playersTransform;  // what the look hit

  void Start() override;
  // Frozen: nothing; chasing (alive): one step of the chase; not chasing yet: a look.
  void FixedUpdate() override;

  void TakeDamage(float damage) override;
  // The death sequence with the dust, which is also switched off.
  void HandleDeath() override;
  void Die();
  // One step of the chase; a turn takes effect the step after it is decided.
  void DoMovement();
  // A ray the way it faces; the hero on it starts the chase.
  void CheckIfPlayerIsInRange();
  float GetDamage() const { return damage; }
};

LEAP_KIND_SENSOR(ChickenEnemyBottom, ChickenEnemy, chickenEnemy, Bottom, false)
LEAP_KIND_SENSOR(ChickenEnemyLeft, ChickenEnemy, chickenEnemy, Bottom, false)
LEAP_KIND_SENSOR(ChickenEnemyRight, ChickenEnemy, chickenEnemy, Bottom, false)

}  // namespace leap
