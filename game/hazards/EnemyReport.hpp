#pragma once
// The run report's view of a level's enemies: kills so far, living registered enemies, freeze time left,
// the turtles' spikes and the rinos' charges, and each enemy in the level now.
#include <nlohmann/json.hpp>

namespace leap {

class World;

// {"kills_in_game", "registered", "freeze_left", "turtles", "rinos", "list"}; null fields where the level has
// no counter or registry; "turtles" lists each turtle's name, spikesOut and dead, "rinos" each rino's name,
// speed, detections (looks that found the hero), wall_hits and dead; "list" holds each active enemy in object
// order: {"name", "kind", "position": {"x", "y"}, "dead"}, with the shell's "isMoving", the pig's "angry"
// and the radish's "isIdle2".
nlohmann::json enemiesReport(const World& world);

}  // namespace leap
