#pragma once
// The rock: walks its range in the physics step and has no health. Any stomp or arrow breaks it: a rock with
// pieces (smaller rocks waiting inactive in the level) lets them out at its x with its range and is done, a rock
// without pieces dies at once. Its sensors are the standard three.
#include <vector>

#include "engine/audio/AudioSource.hpp"
#include "game/hazards/AbstractEnemy.hpp"
#include "game/hazards/EnemyPatrol.hpp"
#include "game/hazards/PatrolSensors.hpp"

namespace leap {

class Animator;
class BoxCollider2D;
class EnemyDustHandler;

class RockEnemy : public AbstractEnemy {
  LEAP_COMPONENT(RockEnemy)
 public:
  float damage = 20;
  float pauseTime = 0.8f;
  float maxX = 4;
  float minX = 4;
  float speed = 2;
  AudioClipRef enemyDeadSound;
  std::vector<Ref<RockEnemy>> childs;  // the pieces, inactive until this rock breaks; may be empty
  bool moveRight = false;
  float startPos = 0, endPos = 0;
  Ref<Animator> animator;
  Ref<BoxCollider2D> bx2D;
  bool isDoingAPause = false;
  Ref<EnemyDustHandler> enemyDustHandler;

  // First frame: the own animator, head collider and dust handler; the range unless a parent gave one.
  void Start() override;
  // Frozen, dead or pausing: nothing; else "Speed" 1 and one patrol step.
  void FixedUpdate() override;

  void HitFromTop(CharacterController2D& characterController2D) override;
  void TakeDamage(float damage) override;
  // The death sequence: counted, shaken, unregistered, the sound, inert, "Hit" (whose clip ends in Die).
  void HandleDeath() override;
  void Die();
  void DoMovement(float dt);
  // Lets the pieces out, or with none dies and is removed at once.
  void SpawnChildsIfExists();
  // Fixes the range around x unless it was given (by a parent, or UpdateStartAndEndPosition).
  void UpdateStartAndEndPositionWhenNotUpdatedYet();
  void UpdateStartAndEndPosition(float newStartPos, float newEndPos);
  float GetDamage() const { return damage; }
  // Released its pieces: out of play without a death, removed when its "Hit" clip ends.
  bool broken() const { return broken_; }

 private:
  Routine DoPause();
  bool rangeGiven_ = false;
  bool broken_ = false;
};

LEAP_KIND_SENSORS(RockEnemy, rockEnemy, false)

}  // namespace leap
