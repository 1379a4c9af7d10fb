#include "game/hazards/AbstractEnemy.hpp"

#include "engine/core/World.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "game/hazards/EnemyManager.hpp"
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
[[maybe_unused]] const bool abstractEnemyRegistered =
    (registerType<AbstractEnemy>("AbstractEnemy", &describeAbstractEnemy), true);
}  // namespace

void AbstractEnemy::Awake() {
  if (!enemyManager) enemyManager = Ref<EnemyManager>(FindObjectOfType<EnemyManager>(true));
  if (!cameraShake) cameraShake = Ref<CameraShake>(FindObjectOfType<CameraShake>(true));
  if (EnemyManager* m = enemyManager.get()) m->registerEnemy(this);
  SelectSpriteRenderer();
}

void AbstractEnemy::SelectSpriteRenderer() { spriteRenderer = Ref<SpriteRenderer>(GetComponent<SpriteRenderer>()); }

void AbstractEnemy::BasicDeath() {
  OnEnemyDeath.raise();
  if (CameraShake* s = cameraShake.get()) s->ShakeCamera();
  if (EnemyManager* m = enemyManager.get()) m->unregisterEnemy(this);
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
