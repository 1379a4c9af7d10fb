/*
 * Turns a Tiled JSON map into scene objects in two stages. Parsing reads the document into a
 * TiledMap, throwing TiledFail at the first problem with the file and place in it; parseTiledMap
 * catches that and reports it as a ContentError. Building then writes a scene document in memory,
 * one prefab instance for each object with a class plus an optional frame prefab, hands it to
 * detail::buildSceneJson, and adds a dormant object for each tile layer. Tilesets must be parsed
 * before layers, because layers and objects check their gids against them. TileLayerData's queries
 * on the finished layers close the code.
 */
#include "engine/content/TiledMap.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <set>

#include <zlib.h>

#include "engine/content/Paths.hpp"
#include "engine/content/TileLayerData.hpp"
#include "engine/core/Log.hpp"

namespace leap {

// ---------------- properties ----------------

json TiledProperty::toJson() const {
  // Object references come out as their bare integer id, which means nothing to a scene document;
  // addObject replaces it with the target's name, and buildLevel refuses such properties for the
  // frame.
  switch (type) {
    case Type::String:
    case Type::File:
      return text;
    case Type::Int:
    case Type::Object:
      return integer;
    case Type::Float:
      return number;
    case Type::Bool:
      return boolean;
    case Type::Color: {
      // Ten bytes hold '#', eight hex digits and the terminator. Alpha goes last here, while Tiled
      // puts it first: a property written "#80ff0000" is passed on as "#ff000080".
      char buf[10];
      std::snprintf(buf, sizeof buf, "#%02x%02x%02x%02x", color.r8(), color.g8(), color.b8(), color.a8());
      return std::string(buf);
    }
  }
  return nullptr;
}

// The pointer refers into `values`, so it lasts only as long as that entry does. The typed getters
// below build on this and give the fallback both for a missing name and for a property of the
// wrong type.
const TiledProperty* TiledProperties::find(const std::string& name) const {
  auto it = values.find(name);
  return it == values.end() ? nullptr : &it->second;
}
std::string TiledProperties::getString(const std::string& name, const std::string& fallback) const {
  const TiledProperty* p = find(name);
  return p && (p->type == TiledProperty::Type::String || p->type == TiledProperty::Type::File) ? p->text : fallback;
}
// Float properties are accepted and truncated toward zero, so 2.9 gives 2 and -2.9 gives -2.
// Object ids are integers too but give the fallback; they are read through getObject.
int64_t TiledProperties::getInt(const std::string& name, int64_t fallback) const {
  const TiledProperty* p = find(name);
  if (!p) return fallback;
  if (p->type == TiledProperty::Type::Int) return p->integer;
  if (p->type == TiledProperty::Type::Float) return static_cast<int64_t>(p->number);
  return fallback;
}
double TiledProperties::getFloat(const std::string& name, double fallback) const {
  const TiledProperty* p = find(name);
  // Reading `number` for an Int works because parseProperties fills both `integer` and `number`
  // for int properties. Code that makes an Int property by another route must set both as well.
  return p && (p->type == TiledProperty::Type::Float || p->type == TiledProperty::Type::Int) ? p->number : fallback;
}
bool TiledProperties::getBool(const std::string& name, bool fallback) const {
  const TiledProperty* p = find(name);
  return p && p->type == TiledProperty::Type::Bool ? p->boolean : fallback;
}
Color TiledProperties::getColor(const std::string& name, Color fallback) const {
  const TiledProperty* p = find(name);
  return p && p->type == TiledProperty::Type::Color ? p->color : fallback;
}
int64_t TiledProperties::getObject(const std::string& name, int64_t fallback) const {
  const TiledProperty* p = find(name);
  return p && p->type == TiledProperty::Type::Object ? p->integer : fallback;
}

// ---------------- map queries ----------------

const TiledTileset* TiledMap::tilesetFor(uint32_t gid) const {
  // The flip bits have to go first, or a flipped tile would compare as a huge number outside each
  // range. Gid 0 (empty) matches nothing, since parseTileset demands a firstgid of at least 1, and
  // parseMap refuses overlapping ranges, so the search order doesn't matter.
  gid = TiledGid::bare(gid);
  for (const TiledTileset& t : tilesets)
    if (t.covers(gid)) return &t;
  return nullptr;
}

const TiledProperties* TiledMap::tileProperties(uint32_t gid) const {
  const TiledTileset* t = tilesetFor(gid);
  if (!t) return nullptr;
  // The table is keyed by local tile id: with firstGid 101, gid 105 looks up id 4. Tiles whose
  // property list is empty are never stored, so they give null just like tiles that aren't
  // mentioned.
  auto it = t->tileProperties.find(static_cast<int>(TiledGid::bare(gid)) - t->firstGid);
  return it == t->tileProperties.end() ? nullptr : &it->second;
}

// Converts a position in map pixels (y down from the top) to world units (y up from the map's
// bottom). With 16-pixel tiles and a height of 15, pixel (24, 40) becomes (24/16, (240-40)/16) =
// (1.5, 12.5). A tile size that isn't positive counts as 1, so a default-made map doesn't divide
// by zero.
Vec2 TiledMap::toWorld(Vec2 px) const {
  const float tw = tileWidth > 0 ? static_cast<float>(tileWidth) : 1.0f;
  const float th = tileHeight > 0 ? static_cast<float>(tileHeight) : 1.0f;
  return {px.x / tw, (static_cast<float>(height) * th - px.y) / th};
}

// For extents and offsets: it scales like toWorld but neither flips y nor adds the map's height,
// so 32x48 pixels at 16 a tile gives (2, 3). A caller using it for an offset must negate y itself,
// as buildLevel does.
Vec2 TiledMap::sizeToWorld(Vec2 px) const {
  const float tw = tileWidth > 0 ? static_cast<float>(tileWidth) : 1.0f;
  const float th = tileHeight > 0 ? static_cast<float>(tileHeight) : 1.0f;
  return {px.x / tw, px.y / th};
}

// Searches the layers in map order and returns the first object with the id. The pointer refers
// into the layer's vector, so adding objects to that layer can invalidate it.
const TiledObject* TiledMap::findObject(int id) const {
  for (const TiledObjectLayer& l : objectLayers)
    for (const TiledObject& o : l.objects)
      if (o.id == id) return &o;
  return nullptr;
}

// ---------------- parsing ----------------

namespace {

// Thrown from any depth of the parsers and the level builder so that they need no error returns.
// parseTiledMap and buildTiledLevel catch it; a new entry point that calls these helpers has to do
// the same.
struct TiledFail {
  ContentError error;
};

// The file being read and the place in it, for error messages.
struct Where {
  std::string file;
  std::string place;
  [[noreturn]] void fail(const std::string& reason) const { throw TiledFail{{file, place, reason}}; }
  // Returns a narrower place and leaves this one unchanged, so a parser can hand it down: "layer
  // 'Enemies'" and "object 7" make "layer 'Enemies', object 7".
  Where at(const std::string& p) const { return {file, place.empty() ? p : place + ", " + p}; }
};

std::string folderOf(const std::string& file) {
  return std::filesystem::path(file).parent_path().generic_string();
}

// A path written relative to `fromFile` as a content-relative path; fails when it leaves the content folder.
std::string resolveRelative(const std::string& fromFile, const std::string& rel, const Where& w) {
  namespace fs = std::filesystem;
  if (rel.empty()) return rel;
  if (fs::path(rel).is_absolute()) w.fail("path '" + rel + "' is absolute; save it relative to the file");
  // Relative paths start from the folder of the file that contains them. In "levels/a.tmj",
  // "../art/tiles.png" joins to "levels/../art/tiles.png" and normalises to "art/tiles.png", which
  // gives one spelling for a file however it was reached.
  const std::string joined = (fs::path(folderOf(fromFile)) / rel).lexically_normal().generic_string();
  if (!Paths::content(joined)) w.fail("path '" + rel + "' leaves the content folder");
  return joined;
}

// Null means the key is absent or `j` isn't an object. A key that is present with a JSON null
// still returns a pointer, so the typed readers below reject it instead of using their fallback.
const json* member(const json& j, const char* key) {
  if (!j.is_object()) return nullptr;
  auto it = j.find(key);
  return it == j.end() ? nullptr : &*it;
}

// Levels are a few hundred tiles wide; these bounds stop a damaged size from asking for gigabytes.
constexpr int kMaxMapSide = 4096;
// The side limit alone would allow 4096x4096, so the area is capped too: 2^22 cells is 4096x1024,
// or 16 MiB of 32-bit gids for one layer.
constexpr int64_t kMaxLayerCells = int64_t(1) << 22;
// Gids keep their top bits for flips, so a tileset's ids end well below them.
constexpr int kMaxGid = int(TiledGid::kRotateHex) - 1;

// A missing key is an error unless a fallback is given; a present value of the wrong kind or size
// is an error in both cases.
int getInt(const json& j, const char* key, const Where& w, std::optional<int> fallback = std::nullopt) {
  const json* v = member(j, key);
  if (!v) {
    if (fallback) return *fallback;
    w.fail(std::string("missing \"") + key + "\"");
  }
  if (!v->is_number_integer()) w.fail(std::string("\"") + key + "\" must be an integer");
  // Unsigned values are compared as unsigned, because reading one above the int64 range as signed
  // would wrap: 18446744073709551615 would become -1 and pass the check.
  if (v->is_number_unsigned() ? v->get<uint64_t>() > uint64_t(INT32_MAX)
                              : v->get<int64_t>() < INT32_MIN || v->get<int64_t>() > INT32_MAX)
    w.fail(std::string("\"") + key + "\" is out of range");
  return v->get<int>();
}

// A map's or layer's size in tiles, refused before anything that size is allocated.
void requireSaneSize(int width, int height, const Where& w) {
  // Callers reject negative sizes first, since two negative sides would multiply to a positive
  // area. The product is taken in 64 bits so that it can't overflow before it is compared.
  if (width > kMaxMapSide || height > kMaxMapSide ||
      int64_t(width) * int64_t(height) > kMaxLayerCells)
    w.fail(std::to_string(width) + "x" + std::to_string(height) + " tiles is larger than a level may be (" +
           std::to_string(kMaxMapSide) + " a side, " + std::to_string(kMaxLayerCells) + " tiles)");
}

float getFloat(const json& j, const char* key, const Where& w, float fallback = 0) {
  const json* v = member(j, key);
  if (!v) return fallback;
  if (!v->is_number()) w.fail(std::string("\"") + key + "\" must be a number");
  // The range is checked before the conversion, so a number too large for a float is reported with
  // its key instead of reaching the geometry.
  if (!numberFits<float>(*v)) w.fail(std::string("\"") + key + "\" is out of range");
  return v->get<float>();
}

bool getBool(const json& j, const char* key, const Where& w, bool fallback) {
  const json* v = member(j, key);
  if (!v) return fallback;
  if (!v->is_boolean()) w.fail(std::string("\"") + key + "\" must be a bool");
  return v->get<bool>();
}

std::string getString(const json& j, const char* key, const Where& w, const std::string& fallback = {}) {
  const json* v = member(j, key);
  if (!v) return fallback;
  if (!v->is_string()) w.fail(std::string("\"") + key + "\" must be a string");
  return v->get<std::string>();
}

// Tiled writes colours "#AARRGGBB" (or "#RRGGBB" for opaque ones); empty means unset.
Color parseTiledColor(const std::string& s, const Where& w) {
  if (s.empty()) return Color::clear();
  const bool ok = (s.size() == 7 || s.size() == 9) && s[0] == '#' &&
                  s.find_first_not_of("0123456789abcdefABCDEF", 1) == std::string::npos;
  if (!ok) w.fail("bad colour '" + s + "' (expected \"#AARRGGBB\")");
  // Reads two hex digits starting at `at` and scales them to 0..1. "#80ff0000" takes alpha from
  // position 1 (0x80 = 128, about 0.502) and red from position 3 (1.0).
  auto byte = [&](size_t at) {
    return static_cast<float>(std::strtol(s.substr(at, 2).c_str(), nullptr, 16)) / 255.0f;
  };
  if (s.size() == 7) return {byte(1), byte(3), byte(5), 1.0f};
  return {byte(3), byte(5), byte(7), byte(1)};
}

// Reads the "properties" list of a map, tileset, tile, layer or object. `file` is the file the
// list is written in, as file properties are resolved relative to it. A missing list gives an
// empty result, and a type with no branch here is an error.
TiledProperties parseProperties(const json& owner, const std::string& file, const Where& w) {
  TiledProperties out;
  const json* list = member(owner, "properties");
  if (!list) return out;
  if (!list->is_array()) w.fail("\"properties\" must be a list");
  for (const json& p : *list) {
    const std::string name = getString(p, "name", w);
    if (name.empty()) w.fail("a property without a name");
    const Where pw = w.at("property '" + name + "'");
    // Properties without a "type" are read as strings.
    const std::string type = getString(p, "type", pw, "string");
    const json* v = member(p, "value");
    if (!v) pw.fail("missing \"value\"");
    TiledProperty prop;
    if (type == "string") {
      if (!v->is_string()) pw.fail("a string property needs a string value");
      prop.type = TiledProperty::Type::String;
      prop.text = v->get<std::string>();
    } else if (type == "int") {
      if (!v->is_number_integer()) pw.fail("an int property needs an integer value");
      prop.type = TiledProperty::Type::Int;
      prop.integer = v->get<int64_t>();
      // Keeps the value as a double too, so that TiledProperties::getFloat accepts a whole number
      // where a fraction is expected.
      prop.number = static_cast<double>(prop.integer);
    } else if (type == "float") {
      if (!v->is_number()) pw.fail("a float property needs a number value");
      prop.type = TiledProperty::Type::Float;
      prop.number = v->get<double>();
    } else if (type == "bool") {
      if (!v->is_boolean()) pw.fail("a bool property needs a bool value");
      prop.type = TiledProperty::Type::Bool;
      prop.boolean = v->get<bool>();
    } else if (type == "color") {
      if (!v->is_string()) pw.fail("a color property needs a \"#AARRGGBB\" value");
      prop.type = TiledProperty::Type::Color;
      prop.color = parseTiledColor(v->get<std::string>(), pw);
    } else if (type == "object") {
      if (!v->is_number_integer()) pw.fail("an object property needs an object id");
      prop.type = TiledProperty::Type::Object;
      prop.integer = v->get<int64_t>();
    } else if (type == "file") {
      if (!v->is_string()) pw.fail("a file property needs a path");
      prop.type = TiledProperty::Type::File;
      prop.text = resolveRelative(file, v->get<std::string>(), pw);
    } else {
      pw.fail("unsupported property type '" + type + "'");
    }
    // Of two properties with the same name, the later one in the list wins.
    out.values[name] = std::move(prop);
  }
  return out;
}

// Reads a tileset's own fields (embedded, or the document of a .tsj file).
void parseTilesetBody(const json& j, const std::string& file, const Where& w, TiledTileset& t) {
  if (!j.is_object()) w.fail("a tileset must be an object");
  t.name = getString(j, "name", w);
  t.tileWidth = getInt(j, "tilewidth", w);
  t.tileHeight = getInt(j, "tileheight", w);
  t.tileCount = getInt(j, "tilecount", w);
  t.columns = getInt(j, "columns", w, 0);
  t.spacing = getInt(j, "spacing", w, 0);
  t.margin = getInt(j, "margin", w, 0);
  t.imageWidth = getInt(j, "imagewidth", w, 0);
  t.imageHeight = getInt(j, "imageheight", w, 0);
  if (t.tileCount < 0 || t.tileWidth <= 0 || t.tileHeight <= 0) w.fail("bad tile size or count");
  // Written as a subtraction because firstGid is already within 1..kMaxGid, so it can't overflow
  // as firstGid + tileCount could. It also keeps that sum within int for the covers tests and the
  // overlap check in parseMap.
  if (t.tileCount > kMaxGid - t.firstGid) w.fail("more tiles than gids can number");
  t.image = resolveRelative(file, getString(j, "image", w), w.at("image"));
  t.properties = parseProperties(j, file, w);
  if (const json* tiles = member(j, "tiles")) {
    if (!tiles->is_array()) w.fail("\"tiles\" must be a list");
    for (const json& tile : *tiles) {
      const int id = getInt(tile, "id", w);
      const Where tw = w.at("tile " + std::to_string(id));
      if (id < 0 || id >= t.tileCount) tw.fail("tile id outside the tileset's " + std::to_string(t.tileCount) + " tiles");
      TiledProperties props = parseProperties(tile, file, tw);
      // Only tiles that have properties get an entry, which is what lets the lookups answer null
      // for the others.
      if (!props.empty()) t.tileProperties[id] = std::move(props);
    }
  }
}

// Reads one entry of the map's "tilesets" list. The first gid belongs to the map entry even when
// the rest lives in an external file, so one .tsj can be numbered differently in different maps.
TiledTileset parseTileset(const json& j, const std::string& mapPath, size_t index) {
  TiledTileset t;
  const Where w{mapPath, "tileset " + std::to_string(index)};
  t.firstGid = getInt(j, "firstgid", w);
  if (t.firstGid < 1 || t.firstGid > kMaxGid) w.fail("\"firstgid\" must be at least 1 and below the flip bits");
  if (const json* src = member(j, "source")) {
    if (!src->is_string()) w.fail("\"source\" must be a path");
    const std::string rel = src->get<std::string>();
    const Where sw = w.at("source '" + rel + "'");
    if (rel.size() > 4 && rel.compare(rel.size() - 4, 4, ".tsx") == 0)
      sw.fail("XML tilesets are not supported; export the tileset as JSON (.tsj)");
    t.source = resolveRelative(mapPath, rel, sw);
    ContentError err;
    auto doc = ContentCache::loadJson(t.source, &err);
    if (!doc) sw.fail("tileset file " + err.message());
    // From here errors name the tileset file, not the map, since that is where the mistake has to
    // be corrected.
    parseTilesetBody(*doc, t.source, {t.source, ""}, t);
  } else {
    parseTilesetBody(j, mapPath, w.at("'" + getString(j, "name", w) + "'"), t);
  }
  return t;
}

// Decodes base64, skipping blanks and line breaks; null when the text is malformed. Padding may be
// left out, but nothing except padding and blanks may follow it.
std::optional<std::string> decodeBase64(const std::string& in) {
  auto value = [](char c) -> int {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
  };
  std::string out;
  out.reserve(in.size() * 3 / 4);
  uint32_t acc = 0;
  int bits = 0;
  size_t padding = 0;
  for (char c : in) {
    if (c == ' ' || c == '\n' || c == '\r' || c == '\t') continue;
    if (c == '=') {
      ++padding;
      continue;
    }
    if (padding) return std::nullopt;  // data after padding
    const int v = value(c);
    if (v < 0) return std::nullopt;
    // Each character adds 6 bits and a byte leaves as soon as 8 are waiting. For "TWFu" the bits
    // left over after each character are 6, 4, 2 and 0, giving "Man". Old bits shifted off the top
    // of `acc` have already been written out.
    acc = (acc << 6) | static_cast<uint32_t>(v);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out.push_back(static_cast<char>((acc >> bits) & 0xFF));
    }
  }
  // Valid text leaves 0, 2 or 4 spare bits. Six means a lone last character, which can't make up a
  // byte.
  if (padding > 2 || bits >= 6) return std::nullopt;
  return out;
}

// Returns the layer's gids, flip bits included, in file order. The result has exactly `expected`
// entries or the call fails, so parseLayers can derive a cell from an index without checking
// further.
std::vector<uint32_t> decodeLayerData(const json& layer, size_t expected, const Where& w) {
  const json* data = member(layer, "data");
  if (!data) w.fail("a tile layer needs \"data\"");
  // Without an "encoding" the data is a plain JSON list, which Tiled calls CSV.
  const std::string encoding = getString(layer, "encoding", w, "csv");
  const std::string compression = getString(layer, "compression", w);
  if (compression == "gzip" || compression == "zstd")
    w.fail(compression + "-compressed layer data is not supported; save the map with zlib or no compression");
  if (!compression.empty() && compression != "zlib") w.fail("unknown layer compression '" + compression + "'");
  std::vector<uint32_t> gids;
  if (encoding == "csv") {
    if (!data->is_array()) w.fail("CSV layer data must be a list of gids");
    if (!compression.empty()) w.fail("CSV layer data cannot be compressed");
    if (data->size() != expected)
      w.fail("layer data holds " + std::to_string(data->size()) + " tiles, expected " + std::to_string(expected));
    gids.reserve(data->size());
    for (const json& g : *data) {
      // Parsed JSON holds non-negative integers as unsigned, but a document assembled in code may
      // hold them as signed, so both forms are accepted and only negatives and non-integers are
      // refused.
      if (!g.is_number_unsigned() && !(g.is_number_integer() && g.get<int64_t>() >= 0))
        w.fail("layer data holds a value that is not a gid");
      const uint64_t v = g.get<uint64_t>();
      if (v > 0xFFFFFFFFull) w.fail("layer data holds a gid too large");
      gids.push_back(static_cast<uint32_t>(v));
    }
  } else if (encoding == "base64") {
    if (!data->is_string()) w.fail("base64 layer data must be a string");
    auto bytes = decodeBase64(data->get<std::string>());
    if (!bytes) w.fail("bad base64 layer data");
    std::string raw;
    if (compression.empty()) {
      raw = std::move(*bytes);
    } else {  // zlib
      // The buffer has exactly the size the layer should fill, which bounds how far compressed
      // data can expand. uncompress then reports Z_BUF_ERROR for data that is too long.
      raw.resize(expected * 4);
      uLongf size = static_cast<uLongf>(raw.size());
      const int rc = uncompress(reinterpret_cast<Bytef*>(raw.data()), &size,
                                reinterpret_cast<const Bytef*>(bytes->data()), static_cast<uLong>(bytes->size()));
      if (rc == Z_BUF_ERROR) w.fail("zlib layer data is longer than " + std::to_string(expected) + " tiles");
      if (rc != Z_OK) w.fail("corrupt zlib layer data");
      // `size` now holds the bytes actually written. Shortening to it lets the count check at the
      // end catch data that is too short, which would otherwise pass as a layer ending in empty
      // cells.
      raw.resize(size);
    }
    if (raw.size() % 4 != 0) w.fail("layer data is not a whole number of gids");
    gids.resize(raw.size() / 4);
    for (size_t i = 0; i < gids.size(); ++i) {
      const auto* b = reinterpret_cast<const unsigned char*>(raw.data() + i * 4);
      // Gids are stored as little-endian 32-bit values. Assembling them by bytes works on any
      // host: 01 00 00 80 becomes 0x80000001, gid 1 with its top flip bit set.
      gids[i] = static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8 | static_cast<uint32_t>(b[2]) << 16 |
                static_cast<uint32_t>(b[3]) << 24;
    }
  } else {
    w.fail("unknown layer encoding '" + encoding + "'");
  }
  if (gids.size() != expected)
    w.fail("layer data holds " + std::to_string(gids.size()) + " tiles, expected " + std::to_string(expected));
  return gids;
}

void requireCovered(const TiledMap& map, uint32_t raw, const Where& w) {
  const uint32_t gid = TiledGid::bare(raw);
  if (gid != 0 && !map.tilesetFor(gid)) w.fail("tile gid " + std::to_string(gid) + " is in no tileset");
}

std::vector<Vec2> parsePoints(const json& list, const Where& w, const char* key) {
  if (!list.is_array()) w.fail(std::string("\"") + key + "\" must be a list of points");
  std::vector<Vec2> out;
  // Points stay in pixels relative to the object's origin; addObject adds the origin when it makes
  // a route from them. A missing x or y counts as 0.
  for (const json& p : list) out.push_back({getFloat(p, "x", w), getFloat(p, "y", w)});
  return out;
}

// `offset` is the summed offset of the layer and its groups, and it is added to the position here.
// The object's x and y are therefore final map pixels; adding the layer's stored offset again
// would shift it twice.
TiledObject parseObject(const json& j, const TiledMap& map, const Where& layerWhere, Vec2 offset) {
  TiledObject o;
  if (!j.is_object()) layerWhere.fail("an object must be a JSON object");
  o.id = getInt(j, "id", layerWhere);
  o.name = getString(j, "name", layerWhere);
  const Where w = layerWhere.at("object " + std::to_string(o.id) + (o.name.empty() ? "" : " '" + o.name + "'"));
  o.className = getString(j, "class", w);
  // Tiled has written an object's class under either key depending on its version, so "type" is
  // read when "class" is absent or empty.
  if (o.className.empty()) o.className = getString(j, "type", w);
  o.x = getFloat(j, "x", w) + offset.x;
  o.y = getFloat(j, "y", w) + offset.y;
  o.width = getFloat(j, "width", w);
  o.height = getFloat(j, "height", w);
  o.rotation = getFloat(j, "rotation", w);
  o.visible = getBool(j, "visible", w, true);
  o.point = getBool(j, "point", w, false);
  o.ellipse = getBool(j, "ellipse", w, false);
  if (const json* g = member(j, "gid")) {
    if (!g->is_number_unsigned()) w.fail("\"gid\" must be a tile gid");
    o.gid = g->get<uint32_t>();
    // Needs map.tilesets to be complete, as the tile layers do.
    requireCovered(map, o.gid, w);
  }
  if (const json* p = member(j, "polyline")) o.polyline = parsePoints(*p, w, "polyline");
  if (const json* p = member(j, "polygon")) o.polygon = parsePoints(*p, w, "polygon");
  if (member(j, "template")) w.fail("object templates are not supported; detach the object from its template");
  o.properties = parseProperties(j, map.file, w);
  return o;
}

// What a layer inherits from the groups around it. Offsets add up, opacities multiply and a hidden
// group hides its contents: a 0.5 layer in a 0.5 group gets 0.25. The defaults describe the top
// level.
struct GroupState {
  std::string path;
  Vec2 offset;
  bool visible = true;
  float opacity = 1;
};

// Flattens the layer tree into map.tileLayers and map.objectLayers. `order` is shared by reference
// through the recursion, so numbers run across nesting and both lists: tile A, group (objects B,
// tiles C), image D, tiles E get A=0, B=1, C=2, D=3, E=4. Groups take no number.
void parseLayers(const json& list, TiledMap& map, const GroupState& group, int& order) {
  const Where base{map.file, ""};
  if (!list.is_array()) base.fail("\"layers\" must be a list");
  for (const json& l : list) {
    const std::string name = getString(l, "name", base);
    const std::string path = group.path.empty() ? name : group.path + "/" + name;
    const Where w{map.file, "layer '" + path + "'"};
    const std::string type = getString(l, "type", w);
    const Vec2 offset{group.offset.x + getFloat(l, "offsetx", w), group.offset.y + getFloat(l, "offsety", w)};
    const bool visible = group.visible && getBool(l, "visible", w, true);
    const float opacity = group.opacity * getFloat(l, "opacity", w, 1);
    if (type == "tilelayer") {
      TiledTileLayer t;
      t.name = name;
      t.path = path;
      t.order = order++;
      t.width = getInt(l, "width", w);
      t.height = getInt(l, "height", w);
      if (t.width < 0 || t.height < 0) w.fail("negative layer size");
      // Must come before decodeLayerData, which sizes its buffers from width times height.
      requireSaneSize(t.width, t.height, w);
      if (member(l, "chunks")) w.fail("infinite maps (chunked layers) are not supported");
      t.visible = visible;
      t.opacity = opacity;
      t.offset = offset;
      t.properties = parseProperties(l, map.file, w);
      t.gids = decodeLayerData(l, static_cast<size_t>(t.width) * static_cast<size_t>(t.height), w);
      for (size_t i = 0; i < t.gids.size(); ++i) {
        if (TiledGid::bare(t.gids[i]) != 0 && !map.tilesetFor(t.gids[i])) {
          // Rows run from the top left, so index 25 in a layer 10 wide is cell (5, 2).
          const int x = static_cast<int>(i % static_cast<size_t>(std::max(t.width, 1)));
          const int y = static_cast<int>(i / static_cast<size_t>(std::max(t.width, 1)));
          w.at("cell (" + std::to_string(x) + ", " + std::to_string(y) + ")")
              .fail("tile gid " + std::to_string(TiledGid::bare(t.gids[i])) + " is in no tileset");
        }
      }
      map.tileLayers.push_back(std::move(t));
    } else if (type == "objectgroup") {
      TiledObjectLayer o;
      o.name = name;
      o.path = path;
      o.order = order++;
      o.visible = visible;
      o.opacity = opacity;
      o.offset = offset;
      o.properties = parseProperties(l, map.file, w);
      if (const json* objs = member(l, "objects")) {
        if (!objs->is_array()) w.fail("\"objects\" must be a list");
        for (const json& obj : *objs) o.objects.push_back(parseObject(obj, map, w, offset));
      }
      map.objectLayers.push_back(std::move(o));
    } else if (type == "group") {
      const json* inner = member(l, "layers");
      if (!inner) continue;
      parseLayers(*inner, map, {path, offset, visible, opacity}, order);
    } else if (type == "imagelayer") {
      ++order;  // drawn by nothing yet; keeps the other layers' order as in the editor
    } else {
      w.fail("unknown layer type '" + type + "'");
    }
  }
}

void parseMap(const json& doc, const std::string& mapPath, TiledMap& map) {
  const Where w{mapPath, ""};
  if (!doc.is_object()) w.fail("a Tiled map must be a JSON object");
  // Clears whatever the caller's map held, so that loading into a used TiledMap doesn't add to its
  // old layers and tilesets.
  map = TiledMap{};
  map.file = mapPath;
  const std::string type = getString(doc, "type", w, "map");
  if (type != "map") w.fail("not a Tiled map (type '" + type + "')");
  map.orientation = getString(doc, "orientation", w, "orthogonal");
  if (map.orientation != "orthogonal")
    w.fail("orientation '" + map.orientation + "' is not supported; levels must be orthogonal");
  if (getBool(doc, "infinite", w, false)) w.fail("infinite maps are not supported");
  map.width = getInt(doc, "width", w);
  map.height = getInt(doc, "height", w);
  map.tileWidth = getInt(doc, "tilewidth", w);
  map.tileHeight = getInt(doc, "tileheight", w);
  if (map.width <= 0 || map.height <= 0 || map.tileWidth <= 0 || map.tileHeight <= 0)
    w.fail("map and tile sizes must be positive");
  requireSaneSize(map.width, map.height, w);
  map.properties = parseProperties(doc, mapPath, w.at("map properties"));
  if (const json* sets = member(doc, "tilesets")) {
    if (!sets->is_array()) w.fail("\"tilesets\" must be a list");
    for (size_t i = 0; i < sets->size(); ++i) map.tilesets.push_back(parseTileset((*sets)[i], mapPath, i));
  }
  // Sorted by first gid, so comparing neighbours is enough to find an overlap: a tileset starting
  // at 1 with 100 tiles covers 1..100, and the next may start at 101 but not at 100.
  std::sort(map.tilesets.begin(), map.tilesets.end(),
            [](const TiledTileset& a, const TiledTileset& b) { return a.firstGid < b.firstGid; });
  for (size_t i = 1; i < map.tilesets.size(); ++i)
    if (map.tilesets[i - 1].firstGid + map.tilesets[i - 1].tileCount > map.tilesets[i].firstGid)
      w.at("tileset '" + map.tilesets[i].name + "'").fail("its gids overlap the tileset before it");
  int order = 0;
  const json* layers = member(doc, "layers");
  if (!layers) w.fail("a map needs \"layers\"");
  // The empty group state gives top-level layers no path prefix, no offset, full opacity and
  // visibility.
  parseLayers(*layers, map, {}, order);
}

}  // namespace

// False when the map is malformed, with `error` filled if given. `out` may then hold a partly read
// map and shouldn't be used.
bool parseTiledMap(const json& doc, const std::string& mapPath, TiledMap& out, ContentError* error) {
  try {
    parseMap(doc, mapPath, out);
    return true;
  } catch (const TiledFail& f) {
    if (error) *error = f.error;
  } catch (const json::exception& e) {
    if (error) *error = {mapPath, "", std::string("malformed map: ") + e.what()};
  }
  return false;
}

bool loadTiledMap(const std::string& mapPath, TiledMap& out, ContentError* error) {
  ContentError err;
  auto doc = ContentCache::loadJson(mapPath, &err);
  if (!doc) {
    if (error) *error = err;
    return false;
  }
  return parseTiledMap(*doc, mapPath, out, error);
}

// ---------------- building a level ----------------

namespace {

// The component types on a prefab's root, following a root that is itself a prefab instance.
std::vector<std::string> rootComponentTypes(const std::string& prefabPath, int depth = 0) {
  std::vector<std::string> out;
  // Stops prefabs that name each other in a circle from recursing without end.
  if (depth > 16) return out;
  auto doc = ContentCache::loadJson(prefabPath);
  if (!doc || !doc->is_object() || !doc->contains("root")) return out;
  const json& root = (*doc)["root"];
  if (!root.is_object()) return out;
  if (root.contains("prefab") && root["prefab"].is_string())
    out = rootComponentTypes(Prefab::pathFor(root["prefab"].get<std::string>()), depth + 1);
  if (root.contains("components") && root["components"].is_array())
    for (const json& c : root["components"])
      if (c.is_object() && c.contains("type") && c["type"].is_string()) out.push_back(c["type"].get<std::string>());
  return out;
}

// Splits a property name into an override key ("Type" or "Child:Type") and a field; the key is empty for a
// plain field name.
void splitOverride(const std::string& name, std::string& key, std::string& field) {
  const size_t colon = name.rfind(':');
  const size_t dot = name.find('.', colon == std::string::npos ? 0 : colon);
  if (dot == std::string::npos) {
    key.clear();
    field = name;
  } else {
    key = name.substr(0, dot);
    field = name.substr(dot + 1);
  }
}

std::string objectLabel(const TiledObject& o) {
  return "object " + std::to_string(o.id) + (o.name.empty() ? "" : " '" + o.name + "'");
}

// Finds the world position for the object's prefab. With 16-pixel tiles and a map 10 high, an
// unrotated 32x16 area at (32, 48) has its centre at pixel (48, 56), which is world (3, 6.5). The
// rotation is worked out in pixels with y down, where a positive angle turns clockwise as in the
// editor, and only then converted.
Vec2 objectAnchor(const TiledMap& map, const TiledObject& o) {
  // Points and paths sit at their origin; tile objects hang up from their bottom-left corner; areas at their
  // centre (turned about the origin as Tiled turns them).
  if (o.point || !o.polyline.empty() || !o.polygon.empty()) return map.toWorld({o.x, o.y});
  const float dy = o.gid ? -o.height / 2 : o.height / 2;
  const float rad = o.rotation * 3.14159265358979f / 180.0f;
  const float cx = o.width / 2 * std::cos(rad) - dy * std::sin(rad);
  const float cy = o.width / 2 * std::sin(rad) + dy * std::cos(rad);
  return map.toWorld({o.x + cx, o.y + cy});
}

json vec(Vec2 v) { return json::array({v.x, v.y}); }

// True when the type has a "size" field that reads a pair of numbers (a Vec2), tried on a scratch component.
bool acceptsSize(const std::string& type, const json& size) {
  const auto* reader = Registry::get().findField(type, "size");
  if (!reader) return false;
  std::unique_ptr<Component> scratch = Registry::get().create(type);
  if (!scratch) return false;
  FieldContext ctx;
  // Gives the reader a callable that finds nothing; calling an empty std::function would throw.
  ctx.resolveObject = [](const std::string&) -> GameObject* { return nullptr; };
  try {
    (*reader)(*scratch, size, ctx);
  } catch (const std::exception&) {
    return false;
  }
  // A read that put work off for later hasn't taken the pair as a plain value, so it doesn't
  // count.
  return ctx.deferred.empty();
}

// The two lists grow together, so entry i of "objects" is described by labels[i]. buildLevel
// relies on this to translate error places; adding to one without the other would blame the wrong
// object.
struct LevelDoc {
  json doc = {{"objects", json::array()}};
  std::vector<std::string> labels;  // what each entry of doc["objects"] is, for errors
};

// Appends one prefab instance to the document, with the object's properties, size and path as
// field overrides. `names` must already hold every object that has a class, because a property may
// point at one further down the map. Mistakes throw TiledFail before anything in the scene has
// changed.
void addObject(const TiledMap& map, const TiledObject& o, const std::string& layerPath,
               const std::map<int, std::string>& names, LevelDoc& level) {
  const Where w{map.file, "layer '" + layerPath + "', " + objectLabel(o)};
  const std::string prefabPath = Prefab::pathFor(o.className);
  ContentError err;
  // Prefab::pathFor takes a name containing ".json" as a content path. A class has to be a plain
  // prefab name, so such names are refused even if the file exists.
  if (o.className.find(".json") != std::string::npos || !ContentCache::loadJson(prefabPath, &err))
    w.fail("unknown class '" + o.className + "' (no prefab " + prefabPath + ")");
  const std::vector<std::string> rootTypes = rootComponentTypes(prefabPath);
  // Finds the component for a property that names only a field: the first root type, in
  // rootComponentTypes order, that has it. To reach a later component or a child, the property
  // name must carry the key itself.
  auto keyForPlain = [&](const std::string& field, const std::string& what) {
    for (const std::string& t : rootTypes)
      if (Registry::get().findField(t, field)) return t;
    w.fail(what + ": no component on the root of prefab '" + o.className + "' has a field '" + field + "'");
  };

  json overrides = json::object();
  for (const auto& [name, prop] : o.properties.values) {
    // This one tells which field receives the polyline or polygon; it isn't a field of the prefab.
    if (name == "routeField") continue;
    std::string key, field;
    splitOverride(name, key, field);
    if (key.empty()) key = keyForPlain(field, "property '" + name + "'");
    json value = prop.toJson();
    if (prop.type == TiledProperty::Type::Object) {
      // Id 0 is Tiled's way of writing a reference to no object.
      if (prop.integer == 0) {
        value = nullptr;
      } else {
        auto it = names.find(static_cast<int>(prop.integer));
        if (it == names.end())
          w.fail("property '" + name + "' refers to object " + std::to_string(prop.integer) +
                 ", which is not a built object of this map");
        // The scene document refers to objects by name, not by id, so a shared name can't single
        // out its target. The frame counts too, as its root carries the frame's name. Sharing a
        // name is allowed as long as no property refers to it.
        int sharing = 0;
        for (const auto& [id, other] : names) sharing += other == it->second ? 1 : 0;
        if (sharing > 1 || it->second == map.properties.getString("frame"))
          w.fail("property '" + name + "' refers to object " + std::to_string(prop.integer) + " named '" +
                 it->second + "', a name other objects share; give it a unique name");
        value = it->second;
      }
    }
    overrides[key][field] = value;
  }
  // A rectangle's size reaches the first root component with a two-number "size" field (a trigger box under a
  // pit), unless a property sets that size itself.
  if (!o.point && !o.ellipse && !o.gid && o.polyline.empty() && o.polygon.empty() && o.width > 0 && o.height > 0) {
    const json size = vec(map.sizeToWorld({o.width, o.height}));
    for (const std::string& t : rootTypes) {
      if (!acceptsSize(t, size)) continue;
      // Overrides are already filled from the properties, so an explicit size on this component is
      // kept. Otherwise a 32x48 pixel area at 16 a tile sends [2, 3].
      if (!overrides.contains(t) || !overrides[t].contains("size")) overrides[t]["size"] = size;
      break;
    }
  }
  const std::vector<Vec2>& path = o.polyline.empty() ? o.polygon : o.polyline;
  if (!path.empty()) {
    std::string key, field;
    // Defaults to a field called "route"; the property may also hold a full "Child:Type.field"
    // name.
    splitOverride(o.properties.getString("routeField", "route"), key, field);
    if (key.empty()) key = keyForPlain(field, "the route of a " + std::string(o.polyline.empty() ? "polygon" : "polyline"));
    json route = json::array();
    // Points are sent as positions in map world units, not relative to the object. Unlike the
    // size, the route replaces a value that a property gave the same field.
    for (Vec2 p : path) route.push_back(vec(map.toWorld({o.x + p.x, o.y + p.y})));
    overrides[key][field] = route;
  }
  json spec = {{"prefab", o.className}, {"name", names.at(o.id)}, {"position", vec(objectAnchor(map, o))}};
  if (o.rotation != 0) spec["rotation"] = -o.rotation;  // clockwise in the editor, y up here
  if (!o.visible) spec["active"] = false;
  if (!overrides.empty()) spec["overrides"] = overrides;
  level.doc["objects"].push_back(spec);
  level.labels.push_back("layer '" + layerPath + "', " + objectLabel(o));
}

// Copies the tileset data because the components outlive the TiledMap, which is a local of
// buildTiledLevel.
std::vector<TileLayerTileset> layerTilesets(const TiledMap& map) {
  std::vector<TileLayerTileset> out;
  for (const TiledTileset& t : map.tilesets) {
    TileLayerTileset s;
    s.name = t.name;
    s.image = t.image;
    s.firstGid = t.firstGid;
    s.tileCount = t.tileCount;
    s.columns = t.columns;
    s.tileWidth = t.tileWidth;
    s.tileHeight = t.tileHeight;
    s.spacing = t.spacing;
    s.margin = t.margin;
    s.imageWidth = t.imageWidth;
    s.imageHeight = t.imageHeight;
    s.tileProperties = t.tileProperties;
    out.push_back(std::move(s));
  }
  return out;
}

// Assembles the whole document before touching the scene, so mistakes found in the map's objects
// and properties surface while the scene is unchanged. Tile layers and the map info are added only
// once the document has been built.
bool buildLevel(World& world, Scene& scene, const TiledMap& map, ContentError* error) {
  LevelDoc level;
  const std::string frame = map.properties.getString("frame");
  // Also catches a "frame" of another type, such as an int, since getString gives the empty
  // fallback for it.
  if (map.properties.has("frame") && frame.empty())
    throw TiledFail{{map.file, "map property 'frame'", "must name a prefab"}};
  if (!frame.empty()) {
    ContentError err;
    if (!ContentCache::loadJson(Prefab::pathFor(frame), &err))
      throw TiledFail{{map.file, "map property 'frame'", "unknown prefab '" + frame + "': " + err.message()}};
    // A map property named "Child/Path:Component.field" sets that field in the frame for this level only (its
    // clock, its backdrop), the way an object's properties set its prefab's fields.
    json overrides = json::object();
    for (const auto& [name, prop] : map.properties.values) {
      std::string key, field;
      splitOverride(name, key, field);
      // Names without a component, such as "world", "level" and "frame" itself, are plain map
      // data. They reach game code through LevelMapInfo::properties instead.
      if (key.empty()) continue;
      if (prop.type == TiledProperty::Type::Object)
        throw TiledFail{{map.file, "map property '" + name + "'", "the frame's fields take no object references"}};
      overrides[key][field] = prop.toJson();
    }
    json spec = {{"prefab", frame}, {"name", frame}};
    if (!overrides.empty()) spec["overrides"] = overrides;
    level.doc["objects"].push_back(spec);
    level.labels.push_back("the frame prefab '" + frame + "'");
  } else {
    for (const auto& [name, prop] : map.properties.values) {
      std::string key, field;
      splitOverride(name, key, field);
      if (!key.empty())
        throw TiledFail{{map.file, "map property '" + name + "'", "sets a field of the frame, but the map names no frame"}};
    }
  }

  // Names first, so object properties can point at objects further down the map.
  std::map<int, std::string> names;
  // Objects without a class aren't built and get no entry, so a reference to one fails in
  // addObject. An unnamed object is called after its class and id, for example "Bat_12".
  for (const TiledObjectLayer& l : map.objectLayers)
    for (const TiledObject& o : l.objects)
      if (!o.className.empty()) names[o.id] = o.name.empty() ? o.className + "_" + std::to_string(o.id) : o.name;
  for (const TiledObjectLayer& l : map.objectLayers)
    for (const TiledObject& o : l.objects)
      if (!o.className.empty()) addObject(map, o, l.path, names, level);

  ContentError err;
  // Logging is off here because the error still has to be reworded; buildTiledLevel logs it once
  // afterwards.
  if (!detail::buildSceneJson(world, scene, level.doc, map.file, &err, false)) {
    // Errors inside the generated document are about a map object: name it as the designer knows it.
    if (err.file == map.file && err.where.rfind("/objects/", 0) == 0) {
      // The index starts after the nine characters of "/objects/". For "/objects/3/position" it is
      // 3, and the place becomes labels[3] followed by " (position)".
      const size_t end = err.where.find('/', 9);
      const size_t index = std::strtoul(err.where.substr(9, end - 9).c_str(), nullptr, 10);
      if (index < level.labels.size())
        err.where = level.labels[index] + (end == std::string::npos ? "" : " (" + err.where.substr(end + 1) + ")");
    }
    if (error) *error = err;
    return false;
  }

  // The map info goes on the frame's root when there is one, otherwise on a new "Level" object. An
  // info component already on the frame prefab is reused, so the level doesn't end up with two.
  GameObject* info = nullptr;
  for (GameObject* r : scene.rootObjects())
    if (!frame.empty() && r->name() == frame && !r->destroyed()) info = r;
  if (!info) info = world.createDormant("Level", &scene);
  auto* li = info->GetComponent<LevelMapInfo>();
  if (!li) li = info->AddComponent<LevelMapInfo>();
  li->mapPath = map.file;
  li->world = static_cast<int>(map.properties.getInt("world"));
  li->level = static_cast<int>(map.properties.getInt("level"));
  li->width = map.width;
  li->height = map.height;
  li->properties = map.properties;

  const std::vector<TileLayerTileset> sets = layerTilesets(map);
  for (const TiledTileLayer& l : map.tileLayers) {
    GameObject* o = world.createDormant(l.name, &scene);
    auto* d = o->AddComponent<TileLayerData>();
    d->width = l.width;
    d->height = l.height;
    d->tileWidth = map.tileWidth;
    d->tileHeight = map.tileHeight;
    d->gids = l.gids;
    d->tilesets = sets;
    d->properties = l.properties;
    const Vec2 off = map.sizeToWorld(l.offset);
    // The layer's rows count from the map's top, so a layer shorter than the map still hangs from the top.
    d->offset = {off.x, static_cast<float>(map.height - l.height) - off.y};
    d->opacity = l.opacity;
    d->visible = l.visible;
    d->sortingOrder = l.order;
    // The renderer draws the layer from this data (engine/render's Tilemap reads it when it wakes).
    o->addComponentByName("Tilemap");
    // And physics gives its solid cells colliders (engine/physics's TileColliders reads the same data).
    o->addComponentByName("TileColliders");
    // `visible` already includes the groups around the layer, so hiding a group deactivates its
    // tile layers too.
    if (!l.visible) o->SetActive(false);
  }
  return true;
}

}  // namespace

// Loads the map and builds it into `scene`. Both stages report through `err`, so a failure is
// logged in this one place and copied to `error` if the caller passed one.
bool buildTiledLevel(World& world, Scene& scene, const std::string& mapPath, ContentError* error) {
  ContentError err;
  TiledMap map;
  bool ok = loadTiledMap(mapPath, map, &err);
  if (ok) {
    try {
      ok = buildLevel(world, scene, map, &err);
    } catch (const TiledFail& f) {
      err = f.error;
      ok = false;
    }
  }
  if (!ok) {
    logError("content error: ", err.message());
    if (error) *error = err;
  }
  return ok;
}

// ---------------- tile layer data ----------------

uint32_t TileLayerData::rawGidAt(int x, int y) const {
  if (x < 0 || y < 0 || x >= width || y >= height) return 0;
  const size_t i = static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x);
  // Width, height and gids are separate fields that can be set independently, so a cell inside the
  // stated size may still have no entry and counts as empty.
  return i < gids.size() ? gids[i] : 0;
}

const TileLayerTileset* TileLayerData::tilesetOf(uint32_t gid) const {
  gid = TiledGid::bare(gid);
  for (const TileLayerTileset& t : tilesets)
    if (t.covers(gid)) return &t;
  return nullptr;
}

const TiledProperties* TileLayerData::propertiesOf(uint32_t gid) const {
  const TileLayerTileset* t = tilesetOf(gid);
  if (!t) return nullptr;
  // Keyed by local tile id like the table in TiledMap, from which layerTilesets copied it.
  auto it = t->tileProperties.find(static_cast<int>(TiledGid::bare(gid)) - t->firstGid);
  return it == t->tileProperties.end() ? nullptr : &it->second;
}

bool TileLayerData::isSolid(int x, int y) const {
  const uint32_t gid = gidAt(x, y);
  if (gid == 0) return false;
  // A bool "solid" on the tile decides even when it is false, so a passable tile can sit in a
  // solid layer. A "solid" of another type is ignored and the layer's own setting applies.
  if (const TiledProperties* p = propertiesOf(gid))
    if (const TiledProperty* s = p->find("solid"); s && s->type == TiledProperty::Type::Bool) return s->boolean;
  return properties.getBool("solid", false);
}

// Flips the row, as y grows downward in cells and upward in the world: in a layer 10 high with no
// offset, cell (3, 0) starts at (3, 9) and cell (3, 9) at (3, 0).
Vec2 TileLayerData::cellOrigin(int x, int y) const {
  return {offset.x + static_cast<float>(x), offset.y + static_cast<float>(height - y - 1)};
}

void TileLayerData::cellAt(Vec2 local, int& x, int& y) const {
  // floor keeps points left of or below the layer outside it: -0.5 becomes -1, where a plain cast
  // would give 0, a valid column. A point exactly on a shared edge belongs to the cell to its
  // right or above it.
  x = static_cast<int>(std::floor(local.x - offset.x));
  y = height - 1 - static_cast<int>(std::floor(local.y - offset.y));
}

// The tilesets and custom properties aren't registered as fields; buildLevel assigns them
// directly.
LEAP_REGISTER(TileLayerData) {
  r.field("width", &TileLayerData::width);
  r.field("height", &TileLayerData::height);
  r.field("tileWidth", &TileLayerData::tileWidth);
  r.field("tileHeight", &TileLayerData::tileHeight);
  r.field("gids", &TileLayerData::gids);
  r.field("offset", &TileLayerData::offset);
  r.field("opacity", &TileLayerData::opacity);
  r.field("visible", &TileLayerData::visible);
  r.field("sortingOrder", &TileLayerData::sortingOrder);
}

// Only the path and the two numbers are registered; the size and the map properties are set
// directly in buildLevel.
LEAP_REGISTER(LevelMapInfo) {
  r.field("mapPath", &LevelMapInfo::mapPath);
  r.field("world", &LevelMapInfo::world);
  r.field("level", &LevelMapInfo::level);
}

}  // namespace leap
