// Damaged content files, read by the loaders the game reads them with: each is refused with its own name, and
// nothing aborts — above all a JSON number past the range of a double, which the parser reports unlike a syntax error.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "engine/content/SceneFile.hpp"
#include "engine/content/TiledMap.hpp"
#include "engine/render/Animator.hpp"
#include "engine/render/SortingLayers.hpp"
#include "engine/render/Sprite.hpp"
#include "engine/services/Advertising.hpp"
#include "game/meta/UpgradeTables.hpp"
#include "tests/engine/render/RenderTestSupport.hpp"

namespace leap {
namespace {

// Reads in binary so that the loader under test gets the fixture's exact bytes. A missing fixture
// fails the test at once but still returns, with empty text.
std::string fixture(const std::string& rel) {
  std::ifstream in(std::string(LEAPLING_FIXTURE_DIR) + "/" + rel, std::ios::binary);
  EXPECT_TRUE(in) << rel;
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Makes the parent folders first, as a stream can't create them. The temporary stream closes at
// the end of its statement, so the file is complete before a loader opens it. Writing to an
// existing path replaces its text, which is how a good file gets spoiled.
void write(const test::TempDir& dir, const std::string& rel, const std::string& text) {
  std::filesystem::create_directories((dir / rel).parent_path());
  std::ofstream(dir / rel, std::ios::binary) << text;
}

// A small content folder that works: a build list, one scene, a prefab, a map with an external tileset.
void writeGoodContent(const test::TempDir& dir) {
  write(dir, "scenes/build.json", R"({"scenes": ["Shown"]})");
  write(dir, "scenes/Shown.json", R"({"objects": [{"name": "Shown"}]})");
  // Left out of the build list: it is there to place the prefab, so that a test can reach
  // prefabs/Placed.json through a scene.
  write(dir, "scenes/Places.json", R"({"objects": [{"prefab": "Placed"}]})");
  write(dir, "prefabs/Placed.json", R"({"root": {"name": "Placed"}})");
  write(dir, "levels/tilesets/tiles.tsj", R"({"name": "tiles", "tilewidth": 16, "tileheight": 16, "tilecount": 4})");
  write(dir, "levels/Map.tmj", R"({"type": "map", "width": 1, "height": 1, "tilewidth": 16, "tileheight": 16,
      "tilesets": [{"firstgid": 1, "source": "tilesets/tiles.tsj"}],
      "layers": [{"type": "tilelayer", "name": "Ground", "width": 1, "height": 1, "data": [1]}]})");
}

// Runs each reader over a folder in which one file holds the number. The other files it needs from
// that folder are sound, so the error has to name the spoiled one, even when another file led the
// reader to it.
TEST(DamagedContent, ANumberPastADoubleIsRefusedByEveryJsonReaderNamingTheFile) {
  struct Case {
    std::string file;  // spoiled with the number
    std::function<std::string()> read;  // reads it the game's way; the error's text, empty when it was accepted
  };
  // Turns a builder that fills a ContentError into a reader that returns text, with a new World
  // for each call. A refusal without a message becomes "refused", so it passes the check for
  // acceptance but fails the one for the file's name instead of looking like success.
  auto viaWorld = [](auto build) {
    return [build]() -> std::string {
      World w;
      ContentError err;
      if (build(w, err)) return {};
      return err.message().empty() ? "refused" : err.message();
    };
  };
  const std::vector<Case> cases = {
      {"settings/layers.json", viaWorld([](World& w, ContentError& e) { return installContent(w, &e); })},
      {"scenes/build.json", viaWorld([](World& w, ContentError& e) { return installContent(w, &e); })},
      {"settings/sorting.json", [] { return SortingLayers::check(); }},
      {"scenes/Shown.json", viaWorld([](World& w, ContentError& e) {
         return buildSceneFile(w, w.createScene("S"), "scenes/Shown.json", &e);
       })},
      {"prefabs/Placed.json", viaWorld([](World& w, ContentError& e) {
         // Builds the sound scene Places.json; the damage lies in the prefab it places, and the
         // error must name the prefab.
         return buildSceneFile(w, w.createScene("S"), "scenes/Places.json", &e);
       })},
      {"levels/Map.tmj", viaWorld([](World& w, ContentError& e) {
         return buildTiledLevel(w, w.createScene("S"), "levels/Map.tmj", &e);
       })},
      {"levels/tilesets/tiles.tsj", viaWorld([](World& w, ContentError& e) {
         // The map itself is sound here. It pulls in the tileset by its "source" path, so this
         // checks that the error names the tileset and not the map.
         return buildTiledLevel(w, w.createScene("S"), "levels/Map.tmj", &e);
       })},
      {"tables/hero_upgrades.json",
       [] {
         ContentError e;
         return loadHeroUpgrades("tables/hero_upgrades.json", &e) ? std::string() : e.message();
       }},
      {"animations/Spoiled.controller.json",
       [] {
         // Loaded by its bare name, yet the error must hold the whole path,
         // animations/Spoiled.controller.json.
         std::string e;
         return AnimatorController::load("Spoiled", &e) ? std::string() : e;
       }},
      {"sprites/spoiled.json",
       [] {
         std::string e;
         return SpriteAtlas::load("sprites/spoiled.json", &e) ? std::string() : e;
       }},
  };
  // The five bytes that once aborted the game at start-up, and the same number deep inside a sound document.
  const std::string spoilers[] = {fixture("regressions/scene_file/number_overflow.json"),
                                  R"({"objects": [{"name": "A", "position": [1, -1e999]}]})"};
  // Both texts go through all the cases, though the second has the shape of a scene and suits few
  // of the readers. Asking for "number overflow" below makes sure that the number was the reason,
  // not the wrong shape.
  for (const std::string& spoiler : spoilers) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.file + " holding " + spoiler);
      test::TempDir dir;
      writeGoodContent(dir);
      // Must come after writeGoodContent: five of the cases spoil a file that it writes, and in
      // the other order the good text would replace the damage.
      write(dir, c.file, spoiler);
      // The reader finds its files through this scope, so it has to stay alive until c.read()
      // returns.
      test::ContentDirScope content(dir.str());
      const std::string error = c.read();
      ASSERT_FALSE(error.empty()) << "accepted";
      EXPECT_NE(error.find(c.file), std::string::npos) << error;
      EXPECT_NE(error.find("number overflow"), std::string::npos) << error;
    }
  }
}

// These numbers are valid JSON and fit the parser's own types, so the refusal has to come when the
// value is put into the field. 1e300 fits a double but not a float, which ends near 3.4e38.
// 4294967297 is 2^32 + 1, and cut to 32 bits it would become 1, a believable sorting order;
// -9223372036854775807 also ends in 1 when cut.
TEST(DamagedContent, FieldNumbersPastTheirTypeAreRefusedNotWrappedOrMadeInfinite) {
  struct Case {
    const char* what;
    std::string object;  // one object of a scene
    std::string where, reason;
  };
  const Case cases[] = {
      {"position past a float", R"({"name": "A", "position": [1e300, 0]})", "/objects/0/position", "out of range"},
      {"int field past an int",
       R"({"name": "A", "components": [{"type": "Canvas", "sortingOrder": 4294967297}]})",
       "/objects/0/components/0/sortingOrder", "out of range"},
      {"int field below an int",
       R"({"name": "A", "components": [{"type": "Canvas", "sortingOrder": -9223372036854775807}]})",
       "/objects/0/components/0/sortingOrder", "out of range"},
  };
  test::TempDir dir;
  writeGoodContent(dir);
  for (size_t i = 0; i < std::size(cases); ++i)
    write(dir, "scenes/Case" + std::to_string(i) + ".json", std::string(R"({"objects": [)") + cases[i].object + "]}");
  test::ContentDirScope content(dir.str());
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].what);
    World w;
    ContentError err;
    EXPECT_FALSE(buildSceneFile(w, w.createScene("S"), "scenes/Case" + std::to_string(i) + ".json", &err));
    EXPECT_EQ(err.file, "scenes/Case" + std::to_string(i) + ".json");
    // rfind with position 0 tests for a prefix, so the place may go on past the field, for example
    // to one element of the position.
    EXPECT_EQ(err.where.rfind(cases[i].where, 0), 0u) << err.message();
    EXPECT_NE(err.reason.find(cases[i].reason), std::string::npos) << err.message();
  }
}

// Writes a real image, since a frame can only be judged against the size of its sheet. The atlases
// lie in the same folder as the image and name it without a path.
TEST(DamagedContent, AtlasFramesOutsideTheSheetAreRefusedHoweverLargeTheNumbers) {
  test::TempDir dir;
  // A 4x2 sheet is enough to stand at its edges.
  SDL_Surface* sheet = SDL_CreateRGBSurfaceWithFormat(0, 4, 2, 32, SDL_PIXELFORMAT_RGBA32);
  std::filesystem::create_directories(dir / "sprites/heroes");
  ASSERT_EQ(IMG_SavePNG(sheet, (dir / "sprites/heroes/mask_dude.png").c_str()), 0);
  SDL_FreeSurface(sheet);
  // Wraps the text of one rectangle into an atlas with the single frame "a". The three closing
  // braces end the frame, the frame list and the document.
  auto frame = [](const std::string& rect) {
    return R"({"image": "mask_dude.png", "frames": {"a": {)" + rect + "}}}";
  };
  struct Case {
    std::string name, text, reason;  // reason empty: accepted
  };
  // The large numbers are picked so that careless 32-bit arithmetic would accept them. In
  // width_wraps, 1 + 2147483647 wraps to a negative right edge, which is under 4; in past_an_int,
  // 4294967296 cut to 32 bits is 0. At the edge itself, x 3 with w 2 ends at 5 and is refused,
  // while last_pixel ends at 3 + 1 = 4 and 1 + 1 = 2, exactly the sheet's size, and is accepted.
  const std::vector<Case> cases = {
      // The two files that once passed: a sum that wraps round, and a float far past an int.
      {"atlas_int_overflow", fixture("regressions/sprite_atlas/atlas_int_overflow.json"), "outside the sheet"},
      {"atlas_float_to_int", fixture("regressions/sprite_atlas/atlas_float_to_int.json"), "whole number of pixels"},
      {"width_wraps", frame(R"("x": 1, "y": 0, "w": 2147483647, "h": 1)"), "outside the sheet"},
      {"height_wraps", frame(R"("x": 0, "y": 2147483647, "w": 1, "h": 2147483647)"), "outside the sheet"},
      {"past_an_int", frame(R"("x": 4294967296, "y": 0, "w": 1, "h": 1)"), "outside the sheet"},
      {"below_an_int", frame(R"("x": -4294967296, "y": 0, "w": 1, "h": 1)"), "outside the sheet"},
      {"fraction", frame(R"("x": 0.5, "y": 0, "w": 1, "h": 1)"), "whole number of pixels"},
      {"one_past_the_edge", frame(R"("x": 3, "y": 0, "w": 2, "h": 1)"), "outside the sheet"},
      {"empty", frame(R"("x": 0, "y": 0, "w": 0, "h": 1)"), "outside the sheet"},
      {"missing_height", frame(R"("x": 0, "y": 0, "w": 1)"), "missing \"h\""},
      {"pivot_not_numbers", frame(R"("x": 0, "y": 0, "w": 1, "h": 1, "pivot": ["a", 0])"), "expected [x, y]"},
      {"fps_not_a_number",
       R"({"image": "mask_dude.png", "frames": {"a": {"x": 0, "y": 0, "w": 1, "h": 1}},
           "clips": {"c": {"frames": ["a"], "fps": "fast"}}})",
       "expected a number"},
      {"whole_sheet", frame(R"("x": 0, "y": 0, "w": 4, "h": 2)"), ""},
      {"last_pixel", frame(R"("x": 3, "y": 1, "w": 1, "h": 1)"), ""},
  };
  for (const Case& c : cases) write(dir, "sprites/heroes/" + c.name + ".json", c.text);
  test::ContentDirScope content(dir.str());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string error;
    auto atlas = SpriteAtlas::load("sprites/heroes/" + c.name + ".json", &error);
    if (c.reason.empty()) {
      // The accepted cases guard against a check that is too strict, such as one that refuses a
      // frame touching the far edge.
      ASSERT_TRUE(atlas) << error;
      EXPECT_TRUE(atlas->frame("a"));
      continue;
    }
    EXPECT_FALSE(atlas);
    // The message must open with the file and the place: the frame for a bad rectangle or pivot,
    // the clip for the bad fps.
    EXPECT_EQ(error.rfind("sprites/heroes/" + c.name + ".json at /frames/a", 0) == 0 ||
                  error.rfind("sprites/heroes/" + c.name + ".json at /clips/c", 0) == 0,
              true)
        << error;
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
  }
}

// Unlike the content above, bad settings here must not stop the game: initialising may not throw,
// and a rewarded video must still be on offer. The texts cover a list in place of an object, wrong
// types, a negative and a huge length, and a number that can't be parsed.
TEST(DamagedContent, AdvertisingSettingsOfTheWrongShapeFallBackToDefaults) {
  const char* texts[] = {"[1, 2]", R"({"videoSeconds": "long"})", R"({"videoSeconds": -4, "advertisers": 3})",
                         R"({"videoSeconds": 1e308})", "1e999"};
  for (const char* text : texts) {
    SCOPED_TRACE(text);
    test::TempDir dir;
    write(dir, "settings/advertising.json", text);
    test::ContentDirScope content(dir.str());
    // The platform is static state, so it is cleared in each round to keep one made under the
    // previous settings from answering for these.
    Advertising::setPlatform(nullptr);
    Advertising::forceLocalMode(VideoMode::AutoComplete);
    EXPECT_NO_THROW(Advertising::platform().initialize());
    EXPECT_TRUE(Advertising::platform().isRewardedVideoAvailable());
  }
  // Clears it once more so that later tests in this program don't inherit the platform used here.
  Advertising::setPlatform(nullptr);
}

}  // namespace
}  // namespace leap
