// A Tiled map: read into plain data, then built into a level scene (frame prefab, object prefabs, tile layers).
// Seeds: content/levels/*.tmj
#include "engine/content/TiledMap.hpp"
#include "tests/fuzz/FuzzSupport.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace leap;
  fuzz::setUp();
  const std::string path = "levels/FuzzMap.tmj";
  if (!ContentCache::put(path, fuzz::text(data, size))) return 0;
  TiledMap map;
  if (!loadTiledMap(path, map)) return 0;
  fuzz::buildAndDiscard([&](World& w, Scene& s) { return buildTiledLevel(w, s, path); });
  return 0;
}
