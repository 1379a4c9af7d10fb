/*
 * Runs a fire trap as a cycle of three states. A touch while Off triggers the hit animation,
 * HitAnimationFinished lights the fire, the next contact hurts the hero once, and
 * OnAnimationFinished returns it to Off.
 */
#include "game/hazards/Fire.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/physics/Collider2D.hpp"
#include "engine/render/Animator.hpp"
#include "game/hazards/HeroContact.hpp"
#include "game/play/CharacterController2D.hpp"

namespace leap::hazards {

const char* fireTrapStateName(FireTrapState s) {
  switch (s) {
    case FireTrapState::Off: return "Off";
    case FireTrapState::PlayerDamaged: return "PlayerDamaged";
    case FireTrapState::On: return "On";
  }
  return "?";
}

LEAP_REGISTER(Fire) {
  r.field("fireTrapState", &Fire::fireTrapState);
  r.field("damageAmount", &Fire::damageAmount);
  r.method("HitAnimationFinished", &Fire::HitAnimationFinished);
  r.method("OnAnimationFinished", &Fire::OnAnimationFinished);
}

void Fire::Awake() { animator = Ref<Animator>(GetComponent<Animator>()); }

void Fire::OnTriggerEnter2D(Collider2D& other) {
  if (other.CompareTag("Player")) HandleFire(other);
}

// A hero already standing in the trap when it lights makes no new entry, so this contact is what
// burns him.
void Fire::OnTriggerStay2D(Collider2D& other) {
  if (other.CompareTag("Player")) HandleFire(other);
}

void Fire::HandleFire(Collider2D& other) {
  switch (fireTrapState) {
    case FireTrapState::Off:
      if (Animator* a = animator.get()) a->SetTrigger("Hit");
      break;
    case FireTrapState::On:
      DamagePlayer(other);
      // Leaving On at once limits each burn to one hit, however many contacts follow.
      fireTrapState = FireTrapState::PlayerDamaged;
      break;
    case FireTrapState::PlayerDamaged: break;
  }
}

void Fire::DamagePlayer(Collider2D& other) {
  damageHero(other, damageAmount);
  pushHero(other, &CharacterController2D::ApplyKnockbackToTop);
}

void Fire::HitAnimationFinished() {
  fireTrapState = FireTrapState::On;
  // Contacts while Off set the trigger again and again; clearing it keeps a leftover request from
  // replaying the hit.
  if (Animator* a = animator.get()) a->ResetTrigger("Hit");
}

void Fire::OnAnimationFinished() { fireTrapState = FireTrapState::Off; }

}  // namespace leap::hazards
