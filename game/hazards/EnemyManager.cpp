/*
 * Keeps the list of enemies and runs the shared freeze over it. FreezeAllEnemies stops the listed
 * enemies, extends the remaining time and starts a countdown if none is running; the countdown
 * ends by calling UnFreezeAllEnemies. The ice display follows both calls when there is one.
 */
#include "game/hazards/EnemyManager.hpp"

#include <algorithm>

#include "engine/core/World.hpp"
#include "game/hazards/AbstractEnemy.hpp"

namespace leap {

LEAP_REGISTER(EnemyManager) {
  r.field("activatedItemsDisplayManager", &EnemyManager::activatedItemsDisplayManager);
  r.field("freezeDuration", &EnemyManager::freezeDuration);
  r.method("FreezeAllEnemies", &EnemyManager::FreezeAllEnemies);
  r.method("UnFreezeAllEnemies", &EnemyManager::UnFreezeAllEnemies);
}

void EnemyManager::registerEnemy(AbstractEnemy* abstractEnemy) {
  if (abstractEnemy) listOfAllEnemies.emplace_back(abstractEnemy);
}

void EnemyManager::unregisterEnemy(AbstractEnemy* abstractEnemy) {
  // Compared by address, so a removed enemy's own stale entry is still found.
  auto it = std::find_if(listOfAllEnemies.begin(), listOfAllEnemies.end(),
                         [&](const Ref<AbstractEnemy>& e) { return e.rawUnchecked() == abstractEnemy && e.alive(); });
  if (it != listOfAllEnemies.end()) listOfAllEnemies.erase(it);
}

IceItemDisplay* EnemyManager::iceDisplay() const {
  return dynamic_cast<IceItemDisplay*>(activatedItemsDisplayManager.get());
}

void EnemyManager::FreezeAllEnemies(float time) {
  // A copy: freezing runs no game code, but a removed enemy must never be reached through its stale pointer.
  for (const Ref<AbstractEnemy>& e : std::vector<Ref<AbstractEnemy>>(listOfAllEnemies))
    if (AbstractEnemy* enemy = e.get()) enemy->Freeze();
  // Added before the countdown starts, because its loop ends at once on 0. A 3 s freeze added with
  // 4 s left gives 7.
  freezeDuration += time;
  // A second countdown would also take 1 each second, and the freeze would run out twice as fast.
  if (!freezeRunning()) StartCoroutine("UnFreezeAllEnemiesIfNoTimeRemaining", UnFreezeAllEnemiesIfNoTimeRemaining());
  if (IceItemDisplay* d = iceDisplay()) d->ActivateIceItemDisplay(freezeDuration);
}

void EnemyManager::UnFreezeAllEnemies() {
  for (const Ref<AbstractEnemy>& e : std::vector<Ref<AbstractEnemy>>(listOfAllEnemies))
    if (AbstractEnemy* enemy = e.get()) enemy->UnFreeze();
  if (IceItemDisplay* d = iceDisplay()) d->DeActivateIceItemDisplay();
}

Routine EnemyManager::UnFreezeAllEnemiesIfNoTimeRemaining() {
  // Time goes in whole seconds: 2.5 falls to 1.5, 0.5 and -0.5, so that freeze lasts three
  // seconds. Time added meanwhile simply keeps the loop going.
  while (freezeDuration > 0) {
    co_await WaitForSeconds(1);
    freezeDuration -= 1;
  }
  UnFreezeAllEnemies();
}

int EnemyManager::registeredAlive() const {
  return static_cast<int>(std::count_if(listOfAllEnemies.begin(), listOfAllEnemies.end(),
                                        [](const Ref<AbstractEnemy>& e) { return e.alive(); }));
}

}  // namespace leap
