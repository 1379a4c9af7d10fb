#pragma once
// The run report's view of a level's trap heads.
#include <nlohmann/json.hpp>

namespace leap {

class World;

// One entry per trap head: {"name", "kind", "direction", "position": {x, y}, "isWaiting"}; empty in a level
// without heads.
nlohmann::json hazardsReport(const World& world);

}  // namespace leap
