/*
 * Scans the world twice, first for item-spawning crates and then for blocks, and turns every box
 * found into the same five-key object, so a reader of the array can treat both sorts alike.
 */
#include "game/play/BoxReport.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/core/World.hpp"
#include "game/hazards/Block.hpp"
#include "game/play/Boxes.hpp"

namespace leap {

namespace {
nlohmann::json entry(const AbstractBox& box, int hitsLeft) {
  const Vec3 p = box.transform().position();
  return {{"name", box.gameObject().name()}, {"kind", box.typeName()}, {"hits_left", hitsLeft},
          {"destroyed", box.destructionBegan}, {"position", {{"x", p.x}, {"y", p.y}}}};
}
}  // namespace

nlohmann::json boxesReport(const World& world) {
  // Starting from an explicit array makes a level without boxes report [] instead of null.
  nlohmann::json out = nlohmann::json::array();
  for (const AbstractBoxItemSpawner* b : world.findObjectsOfType<AbstractBoxItemSpawner>(true))
    out.push_back(entry(*b, b->breaksNeededLeft));
  // A block breaks at its first accepted touch.
  for (const Block* b : world.findObjectsOfType<Block>(true)) out.push_back(entry(*b, b->destructionBegan ? 0 : 1));
  return out;
}

}  // namespace leap
