#pragma once
// Platforms a level designer places: a shuttle on one axis, a slab orbiting a centre, a plank the hero jumps up
// through, and three kinds that drop when the hero lands on them (removed, put back, or flown back up). Moving
// ones carry the hero by taking it as a child while they touch. None of them hurts.
#include <nlohmann/json.hpp>

#include "engine/audio/AudioSource.hpp"
#include "engine/content/SceneFile.hpp"
#include "engine/core/Component.hpp"
#include "engine/core/Math.hpp"
#include "engine/core/Ref.hpp"
#include "engine/core/Registry.hpp"

namespace leap {

class BoxCollider2D;
class Collider2D;
class GameObject;
class Rigidbody2D;
class World;

enum class MovingPlatformMovementDirection { Horizontal = 0, Vertical = 1 };

// Shuttles between start − minPos and start + maxPos on its axis, starting toward the upper bound.
class MovingPlatform : public Component {
  LEAP_COMPONENT(MovingPlatform)
 public:
  float minPos = 3.5f;
  float maxPos = 3.5f;
  MovingPlatformMovementDirection movingPlatformMovementDirection = MovingPlatformMovementDirection::Horizontal;
  float moveSpeed = 3;
  bool maxPosReached = false;
  float startPos = 0;
  float endPos = 0;

  void Start() override;
  // Past the upper bound: turn back; below the lower: forward; else keep going. One step of moveSpeed × step time.
  void FixedUpdate() override;
  // Any solid contact with the hero takes it along; the controller is not told.
  void OnCollisionEnter2D(const Collision2D& collision) override;
  void OnCollisionExit2D(const Collision2D& collision) override;
};

// Circles rotationCenter anticlockwise from its right, every frame; a rider counts as grounded.
class PlatformCircularMovement : public Component {
  LEAP_COMPONENT(PlatformCircularMovement)
 public:
  Ref<GameObject> rotationCenter;  // may move; unset: the platform's own place at its first frame
  float rotationRadius = 2;
  float angularSpeed = 3;  // radians a second
  float positionX = 0;
  float positionY = 0;
  float angle = 0;

  void Start() override;
  void Update() override;
  void OnCollisionEnter2D(const Collision2D& collision) override;
  void OnCollisionExit2D(const Collision2D& collision) override;

 private:
  Vec2 fixedCentre_;
};

// Its trigger covers where the hero passes the plank: while a hero collider is inside, the plank's box ignores
// the hero's box and circle.
class OneWayPlatform : public Component {
  LEAP_COMPONENT(OneWayPlatform)
 public:
  Ref<BoxCollider2D> boxCollider2DToIgnore;

  void OnTriggerEnter2D(Collider2D& other) override;
  void OnTriggerExit2D(Collider2D& other) override;

 private:
  void ignore(Collider2D& other, bool on);
};

// Drops dropTime after each landing and is removed (the whole platform, body and all) destroyTime after it.
class FallingPlatform : public Component {
  LEAP_COMPONENT(FallingPlatform)
 public:
  Ref<Rigidbody2D> parentRigidbody2D;  // on the parent; kinematic until it drops
  float destroyTime = 2;
  float dropTime = 0.5f;
  AudioClipRef fallingPlatformSound;

  void Start() override;
  void OnCollisionEnter2D(const Collision2D& collision) override;
  void DropPlatform();
  bool dropped() const;
};

// Drops dropPlatformTime after each landing and stands again at its start respawnTime after it.
class RespawnFallingPlatform : public Component {
  LEAP_COMPONENT(RespawnFallingPlatform)
 public:
  Ref<Rigidbody2D> parentRigidbody2D;
  Ref<GameObject> parent;
  float dropPlatformTime = 0.5f;
  float respawnTime = 3.5f;
  Prefab spawnAndDisappearEffectPrefab;
  Vec2 initialPosition;

  void Start() override;
  void OnCollisionEnter2D(const Collision2D& collision) override;
  void DropPlatform();
  void RespawnPlatform();
};

// Drops dropPlatformTime after each landing, and platformBackTime later flies back to its start at 20 u/s.
class MovingUpFallingPlatform : public Component {
  LEAP_COMPONENT(MovingUpFallingPlatform)
 public:
  Ref<Rigidbody2D> parentRigidbody2D;
  Ref<GameObject> parent;
  float platformBackTime = 2.5f;
  float dropPlatformTime = 0.5f;
  Vec2 initialPosition;
  bool platformMovingBack = false;
  static constexpr float kBackSpeed = 20;

  void Start() override;
  void Update() override;
  void OnCollisionEnter2D(const Collision2D& collision) override;
  void DropPlatform();
  void GetPlatformBack();
};

// The run report's level.platforms: one entry per platform, {"kind", "name", "position": {x, y}, "state"}.
nlohmann::json platformsReport(const World& world);

}  // namespace leap
