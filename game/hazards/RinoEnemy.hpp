#pragma once
// The rino looks right and then left along a ray; seeing the hero it charges it, faster every half second, until
// its leading side sensor meets a wall: then it is thrown back, shakes the camera and looks again at once. Its
// bottom sensor is standard; its side sensors hurt the hero and report walls.
#include "engine/audio/AudioSource.hpp"
#include "game/hazards/AbstractEnemy.hpp"
#include "game/hazards/PatrolSensors.hpp"

namespace leap {

class Animator;
class BoxCollider2D;
class EnemyDustHandler;
class Rigidbody2D;

class RinoEnemy : public AbstractEnemy {
  LEAP_COMPONENT(RinoEnemy)
 public:
  float damage = 20;
  float maxHealth = 100;
  float speed = 2;  // the charge's speed factor, growing while it runs
  AudioClipRef enemyDeadSound;
  float checkDistance = 16;
  LayerMask layerMask;  // what the look can see: the hero's layer
  float pauseTime = 2;
  float moreSpeedRate = 0.5f;          // seconds between speed-ups
  float moreSpeedMultiplicator = 1.8f;
  bool _moveRight = false;
  float currentHealth = 0;
  Ref<Animator> animator;
  Ref<BoxCollider2D> bx2D;
  Ref<EnemyDustHandler> enemyDustHandler;  // disabled until the charge
  bool playerDetected = false;
  Ref<Rigidbody2D> rb2D;
  double nextMoreSpeedTime = 0;  // game time of the next speed-up
  float defaultSpeed = 0;        // speed on the first frame

  // A charge speeds up this many times at most: 2 × 2 × 1.8³ ≈ 23.3 units a second, under half a tile a
  // physics step, so a one-tile wall still stops it.
  static constexpr int kMaxSpeedUps = 3;

  void Start() override;
  // Frozen: nothing; charging (alive): "Speed" 1 and a step of the charge; not charging: a look both ways.
  void FixedUpdate() override;

  void TakeDamage(float damage) override;
  void HandleDeath() override;
  void Die();
  void DoMovement();
  void CheckIfPlayerIsInRange();
  // The leading side met an obstacle (left: the left sensor): the sound, a push away from it, the pause.
  void HitWall(bool left);
  bool IsMovingRight() const { return _moveRight; }
  float GetDamage() const { return damage; }

  // The run report and tests: looks that found the hero, walls hit, speed-ups in this charge.
  int detections() const { return detections_; }
  int wallHits() const { return wallHits_; }
  int speedUps() const { return speedUps_; }

 private:
  // Speed back to its first value, "HitWall", a new look from the next step, the camera shaken and the dust off
  // for pauseTime.
  Routine DoPause();
  int detections_ = 0;
  int wallHits_ = 0;
  int speedUps_ = 0;
};

LEAP_KIND_SENSOR(RinoEnemyBottom, RinoEnemy, rinoEnemy, Bottom, false)

// A side sensor: the living rino's touch on the hero as a standard sensor; anything else that is no pickup
// ("Item") and not on "Ignore" is a wall when the rino runs toward this side.
class RinoSideSensor : public EnemySensor {
 public:
  Ref<RinoEnemy> rinoEnemy;  // unset: the rino up the tree
  void Awake() override;
  void OnTriggerEnter2D(Collider2D& other) override;

 protected:
  AbstractEnemy* sensedEnemy() const override;
  float damageToHero() const override { return rinoEnemy ? rinoEnemy->damage : 0; }
  virtual bool rightSide() const = 0;
};

class RinoEnemyLeft : public RinoSideSensor {
  LEAP_COMPONENT(RinoEnemyLeft)
 protected:
  Push push() const override { return Push::Left; }
  bool rightSide() const override { return false; }
};

class RinoEnemyRight : public RinoSideSensor {
  LEAP_COMPONENT(RinoEnemyRight)
 protected:
  Push push() const override { return Push::Right; }
  bool rightSide() const override { return true; }
};

}  // namespace leap
