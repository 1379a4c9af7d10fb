// Guards the generated content: atlases that point at real images and frames that fit in them, sounds the
// mixer can play, and a first level whose tiles and objects the level loader can resolve.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace leap {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Every path in the tests hangs off this root. The macro comes from the build, so the target has
// to define it or nothing here compiles.
const fs::path kContent = LEAPLING_CONTENT_DIR;

// A file that cannot be opened gives an empty vector, not an error. pngSize and wavInfo both check
// the length first, so a missing file shows up as a rejected header. Binary mode matters because
// newline translation on some platforms would alter the bytes.
std::vector<unsigned char> readBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Folds a missing file and malformed JSON into the same nullopt. With exceptions off the parser
// hands back a discarded value, which must not reach the callers as if it were data.
std::optional<json> readJson(const fs::path& path) {
  std::ifstream in(path);
  if (!in) return std::nullopt;
  json j = json::parse(in, nullptr, /*allow_exceptions=*/false);
  if (j.is_discarded()) return std::nullopt;
  return j;
}

// PNG stores its integers high byte first. Each byte is widened before the shift so that one of
// 0x80 or more cannot land in the sign bit of an int. The caller must guarantee four readable
// bytes.
uint32_t be32(const unsigned char* p) {
  return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}
// Low byte first, as RIFF sizes and Tiled's base64 layers store them: 22 56 00 00 in hex reads as
// 0x5622, which is 22050.
uint32_t le32(const unsigned char* p) {
  return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}
uint16_t le16(const unsigned char* p) { return uint16_t(p[0] | (p[1] << 8)); }

struct PngSize {
  uint32_t width = 0;
  uint32_t height = 0;
};

// Width and height from the IHDR chunk, which a valid PNG must carry first.
std::optional<PngSize> pngSize(const std::vector<unsigned char>& b) {
  static const std::array<unsigned char, 8> kSignature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  // 24 bytes cover the signature (8), chunk length (4), chunk type (4), width (4) and height (4),
  // so this one check keeps every later read in bounds. It has to run before std::equal, which
  // reads eight bytes of b.
  if (b.size() < 24 || !std::equal(kSignature.begin(), kSignature.end(), b.begin())) return std::nullopt;
  if (be32(&b[8]) != 13 || std::string(b.begin() + 12, b.begin() + 16) != "IHDR") return std::nullopt;
  PngSize s{be32(&b[16]), be32(&b[20])};
  if (s.width == 0 || s.height == 0) return std::nullopt;
  return s;
}

// Collects the fields of the "fmt " chunk and the length of the "data" chunk. wavInfo returns it
// only after seeing both, so the zero defaults never pass for values read from a file.
struct WavInfo {
  uint16_t format = 0;
  uint16_t channels = 0;
  uint32_t sampleRate = 0;
  uint16_t bitsPerSample = 0;
  uint32_t dataBytes = 0;
};

// Walks the RIFF chunks; fails on a bad header or a chunk that runs past the end of the file.
std::optional<WavInfo> wavInfo(const std::vector<unsigned char>& b) {
  if (b.size() < 12 || std::string(b.begin(), b.begin() + 4) != "RIFF" ||
      std::string(b.begin() + 8, b.begin() + 12) != "WAVE")
    return std::nullopt;
  WavInfo info;
  bool haveFmt = false, haveData = false;
  size_t pos = 12;
  while (pos + 8 <= b.size()) {
    const std::string id(b.begin() + pos, b.begin() + pos + 4);
    const uint32_t size = le32(&b[pos + 4]);
    // Half of a 1044-byte file whose data chunk starts at 36 and claims 1000 bytes fails here: 36
    // + 8 + 1000 is more than 522. Without the check the claimed size would be reported as if the
    // samples were there.
    if (pos + 8 + size > b.size()) return std::nullopt;
    const unsigned char* body = &b[pos + 8];
    // The last field read sits at offset 14 and takes two bytes, hence the minimum of 16. A
    // shorter chunk is skipped and leaves haveFmt false, so the file is rejected at the end.
    if (id == "fmt " && size >= 16) {
      info.format = le16(body);
      info.channels = le16(body + 2);
      info.sampleRate = le32(body + 4);
      info.bitsPerSample = le16(body + 14);
      haveFmt = true;
    } else if (id == "data") {
      info.dataBytes = size;
      haveData = true;
    }
    // RIFF pads odd-sized chunks to an even length without counting the pad byte in the size. A
    // chunk of 5 bytes therefore advances by 8 + 5 + 1 = 14; without the pad the next id would be
    // read one byte early.
    pos += 8 + size + (size & 1);
  }
  if (!haveFmt || !haveData) return std::nullopt;
  return info;
}

// A missing directory gives an empty list instead of a throwing iterator, and callers assert that
// the list is not empty. The extension includes its dot. Sorting gives a stable order, since
// directory iteration promises none.
std::vector<fs::path> filesWithExtension(const fs::path& dir, const std::string& ext) {
  std::vector<fs::path> out;
  if (!fs::is_directory(dir)) return out;
  for (const auto& e : fs::recursive_directory_iterator(dir))
    if (e.is_regular_file() && e.path().extension() == ext) out.push_back(e.path());
  std::sort(out.begin(), out.end());
  return out;
}

// Each character adds six bits to acc, and a byte is taken off the top as soon as eight are
// waiting. "AQAA" gives the bytes 1, 0, 0. Fewer than eight bits left at the end are dropped,
// which is what padded input needs.
std::vector<unsigned char> decodeBase64(const std::string& text) {
  std::vector<unsigned char> out;
  uint32_t acc = 0;
  int bits = 0;
  for (char c : text) {
    int v;
    if (c >= 'A' && c <= 'Z') v = c - 'A';
    else if (c >= 'a' && c <= 'z') v = c - 'a' + 26;
    else if (c >= '0' && c <= '9') v = c - '0' + 52;
    else if (c == '+') v = 62;
    else if (c == '/') v = 63;
    else continue;  // padding and line breaks
    // Bits already written out stay in acc and drift off its top. That is harmless because the
    // type is unsigned and the push below masks to one byte; at most 12 bits are pending at a
    // time.
    acc = (acc << 6) | uint32_t(v);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out.push_back(static_cast<unsigned char>((acc >> bits) & 0xff));
    }
  }
  return out;
}

// ------------------------------------------------------------------------------------------------ readers

TEST(ContentHeaderReaders, RejectTruncatedAndForeignFiles) {
  std::vector<unsigned char> png = readBytes(kContent / "sprites" / "terrain.png");
  ASSERT_TRUE(pngSize(png).has_value());
  // Twenty bytes still hold the signature, the IHDR type and the width but not the height, so only
  // the length check can reject them.
  std::vector<unsigned char> shortPng(png.begin(), png.begin() + 20);
  EXPECT_FALSE(pngSize(shortPng).has_value());
  std::vector<unsigned char> notPng = png;
  notPng[1] = 'X';
  EXPECT_FALSE(pngSize(notPng).has_value());

  std::vector<unsigned char> wav = readBytes(kContent / "sounds" / "jump.wav");
  ASSERT_TRUE(wavInfo(wav).has_value());
  std::vector<unsigned char> cut(wav.begin(), wav.begin() + wav.size() / 2);
  EXPECT_FALSE(wavInfo(cut).has_value()) << "a data chunk running past the end must be caught";
  std::vector<unsigned char> notWav = wav;
  notWav[8] = 'X';
  EXPECT_FALSE(wavInfo(notWav).has_value());
}

// ------------------------------------------------------------------------------------------------ atlases

TEST(SpriteAtlases, EveryFrameLiesInsideItsImageAndEveryClipFrameExists) {
  const auto atlases = filesWithExtension(kContent / "sprites", ".json");
  ASSERT_FALSE(atlases.empty());
  for (const auto& path : atlases) {
    SCOPED_TRACE(path.string());
    const auto atlas = readJson(path);
    ASSERT_TRUE(atlas.has_value()) << "not valid JSON";
    ASSERT_TRUE(atlas->contains("image") && (*atlas)["image"].is_string());
    // The image name is relative to the atlas's own directory, not to the content root.
    const fs::path image = path.parent_path() / (*atlas)["image"].get<std::string>();
    ASSERT_TRUE(fs::exists(image)) << image;
    EXPECT_EQ(image.stem(), path.stem()) << "sheet and atlas share a base name";
    const auto size = pngSize(readBytes(image));
    ASSERT_TRUE(size.has_value()) << "unreadable PNG " << image;
    EXPECT_EQ(atlas->value("pixelsPerUnit", 0), 16);

    ASSERT_TRUE((*atlas)["frames"].is_object());
    ASSERT_FALSE((*atlas)["frames"].empty());
    // at() throws on a missing key, which gtest reports as a failure of the test. Unlike the
    // EXPECT lines, that ends the test without looking at the remaining frames.
    for (const auto& [name, f] : (*atlas)["frames"].items()) {
      SCOPED_TRACE(name);
      const int x = f.at("x"), y = f.at("y"), w = f.at("w"), h = f.at("h");
      EXPECT_GE(x, 0);
      EXPECT_GE(y, 0);
      EXPECT_GT(w, 0);
      EXPECT_GT(h, 0);
      // A negative sum cannot slip through the cast: x = -20 with w = 16 gives -4, which becomes
      // 4294967292 and exceeds the width.
      EXPECT_LE(uint32_t(x + w), size->width);
      EXPECT_LE(uint32_t(y + h), size->height);
      ASSERT_TRUE(f.at("pivot").is_array() && f["pivot"].size() == 2);
      for (const auto& p : f["pivot"]) {
        EXPECT_GE(p.get<double>(), 0.0);
        EXPECT_LE(p.get<double>(), 1.0);
      }
    }
    ASSERT_TRUE(atlas->contains("clips") && (*atlas)["clips"].is_object());
    for (const auto& [clip, c] : (*atlas)["clips"].items()) {
      SCOPED_TRACE(clip);
      ASSERT_TRUE(c.at("frames").is_array());
      EXPECT_FALSE(c["frames"].empty());
      EXPECT_GT(c.at("fps").get<double>(), 0.0);
      EXPECT_TRUE(c.at("loop").is_boolean());
      for (const auto& fr : c["frames"]) EXPECT_TRUE((*atlas)["frames"].contains(fr.get<std::string>())) << fr;
    }
  }
}

// The test above proves that an atlas agrees with itself; this one pins the clip names, frame
// counts and frame sizes of particular sheets. An empty clip map means that only the frame size is
// checked.
TEST(SpriteAtlases, SheetsTheGameAsksForHaveTheirClips) {
  struct Expect {
    std::string atlas;
    int frameSize;
    std::map<std::string, size_t> clips;  // clip -> frame count
  };
  const std::map<std::string, size_t> heroClips = {{"idle", 11}, {"run", 12},      {"jump", 1}, {"fall", 1},
                                                   {"double_jump", 6}, {"wall_slide", 5}, {"hit", 7}};
  const std::vector<Expect> cases = {
      {"heroes/mask_dude.json", 32, heroClips},
      {"heroes/ninja_frog.json", 32, heroClips},
      {"heroes/pink_man.json", 32, heroClips},
      {"heroes/virtual_guy.json", 32, heroClips},
      {"effects/appear.json", 96, {{"appear", 7}}},
      {"effects/disappear.json", 96, {{"disappear", 7}}},
      {"effects/dust.json", 8, {{"dust", 5}}},
      {"effects/confetti.json", 4, {}},
      {"ui/start_marker.json", 64, {{"Moving", 17}, {"Idle", 1}}},
      {"ui/end_marker.json", 64, {}},
  };
  for (const auto& e : cases) {
    SCOPED_TRACE(e.atlas);
    const auto atlas = readJson(kContent / "sprites" / e.atlas);
    ASSERT_TRUE(atlas.has_value());
    // Frames must be square and all of one size within a sheet. A missing w or h falls back to 0
    // and fails.
    for (const auto& [name, f] : (*atlas)["frames"].items()) {
      EXPECT_EQ(f.value("w", 0), e.frameSize) << name;
      EXPECT_EQ(f.value("h", 0), e.frameSize) << name;
    }
    for (const auto& [clip, count] : e.clips) {
      ASSERT_TRUE((*atlas)["clips"].contains(clip)) << clip;
      EXPECT_EQ((*atlas)["clips"][clip]["frames"].size(), count) << clip;
    }
  }
}

// ------------------------------------------------------------------------------------------------ sounds

TEST(SoundFiles, AreMono16Bit22050AndNotEmpty) {
  // These lists are a minimum: a missing name fails, while an extra file is allowed but still has
  // to pass the format checks below.
  const std::vector<std::string> effects = {"jump", "land",    "footstep", "hit",    "death", "coin",
                                            "diamond", "star", "button",   "pause", "win",   "lose"};
  const std::vector<std::string> songs = {"menu_1", "menu_2", "game_1", "game_2"};
  for (const auto& n : effects) EXPECT_TRUE(fs::exists(kContent / "sounds" / (n + ".wav"))) << n;
  for (const auto& n : songs) EXPECT_TRUE(fs::exists(kContent / "music" / (n + ".wav"))) << n;

  for (const char* dir : {"sounds", "music"}) {
    const auto files = filesWithExtension(kContent / dir, ".wav");
    ASSERT_FALSE(files.empty()) << dir;
    for (const auto& path : files) {
      SCOPED_TRACE(path.string());
      const auto info = wavInfo(readBytes(path));
      ASSERT_TRUE(info.has_value()) << "bad RIFF/WAVE header";
      EXPECT_EQ(info->format, 1) << "PCM";
      EXPECT_EQ(info->channels, 1);
      EXPECT_EQ(info->sampleRate, 22050u);
      EXPECT_EQ(info->bitsPerSample, 16);
      EXPECT_GT(info->dataBytes, 0u);
      // Wrapped in std::string because comparing two char pointers would compare addresses, not
      // text.
      if (std::string(dir) == "music") {
        // Mono 16-bit sound takes two bytes a sample, so 661500 data bytes last 15 seconds. The
        // longest song allowed, 20 seconds, needs 882000 bytes and fits under the 1 MiB limit.
        const double seconds = info->dataBytes / 2.0 / 22050.0;
        EXPECT_GE(seconds, 12.0);
        EXPECT_LE(seconds, 20.0);
        EXPECT_LT(fs::file_size(path), 1024u * 1024u);
      }
    }
  }
}

// ------------------------------------------------------------------------------------------------ level

TEST(TerrainTileset, EveryTileSaysWhetherItIsSolidAndWhatGround) {
  const auto ts = readJson(kContent / "levels" / "tilesets" / "terrain.tsj");
  ASSERT_TRUE(ts.has_value());
  EXPECT_EQ(ts->value("tilewidth", 0), 16);
  EXPECT_EQ(ts->value("tileheight", 0), 16);
  const fs::path image = kContent / "levels" / "tilesets" / ts->value("image", "");
  const auto size = pngSize(readBytes(image));
  ASSERT_TRUE(size.has_value()) << image;
  const int columns = ts->value("columns", 0), count = ts->value("tilecount", 0);
  // Must stop the test here, since columns divides in the row count below.
  ASSERT_GT(columns, 0);
  EXPECT_EQ(uint32_t(columns * 16), size->width);
  // Rounds the rows up: 50 tiles in 12 columns need (50 + 11) / 12 = 5 rows, or 80 pixels. The
  // sheet may be taller than that, but its width has to match exactly.
  EXPECT_LE(uint32_t((count + columns - 1) / columns * 16), size->height);

  // The terrain atlas names every tile of the sheet.
  const auto atlas = readJson(kContent / "sprites" / "terrain.json");
  ASSERT_TRUE(atlas.has_value());
  for (int i = 0; i < count; ++i) EXPECT_TRUE((*atlas)["frames"].contains("tile_" + std::to_string(i))) << i;

  const std::set<std::string> grounds = {"plain", "one_way", "ice", "sand", "mud", "wall"};
  std::set<int> seen;
  for (const auto& tile : ts->at("tiles")) {
    const int id = tile.at("id");
    SCOPED_TRACE("tile " + std::to_string(id));
    seen.insert(id);
    // Optionals keep an absent property apart from a false one: solid = false marks a decoration,
    // while no solid property at all is an error.
    std::optional<bool> solid;
    std::optional<std::string> ground;
    for (const auto& p : tile.at("properties")) {
      if (p.at("name") == "solid") solid = p.at("value").get<bool>();
      if (p.at("name") == "ground") ground = p.at("value").get<std::string>();
    }
    ASSERT_TRUE(solid.has_value());
    if (*solid) {
      ASSERT_TRUE(ground.has_value());
      EXPECT_TRUE(grounds.count(*ground)) << *ground;
    } else {
      EXPECT_FALSE(ground.has_value()) << "decorations carry no ground kind";
    }
  }
  // Ids are gathered in a set so that a duplicate cannot stand in for a missing tile: listing 5
  // twice and leaving out 6 comes up one short.
  EXPECT_EQ(int(seen.size()), count);
}

TEST(FirstLevel, TilesResolveAndObjectsArePlaced) {
  const fs::path mapPath = kContent / "levels" / "Level_1_1.tmj";
  const auto map = readJson(mapPath);
  ASSERT_TRUE(map.has_value());
  EXPECT_EQ(map->value("orientation", ""), "orthogonal");
  EXPECT_EQ(map->value("renderorder", ""), "right-down");
  // The default is true so that a missing flag fails. Infinite Tiled maps split their layers into
  // chunks instead of the single data array read below.
  EXPECT_FALSE(map->value("infinite", true));
  const int w = map->value("width", 0), h = map->value("height", 0);
  EXPECT_GE(w, 60);
  EXPECT_GE(h, 11);

  ASSERT_EQ(map->at("tilesets").size(), 1u);
  const auto& ref = map->at("tilesets")[0];
  const int firstGid = ref.at("firstgid");
  const auto ts = readJson(mapPath.parent_path() / ref.at("source").get<std::string>());
  ASSERT_TRUE(ts.has_value()) << "external tileset must resolve relative to the map";
  // With one tileset, the valid ids form a single range: firstgid 1 and 50 tiles give 1 to 50.
  const uint32_t lastGid = uint32_t(firstGid + ts->value("tilecount", 0) - 1);

  std::map<std::string, std::string> props;
  // dump() keeps the JSON spelling, so a string carries its quotes and the number 0 stays distinct
  // from the text "0".
  for (const auto& p : map->at("properties")) props[p.at("name")] = p.at("value").dump();
  EXPECT_EQ(props["frame"], "\"LevelFrame\"");
  EXPECT_EQ(props["world"], "0");
  EXPECT_EQ(props["level"], "0");

  std::set<std::string> encodings, layerNames;
  std::map<std::string, std::vector<json>> objectsByClass;
  size_t solidTiles = 0;
  for (const auto& layer : map->at("layers")) {
    const std::string name = layer.at("name");
    SCOPED_TRACE(name);
    layerNames.insert(name);
    if (layer.at("type") == "objectgroup") {
      // The object's class is read from "type", or from "class" when there is no "type" key, since
      // Tiled has used both names.
      for (const auto& o : layer.at("objects")) objectsByClass[o.value("type", o.value("class", ""))].push_back(o);
      continue;
    }
    std::vector<uint32_t> gids;
    const std::string enc = layer.value("encoding", "csv");
    encodings.insert(enc);
    if (enc == "base64") {
      EXPECT_EQ(layer.value("compression", ""), "");
      const auto raw = decodeBase64(layer.at("data").get<std::string>());
      // Each cell is a four-byte id. A stray remainder would make le32 read past the end of raw on
      // the last step.
      ASSERT_EQ(raw.size() % 4, 0u);
      for (size_t i = 0; i < raw.size(); i += 4) gids.push_back(le32(&raw[i]));
    } else {
      for (const auto& g : layer.at("data")) gids.push_back(g.get<uint32_t>());
    }
    ASSERT_EQ(gids.size(), size_t(w * h));
    for (uint32_t g : gids) {
      const uint32_t id = g & 0x1fffffffu;  // strip Tiled's flip flags
      // Id 0 marks an empty cell and belongs to no tileset, so it has to be skipped before the
      // range checks.
      if (id == 0) continue;
      EXPECT_GE(id, uint32_t(firstGid));
      EXPECT_LE(id, lastGid);
      if (name == "Ground") ++solidTiles;
    }
  }
  for (const char* n : {"Background", "Ground", "Decoration", "Objects"}) EXPECT_TRUE(layerNames.count(n)) << n;
  EXPECT_TRUE(encodings.count("csv") && encodings.count("base64")) << "the loader must see both encodings";
  EXPECT_GT(solidTiles, 0u);

  const double mapW = w * 16.0, mapH = h * 16.0;
  for (const char* cls : {"StartPoint", "EndPoint"}) {
    // Indexing the map creates an empty list for a class the level lacks, so a missing marker
    // fails this count and the [0] below is never reached.
    ASSERT_EQ(objectsByClass[cls].size(), 1u) << cls;
    const auto& o = objectsByClass[cls][0];
    EXPECT_TRUE(o.value("point", false)) << cls;
    // The defaults, -1 here and 1e9 below, lie outside the map, so an object without an x fails
    // both checks.
    EXPECT_GT(o.value("x", -1.0), 0.0);
    EXPECT_LT(o.value("x", 1e9), mapW);
  }
  EXPECT_LT(objectsByClass["StartPoint"][0].value("x", 0.0), objectsByClass["EndPoint"][0].value("x", 0.0));
  ASSERT_GE(objectsByClass["KillZone"].size(), 2u);
  for (const auto& k : objectsByClass["KillZone"]) {
    EXPECT_GT(k.value("width", 0.0), 0.0);
    EXPECT_GT(k.value("height", 0.0), 0.0);
    // Tiled's y grows downwards. A zone may hang up to 64 pixels, four tiles, below the map: with
    // 11 rows its lower edge may reach 176 + 64 = 240.
    EXPECT_LE(k.value("y", 0.0) + k.value("height", 0.0), mapH + 64.0);
  }
}

}  // namespace
}  // namespace leap
