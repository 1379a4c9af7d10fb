/*
 * Turns the world's trap heads into a JSON array, one object per head, reading their state without
 * changing it.
 */
#include "game/hazards/HazardReport.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/core/World.hpp"
#include "game/hazards/TrapHead.hpp"

namespace leap {

nlohmann::json hazardsReport(const World& world) {
  nlohmann::json out = nlohmann::json::array();
  for (const TrapHead* head : world.findObjectsOfType<TrapHead>(true)) {
    const Vec3 p = head->transform().position();
    // Each inner pair starts with a string, so nlohmann builds an object from the braces rather
    // than an array.
    out.push_back({{"name", head->gameObject().name()},
                   {"kind", head->typeName()},
                   {"direction", rockHeadCurrentMovementName(head->currentMovement)},
                   {"position", {{"x", p.x}, {"y", p.y}}},
                   {"isWaiting", head->isWaiting}});
  }
  return out;
}

}  // namespace leap
