// A prefab file, placed by a scene the way levels place prefabs (with an override of its root).
// Seeds: content/prefabs/*.json tests/fixtures/render/prefabs/*.json
#include "tests/fuzz/FuzzSupport.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace leap;
  fuzz::setUp();
  static const bool host = [] {
    return ContentCache::put("scenes/FuzzPrefabHost.json",
                             R"({"objects": [{"prefab": "FuzzPrefab", "name": "Placed", "position": [1, 2]}]})") !=
           nullptr;
  }();
  if (!host || !ContentCache::put("prefabs/FuzzPrefab.json", fuzz::text(data, size))) return 0;
  fuzz::buildAndDiscard([](World& w, Scene& s) { return buildSceneFile(w, s, "scenes/FuzzPrefabHost.json"); });
  return 0;
}
