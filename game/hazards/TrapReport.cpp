/*
 * Builds one JSON array by searching the world once per trap type, so the entries come grouped by
 * kind rather than by place in the level. entry() writes the part they share, and saws, fires and
 * portals add their own state before being appended.
 */
#include "game/hazards/TrapReport.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/core/World.hpp"
#include "game/hazards/Fire.hpp"
#include "game/hazards/Launchers.hpp"
#include "game/hazards/Saw.hpp"
#include "game/hazards/Spike.hpp"

namespace leap {

namespace {
// Only x and y of the position are written; z is left out.
nlohmann::json entry(const Component& c) {
  const Vec3 p = c.transform().position();
  return {{"name", c.gameObject().name()}, {"kind", c.typeName()}, {"position", {{"x", p.x}, {"y", p.y}}}};
}
}  // namespace

nlohmann::json trapsReport(const World& world) {
  nlohmann::json out = nlohmann::json::array();
  for (const Saw* s : world.findObjectsOfType<Saw>(true)) {
    nlohmann::json e = entry(*s);
    e["saw_index"] = s->currentPointDestinationIndex;
    out.push_back(std::move(e));
  }
  for (const Spike* s : world.findObjectsOfType<Spike>(true)) out.push_back(entry(*s));
  for (const SpikedBall* b : world.findObjectsOfType<SpikedBall>(true)) out.push_back(entry(*b));
  for (const hazards::Fire* f : world.findObjectsOfType<hazards::Fire>(true)) {
    nlohmann::json e = entry(*f);
    e["fire_state"] = hazards::fireTrapStateName(f->fireTrapState);
    out.push_back(std::move(e));
  }
  for (const Trampoline* t : world.findObjectsOfType<Trampoline>(true)) out.push_back(entry(*t));
  for (const hazards::Arrow* a : world.findObjectsOfType<hazards::Arrow>(true)) out.push_back(entry(*a));
  for (const Portal* p : world.findObjectsOfType<Portal>(true)) {
    nlohmann::json e = entry(*p);
    const PortalManager* m = p->portalManager.get();
    // A portal without a manager reports false; the null test comes first, so the manager is asked
    // only when there is one.
    e["portal_open"] = m && m->IsAllowedToTeleportPlayer();
    out.push_back(std::move(e));
  }
  return out;
}

}  // namespace leap
