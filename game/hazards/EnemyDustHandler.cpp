/*
 * Runs a coroutine that drops dust below the enemy at intervals for as long as its alive flag
 * holds.
 */
#include "game/hazards/EnemyDustHandler.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/core/World.hpp"
#include "game/core/PlayerPrefsHandler.hpp"

namespace leap {

LEAP_REGISTER(EnemyDustHandler) {
  r.field("IsEnemyAlive", &EnemyDustHandler::IsEnemyAlive);
  r.field("dustCloud", &EnemyDustHandler::dustCloud);
  r.field("offsetForDustCloudInYDirection", &EnemyDustHandler::offsetForDustCloudInYDirection);
}

void EnemyDustHandler::Start() {
  if (PlayerPrefsHandler::Instance().GetShowEffectsValue() == 1) StartCoroutine("SpawnDust", SpawnDust());
}

Routine EnemyDustHandler::SpawnDust() {
  // The flag is tested once per turn, so after it goes false the coroutine lingers up to half a
  // second without another puff.
  while (IsEnemyAlive) {
    ++spawned_;
    if (dustCloud.valid()) {
      Vec3 at = transform().position();
      at.y -= offsetForDustCloudInYDirection;
      Instantiate(dustCloud, at, dustCloud.eulerAngles());
    }
    co_await WaitForSeconds(0.5);
  }
}

}  // namespace leap
