/*
 * Builds a JSON snapshot of the level's enemies by searching the world for the counter, the
 * registry and the enemies themselves. It only reads, so taking a report changes nothing in play.
 */
#include "game/hazards/EnemyReport.hpp"

#include "engine/core/World.hpp"
#include "game/hazards/AbstractEnemy.hpp"
#include "game/hazards/AngryPigEnemy.hpp"
#include "game/hazards/EnemyKillManager.hpp"
#include "game/hazards/EnemyManager.hpp"
#include "game/hazards/RadishEnemy.hpp"
#include "game/hazards/RinoEnemy.hpp"
#include "game/hazards/SnailsShellEnemy.hpp"
#include "game/hazards/TurtleEnemy.hpp"

namespace leap {

namespace {
nlohmann::json describe(const AbstractEnemy& e) {
  const Vec3 p = e.transform().position();
  nlohmann::json d = {{"name", e.gameObject().name()},
                      {"kind", e.typeName()},
                      {"position", {{"x", p.x}, {"y", p.y}}},
                      {"dead", e.dead}};
  // These keys are added only for their own kind, so a reader must expect them to be absent on
  // other enemies.
  if (auto* shell = dynamic_cast<const SnailsShellEnemy*>(&e)) d["isMoving"] = shell->isMoving;
  if (auto* pig = dynamic_cast<const AngryPigEnemy*>(&e)) d["angry"] = pig->angry;
  if (auto* radish = dynamic_cast<const RadishEnemy*>(&e)) d["isIdle2"] = radish->isIdle2;
  return d;
}
}  // namespace

nlohmann::json enemiesReport(const World& world) {
  const EnemyKillManager* kills = world.findObjectOfType<EnemyKillManager>(true);
  const EnemyManager* registry = world.findObjectOfType<EnemyManager>(true);
  nlohmann::json out = nlohmann::json::object();
  // Null means the level has no counter, which a plain 0 could not tell from no kills. Both
  // branches are wrapped because the conditional needs one common type.
  out["kills_in_game"] = kills ? nlohmann::json(kills->killsInGame) : nlohmann::json(nullptr);
  out["registered"] = registry ? nlohmann::json(registry->registeredAlive()) : nlohmann::json(nullptr);
  out["freeze_left"] = registry ? nlohmann::json(registry->freezeDuration) : nlohmann::json(nullptr);
  // Created as an array up front, so a level without turtles reports an empty list and not a
  // missing key.
  out["turtles"] = nlohmann::json::array();
  for (const TurtleEnemy* t : world.findObjectsOfType<TurtleEnemy>(true))
    out["turtles"].push_back({{"name", t->gameObject().name()}, {"spikesOut", t->spikesOut}, {"dead", t->dead}});
  out["rinos"] = nlohmann::json::array();
  for (const RinoEnemy* r : world.findObjectsOfType<RinoEnemy>(true))
    out["rinos"].push_back({{"name", r->gameObject().name()}, {"speed", r->speed}, {"detections", r->detections()},
                            {"wall_hits", r->wallHits()}, {"dead", r->dead}});
  nlohmann::json list = nlohmann::json::array();
  // Unlike the searches above, this one does not pass `true` and lists active enemies, so a turtle
  // or rino may stand under its own key and be absent here.
  for (const AbstractEnemy* e : world.findObjectsOfType<AbstractEnemy>()) list.push_back(describe(*e));
  out["list"] = std::move(list);
  return out;
}

}  // namespace leap
