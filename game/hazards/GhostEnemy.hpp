#pragma once
// The ghost: floats its range every physics step without pausing, and fades out and in while it patrols. Only
// its picture goes: an invisible ghost still moves, hurts and can be stomped and shot.
#include "engine/audio/AudioSource.hpp"
#include "game/hazards/AbstractEnemy.hpp"
#include "game/hazards/EnemyPatrol.hpp"
#include "game/hazards/PatrolSensors.hpp"

namespace leap {

class Animator;
class BoxCollider2D;

class GhostEnemy : public AbstractEnemy {
  LEAP_COMPONENT(GhostEnemy)
 public:
  float maxHealth = 100;
  float damage = 20;
  float maxX = 4;
  float minX = 4;
  float speed = 2;
  AudioClipRef enemyDeadSound;
  float appearTime = 2;     // seconds visible
  float desappearTime = 2;  // seconds for the fading out
  bool _moveRight = true;
  float startPos = 0, endPos = 0;
  float currentHealth = 0;
  Ref<Animator> animator;
  Ref<BoxCollider2D> bx2D;

  // First frame: as the other kinds, then the fade loop starts.
  void Start() override;
  void FixedUpdate() override;

  void TakeDamage(float damage) override;
  void HandleDeath() override;
  void Die();
  void DoMovement(float dt);
  float GetDamage() const { return damage; }
  // Animation events: the appear animation begins (picture on), the disappear animation has faded out (off).
  void Appearing();
  void Desappeared();

 private:
  Routine HandleTurnInvisible();
};

LEAP_KIND_SENSORS(GhostEnemy, ghostEnemy, false)

}  // namespace leap
