#pragma once
// The turtle stands still and keeps pulling in and pushing out its spikes; a stomp kills it only while they are
// in, and with them out hurts and throws up the hero instead. Arrows hurt it either way. Its sensors are the
// standard three.
#include "engine/audio/AudioSource.hpp"
#include "game/hazards/AbstractEnemy.hpp"
#include "game/hazards/PatrolSensors.hpp"

namespace leap {

class Animator;
class BoxCollider2D;

class TurtleEnemy : public AbstractEnemy {
  LEAP_COMPONENT(TurtleEnemy)
 public:
  float maxHealth = 100;
  float damage = 20;
  AudioClipRef enemyDeadSound;
  float spikeInTime = 2;   // seconds of the spikes-in phase
  float spikeOutTime = 2;  // seconds of the spikes-out phase
  float currentHealth = 0;
  Ref<Animator> animator;
  Ref<BoxCollider2D> bx2D;
  bool spikesOut = true;  // reported by the animations

  // First frame: health, animator, head collider; the spikes' loop starts.
  void Start() override;

  void HitFromTop(CharacterController2D& characterController2D) override;
  void TakeDamage(float damage) override;
  void HandleDeath() override;
  void Die();
  // Animation events of the spikes going in and coming out.
  void SpikesAreIn() { spikesOut = false; }
  void SpikesAreOut() { spikesOut = true; }
  float GetDamage() const { return damage; }

 private:
  // "Idle2" (in) for spikeInTime, "Idle1" (out) for spikeOutTime, a physics step, again; while frozen only
  // the step passes, so the spikes stay as they are.
  Routine HandleSpikes();
};

LEAP_KIND_SENSORS(TurtleEnemy, turtleEnemy, false)

}  // namespace leap
