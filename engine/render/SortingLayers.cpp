/*
 * Turns sorting layer names into draw ranks, which are positions in one shared list. The list is
 * read from content on first use and kept until it is replaced or forgotten. Whichever way it is
 * filled, "Default" is in it, so an unknown name has somewhere to fall back to.
 */
#include "engine/render/SortingLayers.hpp"

#include <algorithm>
#include <filesystem>
#include <set>

#include "engine/content/Paths.hpp"
#include "engine/content/SceneFile.hpp"
#include "engine/core/Log.hpp"

namespace leap::SortingLayers {
namespace {
struct State {
  bool loaded = false;
  std::vector<std::string> names;
  std::set<std::string> warned;
  std::string problem;  // why the game's own list was refused; empty when it was read or is absent
};
State& state() {
  static State s;
  return s;
}
const std::vector<std::string> kBuiltIn{"Background", "Default", "Foreground", "UI"};

// Reads the game's list; the problem (logged) when the file is there but unusable, and then the built-in list holds.
std::string load(State& s) {
  // Marked before reading, so a refused file is not read and logged again on each lookup. The
  // built-in names go in first too, which lets the early returns below leave a usable list.
  s.loaded = true;
  s.names = kBuiltIn;
  s.problem.clear();
  auto full = Paths::content("settings/sorting.json");
  if (!full || !std::filesystem::exists(*full)) return {};  // a game without its own list uses the built-in one
  auto refuse = [&](const std::string& problem) {
    logError("content error: ", problem);
    s.problem = problem;
    return problem;
  };
  ContentError err;
  auto doc = ContentCache::loadJson("settings/sorting.json", &err);
  if (!doc) return refuse(err.message());
  const json& j = *doc;
  if (!j.is_object() || !j.contains("layers") || !j["layers"].is_array())
    return refuse("settings/sorting.json at /layers: expected a list of layer names");
  std::vector<std::string> out;
  for (size_t i = 0; i < j["layers"].size(); ++i) {
    const json& n = j["layers"][i];
    if (!n.is_string() || n.get<std::string>().empty())
      return refuse("settings/sorting.json at /layers/" + std::to_string(i) + ": expected a layer name");
    out.push_back(n.get<std::string>());
  }
  // A list of "Sky", "Actors" becomes "Default", "Sky", "Actors", so "Sky" ranks 1.
  if (std::find(out.begin(), out.end(), "Default") == out.end()) out.insert(out.begin(), "Default");
  s.names = std::move(out);
  return {};
}
}  // namespace

const std::vector<std::string>& names() {
  State& s = state();
  if (!s.loaded) load(s);
  return s.names;
}

int index(const std::string& name) {
  const auto& list = names();
  // The first match wins, so a repeated name ranks at its earliest place.
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i] == name) return static_cast<int>(i);
  State& s = state();
  // insert() reports true just the first time a name is seen, which limits the warning to once
  // until set() or reload() clears the record.
  if (s.warned.insert(name).second) logWarning("unknown sorting layer '", name, "'; drawn in Default");
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i] == "Default") return static_cast<int>(i);
  return 0;
}

void set(std::vector<std::string> list) {
  State& s = state();
  // Counts as loaded, so the content file does not overwrite this list on the next lookup.
  s.loaded = true;
  s.problem.clear();
  s.names = list.empty() ? kBuiltIn : std::move(list);
  if (std::find(s.names.begin(), s.names.end(), "Default") == s.names.end()) s.names.insert(s.names.begin(), "Default");
  s.warned.clear();
}

std::string check() {
  State& s = state();
  if (!s.loaded) load(s);
  return s.problem;
}

void reload() {
  State& s = state();
  s.loaded = false;
  s.warned.clear();
}

}  // namespace leap::SortingLayers
