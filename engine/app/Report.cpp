/*
 * Gathers the state of a run into one JSON object and writes it to a file. The fixed part comes
 * from the world and the log, the rest from named sections registered as callbacks, which run only
 * when the report is built.
 */
#include "engine/app/Report.hpp"

#include <fstream>
#include <map>

#include "engine/core/Log.hpp"
#include "engine/core/World.hpp"

namespace leap::Report {
namespace {
std::map<std::string, std::function<nlohmann::json()>>& sections() {
  static std::map<std::string, std::function<nlohmann::json()>> s;
  return s;
}
}  // namespace

// Adding a name again replaces the earlier callback.
void addSection(const std::string& name, std::function<nlohmann::json()> fill) { sections()[name] = std::move(fill); }
void removeSection(const std::string& name) { sections().erase(name); }

nlohmann::json build(World& world) {
  nlohmann::json r;
  r["frames"] = world.time().frameCount;
  r["game_time"] = world.time().time;
  r["time_scale"] = world.time().timeScale;
  r["scene"] = world.activeScene() ? world.activeScene()->name() : "";
  r["errors"] = Log::errorCount();
  nlohmann::json tagged = nlohmann::json::array();
  for (GameObject* o : world.findAllWithTag("Player")) {
    const Vec3 p = o->transform().position();
    tagged.push_back({{"name", o->name()}, {"tag", o->tag()}, {"position", {{"x", p.x}, {"y", p.y}}}});
  }
  r["tagged"] = tagged;
  for (auto& [name, fill] : sections()) {
    // A section that throws a std::exception is logged and left out, and the others still run.
    try {
      r[name] = fill();
    } catch (const std::exception& e) {
      logError("report section '", name, "' failed: ", e.what());
    }
  }
  // Read again, since sections may have logged errors after the first count.
  r["errors"] = Log::errorCount();
  return r;
}

bool write(World& world, const std::string& path) {
  const nlohmann::json r = build(world);
  std::ofstream out(path);
  if (!out) {
    logError("cannot write the report to '", path, "'");
    return false;
  }
  out << r.dump(2) << '\n';
  return static_cast<bool>(out);
}

}  // namespace leap::Report
