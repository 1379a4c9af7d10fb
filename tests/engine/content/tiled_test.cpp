/*
 * Loads and builds small Tiled JSON maps and checks the decoded data, the live objects and the
 * error text. A test usually takes the valid map from baseMap, changes a few keys and writes it
 * into a temporary content folder. From there loadTiledMap fills a TiledMap to inspect, or the
 * fixture's build turns the file into a scene whose roots are looked up by name. The content
 * folder and ContentCache are shared by all tests, so SetUp redirects and clears them and TearDown
 * puts them back. A file rewritten after a load needs a cache clear before the next load.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <functional>

#include "engine/content/Paths.hpp"
#include "engine/content/SceneFile.hpp"
#include "engine/content/TileLayerData.hpp"
#include "engine/content/TiledMap.hpp"
#include "engine/core/Log.hpp"

namespace leap {

// What a level object in these fixtures carries: one field of each kind a designer sets from the editor.
class TiledProbe : public Component {
  LEAP_COMPONENT(TiledProbe)
  float speed = 1;
  // The default of 3 matters: the prefabs set no lives, so a test can tell an untouched component
  // from one a map has changed.
  int lives = 3;
  bool armed = false;
  // Shares its name with TiledBadge's field, so a map has to write "TiledProbe.label" to reach
  // this one on the Walker prefab.
  std::string label;
  // Filled from a Tiled colour, which is written alpha first: "#ff00ff00" arrives as opaque green.
  Color tint;
  // Filled from a "file" property, whose path is rewritten from map-relative to content-relative.
  std::string sound;
  // Receives the world points of a polyline or polygon when the object names no other field.
  std::vector<Vec2> route;
  // Reached through the "routeField" property, which proves that the points can be sent somewhere
  // other than route.
  std::vector<Vec2> patrol;
  // Filled from an "object" property, which carries a Tiled object id that the builder turns into
  // the built GameObject.
  Ref<GameObject> target;
};
// The strings are the names that map properties must match, so renaming one here breaks the JSON
// in the tests below. A property that matches no registered field makes the whole map fail.
LEAP_REGISTER(TiledProbe) {
  r.field("speed", &TiledProbe::speed);
  r.field("lives", &TiledProbe::lives);
  r.field("armed", &TiledProbe::armed);
  r.field("label", &TiledProbe::label);
  r.field("tint", &TiledProbe::tint);
  r.field("sound", &TiledProbe::sound);
  r.field("route", &TiledProbe::route);
  r.field("patrol", &TiledProbe::patrol);
  r.field("target", &TiledProbe::target);
}

// Comes before TiledProbe on the fixture prefab, so a plain "label" lands here.
class TiledBadge : public Component {
  LEAP_COMPONENT(TiledBadge)
  std::string label;
};
LEAP_REGISTER(TiledBadge) { r.field("label", &TiledBadge::label); }

// A trigger area sized by its rectangle; TiledSizeName has a "size" that is no pair of numbers and is passed over.
class TiledSizeName : public Component {
  // Registered under the same name as TiledArea's size but holding text, so a builder that matched
  // by name alone would pick the wrong component.
  LEAP_COMPONENT(TiledSizeName)
  std::string size = "none";
};
LEAP_REGISTER(TiledSizeName) { r.field("size", &TiledSizeName::size); }
class TiledArea : public Component {
  // The 1 by 1 default is what a point object keeps, since it has no rectangle to take a size
  // from.
  LEAP_COMPONENT(TiledArea)
  Vec2 size{1, 1};
};
LEAP_REGISTER(TiledArea) { r.field("size", &TiledArea::size); }

namespace {

// Packs three bytes into 24 bits and emits them as four 6-bit letters, padding the tail with '='.
// Bytes 01 00 00 give "AQAA". The 24 bytes of kGids divide evenly by three, so padding can come up
// just for inputs of other lengths, such as zlib output.
std::string base64(const std::string& bytes) {
  static const char* kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  size_t i = 0;
  // Stops while one or two bytes may remain; the branches after the loop handle those.
  for (; i + 2 < bytes.size(); i += 3) {
    // The cast to uint8_t comes before the shift because char may be signed, and a byte such as
    // 0xE0 would otherwise sign-extend over the higher bits.
    const uint32_t n = static_cast<uint8_t>(bytes[i]) << 16 | static_cast<uint8_t>(bytes[i + 1]) << 8 |
                       static_cast<uint8_t>(bytes[i + 2]);
    for (int s = 18; s >= 0; s -= 6) out += kAlphabet[(n >> s) & 63];
  }
  // One byte left: its 8 bits need two letters, the second ending in four zero bits, so 01 becomes
  // "AQ==".
  if (i + 1 == bytes.size()) {
    const uint32_t n = static_cast<uint8_t>(bytes[i]) << 16;
    out += kAlphabet[(n >> 18) & 63];
    out += kAlphabet[(n >> 12) & 63];
    out += "==";
  } else if (i + 2 == bytes.size()) {
    // Two bytes left: 16 bits fill three letters, the last ending in two zero bits, so 01 00
    // becomes "AQA=".
    const uint32_t n = static_cast<uint8_t>(bytes[i]) << 16 | static_cast<uint8_t>(bytes[i + 1]) << 8;
    out += kAlphabet[(n >> 18) & 63];
    out += kAlphabet[(n >> 12) & 63];
    out += kAlphabet[(n >> 6) & 63];
    out += '=';
  }
  return out;
}

// Writes each gid as four bytes, lowest first, which is the layout Tiled uses inside base64
// layers. Shifting the value rather than copying memory gives the same bytes on a host of either
// byte order: 0x60000005 becomes 05 00 00 60.
std::string littleEndian(const std::vector<uint32_t>& gids) {
  std::string out;
  for (uint32_t g : gids)
    for (int b = 0; b < 4; ++b) out += static_cast<char>((g >> (8 * b)) & 0xFF);
  return out;
}

std::string zlibCompress(const std::string& raw) {
  // The worst-case compressed size, so the buffer allocated next is large enough for whatever
  // compress writes.
  uLongf size = compressBound(static_cast<uLong>(raw.size()));
  std::string out(size, '\0');
  // size goes in as the buffer's capacity and comes back as the number of bytes written.
  EXPECT_EQ(compress(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(raw.data()),
                     static_cast<uLong>(raw.size())),
            Z_OK);
  // Cuts off the unused tail of the worst-case buffer, which would otherwise be encoded as part of
  // the stream.
  out.resize(size);
  return out;
}

// Builds one entry of a Tiled "properties" array. The type and value are not checked against each
// other, which lets the failure tests declare text for an integer field.
json prop(const std::string& name, const std::string& type, json value) {
  return {{"name", name}, {"type", type}, {"value", value}};
}

// A 3x2 layer using both tilesets and all three flip bits.
const std::vector<uint32_t> kGids = {1, 0, 0x80000002u, 0x40000005u | 0x20000000u, 3, 0xE0000001u};

// The size is fixed at 3x2, so data needs six gids for a valid layer. Tests that want another size
// overwrite the keys afterwards.
json tileLayer(const std::string& name, json data = kGids) {
  return {{"type", "tilelayer"}, {"name", name}, {"width", 3}, {"height", 2}, {"data", data}, {"opacity", 1},
          {"visible", true}, {"x", 0}, {"y", 0}};
}

// A 3x2 map of 16px tiles: tiles 1-4 embedded, 5-8 from tilesets/terrain.tsj.
json baseMap() {
  // The relative paths assume the map is written under levels/, so "../art/props.png" means
  // art/props.png in the content folder. Tile id 2 of the embedded set is the solid one, which is
  // gid 3 because ids count from 0 and gids from firstgid 1.
  return {{"type", "map"},
          {"orientation", "orthogonal"},
          {"width", 3},
          {"height", 2},
          {"tilewidth", 16},
          {"tileheight", 16},
          {"infinite", false},
          {"tilesets", json::array({{{"firstgid", 1},
                                     {"name", "props"},
                                     {"tilewidth", 16},
                                     {"tileheight", 16},
                                     {"tilecount", 4},
                                     {"columns", 2},
                                     {"image", "../art/props.png"},
                                     {"imagewidth", 32},
                                     {"imageheight", 32},
                                     {"tiles", json::array({{{"id", 2},
                                                             {"properties", json::array({prop("solid", "bool", true)})}}})}},
                                    {{"firstgid", 5}, {"source", "../tilesets/terrain.tsj"}}})},
          {"layers", json::array({tileLayer("Ground")})}};
}

// Gives each test its own content folder with one tileset and two prefabs, and remembers the last
// scene built so that root can search it.
class TiledTest : public ::testing::Test {
 protected:
  // The order matters: the folder has to exist and be the content folder, with an empty cache,
  // before a test loads anything from it.
  void SetUp() override {
    // Kept so that TearDown can hand the previous folder back to tests outside this fixture.
    savedContent_ = Paths::contentDir();
    // The seed and the test name go into the folder name, so tests of this fixture do not share
    // files.
    dir_ = std::filesystem::temp_directory_path() /
           ("leapling_tiled_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears leftovers from a run that ended before TearDown, which could otherwise supply files a
    // test expects to be absent.
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    Paths::setContentDir(dir_.string());
    ContentCache::clear();
    // Tile 0 is solid, tile 1 says outright that it is not, and tiles 2 and 3 have no entry. The
    // three cases let the tests tell "false" from "nothing said". The image path is relative to
    // tilesets/, not to the map that uses the set.
    write("tilesets/terrain.tsj", json{{"name", "terrain"},
                                       {"tilewidth", 16},
                                       {"tileheight", 16},
                                       {"tilecount", 4},
                                       {"columns", 4},
                                       {"spacing", 1},
                                       {"margin", 2},
                                       {"image", "../art/terrain.png"},
                                       {"tiles", json::array({{{"id", 0},
                                                               {"properties", json::array({prop("solid", "bool", true),
                                                                                           prop("friction", "float", 0.5)})}},
                                                              {{"id", 1},
                                                               {"properties", json::array({prop("solid", "bool", false)})}}})}}
                                      .dump());
    // TiledBadge stands before TiledProbe, and the child Eye has a badge too, so a plain, a
    // component-qualified and a child-qualified "label" each land in a different place.
    write("prefabs/Walker.json",
          json{{"root", {{"name", "Walker"},
                         {"components", json::array({{{"type", "TiledBadge"}}, {{"type", "TiledProbe"}}})},
                         {"children", json::array({{{"name", "Eye"}, {"components", json::array({{{"type", "TiledBadge"}}})}}})}}}}
              .dump());
    // The probe sits two levels down, so a map property needs the path "Hud/Clock" to reach it.
    write("prefabs/Frame.json",
          json{{"root", {{"name", "Frame"},
                         {"children", json::array({{{"name", "Hud"},
                                                    {"children", json::array({{{"name", "Clock"},
                                                                               {"components", json::array({{{"type", "TiledProbe"}}})}}})}}})}}}}
              .dump());
  }
  // The folder is deleted last, once the content path no longer points into it.
  void TearDown() override {
    Paths::setContentDir(savedContent_);
    ContentCache::clear();
    std::filesystem::remove_all(dir_);
  }
  void write(const std::string& rel, const std::string& text) {
    const auto path = dir_ / rel;
    // ofstream does not create folders, so without this the first file in levels/ or prefabs/
    // would not be written.
    std::filesystem::create_directories(path.parent_path());
    // Binary mode keeps line endings as given. The temporary stream closes at the end of the
    // statement, so the text is on disk before a test loads it.
    std::ofstream(path, std::ios::binary) << text;
  }
  // Builds a map into a fresh scene of `w` and brings it to life; false with `err` filled when it fails.
  bool build(World& w, const json& map, ContentError& err, const std::string& rel = "levels/Test.tmj") {
    write(rel, map.dump());
    // The map may replace one of the same name from an earlier build, so the cached content has to
    // go before loading.
    ContentCache::clear();
    Scene& s = w.createScene("Test");
    // Stored before the build is tried, so a test can still look at the scene when the map is
    // refused.
    scene_ = &s;
    // A refused map returns here with err filled, and nothing in the scene is brought to life.
    if (!buildTiledLevel(w, s, rel, &err)) return false;
    // buildTiledLevel leaves bringing the objects to life to its caller, so each root is passed to
    // goLive here.
    for (GameObject* r : s.rootObjects()) w.goLive(*r);
    return true;
  }
  // Finds the first root with this name in the scene of the latest build call, or null when there
  // is none. After a second build it searches the second scene, even if the first World still
  // exists.
  GameObject* root(const std::string& name) {
    for (GameObject* r : scene_->rootObjects())
      if (r->name() == name) return r;
    return nullptr;
  }

  std::filesystem::path dir_;
  std::string savedContent_;
  Scene* scene_ = nullptr;
};

TEST_F(TiledTest, CsvAndBase64LayersDecodeToTheSameGids) {
  const std::string raw = littleEndian(kGids);
  // Each entry rewrites the same layer into one storage form. The empty lambda keeps the plain
  // JSON array, and the other two encode the same 24 raw bytes, so all three must yield kGids.
  const std::vector<std::pair<const char*, std::function<void(json&)>>> encodings = {
      {"csv", [](json&) {}},
      {"base64", [&](json& l) { l["encoding"] = "base64", l["data"] = base64(raw); }},
      {"base64 zlib", [&](json& l) {
         // The bytes are compressed first and then base64-encoded, so a reader has to undo the two
         // in the opposite order.
         l["encoding"] = "base64", l["compression"] = "zlib", l["data"] = base64(zlibCompress(raw));
       }}};
  for (const auto& [label, encode] : encodings) {
    SCOPED_TRACE(label);
    json doc = baseMap();
    encode(doc["layers"][0]);
    write("levels/Enc.tmj", doc.dump());
    // All three forms reuse one file name, so without this a later pass could be answered from an
    // earlier form.
    ContentCache::clear();
    TiledMap map;
    ContentError err;
    ASSERT_TRUE(loadTiledMap("levels/Enc.tmj", map, &err)) << err.message();
    ASSERT_EQ(map.tileLayers.size(), 1u);
    EXPECT_EQ(map.tileLayers[0].gids, kGids);
    // Column 0 of row 1 is index 1 * 3 + 0 = 3. The value is gid 5 with the vertical bit
    // 0x40000000 and the diagonal bit 0x20000000 set.
    const uint32_t g = map.tileLayers[0].rawAt(0, 1);  // 0x60000005
    EXPECT_EQ(TiledGid::bare(g), 5u);
    EXPECT_FALSE(TiledGid::flippedHorizontally(g));
    EXPECT_TRUE(TiledGid::flippedVertically(g));
    EXPECT_TRUE(TiledGid::flippedDiagonally(g));
    // Index 2 holds 0x80000002, whose top bit is the horizontal flip.
    EXPECT_TRUE(TiledGid::flippedHorizontally(map.tileLayers[0].rawAt(2, 0)));
    // 0xE0000001 carries all three flip bits, and stripping them has to leave plain gid 1.
    EXPECT_EQ(TiledGid::bare(map.tileLayers[0].rawAt(2, 1)), 1u);
  }
}

TEST_F(TiledTest, ExternalTilesetsResolveRelativeToTheirFiles) {
  TiledMap map;
  write("levels/Ext.tmj", baseMap().dump());
  ContentError err;
  ASSERT_TRUE(loadTiledMap("levels/Ext.tmj", map, &err)) << err.message();
  ASSERT_EQ(map.tilesets.size(), 2u);
  const TiledTileset& terrain = map.tilesets[1];
  EXPECT_EQ(terrain.name, "terrain");
  // The source is joined to the map's folder and then shortened: levels/../tilesets/terrain.tsj
  // becomes tilesets/terrain.tsj.
  EXPECT_EQ(terrain.source, "tilesets/terrain.tsj");
  // An external tileset's image is relative to the tileset file, while the embedded set's image
  // below is relative to the map.
  EXPECT_EQ(terrain.image, "art/terrain.png");
  EXPECT_EQ(map.tilesets[0].image, "art/props.png");
  EXPECT_EQ(terrain.spacing, 1);
  EXPECT_EQ(terrain.margin, 2);
  // The flip bit is stripped before the lookup: 0x80000006 is gid 6, inside the 5 to 8 that
  // terrain covers.
  EXPECT_EQ(map.tilesetFor(0x80000006u), &terrain);
  // Gid 4 is the last of the first set, whose range runs from 1 to 1 + 4 - 1.
  EXPECT_EQ(map.tilesetFor(4), &map.tilesets[0]);
  // Terrain ends at 5 + 4 - 1 = 8, so 9 belongs to no tileset and is not handed to the nearest
  // one.
  EXPECT_EQ(map.tilesetFor(9), nullptr);
  ASSERT_NE(map.tileProperties(5), nullptr);
  EXPECT_DOUBLE_EQ(map.tileProperties(5)->getFloat("friction"), 0.5);
  // Gid 7 is terrain tile 2, which exists but has no properties entry, so the result is null
  // rather than an empty set.
  EXPECT_EQ(map.tileProperties(7), nullptr);
}

TEST_F(TiledTest, TileLayerDataAnswersGidsPropertiesAndSolidity) {
  json doc = baseMap();
  // Row 0: props#1, empty, props#2 flipped; row 1: terrain#0 (solid), props#3 (solid), props#1 flipped.
  doc["layers"].push_back(tileLayer("Walls", json::array({6, 6, 0, 1, 1, 1})));
  // Index 1 is the layer just added. Its flag is a default for tiles that say nothing about
  // solidity themselves.
  doc["layers"][1]["properties"] = json::array({prop("solid", "bool", true)});
  World w;
  ContentError err;
  ASSERT_TRUE(build(w, doc, err)) << err.message();
  GameObject* ground = root("Ground");
  ASSERT_NE(ground, nullptr);
  auto* d = ground->GetComponent<TileLayerData>();
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->width, 3);
  // Sorting follows the order of layers in the map: Ground gets 0 and Walls, listed after it, gets
  // 1.
  EXPECT_EQ(d->sortingOrder, 0);
  // gidAt removes the flip bits and rawGidAt keeps them, so the same cell gives 2 and 0x80000002.
  EXPECT_EQ(d->gidAt(2, 0), 2u);
  EXPECT_EQ(d->rawGidAt(2, 0), 0x80000002u);
  // Column 3 is outside a width of 3 and counts as empty. Without a bounds check it would read
  // index 3, the first cell of the next row, and answer 5.
  EXPECT_EQ(d->gidAt(3, 0), 0u);
  EXPECT_EQ(d->gidAt(0, -1), 0u);
  EXPECT_TRUE(d->isSolid(0, 1));   // terrain tile 0: solid
  EXPECT_TRUE(d->isSolid(1, 1));   // props tile 2: solid
  EXPECT_FALSE(d->isSolid(0, 0));  // props tile 0: no property
  EXPECT_FALSE(d->isSolid(1, 0));  // empty
  // propertiesOf accepts a raw gid: the vertical bit is dropped and gid 5 leads to terrain tile 0.
  ASSERT_NE(d->propertiesOf(0x40000005u), nullptr);
  EXPECT_TRUE(d->propertiesOf(0x40000005u)->getBool("solid"));
  ASSERT_EQ(d->tilesets.size(), 2u);
  EXPECT_EQ(d->tilesets[1].image, "art/terrain.png");
  // Cell (0, 1) is the bottom row of a two-row map.
  EXPECT_EQ(d->cellOrigin(0, 1), (Vec2{0, 0}));
  int cx = 0, cy = 0;
  // World y grows upwards while rows count downwards. A y of 1.5 lies in the upper of two rows,
  // which is row 0, and an x of 2.5 lies in column 2.
  d->cellAt({2.5f, 1.5f}, cx, cy);
  EXPECT_EQ(cx, 2);
  EXPECT_EQ(cy, 0);

  auto* walls = root("Walls")->GetComponent<TileLayerData>();
  EXPECT_EQ(walls->sortingOrder, 1);
  EXPECT_TRUE(walls->isSolid(0, 1));   // layer says solid, tile has nothing to say
  EXPECT_FALSE(walls->isSolid(1, 0));  // terrain tile 1 says not solid, over the layer
  EXPECT_FALSE(walls->isSolid(2, 0));  // empty cell
}

TEST_F(TiledTest, PropertiesOfEveryTypeAndWorldCoordinates) {
  json doc = baseMap();
  // The larger map gives the coordinate checks at the end room: 8 rows of 16 pixels put the bottom
  // edge at pixel 128.
  doc["width"] = 10;
  doc["height"] = 8;
  // The object layer sits inside a group, and both have offsets, so the test covers the joined
  // path and the summed offsets. The first object gives its class under "type" and the second
  // under "class", because the loader accepts either key.
  doc["layers"] = json::array(
      {{{"type", "group"},
        {"name", "Stuff"},
        {"offsetx", 16},
        {"offsety", 8},
        {"layers", json::array({{{"type", "objectgroup"},
                                 {"name", "Things"},
                                 {"offsety", 8},
                                 {"objects", json::array({{{"id", 4},
                                                           {"name", "Marker"},
                                                           {"type", "Old"},
                                                           {"x", 16},
                                                           {"y", 0},
                                                           {"point", true},
                                                           {"properties",
                                                            json::array({prop("s", "string", "hi"), prop("i", "int", 7),
                                                                         prop("f", "float", 2.5), prop("b", "bool", true),
                                                                         prop("c", "color", "#80ff0000"),
                                                                         prop("o", "object", 9),
                                                                         prop("file", "file", "../sounds/step.wav")})}},
                                                          {{"id", 9}, {"class", "New"}, {"x", 0}, {"y", 0}, {"ellipse", true},
                                                           {"polyline", json::array({{{"x", 0}, {"y", 0}}, {{"x", 16}, {"y", 32}}})}}})}}})}}});
  doc["properties"] = json::array({prop("world", "int", 2), prop("level", "int", 3)});
  write("levels/Props.tmj", doc.dump());
  TiledMap map;
  ContentError err;
  ASSERT_TRUE(loadTiledMap("levels/Props.tmj", map, &err)) << err.message();
  EXPECT_EQ(map.properties.getInt("world"), 2);
  ASSERT_EQ(map.objectLayers.size(), 1u);
  // The layer's path joins the names of its enclosing groups with '/', even though the layers
  // themselves come out as one flat list.
  EXPECT_EQ(map.objectLayers[0].path, "Stuff/Things");
  const TiledObject& m = map.objectLayers[0].objects[0];
  EXPECT_EQ(m.className, "Old");
  EXPECT_TRUE(m.point);
  EXPECT_FLOAT_EQ(m.x, 32);  // 16 + group 16
  EXPECT_FLOAT_EQ(m.y, 16);  // group 8 + layer 8
  const TiledProperties& p = m.properties;
  EXPECT_EQ(p.getString("s"), "hi");
  EXPECT_EQ(p.getInt("i"), 7);
  EXPECT_DOUBLE_EQ(p.getFloat("f"), 2.5);
  // An integer property can be read as a float, but text read as an integer gives the caller's
  // fallback, as checked further down.
  EXPECT_DOUBLE_EQ(p.getFloat("i"), 7.0);
  EXPECT_TRUE(p.getBool("b"));
  // Tiled writes colours as alpha, red, green, blue, so "#80ff0000" is red at alpha 0x80, or 128
  // of 255.
  const Color c = p.getColor("c");
  EXPECT_FLOAT_EQ(c.r, 1);
  EXPECT_FLOAT_EQ(c.g, 0);
  EXPECT_NEAR(c.a, 128 / 255.0f, 1e-6);
  // The engine's own text form puts alpha last, so the same colour is written back with the 80
  // moved to the end.
  EXPECT_EQ(p.find("c")->toJson(), "#ff000080");
  EXPECT_EQ(p.getObject("o"), 9);
  // File properties are resolved against the map's folder: levels/../sounds/step.wav becomes
  // sounds/step.wav.
  EXPECT_EQ(p.getString("file"), "sounds/step.wav");
  EXPECT_EQ(p.getInt("s", -1), -1);  // wrong type falls back
  EXPECT_FALSE(p.has("missing"));
  const TiledObject& n = map.objectLayers[0].objects[1];
  EXPECT_EQ(n.className, "New");
  EXPECT_TRUE(n.ellipse);
  ASSERT_EQ(n.polyline.size(), 2u);
  // Comparing addresses shows that the lookup returns the stored object itself and not a copy.
  EXPECT_EQ(map.findObject(9), &n);
  // 10x8 tiles of 16px: the top-left pixel is world (0, 8), the bottom-left (0, 0).
  EXPECT_EQ(map.toWorld({0, 0}), (Vec2{0, 8}));
  // Pixels are divided by the tile size and y is measured from the bottom: 32 / 16 = 2 and 8 - 16
  // / 16 = 7.
  EXPECT_EQ(map.toWorld({32, 16}), (Vec2{2, 7}));
  EXPECT_EQ(map.toWorld({8, 128}), (Vec2{0.5f, 0}));
  // A size is scaled but not flipped, so 8 pixels of height give 0.5 and are not subtracted from
  // the map height.
  EXPECT_EQ(map.sizeToWorld({32, 8}), (Vec2{2, 0.5f}));
}

// The fixed layer name "Actors" is part of the text that the failure tests look for.
json objectLayer(json objects) { return {{"type", "objectgroup"}, {"name", "Actors"}, {"objects", objects}}; }

// Covers what a placed object can do to its prefab: the class picks the prefab, properties
// override fields, and a polyline or polygon becomes world points.
TEST_F(TiledTest, ObjectsBecomePrefabInstancesWithOverrides) {
  json doc = baseMap();
  doc["properties"] = json::array({prop("frame", "string", "Frame"), prop("world", "int", 1), prop("level", "int", 2)});
  doc["layers"].push_back(objectLayer(json::array(
      {{{"id", 1},
        {"name", "Guard"},
        {"class", "Walker"},
        {"x", 8},
        {"y", 8},
        {"point", true},
        {"properties", json::array({prop("speed", "float", 4.5), prop("lives", "int", 9), prop("armed", "bool", true),
                                    prop("label", "string", "badge"), prop("TiledProbe.label", "string", "probe"),
                                    prop("Eye:TiledBadge.label", "string", "eye"), prop("tint", "color", "#ff00ff00"),
                                    prop("sound", "file", "../sounds/hey.wav"), prop("target", "object", 2)})}},
       {{"id", 2},
        {"class", "Walker"},
        {"x", 0},
        {"y", 0},
        {"polyline", json::array({{{"x", 0}, {"y", 0}}, {{"x", 32}, {"y", 16}}})},
        {"properties", json::array({prop("routeField", "string", "TiledProbe.patrol")})}},
       {{"id", 3}, {"name", "Box"}, {"class", "Walker"}, {"x", 16}, {"y", 0}, {"width", 32}, {"height", 16},
        {"polygon", json::array({{{"x", 0}, {"y", 0}}, {{"x", 16}, {"y", 0}}, {{"x", 0}, {"y", 16}}})}},
       {{"id", 4}, {"name", "Note"}, {"x", 0}, {"y", 0}}})));
  World w;
  ContentError err;
  ASSERT_TRUE(build(w, doc, err)) << err.message();

  GameObject* frame = root("Frame");
  ASSERT_NE(frame, nullptr);
  // The frame has to be the first root, ahead of the tile layer and the placed objects.
  EXPECT_EQ(scene_->rootObjects().front(), frame);
  auto* info = frame->GetComponent<LevelMapInfo>();
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(info->world, 1);
  EXPECT_EQ(info->level, 2);
  EXPECT_EQ(root("Note"), nullptr);  // no class: not built
  // "Level" is the root made when a map names no frame. Here the frame carries the LevelMapInfo
  // instead.
  EXPECT_EQ(root("Level"), nullptr);

  GameObject* guard = root("Guard");
  ASSERT_NE(guard, nullptr);
  EXPECT_TRUE(guard->activeInHierarchy());
  // Pixel (8, 8) on a map two tiles high gives x = 8 / 16 = 0.5 and y = 2 - 0.5 = 1.5.
  EXPECT_EQ(guard->transform().position(), (Vec3{0.5f, 1.5f, 0}));
  auto* probe = guard->GetComponent<TiledProbe>();
  EXPECT_FLOAT_EQ(probe->speed, 4.5f);
  EXPECT_EQ(probe->lives, 9);
  EXPECT_TRUE(probe->armed);
  EXPECT_EQ(probe->label, "probe");
  // The unqualified "label" went to the first root component with such a field, and the qualified
  // one left it alone.
  EXPECT_EQ(guard->GetComponent<TiledBadge>()->label, "badge");
  EXPECT_EQ(guard->transform().find("Eye")->gameObject().GetComponent<TiledBadge>()->label, "eye");
  EXPECT_EQ(probe->tint, (Color{0, 1, 0, 1}));
  EXPECT_EQ(probe->sound, "sounds/hey.wav");
  // Object 2 has no name, so it is called after its class and id, which also keeps it apart from
  // other unnamed Walkers.
  GameObject* unnamed = root("Walker_2");
  ASSERT_NE(unnamed, nullptr);
  // The guard refers to object 2, which comes later in the layer, so a reference must work before
  // its target has been reached in the list.
  EXPECT_EQ(probe->target.get(), unnamed);

  // A polyline becomes a route of world points, here into the field routeField names.
  auto* walker = unnamed->GetComponent<TiledProbe>();
  // The object sits at pixel (0, 0), the top-left corner, which is world (0, 2) on a map two tiles
  // high.
  EXPECT_EQ(unnamed->transform().position(), (Vec3{0, 2, 0}));
  // Points are relative to the object and converted like positions: (32, 16) becomes x = 2 and y =
  // 2 - 1 = 1.
  EXPECT_EQ(walker->patrol, (std::vector<Vec2>{{0, 2}, {2, 1}}));
  EXPECT_TRUE(walker->route.empty());
  // A polygon goes to "route" by default.
  auto* box = root("Box")->GetComponent<TiledProbe>();
  EXPECT_EQ(box->route, (std::vector<Vec2>{{1, 2}, {2, 2}, {1, 1}}));
}

// A level sets its own clock or backdrop in the shared frame through map properties; plain ones stay level data.
TEST_F(TiledTest, MapPropertiesWithAComponentSetTheFramesFieldsForThisLevelOnly) {
  json doc = baseMap();
  // The names with a component part are applied to the frame's child Clock, while "level" and
  // "mood" have none and end up in LevelMapInfo.
  doc["properties"] = json::array({prop("frame", "string", "Frame"), prop("level", "int", 3),
                                   prop("Hud/Clock:TiledProbe.lives", "int", 95),
                                   prop("Hud/Clock:TiledProbe.label", "string", "green"), prop("mood", "string", "calm")});
  World w;
  ContentError err;
  ASSERT_TRUE(build(w, doc, err)) << err.message();
  GameObject* frame = root("Frame");
  ASSERT_NE(frame, nullptr);
  auto* clock = frame->transform().find("Hud/Clock")->gameObject().GetComponent<TiledProbe>();
  EXPECT_EQ(clock->lives, 95);
  EXPECT_EQ(clock->label, "green");
  // A field the map does not mention keeps its default.
  EXPECT_FLOAT_EQ(clock->speed, 1);
  EXPECT_EQ(frame->GetComponent<LevelMapInfo>()->level, 3);
  EXPECT_EQ(frame->GetComponent<LevelMapInfo>()->properties.getString("mood"), "calm");

  // The next level with the same frame and no such property keeps the prefab's own values.
  json plain = baseMap();
  plain["properties"] = json::array({prop("frame", "string", "Frame")});
  World w2;
  ASSERT_TRUE(build(w2, plain, err)) << err.message();
  // root now searches the scene in w2. The value 3 is TiledProbe's own default, so the 95 from the
  // first level did not stick to the prefab.
  EXPECT_EQ(root("Frame")->transform().find("Hud/Clock")->gameObject().GetComponent<TiledProbe>()->lives, 3);
}

TEST_F(TiledTest, AreasSitAtTheirCentreAndLevelInfoWithoutAFrame) {
  json doc = baseMap();
  doc["properties"] = json::array({prop("world", "int", 4)});
  doc["layers"].push_back(objectLayer(
      json::array({{{"id", 1}, {"name", "Crate"}, {"class", "Walker"}, {"x", 16}, {"y", 0}, {"width", 32}, {"height", 16},
                    {"visible", false}},
                   {{"id", 2}, {"name", "Turned"}, {"class", "Walker"}, {"x", 16}, {"y", 0}, {"width", 32}, {"height", 16},
                    {"rotation", 90}}})));
  World w;
  ContentError err;
  ASSERT_TRUE(build(w, doc, err)) << err.message();
  GameObject* crate = root("Crate");
  ASSERT_NE(crate, nullptr);
  // The rectangle starts at pixel (16, 0) and measures 32 by 16, so its centre is (32, 8): x = 2
  // and y = 2 - 0.5 = 1.5.
  EXPECT_EQ(crate->transform().position(), (Vec3{2, 1.5f, 0}));
  // An object hidden in the editor is still built, but inactive.
  EXPECT_FALSE(crate->activeSelf());
  // Turned a quarter clockwise about its top-left corner in the editor: the centre swings down-left.
  GameObject* turned = root("Turned");
  // The centre lies (16, 8) from the corner, and a clockwise quarter turn with y pointing down
  // makes that (-8, 16). Added to (16, 0) it is pixel (8, 16), or world (0.5, 1).
  EXPECT_NEAR(turned->transform().position().x, 0.5f, 1e-5);
  EXPECT_NEAR(turned->transform().position().y, 1.0f, 1e-5);
  // Tiled turns clockwise and the engine counter-clockwise, so 90 degrees becomes -90, read back
  // as 270. The tolerance allows for rounding in the conversion.
  EXPECT_NEAR(turned->transform().eulerAngles().z, 270.0f, 1e-3);
  GameObject* level = root("Level");
  ASSERT_NE(level, nullptr);
  EXPECT_EQ(level->GetComponent<LevelMapInfo>()->world, 4);
  // The stored path is the content-relative one given to the builder, not an absolute path on
  // disk.
  EXPECT_EQ(level->GetComponent<LevelMapInfo>()->mapPath, "levels/Test.tmj");
}

TEST_F(TiledTest, RectanglesSizeTheFirstRootComponentWithATwoNumberSize) {
  // The component with the text size comes first, so the builder must look past it to find
  // TiledArea.
  write("prefabs/Pit.json", json{{"root", {{"name", "Pit"},
                                           {"components", json::array({{{"type", "TiledSizeName"}}, {{"type", "TiledArea"}}})}}}}
                                .dump());
  json doc = baseMap();
  doc["layers"].push_back(objectLayer(json::array({
      {{"id", 1}, {"name", "Wide"}, {"class", "Pit"}, {"x", 16}, {"y", 0}, {"width", 48}, {"height", 32}},
      {{"id", 2}, {"name", "Set"}, {"class", "Pit"}, {"x", 0}, {"y", 0}, {"width", 48}, {"height", 32},
       {"properties", json::array({prop("TiledArea.size", "string", "ignored")})}},
      {{"id", 3}, {"name", "Dot"}, {"class", "Pit"}, {"x", 8}, {"y", 8}, {"point", true}},
      {{"id", 4}, {"name", "Walker"}, {"class", "Walker"}, {"x", 0}, {"y", 0}, {"width", 16}, {"height", 16}},
  })));
  World w;
  ContentError err;
  // The string property above cannot be a size: the map is refused, naming it, rather than silently resized.
  EXPECT_FALSE(build(w, doc, err));
  EXPECT_NE(err.message().find("Set"), std::string::npos) << err.message();

  // Removes "Set", the second object, so the remaining three can be built. back() is the Actors
  // layer because it was added last.
  doc["layers"].back()["objects"].erase(1);
  World w2;
  ASSERT_TRUE(build(w2, doc, err)) << err.message();
  GameObject* wide = root("Wide");
  ASSERT_NE(wide, nullptr);
  EXPECT_EQ(wide->GetComponent<TiledArea>()->size, (Vec2{3, 2}));  // 48 x 32 pixels in 16-pixel tiles
  EXPECT_EQ(wide->GetComponent<TiledSizeName>()->size, "none");    // not a pair of numbers: left alone
  EXPECT_EQ(wide->transform().position(), (Vec3{2.5f, 1, 0}));      // still placed at its centre
  EXPECT_EQ(root("Dot")->GetComponent<TiledArea>()->size, (Vec2{1, 1}));  // a point has no size
  EXPECT_NE(root("Walker"), nullptr);                                     // prefabs without a size still build
}

TEST_F(TiledTest, BuildListEntriesMayBeMaps) {
  // One list mixes a map path and a plain scene name. The map's scene is named after its file,
  // without folder or extension.
  write("scenes/build.json", R"({"scenes": ["levels/Level_1_1.tmj", "Menu"]})");
  write("scenes/Menu.json", R"({"objects": [{"name": "Title"}]})");
  write("levels/Level_1_1.tmj", baseMap().dump());
  World w;
  ASSERT_TRUE(installContent(w));
  ASSERT_EQ(w.buildList().size(), 2u);
  EXPECT_EQ(w.buildList()[0].name, "Level_1_1");
  EXPECT_EQ(w.buildIndexOf("Menu"), 1);
  ASSERT_TRUE(w.loadSceneNow(0));
  EXPECT_EQ(w.activeScene()->name(), "Level_1_1");
  EXPECT_NE(GameObject::Find("Ground"), nullptr);
  ASSERT_TRUE(w.loadSceneNow(1));
  EXPECT_NE(GameObject::Find("Title"), nullptr);
  // Loading the second scene has to remove the objects built from the map, not just add new ones
  // beside them.
  EXPECT_EQ(GameObject::Find("Ground"), nullptr);
}

// One way to break a valid map. spoil edits a fresh copy of baseMap, and where and reason are
// matched as substrings, so the rest of the message can change without touching the table.
struct BadMap {
  const char* label;
  std::function<void(json&)> spoil;
  std::string where;   // expected in the error's place
  std::string reason;  // expected in the error's reason
};

// Each case breaks one thing and expects the error to say where and why. The cell named in an
// error comes from the index: data[4] in a layer three wide is column 4 % 3 = 1 and row 4 / 3 = 1.
TEST_F(TiledTest, MalformedMapsNameTheFileAndThePlace) {
  // Wraps a single object in the Actors layer. The lambdas below hold it by reference, which works
  // because they run before this function returns.
  auto actors = [](json o) { return objectLayer(json::array({o})); };
  const std::vector<BadMap> cases = {
      {"unknown tileset file", [](json& m) { m["tilesets"][1]["source"] = "nowhere.tsj"; }, "tileset 1",
       "cannot be read"},
      {"tileset escaping content", [](json& m) { m["tilesets"][1]["source"] = "../../../x.tsj"; }, "tileset 1",
       "leaves the content folder"},
      {"gid in no tileset", [](json& m) { m["layers"][0]["data"][4] = 42; }, "layer 'Ground', cell (1, 1)", "42"},
      {"short layer data", [](json& m) { m["layers"][0]["data"].erase(0); }, "layer 'Ground'", "expected 6"},
      {"bad base64", [](json& m) { m["layers"][0]["encoding"] = "base64", m["layers"][0]["data"] = "AAA*"; },
       "layer 'Ground'", "base64"},
      {"corrupt zlib",
       [](json& m) {
         m["layers"][0]["encoding"] = "base64", m["layers"][0]["compression"] = "zlib";
         // The text is valid base64 of bytes that are no zlib stream, so decoding succeeds and the
         // failure comes from decompression.
         m["layers"][0]["data"] = base64("not zlib at all");
       },
       "layer 'Ground'", "zlib"},
      {"gzip", [](json& m) { m["layers"][0]["encoding"] = "base64", m["layers"][0]["compression"] = "gzip"; },
       "layer 'Ground'", "gzip"},
      {"zstd", [](json& m) { m["layers"][0]["encoding"] = "base64", m["layers"][0]["compression"] = "zstd"; },
       "layer 'Ground'", "zstd"},
      {"isometric", [](json& m) { m["orientation"] = "isometric"; }, "", "isometric"},
      {"layer width not a number", [](json& m) { m["layers"][0]["width"] = "3"; }, "layer 'Ground'", "width"},
      {"unknown property type",
       [&](json& m) {
         // The object has no class, so the failure comes from reading the property and not from
         // building a prefab.
         m["layers"].push_back(actors({{"id", 5}, {"name", "Spike"}, {"x", 0}, {"y", 0},
                                       {"properties", json::array({prop("shape", "class", json::object())})}}));
       },
       "object 5 'Spike', property 'shape'", "unsupported property type 'class'"},
      {"bad colour",
       [&](json& m) {
         // Without a name, the object is identified by its number alone.
         m["layers"].push_back(actors({{"id", 5}, {"x", 0}, {"y", 0}, {"properties", json::array({prop("tint", "color", "red")})}}));
       },
       "object 5, property 'tint'", "colour"},
      {"unknown class", [&](json& m) { m["layers"].push_back(actors({{"id", 7}, {"name", "Thing"}, {"class", "Nope"}, {"x", 0}, {"y", 0}})); },
       "layer 'Actors', object 7 'Thing'", "unknown class 'Nope'"},
      {"property matching no field",
       [&](json& m) {
         // Neither of Walker's components has a field "colour", and an override that matches
         // nothing is an error rather than being ignored.
         m["layers"].push_back(actors({{"id", 7}, {"class", "Walker"}, {"x", 0}, {"y", 0},
                                       {"properties", json::array({prop("colour", "int", 1)})}}));
       },
       "object 7", "field 'colour'"},
      {"property of the wrong type",
       [&](json& m) {
         m["layers"].push_back(actors({{"id", 7}, {"name", "Fast"}, {"class", "Walker"}, {"x", 0}, {"y", 0},
                                       {"properties", json::array({prop("lives", "string", "many")})}}));
       },
       "object 7 'Fast'", "integer"},
      {"dangling object reference",
       [&](json& m) {
         // No object has id 99, so the reference has no target.
         m["layers"].push_back(actors({{"id", 7}, {"class", "Walker"}, {"x", 0}, {"y", 0},
                                       {"properties", json::array({prop("target", "object", 99)})}}));
       },
       "object 7", "object 99"},
      {"reference to a shared name",
       [&](json& m) {
         // Both twins are valid on their own. The map fails because object 3 refers to one of
         // them, and a reference needs a target whose name no other object shares.
         m["layers"].push_back(objectLayer(json::array(
             {{{"id", 1}, {"name", "Twin"}, {"class", "Walker"}, {"x", 0}, {"y", 0}},
              {{"id", 2}, {"name", "Twin"}, {"class", "Walker"}, {"x", 0}, {"y", 0}},
              {{"id", 3}, {"class", "Walker"}, {"x", 0}, {"y", 0}, {"properties", json::array({prop("target", "object", 2)})}}})));
       },
       "object 3", "unique name"},
      {"unknown frame prefab", [](json& m) { m["properties"] = json::array({prop("frame", "string", "Nope")}); },
       "map property 'frame'", "Nope"},
      {"frame field on a missing child",
       [](json& m) {
         // Frame does contain Hud, but its child is Clock, so the path breaks at the second step.
         m["properties"] = json::array({prop("frame", "string", "Frame"), prop("Hud/Watch:TiledProbe.lives", "int", 9)});
       },
       "the frame prefab 'Frame'", "no child 'Hud/Watch'"},
      {"frame field of the wrong type",
       [](json& m) {
         m["properties"] = json::array({prop("frame", "string", "Frame"), prop("Hud/Clock:TiledProbe.lives", "string", "x")});
       },
       "the frame prefab 'Frame'", "integer"},
      {"frame field without a frame",
       [](json& m) { m["properties"] = json::array({prop("Hud/Clock:TiledProbe.lives", "int", 9)}); },
       "map property 'Hud/Clock:TiledProbe.lives'", "names no frame"},
      {"frame field holding an object",
       [](json& m) {
         // The field does accept references when set on a placed object, but a map property may
         // not carry one.
         m["properties"] = json::array({prop("frame", "string", "Frame"), prop("Hud/Clock:TiledProbe.target", "object", 1)});
       },
       "map property 'Hud/Clock:TiledProbe.target'", "object references"},
  };
  for (const BadMap& c : cases) {
    SCOPED_TRACE(c.label);
    json doc = baseMap();
    c.spoil(doc);
    // A new World for each case keeps one failed build from affecting the next.
    World w;
    ContentError err;
    EXPECT_FALSE(build(w, doc, err, "levels/Bad.tmj"));
    // A tileset file that is missing counts as the map's fault, since the bad reference is in the
    // map. A tileset that is found but malformed is reported under its own name, as the next test
    // shows.
    EXPECT_EQ(err.file, "levels/Bad.tmj");
    EXPECT_NE(err.where.find(c.where), std::string::npos) << err.message();
    EXPECT_NE(err.reason.find(c.reason), std::string::npos) << err.message();
    // Several cases fail on the last object in the map, so nothing from earlier layers or objects
    // may stay in the scene.
    EXPECT_TRUE(scene_->rootObjects().empty()) << "a failed map leaves objects behind";
  }
}

TEST_F(TiledTest, UnreadableFilesNameThemselves) {
  World w;
  Scene& s = w.createScene("Test");
  ContentError err;
  // Truncated text cannot come from a json value, so this test writes the file and calls the
  // builder directly instead of using build.
  write("levels/Broken.tmj", "{ \"width\": ");
  EXPECT_FALSE(buildTiledLevel(w, s, "levels/Broken.tmj", &err));
  EXPECT_EQ(err.file, "levels/Broken.tmj");
  EXPECT_NE(err.reason.find("bad JSON"), std::string::npos);

  // A broken external tileset is named as the file at fault.
  write("tilesets/terrain.tsj", R"({"name": "terrain", "tilewidth": 16, "tileheight": 16, "tilecount": "four"})");
  write("levels/Good.tmj", baseMap().dump());
  // Makes the loader read the files as they are now on disk, including the tileset written by
  // SetUp and overwritten above.
  ContentCache::clear();
  EXPECT_FALSE(buildTiledLevel(w, s, "levels/Good.tmj", &err));
  EXPECT_EQ(err.file, "tilesets/terrain.tsj");
  EXPECT_NE(err.reason.find("tilecount"), std::string::npos) << err.message();
  // Both failed attempts used this one scene, and neither left a root in it.
  EXPECT_TRUE(s.rootObjects().empty());
}

TEST_F(TiledTest, SizesPastALevelAreRefusedBeforeAnythingThatBigIsAllocated) {
  // A zlib stream of a million zero gids: far more than a 3x2 layer may decompress to.
  const std::string bomb = base64(zlibCompress(std::string(4u << 20, '\0')));
  // The limits are 4096 tiles a side and 4194304 in total. 5000 breaks the first, and 4096x4096
  // keeps to it but has 16777216 tiles. 4294967298 is 2^32 + 2, which cut to 32 bits would be 2,
  // the fixture's real height, and so pass unnoticed. The tileset cases keep gid numbers out of
  // the bits used for flips.
  const std::vector<BadMap> cases = {
      {"map wider than a level",
       [](json& m) { m["width"] = 5000; }, "", "larger than a level may be"},
      {"map of too many tiles",
       [](json& m) { m["width"] = 4096, m["height"] = 4096; }, "", "larger than a level may be"},
      {"map size past an int", [](json& m) { m["height"] = 4294967298ll; }, "", "\"height\" is out of range"},
      {"layer of 40000x40000 tiles",
       [](json& m) { m["layers"][0]["width"] = 40000, m["layers"][0]["height"] = 40000; }, "layer 'Ground'",
       "40000x40000 tiles is larger than a level may be"},
      {"layer size past an int",
       [](json& m) { m["layers"][0]["width"] = -4294967296ll; }, "layer 'Ground'", "\"width\" is out of range"},
      {"compressed layer longer than it declares",
       [&](json& m) {
         // The layer still declares 3x2, so decompression can stop as soon as the output passes
         // six gids, without unpacking the full 4 MB.
         m["layers"][0]["encoding"] = "base64", m["layers"][0]["compression"] = "zlib", m["layers"][0]["data"] = bomb;
       },
       "layer 'Ground'", "longer than 6 tiles"},
      {"CSV layer longer than it declares",
       [](json& m) { m["layers"][0]["data"] = std::vector<uint32_t>(100000, 1); }, "layer 'Ground'",
       "100000 tiles, expected 6"},
      {"tileset numbering past the flip bits", [](json& m) { m["tilesets"][0]["tilecount"] = 0x10000000; },
       "tileset 0", "more tiles than gids can number"},
      {"first gid in the flip bits", [](json& m) { m["tilesets"][1]["firstgid"] = 0x7FFFFFFF; }, "tileset 1",
       "below the flip bits"},
  };
  for (const BadMap& c : cases) {
    SCOPED_TRACE(c.label);
    json doc = baseMap();
    c.spoil(doc);
    World w;
    ContentError err;
    EXPECT_FALSE(build(w, doc, err, "levels/Big.tmj"));
    EXPECT_EQ(err.file, "levels/Big.tmj");
    EXPECT_NE(err.where.find(c.where), std::string::npos) << err.message();
    EXPECT_NE(err.reason.find(c.reason), std::string::npos) << err.message();
  }

  // The 8 KB map that once asked for gigabytes for its 40000x40000 compressed layer.
  std::ifstream in(std::string(LEAPLING_FIXTURE_DIR) + "/regressions/tiled_map/tiled_huge_layer.tmj");
  std::stringstream text;
  text << in.rdbuf();
  write("levels/Huge.tmj", text.str());
  // This copy goes beside the map in levels/tilesets, unlike the one from SetUp, which lies in
  // tilesets at the top of the content folder.
  write("levels/tilesets/terrain.tsj", R"({"name": "terrain", "tilewidth": 16, "tileheight": 16, "tilecount": 32})");
  ContentCache::clear();
  TiledMap map;
  ContentError err;
  EXPECT_FALSE(loadTiledMap("levels/Huge.tmj", map, &err));
  // Compares the whole message, which fixes its layout: file, then "at" and the place, then a
  // colon and the reason.
  EXPECT_EQ(err.message(),
            "levels/Huge.tmj at layer 'Background': 40000x40000 tiles is larger than a level may be (4096 a side, "
            "4194304 tiles)");

  // A level at the bounds still loads.
  json edge = baseMap();
  // 4096 is exactly the longest side allowed, so a check that refused the limit itself would fail
  // here. One row keeps the total far below the tile limit.
  edge["width"] = 4096, edge["height"] = 1;
  // The layer has to grow with the map, and the data below has to hold 4096 * 1 gids to match it.
  edge["layers"][0]["width"] = 4096, edge["layers"][0]["height"] = 1;
  edge["layers"][0]["data"] = std::vector<uint32_t>(4096, 1);
  World w;
  EXPECT_TRUE(build(w, edge, err, "levels/Edge.tmj")) << err.message();
}

}  // namespace
}  // namespace leap
