#pragma once
// The radish: floats along its range until its first stomp drops it to the ground (its body turns dynamic), where
// it runs on; the next stomp kills it without a bounce. A first arrow counts it as grounded without dropping it.
#include "engine/audio/AudioSource.hpp"
#include "game/hazards/AbstractEnemy.hpp"
#include "game/hazards/EnemyPatrol.hpp"
#include "game/hazards/PatrolSensors.hpp"

namespace leap {

class Animator;
class BoxCollider2D;
class Rigidbody2D;

class RadishEnemy : public AbstractEnemy {
  LEAP_COMPONENT(RadishEnemy)
 public:
  float maxHealth = 100;
  float damage = 20;
  float pauseTime = 0.8f;
  float maxX = 4;
  float minX = 4;
  float speed = 2;
  AudioClipRef enemyDeadSound;
  bool _moveRight = false;
  float startPos = 0, endPos = 0;
  float currentHealth = 0;
  Ref<Animator> animator;
  Ref<BoxCollider2D> bx2D;
  bool isDoingAPause = false;
  bool isIdle2 = false;  // grounded
  Ref<Rigidbody2D> rb2D;

  void Start() override;
  // Frozen, dead or pausing: nothing; else "IsRunning" once grounded, and one patrol step.
  void FixedUpdate() override;

  // Grounded: the death sequence without a bounce. Floating: the body falls, bounce, the death sound as a hit, a
  // shake, "Hit", and grounded kGroundDelay later; no health taken.
  void HitFromTop(CharacterController2D& characterController2D) override;
  // A floating radish counts as grounded at once (it floats on), then the common damage steps.
  void TakeDamage(float damage) override;
  void HandleDeath() override;
  void Die();
  void DoMovement(float dt);
  float GetDamage() const { return damage; }

  static constexpr float kGroundDelay = 0.2f;

 private:
  Routine DoPause();
  Routine SetIsIdle2();
};

LEAP_KIND_SENSORS(RadishEnemy, radishEnemy, false)

}  // namespace leap
