#pragma once
// The timed power-ups a pickup or the item bar starts: shield, speed, super, feather and magnet. Each handler sits on
// the level-manager object and counts its seconds down in whole seconds of game time; a second start adds its
// seconds to what is left. The hero-side pieces (the visuals, the two circle triggers, the controller and the body)
// come with the hero prefab, which the level frame cannot name, so each handler finds them when they are unset.
#include <string>
#include <vector>

#include "engine/audio/AudioSource.hpp"
#include "engine/core/Component.hpp"
#include "engine/core/Ref.hpp"

namespace leap {

class ActivatedItemsDisplayManager;
class CharacterController2D;
class Collider2D;
class Rigidbody2D;

// Names of the hero prefab's children that the handlers look for when the scene did not set them.
namespace PowerUpParts {
inline constexpr const char* kShieldBubble = "ShieldBubble";
inline constexpr const char* kSuperGlow = "SuperGlow";
}  // namespace PowerUpParts

// The hero ignores damage while it runs (through PlaySeams::shieldActive, installed while enabled).
class ItemShieldHandler : public Component {
  LEAP_COMPONENT(ItemShieldHandler)
 public:
  float duration = 0;  // seconds left; not reset when the shield ends
  bool shieldActivated = false;
  AudioClipRef activatedSound;
  Ref<ActivatedItemsDisplayManager> activatedItemsDisplayManager;  // none: the level's
  Ref<GameObject> particle;                                        // the bubble; none: the hero's "ShieldBubble"

  void OnEnable() override;
  void OnDisable() override;
  // Adds `value` seconds and switches the shield on; the countdown restarts from now.
  void ActivateShield(float value);
  void DeactivateShield();
  const AudioClipRef& GetActivatedAudioClip() const { return activatedSound; }

  // Whether its countdown runs (the run report).
  bool running() const;

 private:
  Routine countdown();
};

// The hero runs faster: one run-speed modifier of its own, replaced by each start, beside the hero's others.
class ItemSpeedHandler : public Component {
  LEAP_COMPONENT(ItemSpeedHandler)
 public:
  float duration = 0;
  std::string guid;  // the registered modifier's key; empty while none is registered
  AudioClipRef speedActivatedSound;
  Ref<ActivatedItemsDisplayManager> activatedItemsDisplay;  // none: the level's
  Ref<CharacterController2D> characterController2D;         // none: the level's hero

  // Removes an earlier start's modifier, registers `multiplier` under a new key, adds `value` seconds.
  void ActivateSpeed(float multiplier, float value);
  // Removes the modifier, if any; the item bar is told the speed ended.
  void DeactivateSpeed();
  const AudioClipRef& GetSpeedActivatedAudioClip() const { return speedActivatedSound; }

  // Whether its countdown runs (the run report).
  bool running() const;

 private:
  Routine countdown();
};

// Whatever killable touches the circle around the hero dies at once.
class ItemSuperHandler : public Component {
  LEAP_COMPONENT(ItemSuperHandler)
 public:
  float duration = 0;
  bool superActivated = false;
  AudioClipRef activatedSound;
  Ref<ActivatedItemsDisplayManager> activatedItemsDisplayManager;  // none: the level's
  Ref<GameObject> particle;               // the glow; none: the hero's "SuperGlow"
  Ref<Collider2D> superCircleTrigger;     // enabled only while on; none: the level's ItemSuperTrigger's collider

  void ActivateSuper(float value);
  void DeactivateSuper();
  // Kills `other`'s object through its IKillable, if it has one; anything else is left alone.
  void HandleSuperContact(Collider2D& other);
  const AudioClipRef& GetActivatedAudioClip() const { return activatedSound; }

  // Whether its countdown runs (the run report).
  bool running() const;

 private:
  Routine countdown();
};

// On the super circle's object: hands every collider that enters to the handler.
class ItemSuperTrigger : public Component {
  LEAP_COMPONENT(ItemSuperTrigger)
 public:
  Ref<ItemSuperHandler> itemSuperHandler;  // none: the level's
  void OnTriggerEnter2D(Collider2D& other) override;
};

// Lower gravity: the hero's gravity scale is its own divided by the multiplier while it runs.
class ItemFeatherHandler : public Component {
  LEAP_COMPONENT(ItemFeatherHandler)
 public:
  float duration = 0;
  bool featherActivated = false;
  float multiplier = 2;    // the divisor in use
  float oldGravity = 1;    // the hero body's gravity scale, read on the first frame
  AudioClipRef activatedSound;
  Ref<ActivatedItemsDisplayManager> activatedItemsDisplayManager;  // none: the level's
  Ref<Rigidbody2D> characterRigidbody2D;                           // none: the hero's body

  void Start() override;
  // Replaces the divisor (gravity always from oldGravity, never compounded) and adds `value` seconds.
  void ActivateFeather(float multiplier, float value);
  void DeactivateFeather();
  const AudioClipRef& GetActivatedAudioClip() const { return activatedSound; }

  // Whether its countdown runs (the run report).
  bool running() const;

 private:
  Routine countdown();
  bool takeOldGravity();
  bool oldGravityTaken_ = false;
};

// Pulls the pickups that enter the circle around the hero toward it until they are collected.
class ItemGrabberMagnet : public Component {
  LEAP_COMPONENT(ItemGrabberMagnet)
 public:
  float duration = 0;
  bool magnetActivated = false;
  std::vector<Ref<GameObject>> targets;  // being pulled; gone ones are skipped
  float itemMoveSpeed = 2;               // units a second
  AudioClipRef magnetActivatedSound;
  Ref<ActivatedItemsDisplayManager> activatedItemsDisplayManager;  // none: the level's
  Ref<GameObject> playersTransform;      // whose transform the pull heads for; none: the hero
  Ref<Collider2D> itemGrabberMagnetCircleCollider2D;  // none: the level's ItemGrabberMagnetTrigger's collider

  void Start() override;
  void Update() override;
  void ActivateMagnet(float value);
  // While on: `other`'s object is pulled from now on if it is tagged "Item" and not pulled yet.
  void NewCoinInItemGrabberMagnetRadius(Collider2D& other);
  const AudioClipRef& GetMagnetActivatedAudioClip() const { return magnetActivatedSound; }

  // Whether its countdown runs (the run report).
  bool running() const;

 private:
  Routine countdown();
  void deactivateMagnet();
};

// On the magnet circle's object: hands every collider that enters to the magnet.
class ItemGrabberMagnetTrigger : public Component {
  LEAP_COMPONENT(ItemGrabberMagnetTrigger)
 public:
  Ref<ItemGrabberMagnet> itemGrabberMagnet;  // none: the level's
  void OnTriggerEnter2D(Collider2D& other) override;
};

}  // namespace leap
