#pragma once
// What a Tiled level leaves in the scene for the tile renderer, the tile colliders and game code to read.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/content/TiledMap.hpp"
#include "engine/core/Component.hpp"

namespace leap {

// The tileset a layer's tiles come from, as the renderer needs it.
struct TileLayerTileset {
  std::string name;
  std::string image;  // content-relative
  int firstGid = 1;
  int tileCount = 0;
  int columns = 0;
  int tileWidth = 0, tileHeight = 0;
  int spacing = 0, margin = 0;
  int imageWidth = 0, imageHeight = 0;
  std::map<int, TiledProperties> tileProperties;  // local tile id -> properties
  bool covers(uint32_t gid) const {
    return gid >= static_cast<uint32_t>(firstGid) && gid < static_cast<uint32_t>(firstGid + tileCount);
  }
};

// One tile layer of a level. Cells are addressed as in Tiled: (0, 0) is the top-left cell, y grows downward.
// In the world one map tile is one unit; cell (x, y) covers [x, x+1] x [height-y-1, height-y] plus `offset`,
// relative to the owning object's position.
class TileLayerData : public Component {
  LEAP_COMPONENT(TileLayerData)

  int width = 0, height = 0;
  int tileWidth = 16, tileHeight = 16;  // the map's tile size in pixels (one world unit)
  std::vector<uint32_t> gids;           // row-major from the top row, with Tiled's flip bits
  std::vector<TileLayerTileset> tilesets;
  TiledProperties properties;  // the layer's custom properties
  Vec2 offset;                 // world units
  float opacity = 1;
  bool visible = true;
  int sortingOrder = 0;  // the layer's index in the map, bottom first

  // The bare gid of a cell (flip bits cleared); 0 when empty or outside the layer.
  uint32_t gidAt(int x, int y) const { return TiledGid::bare(rawGidAt(x, y)); }
  // The gid of a cell with its flip bits; 0 when empty or outside the layer.
  uint32_t rawGidAt(int x, int y) const;
  // The tileset holding a gid (flip bits ignored), or null.
  const TileLayerTileset* tilesetOf(uint32_t gid) const;
  // The custom properties of a tile (flip bits ignored), or null when it has none.
  const TiledProperties* propertiesOf(uint32_t gid) const;
  // True when the cell holds a tile that blocks: the tile's "solid" property if set, else the layer's.
  bool isSolid(int x, int y) const;
  // The world position of a cell's bottom-left corner, relative to the owning object.
  Vec2 cellOrigin(int x, int y) const;
  // The cell containing a point given relative to the owning object; may be outside the layer.
  void cellAt(Vec2 local, int& x, int& y) const;
};

// The map a level scene was built from, for game code (which world and level this is).
class LevelMapInfo : public Component {
  LEAP_COMPONENT(LevelMapInfo)

  std::string mapPath;
  int world = 0;
  int level = 0;
  int width = 0, height = 0;  // in tiles (world units)
  TiledProperties properties;  // every map property
};

}  // namespace leap
