#pragma once
// What throws the hero about without hurting it: the trampoline, the floating boost arrow and portals that share
// one cooldown per manager.
#include "engine/audio/AudioSource.hpp"
#include "engine/core/Component.hpp"
#include "engine/core/Ref.hpp"
#include "engine/core/Registry.hpp"
#include "engine/core/Routine.hpp"
#include "game/hazards/TrapHead.hpp"

namespace leap {

class Animator;
class BoxCollider2D;
class CircleCollider2D;
class SpriteRenderer;

// Pressed by the hero, it plays its spring; the clip's top (`Jump`) throws the hero it remembered up, and the
// clip's end (`EndJump`) makes it ready again.
class Trampoline : public Component {
  LEAP_COMPONENT(Trampoline)
 public:
  Ref<Animator> animator;
  Ref<CharacterController2D> characterController2D;  // of the last hero that pressed it
  Ref<BoxCollider2D> bC2DOnTrigger;                   // the press trigger; unset: the box trigger of its object
  float multiplicator = 1.5f;
  AudioClipRef trampolineSound;

  void Awake() override;
  // A collider tagged "Player": the spring plays, the trigger goes off until `EndJump`, and its controller is
  // remembered (none, when it has none).
  void OnTriggerEnter2D(Collider2D& other) override;
  // Throws the remembered hero up multiplicator times a jump, if it is still in play, with the boing.
  void Jump();
  void EndJump();
};

// A level's shared portal cooldown: once the hero went through one of its portals, none of them sends it for
// playerTeleportedPauseTime seconds of game time.
class PortalManager : public Component {
  LEAP_COMPONENT(PortalManager)
 public:
  float playerTeleportedPauseTime = 2;
  bool isAllowedToTeleportPlayer = true;

  void PlayerTeleported();
  Routine Pause();
  bool IsAllowedToTeleportPlayer() const { return isAllowedToTeleportPlayer; }
};

// Sends a collider tagged "Player" to its destination (z 0) while its manager is open, and closes the manager.
class Portal : public Component {
  LEAP_COMPONENT(Portal)
 public:
  Ref<PortalManager> portalManager;
  Ref<GameObject> destination;  // where the hero arrives: a point inside the partner portal's trigger

  void OnTriggerEnter2D(Collider2D& other) override;
};

}  // namespace leap

namespace leap::hazards {

// The floating boost arrow: every new touch by the hero whooshes it up 1.25 jumps and plays "Hit"; the clip's end
// (`Destroy`) removes the arrow, or hides it for respawnTime seconds of game time.
class Arrow : public HeadTrigger {
  LEAP_COMPONENT(Arrow)
 public:
  static constexpr float kBoost = 1.25f;
  AudioClipRef collectSoundClip;
  bool shouldRespawn = false;
  float respawnTime = 2;
  Ref<Animator> animator;
  Ref<CircleCollider2D> cc2D;
  Ref<SpriteRenderer> arrowSpriterenderer;

  void Awake() override;
  void Destroy();
  Routine RespawnArrow();

 protected:
  void entered(Collider2D& other, bool first) override;
};

}  // namespace leap::hazards
