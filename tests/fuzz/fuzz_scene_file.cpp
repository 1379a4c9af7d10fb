// A scene file as the game loads it: parsed, then built into dormant objects.
// Seeds: content/scenes/*.json tests/fixtures/render/prefabs/*.json
#include "tests/fuzz/FuzzSupport.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace leap;
  fuzz::setUp();
  const std::string path = "scenes/FuzzScene.json";
  if (!ContentCache::put(path, fuzz::text(data, size))) return 0;
  fuzz::buildAndDiscard([&](World& w, Scene& s) { return buildSceneFile(w, s, path); });
  return 0;
}
