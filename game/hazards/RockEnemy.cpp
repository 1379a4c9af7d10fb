/*
 * Patrols a range and breaks on a hit instead of losing health. HitFromTop and TakeDamage both end
 * in SpawnChildsIfExists, which either runs the death sequence and destroys the rock, or moves the
 * waiting pieces to its x, activates them and gives them its own bounds. The dead flag then takes
 * the broken rock out of movement. A piece is a RockEnemy too, so it can hold pieces of its own.
 */
#include "game/hazards/RockEnemy.hpp"

#include "engine/core/World.hpp"
#include "engine/physics/Collider2D.hpp"
#include "engine/render/Animator.hpp"
#include "game/hazards/EnemyDustHandler.hpp"
#include "game/play/CameraShake.hpp"

namespace leap {

LEAP_REGISTER(RockEnemy) {
  r.base("AbstractEnemy");
  r.field("damage", &RockEnemy::damage);
  r.field("pauseTime", &RockEnemy::pauseTime);
  r.field("maxX", &RockEnemy::maxX);
  r.field("minX", &RockEnemy::minX);
  r.field("speed", &RockEnemy::speed);
  r.field("enemyDeadSound", &RockEnemy::enemyDeadSound);
  r.field("childs", &RockEnemy::childs);
  r.field("moveRight", &RockEnemy::moveRight);
  r.method("Die", &RockEnemy::Die);
  r.method("HandleDeath", &RockEnemy::HandleDeath);
  r.method("SpawnChildsIfExists", &RockEnemy::SpawnChildsIfExists);
}

LEAP_REGISTER_KIND_SENSORS(RockEnemy, rockEnemy)

void RockEnemy::Start() {
  TakeOwn(animator);
  TakeOwn(bx2D);
  TakeOwn(enemyDustHandler);
  // For a piece this returns early, so the bounds handed over by its parent survive its own Start.
  UpdateStartAndEndPositionWhenNotUpdatedYet();
}

void RockEnemy::UpdateStartAndEndPositionWhenNotUpdatedYet() {
  // Whether a range was given, not whether a bound is 0: a parent standing at x = minX hands its piece a
  // bound of exactly 0.
  if (rangeGiven_) return;
  FixPatrolRange(minX, maxX, startPos, endPos);
}

// Takes finished bounds, not distances like minX and maxX. A rock that started at x = 10 with the
// defaults patrols 6 to 14, and its pieces get 6 and 14 wherever it broke.
void RockEnemy::UpdateStartAndEndPosition(float newStartPos, float newEndPos) {
  startPos = newStartPos;
  endPos = newEndPos;
  rangeGiven_ = true;
}

void RockEnemy::FixedUpdate() {
  if (freezed || dead || isDoingAPause) return;
  if (Animator* a = animator.get()) a->SetFloat("Speed", 1);
  DoMovement(Time::fixedDeltaTime());
}

void RockEnemy::DoMovement(float dt) {
  // Repeats the check in FixedUpdate because DoMovement is public and can be called directly.
  if (freezed || dead || isDoingAPause) return;
  if (PatrolStep(transform(), spriteRenderer.get(), speed, dt, moveRight, {startPos, endPos}))
    StartCoroutine("DoPause", DoPause());
}

Routine RockEnemy::DoPause() { return PatrolPause(isDoingAPause, pauseTime, animator.get()); }

void RockEnemy::HitFromTop(CharacterController2D& characterController2D) {
  if (Animator* a = animator.get()) a->SetTrigger("Hit");
  characterController2D.ApplyKnockbackToTop();
  SpawnChildsIfExists();
}

// The amount is ignored, since one hit of any strength breaks the rock.
void RockEnemy::TakeDamage(float) {
  if (dead) return;
  if (Animator* a = animator.get()) a->SetTrigger("Hit");
  if (CameraShake* s = cameraShake.get()) s->ShakeCamera();
  SpawnChildsIfExists();
}

void RockEnemy::SpawnChildsIfExists() {
  bool any = false;
  // Unset entries do not count, so a list holding nothing else takes the same path as an empty
  // one.
  for (const Ref<RockEnemy>& c : childs) any = any || c;
  if (!any) {
    // Must come before Die, as the death sequence still uses this object's animator, collider and
    // dust handler.
    HandleDeath();
    Die();
    return;
  }
  PlayEnemySound(enemyDeadSound);
  const float x = transform().position().x;
  for (const Ref<RockEnemy>& c : childs) {
    RockEnemy* piece = c.get();
    if (!piece) continue;
    GameObject& o = piece->gameObject();
    // Placed before it is activated, so it does not appear at its waiting place first; it keeps
    // its own y.
    o.transform().setPosition({x, o.transform().position().y, 0});
    o.SetActive(true);
    piece->UpdateStartAndEndPosition(startPos, endPos);
  }
  // Done: out of play without a death of its own (its pieces are the kills), until its "Hit" clip removes it.
  // It stays listed in the registry, whose weak handle lets it go with the object.
  broken_ = true;
  // Besides stopping the patrol, this makes TakeDamage return early, so a later arrow cannot let
  // the pieces out a second time.
  dead = true;
  if (BoxCollider2D* box = bx2D.get()) box->setEnabled(false);
  if (Animator* a = animator.get()) a->SetFloat("Speed", 0);
  if (EnemyDustHandler* d = enemyDustHandler.get()) d->IsEnemyAlive = false;
}

void RockEnemy::HandleDeath() { DeathSequence(enemyDeadSound, animator.get(), bx2D.get(), enemyDustHandler.get(), "Hit"); }

void RockEnemy::Die() { leap::Destroy(&gameObject()); }

}  // namespace leap
