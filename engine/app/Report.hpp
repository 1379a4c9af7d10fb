#pragma once
// The JSON report of a run (--report): frames, time, scene, errors, tagged players, and sections modules add.
#include <functional>
#include <string>

#include <nlohmann/json.hpp>

namespace leap {

class World;

namespace Report {
// Adds (or replaces) a section of the report, filled when the report is written.
void addSection(const std::string& name, std::function<nlohmann::json()> fill);
void removeSection(const std::string& name);
// The report of the world as it is now.
nlohmann::json build(World& world);
// Writes it to a file; false (logged) when the file cannot be written.
bool write(World& world, const std::string& path);
}  // namespace Report

}  // namespace leap
