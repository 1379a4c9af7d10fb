#pragma once
// The base of every enemy: the three ways the hero hurts it (stomp, arrow, super power-up), the one death step
// that announces a kill, and the freeze tint. Kinds derive from it and follow the common kind pattern
// (EnemyPatrol.hpp for the patrol step).
#include "engine/core/Component.hpp"
#include "engine/core/Event.hpp"
#include "engine/core/Ref.hpp"
#include "engine/core/Registry.hpp"
#include "game/hazards/IKillable.hpp"
#include "game/play/CharacterController2D.hpp"

namespace leap {

class CameraShake;
class EnemyManager;
class SpriteRenderer;

class AbstractEnemy : public Component, public IKillable, public HitFromTopReceiver {
 public:
  using EnemyDeathAction = Event<>::Handler;

  Ref<CameraShake> cameraShake;    // unset: the level's CameraShake (a map-placed prefab cannot point at it)
  Ref<EnemyManager> enemyManager;  // unset: the level's EnemyManager
  bool freezed = false;            // while set the kind's movement does nothing
  Ref<SpriteRenderer> spriteRenderer;  // what Freeze tints; chosen at creation by SelectSpriteRenderer
  bool dead = false;               // set by the kind's death sequence; sensors, stomps, arrows and Kill test it

  // Raised once per death of any enemy of any kind; the kill counter listens.
  static Event<> OnEnemyDeath;

  // Super power-up kill: the death sequence unless already dead.
  void Kill() override = 0;
  // The hero landed on the head (the feet test `dead` first): bounce the hero, then the death sequence.
  void HitFromTop(CharacterController2D& characterController2D) override = 0;
  // An arrow hit for `damage`; nothing on a dead enemy; shakes the camera on every hit.
  virtual void TakeDamage(float damage) = 0;
  // Sets spriteRenderer to the renderer on the enemy's own object.
  virtual void SelectSpriteRenderer();

  // The creation step: registers with the level's registry, then SelectSpriteRenderer. A kind that overrides
  // Awake calls this first.
  void Awake() override;

  // The shared death step: raise OnEnemyDeath, shake the camera, leave the registry. Once per death.
  void BasicDeath();
  // Light blue and `freezed`; nothing without a live sprite renderer (the enemy then stays unfrozen).
  void Freeze();
  // White and not `freezed`; nothing without a live sprite renderer.
  void UnFreeze();
  void SetDead(bool value) { dead = value; }
  bool IsDead() const { return dead; }
  bool isDead() const override { return dead; }
  // Leaves the registry (nothing in the game calls it; a removed enemy is skipped by the registry anyway).
  void Destroy();

  // The freeze tint, (0, 167, 255) on the 0..255 scale.
  static constexpr float kFrozenGreen = 167.0f / 255.0f;
};

}  // namespace leap
