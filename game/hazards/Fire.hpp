#pragma once
// The fire vent: the hero stepping on it lights it, the flame hurts once per ignition, and a hero still standing
// on it when the flame dies lights it again.
#include "engine/core/Component.hpp"
#include "engine/core/Ref.hpp"
#include "engine/core/Registry.hpp"

namespace leap {
class Animator;
class Collider2D;
}  // namespace leap

namespace leap::hazards {

enum class FireTrapState { Off = 0, PlayerDamaged = 1, On = 2 };

const char* fireTrapStateName(FireTrapState s);

class Fire : public Component {
  LEAP_COMPONENT(Fire)
 public:
  FireTrapState fireTrapState = FireTrapState::Off;
  Ref<Animator> animator;
  float damageAmount = 40;

  void Awake() override;
  // Entry and every physics step inside, for colliders tagged "Player".
  void OnTriggerEnter2D(Collider2D& other) override;
  void OnTriggerStay2D(Collider2D& other) override;

  // Off: light it ("Hit"); On: hurt and push up, then PlayerDamaged; PlayerDamaged: nothing.
  void HandleFire(Collider2D& other);
  // The damage, then the push up; each skipped when the collider's object lacks the part taking it.
  void DamagePlayer(Collider2D& other);
  // The ignition clip ended: burning, and the "Hit" requests made meanwhile are dropped.
  void HitAnimationFinished();
  // The burning clip ended.
  void OnAnimationFinished();
};

}  // namespace leap::hazards
