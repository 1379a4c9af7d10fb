#pragma once
// The run report's view of a level's enemies: kills so far, living registered enemies, freeze time left, and
// the turtles' spikes and the rinos' charges.
#include <nlohmann/json.hpp>

namespace leap {

class World;

// {"kills_in_game", "registered", "freeze_left", "turtles", "rinos"}; null fields where the level has no counter
// or registry; "turtles" lists each turtle's name, spikesOut and dead, "rinos" each rino's name, speed,
// detections (looks that found the hero), wall_hits and dead.
nlohmann::json enemiesReport(const World& world);

}  // namespace leap
