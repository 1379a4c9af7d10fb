#include "game/hazards/EnemyReport.hpp"

#include "engine/core/World.hpp"
#include "game/hazards/EnemyKillManager.hpp"
#include "game/hazards/EnemyManager.hpp"
#include "game/hazards/RinoEnemy.hpp"
#include "game/hazards/TurtleEnemy.hpp"

namespace leap {

nlohmann::json enemiesReport(const World& world) {
  const EnemyKillManager* kills = world.findObjectOfType<EnemyKillManager>(true);
  const EnemyManager* registry = world.findObjectOfType<EnemyManager>(true);
  nlohmann::json out = nlohmann::json::object();
  out["kills_in_game"] = kills ? nlohmann::json(kills->killsInGame) : nlohmann::json(nullptr);
  out["registered"] = registry ? nlohmann::json(registry->registeredAlive()) : nlohmann::json(nullptr);
  out["freeze_left"] = registry ? nlohmann::json(registry->freezeDuration) : nlohmann::json(nullptr);
  out["turtles"] = nlohmann::json::array();
  for (const TurtleEnemy* t : world.findObjectsOfType<TurtleEnemy>(true))
    out["turtles"].push_back({{"name", t->gameObject().name()}, {"spikesOut", t->spikesOut}, {"dead", t->dead}});
  out["rinos"] = nlohmann::json::array();
  for (const RinoEnemy* r : world.findObjectsOfType<RinoEnemy>(true))
    out["rinos"].push_back({{"name", r->gameObject().name()}, {"speed", r->speed}, {"detections", r->detections()},
                            {"wall_hits", r->wallHits()}, {"dead", r->dead}});
  return out;
}

}  // namespace leap
