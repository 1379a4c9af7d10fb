#pragma once
// The mushroom: walks its range every frame with dust under it, pauses at each end, dies from one stomp or from
// 100 damage of arrows. Its three sensors (below, left, right) hurt the hero's body for `damage`.
#include "engine/audio/AudioSource.hpp"
#include "game/hazards/AbstractEnemy.hpp"
#include "game/hazards/EnemyPatrol.hpp"
#include "game/hazards/PatrolSensors.hpp"

namespace leap {

class Animator;
class BoxCollider2D;
class EnemyDustHandler;

class MushroomEnemy : public AbstractEnemy {
  LEAP_COMPONENT(MushroomEnemy)
 public:
  float maxHealth = 100;
  float damage = 20;
  float pauseTime = 0.8f;
  float maxX = 4;
  float minX = 4;
  float speed = 2;  // it covers 2 × speed units a second
  AudioClipRef enemyDeadSound;
  bool _moveRight = true;
  float startPos = 0, endPos = 0;
  float currentHealth = 0;
  Ref<Animator> animator;
  Ref<BoxCollider2D> bx2D;
  Ref<EnemyDustHandler> enemyDustHandler;
  bool isDoingAPause = false;

  // First frame: full health, the own animator, head collider and dust handler, the range around x.
  void Start() override;
  // Frozen: "Speed" 0; dead or pausing: nothing; else "Speed" 1 and one patrol step of the frame's time.
  void Update() override;

  void TakeDamage(float damage) override;
  // The death sequence: counted, shaken, unregistered, the death sound, "Death", inert; Die removes it later.
  void HandleDeath() override;
  // Removes the mushroom; the death animation's last frame calls it.
  void Die();
  // One patrol step of `dt` seconds (frame time).
  void DoMovement(float dt);
  float GetDamage() const { return damage; }

 private:
  Routine DoPause();
};

LEAP_KIND_SENSORS(MushroomEnemy, mushroomEnemy, false)

}  // namespace leap
