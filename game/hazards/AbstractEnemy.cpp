/*
 * Gives enemies their shared life cycle: Awake finds the level's manager and camera shake and
 * registers the enemy, and stomps, arrows and Kill lead to the virtual HandleDeath. That step goes
 * through BasicDeath, which announces the kill and leaves the registry, and then sets dead.
 * Neither HandleDeath nor BasicDeath tests dead, so callers must do so to keep a death from
 * counting twice.
 */
#include "game/hazards/AbstractEnemy.hpp"

#include "engine/core/World.hpp"
#include "engine/physics/Collider2D.hpp"
#include "engine/render/Animator.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "game/core/SoundManager.hpp"
#include "game/hazards/EnemyDustHandler.hpp"
#include "game/hazards/EnemyManager.hpp"
#include "game/hazards/EnemyPatrol.hpp"
#include "game/play/CameraShake.hpp"

namespace leap {

Event<> AbstractEnemy::OnEnemyDeath;

namespace {
void describeAbstractEnemy(TypeBuilder<AbstractEnemy>& r) {
  r.field("cameraShake", &AbstractEnemy::cameraShake);
  r.field("enemyManager", &AbstractEnemy::enemyManager);
  r.field("freezed", &AbstractEnemy::freezed);
  r.field("spriteRenderer", &AbstractEnemy::spriteRenderer);
  r.field("dead", &AbstractEnemy::dead);
  r.method("Kill", &AbstractEnemy::Kill);
  r.method("TakeDamage", &AbstractEnemy::TakeDamage);
  r.method("Freeze", &AbstractEnemy::Freeze);
  r.method("UnFreeze", &AbstractEnemy::UnFreeze);
}
// The comma expression runs registerType during static initialization and yields true for the
// constant.
[[maybe_unused]] const bool abstractEnemyRegistered =
    (registerType<AbstractEnemy>("AbstractEnemy", &describeAbstractEnemy), true);
}  // namespace

void AbstractEnemy::Awake() {
  if (!enemyManager) enemyManager = Ref<EnemyManager>(FindObjectOfType<EnemyManager>(true));
  if (!cameraShake) cameraShake = Ref<CameraShake>(FindObjectOfType<CameraShake>(true));
  // The lookup above must come first, as an enemy without a manager is not registered.
  if (EnemyManager* m = enemyManager.get()) m->registerEnemy(this);
  SelectSpriteRenderer();
}

void AbstractEnemy::SelectSpriteRenderer() { spriteRenderer = Ref<SpriteRenderer>(GetComponent<SpriteRenderer>()); }

void AbstractEnemy::BasicDeath() {
  OnEnemyDeath.raise();
  if (CameraShake* s = cameraShake.get()) s->ShakeCamera();
  if (EnemyManager* m = enemyManager.get()) m->unregisterEnemy(this);
}

void AbstractEnemy::Kill() {
  if (dead) return;
  HandleDeath();
}

void AbstractEnemy::HitFromTop(CharacterController2D& characterController2D) {
  characterController2D.ApplyKnockbackToTop();
  HandleDeath();
}

void AbstractEnemy::HandleDeath() {
  // The handlers of OnEnemyDeath have run by now, with dead still false.
  BasicDeath();
  dead = true;
}

bool AbstractEnemy::ArrowHit(float hit, float& health, Animator* animator) {
  if (dead) return false;
  health -= hit;
  if (animator) animator->SetTrigger("Hit");
  // Health of exactly 0 counts as killed. From 20, a hit of 15 leaves 5 and the enemy lives; a
  // second one gives -10 and kills.
  const bool killed = health <= 0;
  if (killed) HandleDeath();
  if (CameraShake* s = cameraShake.get()) s->ShakeCamera();
  return killed;
}

void AbstractEnemy::DeathSequence(const AudioClipRef& sound, Animator* animator, Collider2D* collider,
                                  EnemyDustHandler* dust, const char* deathTrigger) {
  BasicDeath();
  PlayEnemySound(sound);
  if (animator) {
    animator->SetTrigger(deathTrigger);
    animator->applyRootMotion = true;
  }
  if (collider) collider->setEnabled(false);
  dead = true;
  if (dust) dust->IsEnemyAlive = false;
}

void AbstractEnemy::PlayEnemySound(const AudioClipRef& sound) {
  if (!sound) return;
  // The source hangs under the sound manager, so the sound does not depend on the dying enemy's
  // object. The 20 is the 3D distance, which is not used while sound3d is false.
  SoundManager::Instance().PlaySound(sound, SoundManager::Instance().transform(), AudioChannel::Effect, 0, false, 20);
}

// pausing is held by reference across the wait, so it must be a field that lives as long as the
// routine, not a local of the caller.
Routine AbstractEnemy::PatrolPause(bool& pausing, float seconds, Animator* animator) {
  pausing = true;
  if (animator) animator->SetFloat("Speed", 0);
  co_await WaitForSeconds(seconds);
  pausing = false;
}

void AbstractEnemy::FixPatrolRange(float minX, float maxX, float& startPos, float& endPos) {
  const PatrolRange range = PatrolRange::around(transform().position().x, minX, maxX);
  startPos = range.startPos;
  endPos = range.endPos;
}

void AbstractEnemy::Freeze() {
  SpriteRenderer* r = spriteRenderer.get();
  if (!r) return;
  r->color = Color{0, kFrozenGreen, 1, 1};
  freezed = true;
}

void AbstractEnemy::UnFreeze() {
  SpriteRenderer* r = spriteRenderer.get();
  if (!r) return;
  r->color = Color::white();
  freezed = false;
}

void AbstractEnemy::Destroy() {
  if (EnemyManager* m = enemyManager.get()) m->unregisterEnemy(this);
}

}  // namespace leap
