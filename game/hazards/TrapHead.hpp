#pragma once
// Trap heads: heavy blocks that slide back and forth (or clockwise round a rectangle), stop a moment at every
// obstacle and turn. The rock head hurts only through its hit box, the spiked head through its four side sensors
// and four spike boxes. Neither is an enemy: nothing registers, stomps, shoots or freezes them.
#include <vector>

#include "engine/core/Component.hpp"
#include "engine/core/Ref.hpp"
#include "engine/core/Registry.hpp"
#include "engine/core/Routine.hpp"

namespace leap {

class Animator;
class BoxCollider2D;
class CharacterController2D;
class Collider2D;

enum class RockHeadMovement { LeftRight = 0, TopBottom = 1, LeftRightTopBottom = 2 };
enum class RockHeadCurrentMovement { Right = 0, Left = 1, Top = 2, Bottom = 3 };

const char* rockHeadCurrentMovementName(RockHeadCurrentMovement m);

// The state machine both head kinds share; a kind says when it ticks and what it deals.
class TrapHead : public Component {
 public:
  float speed = 12;
  RockHeadMovement rockHeadMovement = RockHeadMovement::LeftRight;
  float waitTime = 0.5f;
  float blinkRate = 1.6f;
  // One trigger per face; exactly one is enabled at a time, the one on the face it moves toward.
  Ref<BoxCollider2D> bC2DTop, bC2DBottom, bC2DRight, bC2DLeft;
  Ref<Animator> animator;
  RockHeadCurrentMovement currentMovement = RockHeadCurrentMovement::Right;
  bool isWaiting = false;
  bool isChanging = false;
  float nextBlinkTime = 0;

  void Awake() override;
  // First frame: right (or, in TopBottom, bottom) and that face's collider alone.
  void Start() override;

  void EnableRightBoxCollider2D();
  void EnableLeftBoxCollider2D();
  void EnableTopBoxCollider2D();
  void EnableBottomBoxCollider2D();
  void HandleLeftRightMovement(float dt);
  void HandleTopBottomMovement(float dt);
  void HandleLeftRightTopBottomMovement(float dt);
  // An obstacle met a face: ignored while a turn is under way, else the turn starts.
  void CollisionEnteredChangeCurrentMovement();
  void ChangeCurrentMovementForLeftRight();
  void ChangeCurrentMovementForTopBottom();
  void ChangeCurrentMovementForLeftRightTopBottom();
  void HitRight();
  void HitLeft();
  void HitTop();
  void HitBottom();
  void Blink();
  virtual float GetDamageAmount() const = 0;

  // One tick of `dt` seconds: nothing while waiting; else the move of the mode and the blink when it is due.
  void Tick(float dt);

 private:
  Routine ChangeCurrentMovement();
  void enableOnly(BoxCollider2D* keep);
  void move(float dx, float dy, float dt);
};

class RockHead : public TrapHead {
  LEAP_COMPONENT(RockHead)
 public:
  float damageAmount = 35;
  // A frame longer than this moves the head only this far in time, so a hitch cannot carry it through a wall.
  static constexpr float kLongestStep = 0.05f;
  // Every frame.
  void Update() override;
  float GetDamageAmount() const override { return damageAmount; }
};

class SpikeHead : public TrapHead {
  LEAP_COMPONENT(SpikeHead)
 public:
  float damage = 50;
  // Every physics step.
  void FixedUpdate() override;
  float GetDamageAmount() const override { return damage; }
};

// A trigger that sees the hero's colliders as one: the hero's entry counts only when no other collider of its
// object is inside already. Every other collider counts each time.
class HeadTrigger : public Component {
 public:
  void OnTriggerEnter2D(Collider2D& other) override;
  void OnTriggerExit2D(Collider2D& other) override;

 protected:
  // `first`: no other collider of the same object is inside.
  virtual void entered(Collider2D& other, bool first) = 0;
  // Hurts the hero's object: the push, then the damage (only with a Player; a controller alone is only pushed).
  static void hurt(Collider2D& hero, float damage, void (CharacterController2D::*push)());
  static bool onLayer(const Collider2D& c, const char* layer);

 private:
  std::vector<Ref<Collider2D>> inside_;
};

// A rock head's face: turns the head at anything but traps, ignored objects, the hero and items. Never hurts.
class RockHeadSide : public HeadTrigger {
 public:
  Ref<RockHead> rockHead;  // unset: the head up the tree
  void Awake() override;

 protected:
  void entered(Collider2D& other, bool first) override;
};

class RockHeadTop : public RockHeadSide { LEAP_COMPONENT(RockHeadTop) };
class RockHeadBottom : public RockHeadSide { LEAP_COMPONENT(RockHeadBottom) };
class RockHeadLeft : public RockHeadSide { LEAP_COMPONENT(RockHeadLeft) };
class RockHeadRight : public RockHeadSide { LEAP_COMPONENT(RockHeadRight) };

// The rock head's hit box: the hero (tag or layer "Player", with a controller) is pushed down, hurt for
// `damageAmount` and turns the head; anything else but traps and ignored objects turns it.
class RockHeadDamager : public HeadTrigger {
  LEAP_COMPONENT(RockHeadDamager)
 public:
  Ref<RockHead> rockHead;
  void Awake() override;

 protected:
  void entered(Collider2D& other, bool first) override;
};

// A spiked head's face: the hero (tag or layer "Player", with a controller) is pushed down and hurt; anything
// but the hero's layer, traps and ignored objects turns the head.
class SpikeHeadSide : public HeadTrigger {
 public:
  Ref<SpikeHead> spikeHead;
  void Awake() override;

 protected:
  void entered(Collider2D& other, bool first) override;
};

class SpikeHeadTop : public SpikeHeadSide { LEAP_COMPONENT(SpikeHeadTop) };
class SpikeHeadBottom : public SpikeHeadSide { LEAP_COMPONENT(SpikeHeadBottom) };
class SpikeHeadLeft : public SpikeHeadSide { LEAP_COMPONENT(SpikeHeadLeft) };
class SpikeHeadRight : public SpikeHeadSide { LEAP_COMPONENT(SpikeHeadRight) };

// A spiked head's spike box: a collider tagged "Player" with a controller is pushed to the box's side and hurt.
// Never turns the head.
class SpikeHeadSpike : public HeadTrigger {
 public:
  Ref<SpikeHead> spikeHead;
  void Awake() override;

 protected:
  void entered(Collider2D& other, bool first) override;
  virtual void (CharacterController2D::*side() const)() = 0;
};

class SpikeHeadTopSpike : public SpikeHeadSpike {
  LEAP_COMPONENT(SpikeHeadTopSpike)
 protected:
  void (CharacterController2D::*side() const)() override;
};
class SpikeHeadBottomSpike : public SpikeHeadSpike {
  LEAP_COMPONENT(SpikeHeadBottomSpike)
 protected:
  void (CharacterController2D::*side() const)() override;
};
class SpikeHeadLeftSpike : public SpikeHeadSpike {
  LEAP_COMPONENT(SpikeHeadLeftSpike)
 protected:
  void (CharacterController2D::*side() const)() override;
};
class SpikeHeadRightSpike : public SpikeHeadSpike {
  LEAP_COMPONENT(SpikeHeadRightSpike)
 protected:
  void (CharacterController2D::*side() const)() override;
};

}  // namespace leap
