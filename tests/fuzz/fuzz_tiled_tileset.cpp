// A Tiled tileset file (.tsj), used by a small map that paints its first tiles and places a tile object.
// Seeds: content/levels/tilesets/*.tsj
#include "engine/content/TiledMap.hpp"
#include "tests/fuzz/FuzzSupport.hpp"

// Serves the input bytes as the tileset of a fixed map, then loads that map, looks up its tiles'
// properties and builds the level.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace leap;
  fuzz::setUp();
  // Stored once per process, on the first input; after that only the tileset entry changes. The
  // last cell, 2147483649, is 0x80000001: tile 1 with Tiled's horizontal flip bit set.
  static const bool map = [] {
    return ContentCache::put("levels/FuzzTilesetMap.tmj", R"({
      "type": "map", "orientation": "orthogonal", "width": 3, "height": 2, "tilewidth": 16, "tileheight": 16,
      "tilesets": [{"firstgid": 1, "source": "tilesets/fuzz.tsj"}],
      "layers": [
        {"type": "tilelayer", "name": "Ground", "width": 3, "height": 2, "data": [1, 2, 3, 4, 5, 2147483649]},
        {"type": "objectgroup", "name": "Objects", "objects": [{"id": 1, "gid": 2, "x": 16, "y": 32}]}]})") !=
           nullptr;
  }();
  if (!map || !ContentCache::put("levels/tilesets/fuzz.tsj", fuzz::text(data, size))) return 0;
  TiledMap parsed;
  if (!loadTiledMap("levels/FuzzTilesetMap.tmj", parsed)) return 0;
  // The lookup results are dropped; the flipped cell's id goes in with its flag bit.
  for (const TiledTileLayer& l : parsed.tileLayers)
    for (uint32_t gid : l.gids) parsed.tileProperties(gid);
  fuzz::buildAndDiscard([](World& w, Scene& s) { return buildTiledLevel(w, s, "levels/FuzzTilesetMap.tmj"); });
  return 0;
}
