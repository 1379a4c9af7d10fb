/*
 * Drives an enemy that switches between looking and charging, with playerDetected as the switch.
 * While it is false FixedUpdate casts rays; once one hits, each physics step moves the rino by
 * DoMovement. The side sensors compare their own side with _moveRight, and the leading one calls
 * HitWall on an obstacle. HitWall starts DoPause, which restores the speed and clears
 * playerDetected, so the looking begins again.
 */
#include "game/hazards/RinoEnemy.hpp"

#include "engine/core/Layers.hpp"
#include "engine/core/World.hpp"
#include "engine/physics/Collider2D.hpp"
#include "engine/physics/Physics2D.hpp"
#include "engine/physics/Rigidbody2D.hpp"
#include "engine/render/Animator.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "game/hazards/EnemyDustHandler.hpp"
#include "game/play/CameraShake.hpp"

namespace leap {

LEAP_REGISTER(RinoEnemy) {
  r.base("AbstractEnemy");
  r.field("damage", &RinoEnemy::damage);
  r.field("maxHealth", &RinoEnemy::maxHealth);
  r.field("speed", &RinoEnemy::speed);
  r.field("enemyDeadSound", &RinoEnemy::enemyDeadSound);
  r.field("checkDistance", &RinoEnemy::checkDistance);
  r.field("layerMask", &RinoEnemy::layerMask);
  r.field("pauseTime", &RinoEnemy::pauseTime);
  r.field("moreSpeedRate", &RinoEnemy::moreSpeedRate);
  r.field("moreSpeedMultiplicator", &RinoEnemy::moreSpeedMultiplicator);
  r.field("_moveRight", &RinoEnemy::_moveRight);
  r.method("Die", &RinoEnemy::Die);
  r.method("HandleDeath", &RinoEnemy::HandleDeath);
}

LEAP_REGISTER(RinoEnemyBottom) { r.field("rinoEnemy", &RinoEnemyBottom::rinoEnemy); }
// The field is inherited, so &RinoEnemyLeft::rinoEnemy is a pointer to a member of RinoSideSensor,
// not of RinoEnemyLeft; the same holds for the right sensor.
LEAP_REGISTER(RinoEnemyLeft) { r.field<Ref<RinoEnemy>>("rinoEnemy", &RinoEnemyLeft::rinoEnemy); }
LEAP_REGISTER(RinoEnemyRight) { r.field<Ref<RinoEnemy>>("rinoEnemy", &RinoEnemyRight::rinoEnemy); }

void RinoEnemy::Start() {
  // Must be taken before any charge, because DoMovement multiplies speed itself and DoPause
  // restores it from here.
  defaultSpeed = speed;
  currentHealth = maxHealth;
  TakeOwn(animator);
  TakeOwn(bx2D);
  TakeOwn(enemyDustHandler);
  TakeOwn(rb2D);
}

void RinoEnemy::FixedUpdate() {
  if (freezed) return;
  if (!dead && playerDetected) {
    if (Animator* a = animator.get()) a->SetFloat("Speed", 1);
    DoMovement();
  }
  // Comes after the movement, so a hero found in this step is charged from the next one.
  if (!playerDetected) CheckIfPlayerIsInRange();
}

void RinoEnemy::CheckIfPlayerIsInRange() {
  const Vec2 origin = transform().position().xy();
  const Vec2 axis = transform().right();
  RaycastHit2D hit = Physics2D::Raycast(origin, axis, checkDistance, layerMask.value);
  // Cast only if the first ray met nothing, so with a target on both sides the transform's right
  // wins.
  if (!hit.collider) hit = Physics2D::Raycast(origin, {-axis.x, -axis.y}, checkDistance, layerMask.value);
  if (!hit.collider) return;
  playerDetected = true;
  ++detections_;
  if (EnemyDustHandler* d = enemyDustHandler.get()) d->setEnabled(true);
  // Compares the positions of the two objects, not the point the ray hit; equal x counts as right.
  _moveRight = !(hit.collider->transform().position().x < origin.x);
}

void RinoEnemy::DoMovement() {
  const double now = Time::time();
  // nextMoreSpeedTime starts at 0, so the first charge speeds up on its first step once game time
  // is above 0. With the defaults speed goes 2, 3.6, 6.48, 11.664 and then holds, as speedUps_ has
  // reached 3.
  if (now > nextMoreSpeedTime && speedUps_ < kMaxSpeedUps) {
    nextMoreSpeedTime = now + moreSpeedRate;
    speed *= moreSpeedMultiplicator;
    ++speedUps_;
  }
  const float step = 2 * speed * Time::fixedDeltaTime() * (_moveRight ? 1.0f : -1.0f);
  const Vec2 axis = transform().right();
  transform().translate({axis.x * step, axis.y * step, 0});
  if (SpriteRenderer* s = spriteRenderer.get(); s && s->flipX != _moveRight) s->flipX = _moveRight;
}

void RinoEnemy::HitWall(bool left) {
  ++wallHits_;
  PlayEnemySound(enemyDeadSound);
  if (Rigidbody2D* body = rb2D.get()) body->AddForce({left ? 100.0f : -100.0f, 0}, ForceMode2D::Force);
  StartCoroutine("DoPause", DoPause());
}

Routine RinoEnemy::DoPause() {
  speed = defaultSpeed;
  speedUps_ = 0;
  if (Animator* a = animator.get()) {
    a->SetFloat("Speed", 0);
    a->SetTrigger("HitWall");
  }
  // Cleared before the wait, so pauseTime does not hold the rino still: FixedUpdate looks again
  // meanwhile and may start a new charge before this routine ends.
  playerDetected = false;
  if (CameraShake* s = cameraShake.get()) s->ShakeCamera();
  if (EnemyDustHandler* d = enemyDustHandler.get()) d->setEnabled(false);
  co_await WaitForSeconds(pauseTime);
  // If a look found the hero during the wait, CheckIfPlayerIsInRange has enabled the dust already.
  if (EnemyDustHandler* d = enemyDustHandler.get()) d->setEnabled(true);
}

void RinoEnemy::TakeDamage(float hit) { ArrowHit(hit, currentHealth, animator.get()); }

void RinoEnemy::HandleDeath() {
  DeathSequence(enemyDeadSound, animator.get(), bx2D.get(), enemyDustHandler.get());
  if (EnemyDustHandler* d = enemyDustHandler.get()) d->setEnabled(false);
}

void RinoEnemy::Die() { leap::Destroy(&gameObject()); }

void RinoSideSensor::Awake() {
  if (!rinoEnemy) rinoEnemy = Ref<RinoEnemy>(GetComponentInParent<RinoEnemy>());
}

AbstractEnemy* RinoSideSensor::sensedEnemy() const { return rinoEnemy.get(); }

void RinoSideSensor::OnTriggerEnter2D(Collider2D& other) {
  RinoEnemy* rino = rinoEnemy.get();
  if (!rino) return;
  GameObject& o = other.gameObject();
  if (!rino->dead && o.CompareTag("Player")) {
    EnemySensor::OnTriggerEnter2D(other);
    return;
  }
  if (o.CompareTag("Item") || o.layer() == Layers::index("Ignore")) return;
  // Running right, only the right sensor matches and calls HitWall(false), a push of -100; running
  // left, the left one calls HitWall(true), a push of +100. The trailing sensor never matches, so
  // what it touches is ignored.
  if (rino->_moveRight == rightSide()) rino->HitWall(!rightSide());
}

}  // namespace leap
