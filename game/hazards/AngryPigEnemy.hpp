#pragma once
// The angry pig: walks its range slowly with pauses until its first stomp or arrow makes it angry; then it runs
// at `angrySpeed` and turns at its bounds without resting, and the next stomp kills it without a bounce.
#include "engine/audio/AudioSource.hpp"
#include "game/hazards/AbstractEnemy.hpp"
#include "game/hazards/EnemyPatrol.hpp"
#include "game/hazards/PatrolSensors.hpp"

namespace leap {

class Animator;
class BoxCollider2D;
class EnemyDustHandler;

class AngryPigEnemy : public AbstractEnemy {
  LEAP_COMPONENT(AngryPigEnemy)
 public:
  float maxHealth = 100;
  float damage = 20;
  float pauseTime = 0.8f;
  float maxX = 4;
  float minX = 4;
  float speed = 2;
  AudioClipRef enemyDeadSound;
  float angrySpeed = 4;
  bool _moveRight = false;
  float startPos = 0, endPos = 0;
  float currentHealth = 0;
  Ref<Animator> animator;
  Ref<BoxCollider2D> bx2D;
  bool isDoingAPause = false;
  bool angry = false;
  Ref<EnemyDustHandler> enemyDustHandler;

  void Start() override;
  // Frozen, dead or pausing: nothing; else "Speed" 1 angry or 0.3 calm, and one patrol step.
  void FixedUpdate() override;

  // Angry: the death sequence without a bounce. Calm: bounce, the death sound as a hit, a shake, "Hit", and
  // angry kAngerDelay later; no health taken.
  void HitFromTop(CharacterController2D& characterController2D) override;
  // A calm pig turns angry at once, then the common damage steps.
  void TakeDamage(float damage) override;
  void HandleDeath() override;
  void Die();
  void DoMovement(float dt);
  float GetDamage() const { return damage; }

  static constexpr float kAngerDelay = 0.2f;
  static constexpr float kCalmSpeedParameter = 0.3f;

 private:
  Routine DoPause();
  Routine Angry();
  void becomeAngry();
};

LEAP_KIND_SENSORS(AngryPigEnemy, angryPigEnemy, false)

}  // namespace leap
