#pragma once
// The run report's level.boxes: every crate and brick block of the level with its kind, the hits it still needs
// and whether its destruction began.
#include <nlohmann/json.hpp>

namespace leap {

class World;

nlohmann::json boxesReport(const World& world);

}  // namespace leap
