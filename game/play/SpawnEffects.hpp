#pragma once
// The level's start marker, the hero's appear and disappear animations, short-lived effects and kill zones.
#include "engine/audio/AudioSource.hpp"
#include "engine/core/Component.hpp"
#include "engine/core/Event.hpp"
#include "engine/core/Ref.hpp"
#include "engine/render/Animator.hpp"

namespace leap {

class CameraShake;
class Player;

// Where the hero starts (and the last resort of a respawn); waves its flag at the hero's first step.
class StartPoint : public Component {
  LEAP_COMPONENT(StartPoint)
 public:
  Ref<CameraShake> cameraShake;  // none: the level's CameraShake
  Ref<GameObject> confetti;      // inactive until the first move; none: the child "Confetti"
  AudioClipRef confettiSound;
  Ref<Animator> animator;        // the marker's, looked up at creation

  void Awake() override;
  void Start() override;
  void OnDestroy() override;
  // The hero's first move: the flag waves, the camera shakes, confetti and its sound with effects on.
  void PlayerMoved();

 private:
  SubscriptionId firstMove_ = 0;
};

// On the appear animation: its last frame hands the hero over to the player.
class AppearEffect : public Component {
  LEAP_COMPONENT(AppearEffect)
 public:
  Ref<Player> player;  // none: the Player above it

  void OnEnable() override;
  // Animation event at the last frame: the hero can move, and the effect goes away.
  void AppearingDone();
};

// On the disappear animation shown where the hero died.
class DesappearEffect : public Component {
  LEAP_COMPONENT(DesappearEffect)
 public:
  void OnEnable() override;
  // Animation event at the last frame.
  void DesappearingDone();
};

// Removes its object destroyTime seconds (game time) after it is first enabled.
class DestroyEffect : public Component {
  LEAP_COMPONENT(DestroyEffect)
 public:
  float destroyTime = 1;

  DestroyEffect() = default;
  // A copy is an effect of its own: it counts from its own first showing, not from the original's.
  DestroyEffect(const DestroyEffect& other) : Component(other), destroyTime(other.destroyTime) {}

  void OnEnable() override;

 private:
  bool scheduled_ = false;
};

// A trigger under or around the level: the hero falling in dies at once.
class KillZone : public Component {
  LEAP_COMPONENT(KillZone)
 public:
  void OnTriggerEnter2D(Collider2D& other) override;
};

// A health pickup's amount, read when the hero's body touches an object tagged "HealthItem".
class HealthItem : public Component {
  LEAP_COMPONENT(HealthItem)
 public:
  float healtAmount = 20;
};

}  // namespace leap
