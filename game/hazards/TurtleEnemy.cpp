/*
 * Drives an enemy whose answer to a stomp depends on one flag. The coroutine started in Start only
 * fires animation triggers and waits; `spikesOut` itself changes when SpikesAreIn or SpikesAreOut
 * is called by name, so HitFromTop follows what the animation last reported, not the coroutine's
 * timer. Arrow hits and the death sequence are handed to shared helpers.
 */
#include "game/hazards/TurtleEnemy.hpp"

#include "engine/core/World.hpp"
#include "engine/physics/Collider2D.hpp"
#include "engine/render/Animator.hpp"
#include "game/play/Player.hpp"

namespace leap {

LEAP_REGISTER(TurtleEnemy) {
  r.base("AbstractEnemy");
  r.field("maxHealth", &TurtleEnemy::maxHealth);
  r.field("damage", &TurtleEnemy::damage);
  r.field("enemyDeadSound", &TurtleEnemy::enemyDeadSound);
  r.field("spikeInTime", &TurtleEnemy::spikeInTime);
  r.field("spikeOutTime", &TurtleEnemy::spikeOutTime);
  r.method("Die", &TurtleEnemy::Die);
  r.method("HandleDeath", &TurtleEnemy::HandleDeath);
  r.method("SpikesAreIn", &TurtleEnemy::SpikesAreIn);
  r.method("SpikesAreOut", &TurtleEnemy::SpikesAreOut);
}

LEAP_REGISTER_KIND_SENSORS(TurtleEnemy, turtleEnemy)

void TurtleEnemy::Start() {
  currentHealth = maxHealth;
  TakeOwn(animator);
  TakeOwn(bx2D);
  StartCoroutine("HandleSpikes", HandleSpikes());
}

Routine TurtleEnemy::HandleSpikes() {
  for (;;) {
    if (!freezed) {
      if (Animator* a = animator.get()) a->SetTrigger("Idle2");
      co_await WaitForSeconds(spikeInTime);
    }
    // Read again because a freeze may have begun during the wait above; the out phase is then
    // skipped.
    if (!freezed) {
      if (Animator* a = animator.get()) a->SetTrigger("Idle1");
      co_await WaitForSeconds(spikeOutTime);
    }
    // Without this wait a frozen turtle would loop without ever yielding, since both timed waits
    // are skipped.
    co_await WaitForFixedUpdate();
  }
}

void TurtleEnemy::HitFromTop(CharacterController2D& characterController2D) {
  if (!spikesOut) {
    characterController2D.ApplyKnockbackToTop();
    HandleDeath();
    return;
  }
  if (auto* player = characterController2D.gameObject().GetComponent<Player>()) player->DamagePlayer(damage, false);
  characterController2D.ApplyKnockbackToTop();
}

void TurtleEnemy::TakeDamage(float hit) { ArrowHit(hit, currentHealth, animator.get()); }

void TurtleEnemy::HandleDeath() { DeathSequence(enemyDeadSound, animator.get(), bx2D.get()); }

void TurtleEnemy::Die() { leap::Destroy(&gameObject()); }

}  // namespace leap
