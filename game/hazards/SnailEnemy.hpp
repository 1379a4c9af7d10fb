#pragma once
// The snail: walks its range every frame with dust under it, pauses at each end, and when it dies hands over to
// its empty shell, a separate object left where it died, facing the way it walked.
#include "engine/audio/AudioSource.hpp"
#include "engine/core/Math.hpp"
#include "game/hazards/AbstractEnemy.hpp"
#include "game/hazards/EnemyPatrol.hpp"
#include "game/hazards/PatrolSensors.hpp"

namespace leap {

class Animator;
class BoxCollider2D;
class EnemyDustHandler;

class SnailEnemy : public AbstractEnemy {
  LEAP_COMPONENT(SnailEnemy)
 public:
  float maxHealth = 100;
  float damage = 20;
  float pauseTime = 0.8f;
  float maxX = 4;
  float minX = 4;
  float speed = 2;
  AudioClipRef enemyDeadSound;
  Ref<GameObject> snailsShellEnemyEmptyObject;  // inactive until the snail dies
  Ref<SpriteRenderer> SpriteRendererFromSnailsShellEnemyEmpty;  // unset: the one on the shell object
  bool _moveRight = true;
  float startPos = 0, endPos = 0;
  float currentHealth = 0;
  Ref<Animator> animator;
  Ref<BoxCollider2D> bx2D;
  bool isDoingAPause = false;
  Ref<EnemyDustHandler> enemyDustHandler;
  Vec2 lastPositionBeforeDeath;

  void Start() override;
  // Frozen, dead or pausing: nothing ("Speed" stays as it was); else "Speed" 1 and one patrol step.
  void Update() override;

  void Kill() override;
  void HitFromTop(CharacterController2D& characterController2D) override;
  void TakeDamage(float damage) override;
  void HandleDeath() override;
  // Removes the snail and leaves its shell; the death animation's last frame calls it.
  void Die();
  void SpawnSnailsShell();
  void DoMovement(float dt);
  float GetDamage() const { return damage; }

 private:
  Routine DoPause();
  void notePosition();
};

LEAP_KIND_SENSORS(SnailEnemy, snailEnemy, false)

}  // namespace leap
