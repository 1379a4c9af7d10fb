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
};
State& state() {
  static State s;
  return s;
}
const std::vector<std::string> kBuiltIn{"Background", "Default", "Foreground", "UI"};

void load(State& s) {
  s.loaded = true;
  s.names = kBuiltIn;
  auto full = Paths::content("settings/sorting.json");
  if (!full || !std::filesystem::exists(*full)) return;  // a game without its own list uses the built-in one
  ContentError err;
  auto doc = ContentCache::loadJson("settings/sorting.json", &err);
  if (!doc) {
    logError("content error: ", err.message());
    return;
  }
  const json& j = *doc;
  if (!j.is_object() || !j.contains("layers") || !j["layers"].is_array()) {
    logError("content error: settings/sorting.json at /layers: expected a list of layer names");
    return;
  }
  std::vector<std::string> out;
  for (size_t i = 0; i < j["layers"].size(); ++i) {
    const json& n = j["layers"][i];
    if (!n.is_string() || n.get<std::string>().empty()) {
      logError("content error: settings/sorting.json at /layers/", i, ": expected a layer name");
      return;
    }
    out.push_back(n.get<std::string>());
  }
  if (std::find(out.begin(), out.end(), "Default") == out.end()) out.insert(out.begin(), "Default");
  s.names = std::move(out);
}
}  // namespace

const std::vector<std::string>& names() {
  State& s = state();
  if (!s.loaded) load(s);
  return s.names;
}

int index(const std::string& name) {
  const auto& list = names();
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i] == name) return static_cast<int>(i);
  State& s = state();
  if (s.warned.insert(name).second) logWarning("unknown sorting layer '", name, "'; drawn in Default");
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i] == "Default") return static_cast<int>(i);
  return 0;
}

void set(std::vector<std::string> list) {
  State& s = state();
  s.loaded = true;
  s.names = list.empty() ? kBuiltIn : std::move(list);
  if (std::find(s.names.begin(), s.names.end(), "Default") == s.names.end()) s.names.insert(s.names.begin(), "Default");
  s.warned.clear();
}

void reload() {
  State& s = state();
  s.loaded = false;
  s.warned.clear();
}

}  // namespace leap::SortingLayers
