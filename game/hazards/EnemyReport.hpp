#pragma once
// The run report's view of a level's enemies: kills so far, living registered enemies, freeze time left.
#include <nlohmann/json.hpp>

namespace leap {

class World;

// {"kills_in_game", "registered", "freeze_left"}; null fields where the level has no counter or registry.
nlohmann::json enemiesReport(const World& world);

}  // namespace leap
