#pragma once
// The hero's movement: reads the four action buttons every frame, and every physics step moves the body, finds
// ground, walls and ceilings and performs the ground jump, the air jump, the wall hop and the wall jump. The one
// place the hero's run speed and wall-slide speed are decided (base value times every registered modifier).
#include <cstdint>
#include <string>

#include "engine/audio/AudioSource.hpp"
#include "engine/core/Component.hpp"
#include "engine/core/Event.hpp"
#include "engine/core/Math.hpp"
#include "engine/core/Ref.hpp"
#include "engine/core/Registry.hpp"
#include "game/core/SoundModifier.hpp"
#include "game/play/SpeedModifier.hpp"

namespace leap {

class Animator;
class Collider2D;
class GameObject;
class Player;
class PlayerDustHandler;
class Rigidbody2D;
class Transform;

// A set of physics layers, written in content as a list of layer names (or a plain number).
struct LayerMask {
  uint32_t value = 0;
};
template <> struct FieldCodec<LayerMask> {
  static void read(const json& j, LayerMask& v, FieldContext& c);
};

class CharacterController2D : public Component {
  LEAP_COMPONENT(CharacterController2D)
 public:
  using BoolEvent = Event<bool>;

  float RunSpeed = 40;
  float oldRunSpeed = 40;
  ModifierMap<SpeedModifier> speedModifiers;
  float horizontalMove = 0;
  bool jump = false;
  bool icy = false;  // written by special ground
  float icySlideValue = 2;
  float jumpForce = 18;  // also the size of every knock-back
  float m_CrouchSpeed = 0.36f;
  float m_MovementSmoothing = 0.05f;
  bool m_AirControl = false;
  LayerMask m_WhatIsGround;
  LayerMask m_WhatIsGroundForWallSlide;
  Ref<GameObject> m_GroundCheck;   // found as child "GroundCheck" when not set
  Ref<GameObject> m_CeilingCheck;  // child "CeilingCheck"
  Ref<Collider2D> m_CrouchDisableCollider;
  float k_GroundedRadius = 0.2f;
  bool m_Grounded = false;
  static constexpr float k_CeilingRadius = 0.2f;
  bool m_FacingRight = true;
  Vec3 m_Velocity;
  Event<> OnLandEvent;
  BoolEvent OnCrouchEvent;
  bool m_wasCrouching = false;
  bool doubleJumpEnabled = true;
  int32_t doubleJumps = 0;
  int32_t DoubleJumpValue = 1;
  bool isTouchingWall = false;
  Ref<GameObject> wallCheckPosition;  // child "WallCheck"
  float wallCheckDistance = 0.4f;
  bool isWallSliding = false;
  float wallSlideSpeed = 2;
  float oldWallSlideSpeed = 2;
  ModifierMap<SpeedModifier> wallSlideModifiers;
  Vec2 wallHopDirection{1, 0.5f};
  Vec2 wallJumpDirection{1, 2};
  float wallHopForce = 10;
  float wallJumpForce = 20;
  int32_t facingDirection = 1;
  AudioClipRef jumpSound;
  AudioClipRef walkSound;
  AudioClipRef oldWalkSound;
  ModifierMap<SoundModifier> walkSoundModifiers;
  bool firstMovement = false;
  bool pressingJumpButton = false;
  float limitAddForceValue = 18;
  bool isChildOfOtherObject = false;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  void FixedUpdate() override;

  // Registers a run-speed share under its id and recomputes RunSpeed.
  void AddSpeedModifier(SpeedModifier m);
  // Removes the share with this id (an unknown id changes nothing) and recomputes RunSpeed.
  void RemoveSpeedModifier(const std::string& uuid);
  // The same for the wall-slide fall-speed cap.
  void AddWallSlideSpeedModifier(SpeedModifier m);
  void RemoveWallSlideSpeedModifier(const std::string& uuid);
  // The same for the footstep clip (the last registered one plays).
  void AddWalkSoundModifier(SoundModifier m);
  void RemoveSoundModifier(const std::string& uuid);

  // Pushes the hero by jumpForce up, down, left or right after stopping its vertical motion; gives the air jump
  // back. Not limited in speed.
  void ApplyKnockbackToTop();
  void ApplyKnockbackToBottom();
  void ApplyKnockbackToLeft();
  void ApplyKnockbackToRight();
  // Pushes the hero up multiplicator times as hard (trampolines).
  void ApplyHigherKnockbackToTop(float multiplicator);

  // A carrying platform took (or released) the hero: riding counts as standing on ground.
  void SetIsChildOfOtherObject() { isChildOfOtherObject = true; }
  void SetIsNoLongerChildOfOtherObject() { isChildOfOtherObject = false; }

  bool IsFacingRight() const { return m_FacingRight; }
  bool IsOnGround() const { return m_Grounded; }
  const AudioClipRef& GetWalkSound() const { return walkSound; }
  // Airborne with no pending jump and the air jumps back.
  void ResetJumpState();

  // Steps, public for tests and the dust handler.
  void CheckIfWallSliding();
  void Move(float move, bool crouch, bool jumpRequested);
  void Flip();
  void UpdateRunSpeed();
  void UpdateWallSlideSpeed();
  void UpdateWalkSound();
  Rigidbody2D* body() const { return m_Rigidbody2D; }
  // How many jumps played the jump sound so far (tests, the run report).
  int jumpSoundsPlayed() const { return jumpSounds_; }

 private:
  void SetSelectedPlayersValues();
  void OnLanding();
  void CheckGround();
  void Knockback(Vec2 impulse);
  void PlayJumpSound();
  void SpawnDust();
  void ShowPressed(bool left, bool right);
  Transform* probe(const Ref<GameObject>& ref, const char* childName) const;

  Rigidbody2D* m_Rigidbody2D = nullptr;
  Animator* animator = nullptr;
  PlayerDustHandler* playerDustHandler = nullptr;
  Player* player = nullptr;  // holds the heroes' upgrade tables
  bool firstEnableDone_ = false;
  bool onTileIce_ = false;
  int jumpSounds_ = 0;
  std::vector<Collider2D*> groundHits_;  // the ground check's finds, kept so a step allocates nothing
};

// What a stompable enemy offers the hero's feet; the enemy base implements it.
class HitFromTopReceiver {
 public:
  virtual ~HitFromTopReceiver() = default;
  // A dead enemy is not stomped again.
  virtual bool isDead() const = 0;
  // The hero landed on its head; the enemy may bounce the hero through the controller's knock-backs.
  virtual void HitFromTop(CharacterController2D& hero) = 0;
};

// The trigger at the hero's feet: entering an enemy tagged "FromTopHitableEnemy" from above stomps it.
class HurtEnemyOnHeadContact : public Component {
  LEAP_COMPONENT(HurtEnemyOnHeadContact)
 public:
  Ref<CharacterController2D> characterController2D;  // found up the tree when not set
  void Awake() override;
  void OnTriggerEnter2D(Collider2D& other) override;
};

}  // namespace leap
