#pragma once
// The duck moves only by hops: standing on the ground it starts its jump animation, whose event (through
// JumpCaller on the animated child) throws it toward its current direction. It turns at its range bounds after
// a pause. Its sensors are the standard three.
#include "engine/audio/AudioSource.hpp"
#include "game/hazards/AbstractEnemy.hpp"
#include "game/hazards/PatrolSensors.hpp"

namespace leap {

class Animator;
class BoxCollider2D;
class Collider2D;
class Rigidbody2D;

class DuckEnemy : public AbstractEnemy {
  LEAP_COMPONENT(DuckEnemy)
 public:
  float damage = 20;
  float maxHealth = 100;
  float jumpForceHight = 2;     // upward impulse of a hop
  float jumpForceMovement = 2;  // sideways impulse of a hop
  AudioClipRef enemyDeadSound;
  float pauseTime = 0.8f;
  float maxX = 4;
  float minX = 4;
  Ref<GameObject> groundCheck;  // the point under the duck where the ground is tested
  float groundCheckRadius = 0.05f;
  LayerMask whatIsGround;
  Ref<Animator> animator;                  // on the animated child
  Ref<SpriteRenderer> duckSpriteRenderer;  // on the animated child
  bool _moveRight = false;
  float currentHealth = 0;
  Ref<BoxCollider2D> bx2D;
  bool isDoingAPause = false;
  Ref<Rigidbody2D> rb2D;
  float startPos = 0, endPos = 0;
  bool isGrounded = false;
  bool groundCheckAllowed = true;

  // The freeze tints the animated child's renderer (unset: the first renderer below the duck).
  void SelectSpriteRenderer() override;
  // First frame: health, head collider, body, the range around x.
  void Start() override;
  // Frozen, dead or pausing: nothing; else the bound check, the ground test and, grounded, "Jump".
  void FixedUpdate() override;

  void TakeDamage(float damage) override;
  // The death sequence without dust; the death animation reaches Die through JumpCaller.
  void HandleDeath() override;
  void Die();
  // Past a bound: pause and turn back.
  void CheckPosition();
  // The hop, called by the jump animation: from rest, (±jumpForceMovement, jumpForceHight) toward the duck's
  // direction. A hop under way completes, frozen, pausing or dead.
  void Jump();
  float GetDamage() const { return damage; }
  // Hops so far (the run report and tests).
  int hops() const { return hops_; }

 private:
  Routine DoPause();
  bool groundBelow();
  std::vector<Collider2D*> groundHits_;
  int hops_ = 0;
};

LEAP_KIND_SENSORS(DuckEnemy, duckEnemy, false)

// Relays the duck's animation events from its animated child to the duck.
class JumpCaller : public Component {
  LEAP_COMPONENT(JumpCaller)
 public:
  Ref<DuckEnemy> duckEnemy;  // unset: the duck up the tree

  void Awake() override;
  void Jump();
  void Die();
};

}  // namespace leap
