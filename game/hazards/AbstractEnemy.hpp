#pragma once
// The base of every enemy: the three ways the hero hurts it (stomp, arrow, super power-up), the one death step
// that announces a kill, and the freeze tint. Kinds derive from it and follow the common kind pattern
// (EnemyPatrol.hpp for the patrol step); the helpers below are that pattern's shared steps, each taking the
// kind's own fields, so a kind writes only where it differs.
#include "engine/audio/AudioSource.hpp"
#include "engine/core/Component.hpp"
#include "engine/core/Event.hpp"
#include "engine/core/Ref.hpp"
#include "engine/core/Registry.hpp"
#include "game/hazards/IKillable.hpp"
#include "game/play/CharacterController2D.hpp"

namespace leap {

class Animator;
class CameraShake;
class Collider2D;
class EnemyDustHandler;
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

  // Super power-up kill: HandleDeath unless already dead.
  void Kill() override;
  // The hero landed on the head (the feet test `dead` first): bounce the hero, then HandleDeath.
  void HitFromTop(CharacterController2D& characterController2D) override;
  // An arrow hit for `damage`; nothing on a dead enemy; shakes the camera on every hit. A kind passes its own
  // health and animator to ArrowHit.
  virtual void TakeDamage(float damage) = 0;
  // The kind's death sequence, once per death; a kind builds it on DeathSequence. Alone: BasicDeath and `dead`.
  virtual void HandleDeath();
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

 protected:
  // The common arrow steps: nothing on a dead enemy; else `health` less `hit`, "Hit" on `animator`, HandleDeath
  // when health is gone, and a camera shake on every hit. True when this hit killed.
  bool ArrowHit(float hit, float& health, Animator* animator);
  // The common death steps: BasicDeath, `sound` (PlayEnemySound), `deathTrigger` with root motion on `animator`,
  // `collider` off, `dead`, and `dust` stops. Null parts are skipped.
  void DeathSequence(const AudioClipRef& sound, Animator* animator, Collider2D* collider,
                     EnemyDustHandler* dust = nullptr, const char* deathTrigger = "Death");
  // An enemy's sound as its death plays it: on the sound manager, effect channel, priority 20. Nothing when unset.
  static void PlayEnemySound(const AudioClipRef& sound);
  // The rest at a patrol bound: `pausing` set for `seconds` of game time; "Speed" 0 first on `animator` unless
  // null. A kind starts it by its own name ("DoPause").
  Routine PatrolPause(bool& pausing, float seconds, Animator* animator);
  // First-frame steps: `part` takes the component of its type on the enemy's own object (null when none), and
  // the patrol range is fixed around the enemy's x now.
  template <class Part>
  void TakeOwn(Ref<Part>& part) {
    part = Ref<Part>(GetComponent<Part>());
  }
  void FixPatrolRange(float minX, float maxX, float& startPos, float& endPos);
};

}  // namespace leap
