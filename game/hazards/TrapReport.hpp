#pragma once
// The run report's view of a level's saws, spikes, balls, fires, trampolines, boost arrows and portals.
#include <nlohmann/json.hpp>

namespace leap {

class World;

// One entry per trap: {"name", "kind", "position": {x, y}}, with "fire_state" for a fire, "saw_index" (the
// waypoint it heads for) for a saw and "portal_open" (its manager lets the hero through) for a portal; empty in
// a level without them.
nlohmann::json trapsReport(const World& world);

}  // namespace leap
