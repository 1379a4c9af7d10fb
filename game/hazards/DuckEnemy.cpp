/*
 * Moves the duck in hops between two bounds. FixedUpdate looks for ground and sets the "Jump"
 * trigger; the push itself comes from Jump, which JumpCaller can forward from an object below the
 * duck. `groundCheckAllowed` links the two: finding ground lowers it and Jump raises it, so each
 * landing asks for one hop. The bounds do not stop the duck, they only choose the direction of the
 * next hop and start a rest.
 */
#include "game/hazards/DuckEnemy.hpp"

#include "engine/core/World.hpp"
#include "engine/physics/Collider2D.hpp"
#include "engine/physics/Physics2D.hpp"
#include "engine/physics/Rigidbody2D.hpp"
#include "engine/render/Animator.hpp"
#include "engine/render/SpriteRenderer.hpp"

namespace leap {

LEAP_REGISTER(DuckEnemy) {
  r.base("AbstractEnemy");
  r.field("damage", &DuckEnemy::damage);
  r.field("maxHealth", &DuckEnemy::maxHealth);
  r.field("jumpForceHight", &DuckEnemy::jumpForceHight);
  r.field("jumpForceMovement", &DuckEnemy::jumpForceMovement);
  r.field("enemyDeadSound", &DuckEnemy::enemyDeadSound);
  r.field("pauseTime", &DuckEnemy::pauseTime);
  r.field("maxX", &DuckEnemy::maxX);
  r.field("minX", &DuckEnemy::minX);
  r.field("groundCheck", &DuckEnemy::groundCheck);
  r.field("groundCheckRadius", &DuckEnemy::groundCheckRadius);
  r.field("whatIsGround", &DuckEnemy::whatIsGround);
  r.field("animator", &DuckEnemy::animator);
  r.field("duckSpriteRenderer", &DuckEnemy::duckSpriteRenderer);
  r.field("_moveRight", &DuckEnemy::_moveRight);
  r.method("Die", &DuckEnemy::Die);
  r.method("Jump", &DuckEnemy::Jump);
  r.method("HandleDeath", &DuckEnemy::HandleDeath);
}

LEAP_REGISTER_KIND_SENSORS(DuckEnemy, duckEnemy)

LEAP_REGISTER(JumpCaller) {
  r.field("duckEnemy", &JumpCaller::duckEnemy);
  r.method("Jump", &JumpCaller::Jump);
  r.method("Die", &JumpCaller::Die);
}

// The picture may sit on a child object, so the base's `spriteRenderer` is pointed at the same
// renderer that Jump flips.
void DuckEnemy::SelectSpriteRenderer() {
  if (!duckSpriteRenderer) duckSpriteRenderer = Ref<SpriteRenderer>(GetComponentInChildren<SpriteRenderer>(true));
  spriteRenderer = duckSpriteRenderer;
}

void DuckEnemy::Start() {
  currentHealth = maxHealth;
  TakeOwn(bx2D);
  TakeOwn(rb2D);
  if (!animator) animator = Ref<Animator>(GetComponentInChildren<Animator>(true));
  FixPatrolRange(minX, maxX, startPos, endPos);
}

void DuckEnemy::FixedUpdate() {
  // A resting duck does not test for ground either, so a landing during a rest is noticed only
  // afterwards.
  if (freezed || dead || isDoingAPause) return;
  // The step must go on even when this starts a rest. A duck past its bound starts a new rest in
  // each step that gets this far, so returning here would keep it from ever asking for the hop
  // back.
  CheckPosition();
  // The jump is asked for once per landing: in the step that finds the ground, which also stops the test.
  if (groundCheckAllowed && groundBelow()) {
    isGrounded = true;
    if (Animator* a = animator.get()) a->SetTrigger("Jump");
    groundCheckAllowed = false;
  }
}

bool DuckEnemy::groundBelow() {
  // Still rising from a hop is not standing: in the step right after the hop the body has its push but has
  // not moved yet, and the test would find the ground it is leaving.
  if (Rigidbody2D* body = rb2D.get(); body && body->velocity().y > 0.01f) return false;
  GameObject* probe = groundCheck.get();
  const Vec2 at = (probe ? probe->transform() : transform()).position().xy();
  Physics2D::OverlapCircleNonAlloc(at, groundCheckRadius, groundHits_, whatIsGround.value);
  // The duck's own collider may lie inside the circle; counting it would make the duck find ground
  // in mid-air.
  for (Collider2D* c : groundHits_)
    if (c && &c->gameObject() != &gameObject()) return true;
  return false;
}

// With bounds 2 and 10, a duck at 10.3 rests and will hop left next, while one at exactly 10
// carries on. A hop can end beyond the bound, since the position is not clamped.
void DuckEnemy::CheckPosition() {
  const float x = transform().position().x;
  if (x > endPos) {
    StartCoroutine("DoPause", DoPause());
    _moveRight = false;
  } else if (x < startPos) {
    StartCoroutine("DoPause", DoPause());
    _moveRight = true;
  }
}

Routine DuckEnemy::DoPause() { return PatrolPause(isDoingAPause, pauseTime, nullptr); }

void DuckEnemy::Jump() {
  isGrounded = false;
  // The sprite turns here and not when the bound is crossed, so the duck faces its old way until
  // it hops.
  if (SpriteRenderer* s = duckSpriteRenderer.get(); s && s->flipX != _moveRight) s->flipX = _moveRight;
  if (Rigidbody2D* body = rb2D.get()) {
    // The impulse adds to the speed the body already has. Clearing that first makes each hop
    // equal: with mass 1 and a sideways force of 3, a leftover speed of 1 would otherwise give 4.
    body->setVelocity({0, 0});
    body->AddForce({_moveRight ? jumpForceMovement : -jumpForceMovement, jumpForceHight}, ForceMode2D::Impulse);
  }
  ++hops_;
  // Raised only after the push, when the upward speed keeps groundBelow from taking the ground
  // being left for a landing.
  groundCheckAllowed = true;
}

void DuckEnemy::TakeDamage(float hit) { ArrowHit(hit, currentHealth, animator.get()); }

void DuckEnemy::HandleDeath() { DeathSequence(enemyDeadSound, animator.get(), bx2D.get()); }

void DuckEnemy::Die() { leap::Destroy(&gameObject()); }

// A duck set in the scene is kept. If none is found up the tree either, Jump and Die do nothing.
void JumpCaller::Awake() {
  if (!duckEnemy) duckEnemy = Ref<DuckEnemy>(GetComponentInParent<DuckEnemy>());
}

void JumpCaller::Jump() {
  if (DuckEnemy* d = duckEnemy.get()) d->Jump();
}

void JumpCaller::Die() {
  if (DuckEnemy* d = duckEnemy.get()) d->Die();
}

}  // namespace leap
