#include "game/hazards/EnemyReport.hpp"

#include "engine/core/World.hpp"
#include "game/hazards/EnemyKillManager.hpp"
#include "game/hazards/EnemyManager.hpp"

namespace leap {

nlohmann::json enemiesReport(const World& world) {
  const EnemyKillManager* kills = world.findObjectOfType<EnemyKillManager>(true);
  const EnemyManager* registry = world.findObjectOfType<EnemyManager>(true);
  nlohmann::json out = nlohmann::json::object();
  out["kills_in_game"] = kills ? nlohmann::json(kills->killsInGame) : nlohmann::json(nullptr);
  out["registered"] = registry ? nlohmann::json(registry->registeredAlive()) : nlohmann::json(nullptr);
  out["freeze_left"] = registry ? nlohmann::json(registry->freezeDuration) : nlohmann::json(nullptr);
  return out;
}

}  // namespace leap
