/*
 * Listens to the death event shared by all enemies while enabled, and adds each death to both
 * counts.
 */
#include "game/hazards/EnemyKillManager.hpp"

#include "game/core/PlayerPrefsHandler.hpp"
#include "game/hazards/AbstractEnemy.hpp"

namespace leap {

LEAP_REGISTER(EnemyKillManager) {
  r.field("killsInGame", &EnemyKillManager::killsInGame);
  r.method("IncrementAndSaveKilledEnemies", &EnemyKillManager::IncrementAndSaveKilledEnemies);
}

void EnemyKillManager::OnEnable() {
  // A nonzero id means already subscribed; subscribing twice would count one death as two.
  if (subscription_) return;
  subscription_ = AbstractEnemy::OnEnemyDeath.subscribe([this] { IncrementAndSaveKilledEnemies(); });
}

void EnemyKillManager::OnDisable() {
  if (!subscription_) return;
  AbstractEnemy::OnEnemyDeath.unsubscribe(subscription_);
  subscription_ = 0;
}

void EnemyKillManager::IncrementAndSaveKilledEnemies() {
  ++killsInGame;
  PlayerPrefsHandler& store = PlayerPrefsHandler::Instance();
  store.SetKilledEnemies(store.GetKilledEnemies() + 1);
}

}  // namespace leap
