/*
 * Steers the hero's body from button input and lets the trigger at its feet stomp enemies. Update
 * samples the buttons into horizontalMove and a latched jump flag; FixedUpdate then finds the
 * ground, hands both to Move and looks for a wall. The ground and wall flags found in a physics
 * step feed the next frame's wall-slide test, which in turn decides what kind of jump Move
 * performs. Run speed, slide speed and footstep clip are rebuilt from base values saved at the
 * first enable whenever a modifier comes or goes. Knock-backs come from outside and write the body
 * and the jump state directly.
 */
#include "game/play/CharacterController2D.hpp"

#include <limits>

#include "engine/core/GameObject.hpp"
#include "engine/core/Layers.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Services.hpp"
#include "engine/core/World.hpp"
#include "engine/input/Input.hpp"
#include "engine/input/TouchControls.hpp"
#include "engine/physics/Collider2D.hpp"
#include "engine/physics/Physics2D.hpp"
#include "engine/physics/Rigidbody2D.hpp"
#include "engine/physics/TileColliders.hpp"
#include "engine/render/Animator.hpp"
#include "game/core/PlayerPrefsHandler.hpp"
#include "game/core/SoundManager.hpp"
#include "game/meta/UpgradeLevels.hpp"
#include "game/play/Player.hpp"
#include "game/play/PlayerDustHandler.hpp"
#include "game/play/PlayerEvents.hpp"
#include "game/play/SmoothDamp.hpp"

namespace leap {

// A number is taken as the finished bit mask. A list sets one bit per layer index: layers 3 and 5
// give 8 + 32 = 40. A name listed twice changes nothing, and an empty list gives 0, which selects
// no layer.
void FieldCodec<LayerMask>::read(const json& j, LayerMask& v, FieldContext& c) {
  if (j.is_number_integer()) {
    v.value = j.get<uint32_t>();
    return;
  }
  if (!j.is_array()) c.fail("expected a list of layer names or a number");
  v.value = 0;
  for (const json& e : j) {
    if (!e.is_string()) c.fail("expected a layer name");
    const int layer = Layers::index(e.get<std::string>());
    if (layer < 0) c.fail("unknown layer '" + e.get<std::string>() + "'");
    v.value |= 1u << layer;
  }
}

// These strings are the keys content binds to, so renaming one breaks the prefabs that use it.
// Grounded, sliding and jump-count state is left out because it is worked out at run time.
LEAP_REGISTER(CharacterController2D) {
  r.field("RunSpeed", &CharacterController2D::RunSpeed);
  r.field("icy", &CharacterController2D::icy);
  r.field("icySlideValue", &CharacterController2D::icySlideValue);
  r.field("jumpForce", &CharacterController2D::jumpForce);
  r.field("m_CrouchSpeed", &CharacterController2D::m_CrouchSpeed);
  r.field("m_MovementSmoothing", &CharacterController2D::m_MovementSmoothing);
  r.field("m_AirControl", &CharacterController2D::m_AirControl);
  r.field("m_WhatIsGround", &CharacterController2D::m_WhatIsGround);
  r.field("m_WhatIsGroundForWallSlide", &CharacterController2D::m_WhatIsGroundForWallSlide);
  r.field("m_GroundCheck", &CharacterController2D::m_GroundCheck);
  r.field("m_CeilingCheck", &CharacterController2D::m_CeilingCheck);
  r.field("m_CrouchDisableCollider", &CharacterController2D::m_CrouchDisableCollider);
  r.field("k_GroundedRadius", &CharacterController2D::k_GroundedRadius);
  r.field("doubleJumpEnabled", &CharacterController2D::doubleJumpEnabled);
  r.field("DoubleJumpValue", &CharacterController2D::DoubleJumpValue);
  r.field("wallCheckPosition", &CharacterController2D::wallCheckPosition);
  r.field("wallCheckDistance", &CharacterController2D::wallCheckDistance);
  r.field("wallSlideSpeed", &CharacterController2D::wallSlideSpeed);
  r.field("wallHopDirection", &CharacterController2D::wallHopDirection);
  r.field("wallJumpDirection", &CharacterController2D::wallJumpDirection);
  r.field("wallHopForce", &CharacterController2D::wallHopForce);
  r.field("wallJumpForce", &CharacterController2D::wallJumpForce);
  r.field("jumpSound", &CharacterController2D::jumpSound);
  r.field("walkSound", &CharacterController2D::walkSound);
  r.field("limitAddForceValue", &CharacterController2D::limitAddForceValue);
  r.method("ApplyKnockbackToTop", &CharacterController2D::ApplyKnockbackToTop);
  r.method("ApplyKnockbackToBottom", &CharacterController2D::ApplyKnockbackToBottom);
  r.method("ApplyKnockbackToLeft", &CharacterController2D::ApplyKnockbackToLeft);
  r.method("ApplyKnockbackToRight", &CharacterController2D::ApplyKnockbackToRight);
  r.method("ResetJumpState", &CharacterController2D::ResetJumpState);
}

// Built on the first call, so code that subscribes during static initialisation still finds a live
// event. One event serves every hero in the process, so a subscription outlasts the level unless
// it is removed.
Event<>& PlayerEvents::onFirstMovement() {
  static Event<> e;
  return e;
}

// Every one of these may be missing, so each use checks for null. The Player must be looked up
// before the first OnEnable, which reads its upgrade tables.
void CharacterController2D::Awake() {
  m_Rigidbody2D = GetComponent<Rigidbody2D>();
  animator = GetComponentInChildren<Animator>(true);
  playerDustHandler = GetComponent<PlayerDustHandler>();
  player = GetComponent<Player>();
}

void CharacterController2D::OnEnable() {
  // The on-screen buttons are up while a hero can be steered; leaving the level takes them away.
  if (World::hasCurrent()) World::current().system<TouchControls>().request(this);
  // The set-up below may run once only: a second run would take an already modified speed as the
  // new base and register the hero's speed upgrade again.
  if (firstEnableDone_) return;
  firstEnableDone_ = true;
  // Unit length leaves the strength to the force fields alone. The default (1, 0.5) becomes about
  // (0.89, 0.45), so a hop force of 10 pushes 8.9 sideways and 4.5 up; (1, 2) becomes (0.45,
  // 0.89), so a jump force of 20 pushes 8.9 and 17.9.
  wallHopDirection = wallHopDirection.normalized();
  wallJumpDirection = wallJumpDirection.normalized();
  // The bases must be saved before the hero's upgrades are applied, because the update methods
  // start from them.
  oldRunSpeed = RunSpeed;
  oldWalkSound = walkSound;
  oldWallSlideSpeed = wallSlideSpeed;
  SetSelectedPlayersValues();
}

void CharacterController2D::OnDisable() {
  if (!World::hasCurrent()) return;
  if (TouchControls* touch = World::current().findSystem<TouchControls>()) touch->drop(this);
}

// The two upgrades are applied differently. Speed becomes a modifier on the base under a fresh id
// that is not kept, so it stays registered; jump replaces jumpForce outright and so also changes
// the strength of the knock-backs.
void CharacterController2D::SetSelectedPlayersValues() {
  // A damaged "selected_hero" plays the first hero here too, as health and looks do.
  const Hero hero = Player::selectedHero();
  // The hero's own tables, as its health reads them; a controller without a Player reads the content's.
  const HeroUpgradeData* data = nullptr;
  if (player) data = &player->upgradeData(hero);
  else if (const UpgradeTables* tables = UpgradeTables::game()) data = &tables->hero(hero);
  if (!data) return;  // logged by the tables
  PlayerPrefsHandler& store = PlayerPrefsHandler::Instance();
  // A saved level outside the table reads its nearest row (upgradeRow clamps); an empty list keeps the content's
  // speed and jump rather than a hero that cannot move.
  const UpgradeList& speeds = data->list(HeroAttribute::Speed);
  const UpgradeList& jumps = data->list(HeroAttribute::Jump);
  if (speeds.empty())
    logError("CharacterController2D: ", name(hero), " has no speed upgrades; the content's run speed stays");
  else
    AddSpeedModifier(SpeedModifier(
        makeUuid(), upgradeRow(speeds, savedUpgradeLevel(store, hero, HeroAttribute::Speed)).ValueWhenThisUpgradeLevelReached));
  if (jumps.empty())
    logError("CharacterController2D: ", name(hero), " has no jump upgrades; the content's jump stays");
  else
    jumpForce = upgradeRow(jumps, savedUpgradeLevel(store, hero, HeroAttribute::Jump)).ValueWhenThisUpgradeLevelReached;
}

// ---- modifiers ----

void CharacterController2D::AddSpeedModifier(SpeedModifier m) {
  speedModifiers.add(std::move(m));
  UpdateRunSpeed();
}
void CharacterController2D::RemoveSpeedModifier(const std::string& uuid) {
  speedModifiers.remove(uuid);
  UpdateRunSpeed();
}
void CharacterController2D::AddWallSlideSpeedModifier(SpeedModifier m) {
  wallSlideModifiers.add(std::move(m));
  UpdateWallSlideSpeed();
}
void CharacterController2D::RemoveWallSlideSpeedModifier(const std::string& uuid) {
  wallSlideModifiers.remove(uuid);
  UpdateWallSlideSpeed();
}
void CharacterController2D::AddWalkSoundModifier(SoundModifier m) {
  walkSoundModifiers.add(std::move(m));
  UpdateWalkSound();
}
void CharacterController2D::RemoveSoundModifier(const std::string& uuid) {
  walkSoundModifiers.remove(uuid);
  UpdateWalkSound();
}

// Starts from the saved base each time instead of undoing a single modifier, so a removal leaves
// no rounding residue. A value written straight into RunSpeed lasts only until the next modifier
// change.
void CharacterController2D::UpdateRunSpeed() {
  float v = oldRunSpeed;
  for (const SpeedModifier& m : speedModifiers.items()) v = m.apply(v);
  RunSpeed = v;
}
void CharacterController2D::UpdateWallSlideSpeed() {
  float v = oldWallSlideSpeed;
  for (const SpeedModifier& m : wallSlideModifiers.items()) v = m.apply(v);
  wallSlideSpeed = v;
}
// Clips replace each other rather than combine. Removing the last one brings back the one before
// it, and with none left the content's clip returns.
void CharacterController2D::UpdateWalkSound() {
  walkSound = walkSoundModifiers.empty() ? oldWalkSound : walkSoundModifiers.items().back().apply();
}

// ---- every frame ----

void CharacterController2D::CheckIfWallSliding() {
  isWallSliding = isTouchingWall && !m_Grounded && m_Rigidbody2D && m_Rigidbody2D->velocity().y < 0;
}

void CharacterController2D::ShowPressed(bool left, bool right) {
  if (!World::hasCurrent()) return;
  TouchControls& touch = World::current().system<TouchControls>();
  touch.showPressed(Action::Left, left);
  touch.showPressed(Action::Right, right);
}

void CharacterController2D::Update() {
  CheckIfWallSliding();
  if (animator) animator->SetBool("IsWallSliding", isWallSliding);
  // A keyboard or a controller hides the on-screen buttons; touching the screen brings them back (input layer).
  if (Input::activeDevice() != InputDevice::Touch && Input::touchControlsEnabled())
    Input::setTouchControlsEnabled(false);

  // Left is tested first, so it wins when both directions are held.
  if (Input::getButton(Action::Left)) {
    horizontalMove = -RunSpeed;
    ShowPressed(true, false);
  } else if (Input::getButton(Action::Right)) {
    horizontalMove = RunSpeed;
    ShowPressed(false, true);
  } else {
    horizontalMove = 0;
    ShowPressed(false, false);
  }
  if (horizontalMove != 0 && !firstMovement) {
    firstMovement = true;
    PlayerEvents::onFirstMovement().raise();
  }

  // Holding the button asks for one jump: pressingJumpButton blocks another request until the
  // button reads as released. The jump flag stays set until a physics step takes it, so a press in
  // a frame without a physics step is not lost.
  const bool jumpHeld = Input::getButton(Action::Jump);
  if (!jumpHeld) pressingJumpButton = false;
  if (jumpHeld && !pressingJumpButton) {
    jump = true;
    if (animator) animator->SetBool("IsJumping", true);
    Input::clearButton(Action::Jump);
    pressingJumpButton = true;
  }

  // Letting go of the direction stops the hero at once, on the ground and in the air.
  if (horizontalMove == 0 && m_Rigidbody2D) {
    // Only the sideways part is cleared; the vertical part is kept so that gravity and jumps carry
    // on.
    const Vec2 v = m_Rigidbody2D->velocity();
    m_Rigidbody2D->setVelocity({0, v.y});
  }
  if (animator) animator->SetFloat("Speed", std::fabs(horizontalMove));
}

// ---- every physics step ----

Transform* CharacterController2D::probe(const Ref<GameObject>& ref, const char* childName) const {
  if (GameObject* o = ref.get()) return &o->transform();
  if (Transform* t = transform().find(childName)) return t;
  return &transform();
}

void CharacterController2D::CheckGround() {
  // A carried hero skips the overlap test and counts as grounded without touching anything on the
  // ground layers. The landing is announced only on the step that changes the state.
  if (isChildOfOtherObject) {
    if (!m_Grounded) {
      OnLandEvent.raise();
      OnLanding();
    }
    m_Grounded = true;
    return;
  }
  // The old state is kept because landing means going from airborne to grounded; m_Grounded itself
  // is cleared and must be earned again in every step.
  const bool wasGrounded = m_Grounded;
  m_Grounded = false;
  bool onIce = false;
  const Vec2 at = probe(m_GroundCheck, "GroundCheck")->position().xy();
  const bool rising = m_Rigidbody2D && m_Rigidbody2D->velocity().y > 0.01f;
  Physics2D::OverlapCircleNonAlloc(at, k_GroundedRadius, groundHits_, m_WhatIsGround.value);
  for (Collider2D* c : groundHits_) {
    // The hero's own collider can lie inside the circle and on a ground layer; without this it
    // would stand on itself.
    if (&c->gameObject() == &gameObject()) continue;
    // A one-way plank the hero is passing up through is not ground yet.
    if (rising && c->oneWay) continue;
    m_Grounded = true;
    // One ice tile among the finds is enough, even when ordinary ground is touched as well.
    if (const TileGround* g = c->GetComponent<TileGround>(); g && g->kind == "ice") onIce = true;
    if (!wasGrounded) {
      OnLandEvent.raise();
      OnLanding();
    }
  }
  // Ice tiles of the level map make the hero slide. The flag is written only when the hero gets onto or off
  // them, so special ground that writes it directly is not overruled every step.
  if (onIce != onTileIce_) {
    onTileIce_ = onIce;
    icy = onIce;
  }
}

void CharacterController2D::OnLanding() {
  if (animator) animator->SetBool("IsJumping", false);
}

// The order matters. Ground comes first so that Move judges a jump by this step's footing, and the
// jump flag is cleared afterwards so that one request is tried once, whether or not it led to a
// jump. The wall is looked for last, so Move works with the previous step's result. The ray
// follows the hero's right axis, which turns with Flip, and so points where the hero faces.
void CharacterController2D::FixedUpdate() {
  CheckGround();
  Move(horizontalMove * Time::fixedDeltaTime(), false, jump);
  jump = false;
  const Transform* wall = probe(wallCheckPosition, "WallCheck");
  isTouchingWall = static_cast<bool>(Physics2D::Raycast(wall->position().xy(), transform().right(), wallCheckDistance,
                                                        m_WhatIsGroundForWallSlide.value));
}

void CharacterController2D::Move(float move, bool crouch, bool jumpRequested) {
  if (!m_Rigidbody2D) return;
  // Something overhead forces a crouch even when none was asked for, so the hero cannot stand up
  // into a low ceiling. FixedUpdate passes false, which makes this the only source of crouching
  // there.
  if (!crouch)
    crouch = Physics2D::OverlapCircle(probe(m_CeilingCheck, "CeilingCheck")->position().xy(), k_CeilingRadius,
                                      m_WhatIsGround.value) != nullptr;
  // Without air control an airborne hero keeps its sideways speed and its facing, and its crouch
  // state waits until it is grounded.
  if (m_Grounded || m_AirControl) {
    if (crouch) {
      // The event is sent only when the crouch begins or ends, while the speed cut and the
      // collider switch apply in every crouching step.
      if (!m_wasCrouching) {
        m_wasCrouching = true;
        OnCrouchEvent.raise(true);
      }
      move *= m_CrouchSpeed;
      if (Collider2D* c = m_CrouchDisableCollider.get()) c->setEnabled(false);
    } else {
      if (Collider2D* c = m_CrouchDisableCollider.get()) c->setEnabled(true);
      if (m_wasCrouching) {
        m_wasCrouching = false;
        OnCrouchEvent.raise(false);
      }
    }
    const Vec2 v = m_Rigidbody2D->velocity();
    // The incoming move is already scaled by the step time. At RunSpeed 40 and a step of 0.02 s it
    // is 0.8, which makes a target of 8 units per second, or 2.88 when crouching at 0.36.
    const Vec3 target{move * 10.0f, v.y, 0};
    // m_Velocity carries the smoothing state from step to step and must not be reset in between.
    // Only x of the result is used; y goes back unchanged so that falling is not damped.
    const Vec3 smoothed = smoothDamp(Vec3{v.x, v.y, 0}, target, m_Velocity, m_MovementSmoothing,
                                     std::numeric_limits<float>::infinity(), Time::fixedDeltaTime());
    m_Rigidbody2D->setVelocity({smoothed.x, v.y});
    if ((move > 0 && !m_FacingRight) || (move < 0 && m_FacingRight)) Flip();
  }

  if (jumpRequested) {
    // The branches are tried in order and at most one acts. A jump from the ground also refills
    // the air jumps.
    if (m_Grounded && !isWallSliding) {
      m_Grounded = false;
      doubleJumps = DoubleJumpValue;
      m_Rigidbody2D->AddForce({0, jumpForce}, ForceMode2D::Impulse);
      PlayJumpSound();
    } else if (doubleJumpEnabled && doubleJumps > 0 && !isWallSliding) {
      m_Grounded = false;
      --doubleJumps;
      // Clearing the fall first makes the air jump equally strong at any moment. For a body of
      // mass 1 falling at 12, an impulse of 18 gives 18 upwards instead of 6.
      m_Rigidbody2D->setVelocity({m_Rigidbody2D->velocity().x, 0});
      m_Rigidbody2D->AddForce({0, jumpForce}, ForceMode2D::Impulse);
      if (animator) animator->SetTrigger("DoubleJump");
      SpawnDust();
      PlayJumpSound();
    } else if (isWallSliding && horizontalMove == 0) {
      isWallSliding = false;
      m_Rigidbody2D->AddForce({wallHopForce * wallHopDirection.x * static_cast<float>(-facingDirection),
                               wallHopForce * wallHopDirection.y},
                              ForceMode2D::Impulse);
      SpawnDust();
      PlayJumpSound();
    } else if ((isWallSliding || isTouchingWall) && horizontalMove != 0) {
      // Ending the slide here keeps the slide cap further down from acting on this jump and lets
      // Flip turn the hero again.
      isWallSliding = false;
      m_Rigidbody2D->AddForce({wallJumpForce * wallJumpDirection.x * static_cast<float>(-facingDirection),
                               wallJumpForce * wallJumpDirection.y},
                              ForceMode2D::Impulse);
      SpawnDust();
      PlayJumpSound();
    }
    // Every jump request, even one that did nothing, keeps the hero at most this fast.
    const Vec2 v = m_Rigidbody2D->velocity();
    const float speed = v.length();
    // Both axes shrink by the same factor, so the direction is kept. With a limit of 18, (8, 18)
    // has length 19.7 and becomes about (7.3, 16.4).
    if (speed > limitAddForceValue && speed > 0) m_Rigidbody2D->setVelocity(v * (limitAddForceValue / speed));
  }

  // Caps only the fall: at a slide speed of 2, a fall of 5 becomes 2, while a slower one is left
  // alone.
  if (isWallSliding && m_Rigidbody2D->velocity().y < -wallSlideSpeed)
    m_Rigidbody2D->setVelocity({m_Rigidbody2D->velocity().x, -wallSlideSpeed});
  // Written last so that it overrides the smoothed speed and the sideways part of a jump. On ice
  // the input decides only which way the hero faces, and so which way it slides.
  if (icy) m_Rigidbody2D->setVelocity({m_FacingRight ? icySlideValue : -icySlideValue, m_Rigidbody2D->velocity().y});
}

// facingDirection, m_FacingRight and the yaw describe the same thing and must change together.
// Wall pushes use the first, the input test the second and the wall ray the third.
void CharacterController2D::Flip() {
  if (isWallSliding) return;  // the hero stays facing the wall it slides down
  facingDirection = -facingDirection;
  m_FacingRight = !m_FacingRight;
  Vec3 e = transform().localEulerAngles();
  // Toggles between 0 and 180 degrees; an angle other than 180 becomes 180.
  e.y = e.y == 180 ? 0 : 180;
  transform().setLocalEulerAngles(e);
}

// ---- knock-backs ----

void CharacterController2D::Knockback(Vec2 impulse) {
  if (m_Rigidbody2D) {
    m_Rigidbody2D->setVelocity({m_Rigidbody2D->velocity().x, 0});
    m_Rigidbody2D->AddForce(impulse, ForceMode2D::Impulse);
  }
  m_Grounded = false;
  jump = false;
  doubleJumps = DoubleJumpValue;
}
void CharacterController2D::ApplyKnockbackToTop() { Knockback({0, jumpForce}); }
void CharacterController2D::ApplyKnockbackToBottom() { Knockback({0, -jumpForce}); }
void CharacterController2D::ApplyKnockbackToLeft() { Knockback({-jumpForce, 0}); }
void CharacterController2D::ApplyKnockbackToRight() { Knockback({jumpForce, 0}); }
void CharacterController2D::ApplyHigherKnockbackToTop(float multiplicator) { Knockback({0, jumpForce * multiplicator}); }

// Resets the same jump state as Knockback but leaves the body's velocity alone.
void CharacterController2D::ResetJumpState() {
  m_Grounded = false;
  jump = false;
  doubleJumps = DoubleJumpValue;
}

void CharacterController2D::PlayJumpSound() {
  // Counted before the clip is checked, so a hero without a jump clip still adds to the count.
  ++jumpSounds_;
  if (!jumpSound) return;
  SoundManager::Instance().PlaySound(jumpSound, transform(), AudioChannel::Effect, 0, false, 20);
}

void CharacterController2D::SpawnDust() {
  if (playerDustHandler) playerDustHandler->SpawnDust();
}

// ---- the feet ----

LEAP_REGISTER(HurtEnemyOnHeadContact) {
  r.field("characterController2D", &HurtEnemyOnHeadContact::characterController2D);
}

void HurtEnemyOnHeadContact::Awake() {
  if (!characterController2D) characterController2D = Ref<CharacterController2D>(GetComponentInParent<CharacterController2D>());
}

// Height and direction are not tested here; the enemy's tag and the place of the trigger decide.
// Dead receivers are passed over, and the first live one takes the hit. Returning at once gives
// one stomp per contact and avoids walking the component list after the enemy has reacted.
void HurtEnemyOnHeadContact::OnTriggerEnter2D(Collider2D& other) {
  CharacterController2D* hero = characterController2D.get();
  if (!hero || !other.CompareTag("FromTopHitableEnemy")) return;
  for (auto& comp : other.gameObject().components()) {
    if (auto* enemy = dynamic_cast<HitFromTopReceiver*>(comp.get()); enemy && !enemy->isDead()) {
      enemy->HitFromTop(*hero);
      return;
    }
  }
}

}  // namespace leap
