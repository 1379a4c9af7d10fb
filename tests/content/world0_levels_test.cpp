// World 0 as the build list lays it out: nineteen levels in map order, each playable from a start to an end
// with its three stars, its coins, a kill zone under every pit and walls at both edges, and every enemy, trap,
// platform and ground kind met somewhere along the way.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "engine/content/Paths.hpp"
#include "engine/content/SceneFile.hpp"
#include "engine/content/TiledMap.hpp"

namespace leap {
namespace {

constexpr int kWorld0Levels = 19;

std::string listed(const std::vector<std::string>& problems) {
  std::string s;
  for (const std::string& p : problems) s += "\n  " + p;
  return s;
}

// The maps of the build list, in its order.
std::vector<TiledMap> world0Maps() {
  ContentCache::clear();
  std::vector<SceneInfo> scenes;
  {
    World w;
    ContentError err;
    if (!installContent(w, &err)) ADD_FAILURE() << "the build list is unusable: " << err.message();
    scenes = w.buildList();
  }
  std::vector<TiledMap> maps;
  for (const SceneInfo& s : scenes) {
    if (s.path.size() < 4 || s.path.compare(s.path.size() - 4, 4, ".tmj") != 0) continue;
    TiledMap map;
    ContentError err;
    if (!loadTiledMap(s.path, map, &err)) ADD_FAILURE() << err.message();
    maps.push_back(std::move(map));
  }
  return maps;
}

// The "ground" property of the tile at a raw gid ("" for none or no tile).
std::string groundOf(const TiledMap& map, uint32_t raw) {
  const uint32_t gid = TiledGid::bare(raw);
  for (const TiledTileset& t : map.tilesets)
    if (t.covers(gid)) {
      auto it = t.tileProperties.find(static_cast<int>(gid) - t.firstGid);
      return it == t.tileProperties.end() ? "" : it->second.getString("ground");
    }
  return "";
}

const TiledTileLayer* groundLayer(const TiledMap& map) {
  for (const TiledTileLayer& l : map.tileLayers)
    if (l.name == "Ground") return &l;
  return nullptr;
}

template <typename F>
void eachObject(const TiledMap& map, F f) {
  for (const TiledObjectLayer& l : map.objectLayers)
    for (const TiledObject& o : l.objects) f(o);
}

TEST(ContentCheck, World0IsNineteenLevelsInMapOrder) {
  const std::vector<TiledMap> maps = world0Maps();
  ASSERT_EQ(maps.size(), static_cast<size_t>(kWorld0Levels));
  for (int i = 0; i < kWorld0Levels; ++i) {
    SCOPED_TRACE(maps[i].file);
    EXPECT_EQ(maps[i].file, "levels/Level_1_" + std::to_string(i + 1) + ".tmj");
    EXPECT_EQ(maps[i].properties.getInt("world", -1), 0);
    EXPECT_EQ(maps[i].properties.getInt("level", -1), i);
  }
}

TEST(ContentCheck, EveryWorld0LevelHasAStartAnEndThreeStarsCoinsKillZonesAndWalledEdges) {
  std::vector<std::string> problems;
  for (const TiledMap& map : world0Maps()) {
    auto problem = [&](const std::string& what) { problems.push_back(map.file + ": " + what); };
    int starts = 0, ends = 0, coins = 0;
    std::vector<int> stars(3, 0);
    std::vector<std::pair<float, float>> killZones;  // pixel spans across
    eachObject(map, [&](const TiledObject& o) {
      starts += o.className == "StartPoint";
      ends += o.className == "EndPoint";
      coins += o.className == "Coin";
      if (o.className == "KillZone") killZones.push_back({o.x, o.x + o.width});
      if (const TiledProperty* id = o.properties.find("starId")) {
        if (id->integer < 0 || id->integer > 2)
          problem("star number " + std::to_string(id->integer) + " on '" + o.name + "'");
        else
          ++stars[id->integer];
      }
    });
    if (starts != 1) problem(std::to_string(starts) + " starts");
    if (ends != 1) problem(std::to_string(ends) + " ends");
    if (coins == 0) problem("no coins");
    for (int i = 0; i < 3; ++i)
      if (stars[i] != 1) problem("star " + std::to_string(i) + " placed " + std::to_string(stars[i]) + " times");
    const TiledTileLayer* ground = groundLayer(map);
    if (!ground) {
      problem("no Ground layer");
      continue;
    }
    for (int y = 0; y < ground->height; ++y)
      for (int x : {0, ground->width - 1})
        if (ground->rawAt(x, y) == 0) problem("open edge at column " + std::to_string(x) + ", row " + std::to_string(y));
    // A column with nothing in its bottom row is a pit: something must catch a hero falling into it.
    for (int x = 0; x < ground->width; ++x) {
      if (ground->rawAt(x, ground->height - 1) != 0) continue;
      const float mid = (x + 0.5f) * static_cast<float>(map.tileWidth);
      bool caught = false;
      for (const auto& [from, to] : killZones) caught = caught || (mid >= from && mid < to);
      if (!caught) problem("no kill zone under the pit at column " + std::to_string(x));
    }
  }
  EXPECT_TRUE(problems.empty()) << problems.size() << " problem(s):" << listed(problems);
}

// A kind of enemy, trap, platform or ground a level can hold, and the map level (1-based) where the world's plan
// meets it first: alone there, on safe ground, before any mix uses it.
struct Kind {
  std::string label;
  std::function<bool(const TiledObject&)> test;
  int firstLevel;
};

std::vector<Kind> world0Kinds() {
  using Test = std::function<bool(const TiledObject&)>;
  auto is = [](std::string cls) -> Test { return [cls](const TiledObject& o) { return o.className == cls; }; };
  auto withBool = [](std::string cls, std::string name, bool value) -> Test {
    return [=](const TiledObject& o) { return o.className == cls && o.properties.getBool(name) == value; };
  };
  auto shuttle = [](int axis) -> Test {
    return [axis](const TiledObject& o) {
      return o.className == "MovingPlatform" && o.properties.getInt("movingPlatformMovementDirection") == axis;
    };
  };
  auto plant = [](const TiledObject& o) { return o.className == "PlantEnemy" || o.className == "PlantEnemyRight"; };
  return {
      {"mushroom", is("MushroomEnemy"), 1},
      {"snail", is("SnailEnemy"), 2},
      {"snail's shell", is("SnailsShellEnemy"), 2},  // a stomped snail leaves it; level 7 is where it is kicked
      {"blue bird", is("BlueBirdEnemy"), 2},
      {"ghost", is("GhostEnemy"), 2},
      {"rock head", is("RockHead"), 3},
      {"spike head", is("SpikeHead"), 3},
      {"waypoint block", is("WaypointBlock"), 3},
      {"coin crate", is("BoxOne"), 4},
      {"bouncy crate", is("BoxTwo"), 4},
      {"star crate", is("BoxThree"), 4},
      {"brick", is("Brick"), 4},
      {"sand", is("SandGround"), 5},
      {"mud", is("MudGround"), 5},
      {"shuttle across", shuttle(0), 5},
      {"lift", shuttle(1), 5},
      {"one-way plank", is("OneWayPlatform"), 5},
      {"trampoline", is("Trampoline"), 6},
      {"arrow that goes", withBool("BoostArrow", "shouldRespawn", false), 6},
      {"arrow that comes back", withBool("BoostArrow", "shouldRespawn", true), 6},
      {"angry pig", is("AngryPigEnemy"), 7},
      {"radish", is("RadishEnemy"), 7},
      {"saw", is("Saw"), 8},
      {"spike", is("Spike"), 8},
      {"swinging ball", withBool("SpikedBall", "infinitiveRotation", false), 8},
      {"spinning ball", withBool("SpikedBall", "infinitiveRotation", true), 8},
      {"crumbling platform", is("FallingPlatform"), 9},
      {"cloud", is("RespawnFallingPlatform"), 9},
      {"propeller platform", is("MovingUpFallingPlatform"), 9},
      {"orbiting platform", is("OrbitingPlatform"), 9},
      {"mud wall", is("MudWall"), 9},
      {"fire", is("Fire"), 10},
      {"portal", is("Portal"), 10},
      {"rock", is("RockEnemy"), 11},
      {"duck", is("DuckEnemy"), 11},
      {"turtle", is("TurtleEnemy"), 11},
      {"chicken", is("ChickenEnemy"), 12},
      {"rino", is("RinoEnemy"), 12},
      {"plant", plant, 13},
      {"trunk", is("TrunkEnemy"), 13},
      {"bee", is("BeeEnemy"), 14},
      {"frosted ground", is("FrostGround"), 14},
  };
}

// For each kind, the map levels (1-based, in order) that hold it.
std::vector<std::vector<int>> levelsHolding(const std::vector<Kind>& kinds, const std::vector<TiledMap>& maps) {
  std::vector<std::vector<int>> holding(kinds.size());
  for (size_t m = 0; m < maps.size(); ++m) {
    std::vector<bool> here(kinds.size(), false);
    eachObject(maps[m], [&](const TiledObject& o) {
      for (size_t k = 0; k < kinds.size(); ++k) here[k] = here[k] || kinds[k].test(o);
    });
    for (size_t k = 0; k < kinds.size(); ++k)
      if (here[k]) holding[k].push_back(static_cast<int>(m) + 1);
  }
  return holding;
}

TEST(ContentCheck, EveryKindIsMetInWorld0) {
  const std::vector<Kind> kinds = world0Kinds();
  const std::vector<TiledMap> maps = world0Maps();
  const std::vector<std::vector<int>> holding = levelsHolding(kinds, maps);
  std::set<std::string> grounds;  // tile grounds: ice, one-way planks
  for (const TiledMap& map : maps)
    if (const TiledTileLayer* ground = groundLayer(map))
      for (uint32_t raw : ground->gids)
        if (raw) grounds.insert(groundOf(map, raw));
  std::vector<std::string> missing;
  for (size_t k = 0; k < kinds.size(); ++k)
    if (holding[k].empty()) missing.push_back(kinds[k].label);
  for (const char* tile : {"ice", "one_way"})
    if (!grounds.count(tile)) missing.push_back(std::string(tile) + " tiles");
  EXPECT_TRUE(missing.empty()) << "never met in world 0:" << listed(missing);
}

// The map reads in the plan's order: no kind turns up before the level that introduces it, and that level has it.
TEST(ContentCheck, EachKindIsMetFirstInTheLevelThatIntroducesIt) {
  const std::vector<Kind> kinds = world0Kinds();
  const std::vector<TiledMap> maps = world0Maps();
  ASSERT_EQ(maps.size(), static_cast<size_t>(kWorld0Levels));
  const std::vector<std::vector<int>> holding = levelsHolding(kinds, maps);
  std::vector<std::string> problems;
  for (size_t k = 0; k < kinds.size(); ++k) {
    const int first = holding[k].empty() ? 0 : holding[k].front();
    if (first != kinds[k].firstLevel)
      problems.push_back(kinds[k].label + ": met first in " +
                         (first ? "level " + std::to_string(first) : std::string("no level")) +
                         ", introduced by level " + std::to_string(kinds[k].firstLevel));
  }
  EXPECT_TRUE(problems.empty()) << problems.size() << " out of order:" << listed(problems);
}

}  // namespace
}  // namespace leap
