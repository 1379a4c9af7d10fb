#pragma once
// The run report's view of a level's counters: coins and diamonds at start and in this attempt, the attempt's star
// pickups, scored items, destroyed boxes, kills, and the lines and total the level would score now.
#include <nlohmann/json.hpp>

namespace leap {

class World;

// Null where the level has no counters.
nlohmann::json countersReport(const World& world);

}  // namespace leap
