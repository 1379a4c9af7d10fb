#pragma once
// The run report's view of the shooters: their bullets by kind, and where each bee is on its path.
#include <nlohmann/json.hpp>

namespace leap {

class World;

// {"<kind>": {"alive", "fired", "left_map"}, ... for the four bullet kinds, "beyond_map": live bullets outside
// the map's rectangle and its margin (the removal there keeps it at 0)}.
nlohmann::json bulletsReport(const World& world);
// One entry per bee: {"name", "route" (routeToGo), "tParam", "position": {x, y}, "dead"}.
nlohmann::json beesReport(const World& world);

}  // namespace leap
