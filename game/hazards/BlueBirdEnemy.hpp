#pragma once
// The blue bird: flies its range every physics step, rests at each end without changing its animation, and its
// hits send a dying hero back to a respawn point.
#include "engine/audio/AudioSource.hpp"
#include "game/hazards/AbstractEnemy.hpp"
#include "game/hazards/EnemyPatrol.hpp"
#include "game/hazards/PatrolSensors.hpp"

namespace leap {

class Animator;
class BoxCollider2D;

class BlueBirdEnemy : public AbstractEnemy {
  LEAP_COMPONENT(BlueBirdEnemy)
 public:
  float maxHealth = 100;
  float damage = 20;
  float pauseTime = 0.8f;
  float maxX = 4;
  float minX = 4;
  float speed = 2;
  AudioClipRef enemyDeadSound;
  bool _moveRight = true;
  float startPos = 0, endPos = 0;
  float currentHealth = 0;
  Ref<Animator> animator;
  Ref<BoxCollider2D> bx2D;
  bool isDoingAPause = false;

  void Start() override;
  void FixedUpdate() override;

  void TakeDamage(float damage) override;
  void HandleDeath() override;
  void Die();
  void DoMovement(float dt);
  float GetDamage() const { return damage; }

 private:
  Routine DoPause();
};

LEAP_KIND_SENSORS(BlueBirdEnemy, blueBird, true)

}  // namespace leap
