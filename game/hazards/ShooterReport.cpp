/*
 * Sums up a world's bullets and bees as JSON. bulletsReport folds the bullets it finds into one
 * row per kind plus a count of strays, while beesReport lists the bees one by one. Both only read
 * the world.
 */
#include "game/hazards/ShooterReport.hpp"

#include "engine/content/TileLayerData.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/World.hpp"
#include "game/hazards/BeeEnemy.hpp"
#include "game/hazards/BezierFollow.hpp"
#include "game/hazards/EnemyBullets.hpp"

namespace leap {

nlohmann::json bulletsReport(const World& world) {
  nlohmann::json out = nlohmann::json::object();
  // Seeding with zeros keeps a row for a kind that has no bullets. kindName() must return one of
  // these four keys: a new key would start as null, and get<int>() on null throws.
  for (const char* kind : {"PlantEnemyBullet", "BeeEnemyBullet", "TrunksBulletLeft", "TrunksBulletRight"})
    out[kind] = {{"alive", 0}, {"fired", 0}, {"left_map", 0}};
  float w = 0, h = 0;
  if (const LevelMapInfo* map = world.findObjectOfType<LevelMapInfo>(true)) {
    w = static_cast<float>(map->width);
    h = static_cast<float>(map->height);
  }
  int beyond = 0;
  for (const EnemyBullet* b : world.findObjectsOfType<EnemyBullet>(true)) {
    nlohmann::json& row = out[b->kindName()];
    const bool alive = b->gameObject().activeInHierarchy() && !b->gameObject().pendingDestroy();
    row["alive"] = row["alive"].get<int>() + (alive ? 1 : 0);
    row["fired"] = row["fired"].get<int>() + b->launches;
    row["left_map"] = row["left_map"].get<int>() + b->leftTheMap;
    const Vec3 p = b->transform().position();
    const float m = EnemyBullet::kMapMargin;
    // Without a LevelMapInfo w stays 0 and nothing counts as beyond. With one, a live bullet
    // counts once its x is below -m or above w + m, and likewise for y.
    if (alive && w > 0 && (p.x < -m || p.x > w + m || p.y < -m || p.y > h + m)) ++beyond;
  }
  out["beyond_map"] = beyond;
  return out;
}

nlohmann::json beesReport(const World& world) {
  nlohmann::json out = nlohmann::json::array();
  for (const BeeEnemy* bee : world.findObjectsOfType<BeeEnemy>(true)) {
    const Vec3 p = bee->transform().position();
    const BezierFollow* path = bee->bezierFollow.get();
    if (!path) path = bee->GetComponent<BezierFollow>();
    // A bee without a path still gets both keys, with null as their value.
    out.push_back({{"name", bee->gameObject().name()},
                   {"route", path ? nlohmann::json(path->routeToGo) : nlohmann::json(nullptr)},
                   {"tParam", path ? nlohmann::json(path->tParam) : nlohmann::json(nullptr)},
                   {"position", {{"x", p.x}, {"y", p.y}}},
                   {"dead", bee->dead}});
  }
  return out;
}

}  // namespace leap
