#pragma once
// The run report's view of the running power-ups.
#include <nlohmann/json.hpp>

namespace leap {

class World;

// Each running timed power-up's kind ("shield", "speed", "super", "feather", "magnet", "freeze") with the seconds
// its countdown has left; an empty object when none runs.
nlohmann::json powerUpsReport(World& w);

}  // namespace leap
