#pragma once
// Levels drawn in the Tiled editor: reading Tiled JSON maps (.tmj, tilesets embedded or in .tsj files) into
// plain data, and building a level scene from one.
//
// Only orthogonal, finite maps. Tile layer data may be CSV arrays or base64, plain or zlib-compressed.
// Group layers are flattened: their offsets, visibility and opacity pass down to the layers inside.
// Coordinates in this data stay in Tiled's pixels with y down; TiledMap::toWorld gives world units with y up.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/content/SceneFile.hpp"
#include "engine/core/Math.hpp"

namespace leap {

namespace TiledGid {
constexpr uint32_t kFlipHorizontal = 0x80000000u;
constexpr uint32_t kFlipVertical = 0x40000000u;
constexpr uint32_t kFlipDiagonal = 0x20000000u;
// Tiled's hexagonal-turn bit; never set on orthogonal maps but masked all the same.
constexpr uint32_t kRotateHex = 0x10000000u;
constexpr uint32_t kFlagMask = kFlipHorizontal | kFlipVertical | kFlipDiagonal | kRotateHex;
// The tile id without flip bits (0: no tile).
constexpr uint32_t bare(uint32_t raw) { return raw & ~kFlagMask; }
constexpr bool flippedHorizontally(uint32_t raw) { return (raw & kFlipHorizontal) != 0; }
constexpr bool flippedVertically(uint32_t raw) { return (raw & kFlipVertical) != 0; }
constexpr bool flippedDiagonally(uint32_t raw) { return (raw & kFlipDiagonal) != 0; }
}  // namespace TiledGid

// One custom property as the editor typed it.
struct TiledProperty {
  enum class Type { String, Int, Float, Bool, Color, Object, File };
  Type type = Type::String;
  std::string text;    // String; File (content-relative, resolved from the file that holds it)
  int64_t integer = 0;  // Int; Object (the referenced object's id, 0 for none)
  double number = 0;    // Float (also set for Int)
  bool boolean = false;
  Color color = Color::clear();
  // The value as scene-file JSON: colours as "#rrggbbaa", objects as their id, files as their path.
  json toJson() const;
};

// A set of custom properties by name, with typed look-ups that fall back to a default.
struct TiledProperties {
  std::map<std::string, TiledProperty> values;
  // The property, or null when it is not set.
  const TiledProperty* find(const std::string& name) const;
  bool has(const std::string& name) const { return find(name) != nullptr; }
  // String or file value; `fallback` when missing or of another type.
  std::string getString(const std::string& name, const std::string& fallback = {}) const;
  // Int value (a float is truncated); `fallback` when missing or of another type.
  int64_t getInt(const std::string& name, int64_t fallback = 0) const;
  // Float or int value; `fallback` when missing or of another type.
  double getFloat(const std::string& name, double fallback = 0) const;
  // Bool value; `fallback` when missing or of another type.
  bool getBool(const std::string& name, bool fallback = false) const;
  // Colour value; `fallback` when missing or of another type.
  Color getColor(const std::string& name, Color fallback = Color::clear()) const;
  // Referenced object id (0 for none); `fallback` when missing or of another type.
  int64_t getObject(const std::string& name, int64_t fallback = 0) const;
  bool empty() const { return values.empty(); }
};

struct TiledTileset {
  int firstGid = 1;
  std::string name;
  std::string source;  // content-relative .tsj path; empty when embedded in the map
  int tileWidth = 0, tileHeight = 0;
  int columns = 0, tileCount = 0;
  int spacing = 0, margin = 0;
  std::string image;  // content-relative image path
  int imageWidth = 0, imageHeight = 0;
  TiledProperties properties;
  std::map<int, TiledProperties> tileProperties;  // local tile id -> its properties
  // True when this tileset holds the (bare) gid.
  bool covers(uint32_t gid) const {
    return gid >= static_cast<uint32_t>(firstGid) && gid < static_cast<uint32_t>(firstGid + tileCount);
  }
};

struct TiledTileLayer {
  std::string name;
  std::string path;  // "Group/Layer" for layers inside groups, else the name
  int order = 0;     // index among all flattened layers, bottom first
  int width = 0, height = 0;
  bool visible = true;
  float opacity = 1;
  Vec2 offset;  // pixels, including enclosing groups' offsets
  TiledProperties properties;
  std::vector<uint32_t> gids;  // row-major from the top row, with flip bits
  // The raw gid (with flip bits) of a cell; 0 outside the layer.
  uint32_t rawAt(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return 0;
    return gids[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
  }
};

struct TiledObject {
  int id = 0;
  std::string name;
  std::string className;  // "class" in newer files, "type" in older ones
  float x = 0, y = 0;     // pixels, layer and group offsets applied
  float width = 0, height = 0;
  float rotation = 0;  // degrees clockwise, as Tiled shows it
  bool visible = true;
  bool point = false;
  bool ellipse = false;
  uint32_t gid = 0;             // tile objects: raw gid (their origin is the bottom-left corner)
  std::vector<Vec2> polyline;  // pixels relative to (x, y)
  std::vector<Vec2> polygon;   // pixels relative to (x, y)
  TiledProperties properties;
};

struct TiledObjectLayer {
  std::string name;
  std::string path;
  int order = 0;
  bool visible = true;
  float opacity = 1;
  Vec2 offset;  // pixels, already added to the objects' x and y
  TiledProperties properties;
  std::vector<TiledObject> objects;
};

struct TiledMap {
  std::string file;  // content-relative path of the map
  std::string orientation = "orthogonal";
  int width = 0, height = 0;          // in tiles
  int tileWidth = 0, tileHeight = 0;  // pixels
  TiledProperties properties;
  std::vector<TiledTileset> tilesets;  // sorted by firstGid
  std::vector<TiledTileLayer> tileLayers;
  std::vector<TiledObjectLayer> objectLayers;

  // The tileset holding a gid (flip bits ignored), or null.
  const TiledTileset* tilesetFor(uint32_t gid) const;
  // The custom properties of a tile, or null when it has none.
  const TiledProperties* tileProperties(uint32_t gid) const;
  // A pixel position (y down) in world units (y up): one tile is one unit.
  Vec2 toWorld(Vec2 pixels) const;
  // A pixel size in world units.
  Vec2 sizeToWorld(Vec2 pixels) const;
  // The object with this id, or null.
  const TiledObject* findObject(int id) const;
};

// Reads a map from a content-relative .tmj path (cached JSON). False, with `error` naming the file and the
// layer, object or tileset at fault, when the map is unusable; never throws.
bool loadTiledMap(const std::string& mapPath, TiledMap& out, ContentError* error = nullptr);
// Reads a map from an already parsed document; `mapPath` places external tilesets and names the file in errors.
bool parseTiledMap(const json& doc, const std::string& mapPath, TiledMap& out, ContentError* error = nullptr);

// Builds a level scene from a map into `scene` as dormant trees (World::goLive or a scene load makes them live):
// the frame prefab named by the map property "frame" first, then one prefab instance per classed object (its
// properties override the prefab's fields), then one object per tile layer holding a TileLayerData.
// The map properties "world" and "level" go to a LevelMapInfo on the frame object, or on a "Level" object.
// False (logged, nothing left behind) when the map or one of its objects is unusable.
bool buildTiledLevel(World& world, Scene& scene, const std::string& mapPath, ContentError* error = nullptr);

}  // namespace leap
