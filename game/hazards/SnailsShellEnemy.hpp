#pragma once
// The snail's shell. A dead snail shows its empty shell (`SnailsShellEnemyEmpty`), which a moment later swaps
// itself for the live shell: an enemy that lies still until the hero kicks it from the side or jumps on it, then
// slides, turns at every obstacle, hurts the hero with its leading side, and dies from a stomp while it slides
// or from any arrow.
#include <vector>

#include "engine/audio/AudioSource.hpp"
#include "game/hazards/AbstractEnemy.hpp"
#include "game/hazards/PatrolSensors.hpp"

namespace leap {

class Animator;
class BoxCollider2D;
class EnemyDustHandler;

class SnailsShellEnemyEmpty : public Component {
  LEAP_COMPONENT(SnailsShellEnemyEmpty)
 public:
  Ref<GameObject> snailsShellEnemy;                    // the live shell, inactive until the swap
  Ref<SpriteRenderer> spriteRendererOfSnailsShellEnemy;       // unset: the one on the live shell's object
  Ref<SpriteRenderer> spriteRendererOfSnailsShellEnemyEmpty;  // unset: the empty shell's own

  // First enabled frame (the dead snail activates it): starts SpawnSnailsShellEnemy.
  void Start() override;

  // How long the empty shell shows before the live one takes its place.
  static constexpr float kSwapDelay = 0.15f;

 private:
  // After kSwapDelay: the live shell active here, facing as the empty one does; the empty one removed. Without a
  // live shell it says so and stays as it is.
  Routine SpawnSnailsShellEnemy();
};

class SnailsShellEnemy : public AbstractEnemy {
  LEAP_COMPONENT(SnailsShellEnemy)
 public:
  float damage = 20;
  float speed = 6;  // it slides 2 × speed units a second
  AudioClipRef enemyDeadSound;
  Ref<BoxCollider2D> leftBoxCollider2D, rightBoxCollider2D;  // the side sensors'; unset: the "Left"/"Right" child's
  Ref<BoxCollider2D> bottomBoxCollider2D;                     // unset: the "Bottom" child's
  // The stomp and arrow targets on the shell's own object, off for its first seconds; unset: its first and
  // second box.
  Ref<BoxCollider2D> topBoxCollider2D, centerBoxCollider2D;
  float timeWhereSnailsShellIsHitable = 1;
  bool _moveRight = true;
  float currentHealth = 0;  // no health of its own: any arrow kills
  Ref<Animator> animator;
  bool isMoving = false;
  Ref<EnemyDustHandler> enemyDustHandler;
  Ref<SpriteRenderer> snailsShellSpriteRenderer;
  bool changedCurrentMovementDirection = false;  // set for kTurnRest after each turn: colliders do not turn it

  // The common creation step, then the own animator, dust handler and sprite renderer and any unset collider.
  void Awake() override;
  // Starts EnableBoxColliders2D.
  void Start() override;
  void FixedUpdate() override;

  // Sliding the given way: the leading side's sensor alone on, dust on.
  void StartMoving(bool moveRight);
  void EnableRightBoxCollider2D();
  void EnableLeftBoxCollider2D();
  // "Wall_Hit", the other way with its leading sensor, and no further turn by a collider for kTurnRest.
  void CollisionEnteredChangeCurrentMovementDirection();
  bool IsMoving() const { return isMoving; }
  bool ChangedCurrentMovementDirection() const { return changedCurrentMovementDirection; }

  // Idle: slides left, the hero neither bounced nor hurt. Sliding: bounce, then the death sequence.
  void HitFromTop(CharacterController2D& characterController2D) override;
  void TakeDamage(float damage) override;
  // Counted, shaken, unregistered, the death sound, "Top_Hit", its own colliders off (the side sensors stay,
  // inert), dust off; Die removes it later.
  void HandleDeath() override;
  void Die();
  // One slide step of `dt` seconds: nothing frozen, dead or idle.
  void DoMovement(float dt);
  float GetDamage() const { return damage; }

  static constexpr float kTurnRest = 0.5f;

 private:
  Routine EnableBoxColliders2D();
  Routine ChangeCurrentMovementDirection();
};

// The shell's side sensors: a hero's touch kicks an idle shell, an armed side of a sliding shell hurts and pushes
// the hero; whatever enters turns the shell, except pickups and what is on "Ignore".
class SnailsShellEnemySide : public Component {
 public:
  Ref<SnailsShellEnemy> snailsShellEnemy;  // unset: the shell up the tree
  bool isAllowingToAttackPlayer = true;     // off for kArmDelay after this side kicked the shell

  void Awake() override;
  void OnTriggerEnter2D(Collider2D& other) override;
  void OnTriggerStay2D(Collider2D& other) override;

  static constexpr float kArmDelay = 0.5f;

 protected:
  virtual bool right() const = 0;

 private:
  Routine DamagePlayerInHalfASecond();
};

class SnailsShellEnemyLeft : public SnailsShellEnemySide {
  LEAP_COMPONENT(SnailsShellEnemyLeft)

 protected:
  bool right() const override { return false; }
};

class SnailsShellEnemyRight : public SnailsShellEnemySide {
  LEAP_COMPONENT(SnailsShellEnemyRight)

 protected:
  bool right() const override { return true; }
};

LEAP_KIND_SENSOR(SnailsShellEnemyBottom, SnailsShellEnemy, snailsShellEnemy, Bottom, false)

}  // namespace leap
