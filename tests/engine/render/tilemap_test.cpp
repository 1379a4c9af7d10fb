/*
 * Draws tilemaps into a 320 × 180 offscreen image and reads single pixels back to check culling,
 * tile flips, blending, cell lookup and layer order. The fixture writes a small tileset image to a
 * temporary content folder, loads it, then makes the graphics current and puts a camera into a
 * fresh World. A test builds its map in that World, runs w.frame to draw it, and compares pixels
 * or draw counts. The expected positions follow from one scale: 16 px a unit, with the world
 * origin at pixel (160, 90) and y pointing up.
 */
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Log.hpp"
#include "engine/core/World.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/Graphics.hpp"
#include "engine/render/RenderSystem.hpp"
#include "engine/render/Tilemap.hpp"
#include "tests/engine/render/RenderTestSupport.hpp"

namespace leap {
namespace {

const Color kRed{1, 0, 0, 1}, kBlue{0, 0, 1, 1}, kGreen{0, 1, 0, 1}, kYellow{1, 1, 0, 1};

// Tileset of three 2×2 tiles: tile 0 has quadrants red, blue / green, yellow; tile 1 is all white; tile 2 is
// see-through on its left column and white on its right.
class TilemapTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 6, 2, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_TRUE(s);
    auto px = [&](int x, int y, Color c) {
      SDL_Rect r{x, y, 1, 1};
      SDL_FillRect(s, &r, SDL_MapRGBA(s->format, c.r8(), c.g8(), c.b8(), 255));
    };
    px(0, 0, kRed);
    px(1, 0, kBlue);
    px(0, 1, kGreen);
    px(1, 1, kYellow);
    SDL_Rect white{2, 0, 2, 2};
    SDL_FillRect(s, &white, SDL_MapRGBA(s->format, 255, 255, 255, 255));
    SDL_Rect clear{4, 0, 1, 2}, half{5, 0, 1, 2};
    SDL_FillRect(s, &clear, SDL_MapRGBA(s->format, 0, 0, 0, 0));
    SDL_FillRect(s, &half, SDL_MapRGBA(s->format, 255, 255, 255, 255));
    ASSERT_EQ(IMG_SavePNG(s, (dir / "tiles.png").c_str()), 0);
    SDL_FreeSurface(s);
    // The scope has to be in place before Tileset::make, which gets a bare file name to find in
    // the content folder.
    content = std::make_unique<test::ContentDirScope>(dir.str());
    // Three columns of 2 × 2 px tiles with first gid 1, so gids 1, 2 and 3 stand for tiles 0, 1
    // and 2.
    tiles = Tileset::make("tiles.png", 3, 2, 2, 1);
    ASSERT_TRUE(tiles);
    EXPECT_EQ(tiles->tileCount, 3);
    EXPECT_EQ(tiles->opaque, (std::vector<bool>{true, true, false}));
    g.reset(Graphics::createOffscreen(320, 180));
    ASSERT_TRUE(g);
    Graphics::setCurrent(g.get());
    w.system<RenderSystem>();
    GameObject* cam = w.createObject("Camera");
    cam->transform().setPosition({0, 0, -10});
    camera = cam->AddComponent<Camera>();  // 16 px a unit: a view of 20 × 11.25 units
    camera->backgroundColor = Color::black();
  }
  void TearDown() override {
    // The current graphics is a plain pointer to what g owns, so it is cleared before g destroys
    // the object.
    Graphics::setCurrent(nullptr);
    g.reset();
    content.reset();
  }
  // Compares the 8-bit red, green and blue values; alpha is ignored.
  static bool same(Color a, Color b) { return a.r8() == b.r8() && a.g8() == b.g8() && a.b8() == b.b8(); }

  // Declared first and so destroyed last, after the members that were set up from its folder.
  test::TempDir dir;
  std::unique_ptr<test::ContentDirScope> content;
  std::unique_ptr<Graphics> g;
  TilesetRef tiles;
  World w;
  Camera* camera = nullptr;
};

TEST_F(TilemapTest, DrawsOnlyTheVisibleTiles) {
  GameObject* o = w.createObject("Map");
  o->transform().setPosition({-50, 50, 0});  // a 100 × 100 map round the origin
  auto* map = o->AddComponent<Tilemap>();
  std::vector<uint32_t> gids(100 * 100, 2);
  gids[50 * 100 + 50] = 0;  // one hole in view
  map->setLayer(100, 100, gids, tiles);
  // The view spans x -10 to 10, so its right edge lies exactly on the start of column 60, which
  // counts as touched. Its y range of ±5.625 starts inside row 44 and ends inside row 55.
  w.frame(1.0f / 60);
  // Columns 40..60 (21) by rows 44..55 (12) touch the view; minus the hole.
  EXPECT_EQ(map->lastDrawnTiles(), 21 * 12 - 1);
  EXPECT_EQ(g->drawCount(), static_cast<uint64_t>(21 * 12 - 1));
  EXPECT_TRUE(same(g->readPixel(10, 10), Color::white()));
  EXPECT_TRUE(same(g->readPixel(168, 98), Color::black())) << "the hole: cell (50, 50) spans x 160..175, y 90..105";
  camera->transform().setPosition({500, 0, -10});  // nothing of the map in view
  w.frame(1.0f / 60);
  EXPECT_EQ(map->lastDrawnTiles(), 0);
}

// The table also fixes the order of the steps: the diagonal swap comes first, then the flips.
// Swapping red, blue / green, yellow gives red, green / blue, yellow, and a horizontal flip of
// that gives green, red / yellow, blue. Flipping first would give blue, yellow / red, green, which
// is the row for diagonal and vertical.
TEST_F(TilemapTest, FlipBitsTable) {
  struct Case {
    const char* what;
    uint32_t flags;
    Color tl, tr, bl;
  };
  const Case cases[] = {
      {"plain", 0, kRed, kBlue, kGreen},
      {"horizontal", kTileFlipX, kBlue, kRed, kYellow},
      {"vertical", kTileFlipY, kGreen, kYellow, kRed},
      {"both", kTileFlipX | kTileFlipY, kYellow, kGreen, kBlue},
      {"diagonal swaps x and y", kTileFlipDiagonal, kRed, kGreen, kBlue},
      {"diagonal and horizontal: a quarter turn clockwise", kTileFlipDiagonal | kTileFlipX, kGreen, kRed, kYellow},
      {"diagonal and vertical: a quarter turn counter-clockwise", kTileFlipDiagonal | kTileFlipY, kBlue, kYellow, kRed},
  };
  GameObject* o = w.createObject("Map");
  auto* map = o->AddComponent<Tilemap>();
  map->cellSize = {2, 2};  // 32 px cells; cell (0, 0) spans the screen from (160, 90) to (191, 121)
  map->setLayer(1, 1, {1}, tiles);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    map->setTile(0, 0, 0, 1 | c.flags);
    w.frame(1.0f / 60);
    // Each quadrant is 16 px wide and high, so the three points fall well inside the top left, top
    // right and bottom left ones. The four colours differ, so three corners settle the fourth.
    EXPECT_TRUE(same(g->readPixel(165, 95), c.tl));
    EXPECT_TRUE(same(g->readPixel(185, 95), c.tr));
    EXPECT_TRUE(same(g->readPixel(165, 115), c.bl));
  }
}

TEST_F(TilemapTest, SeeThroughTilesBlendOverWhatIsBehind) {
  camera->backgroundColor = {1, 0, 0, 1};
  GameObject* o = w.createObject("Map");
  auto* map = o->AddComponent<Tilemap>();
  map->cellSize = {2, 2};
  // Cells are 32 px wide here, so the second one spans x 192 to 223: its clear column covers 192
  // to 207 and its white column 208 to 223.
  map->setLayer(2, 1, {2, 3}, tiles);  // a solid white tile, then the half see-through one
  w.frame(1.0f / 60);
  EXPECT_TRUE(same(g->readPixel(165, 95), Color::white()));
  EXPECT_TRUE(same(g->readPixel(197, 95), (Color{1, 0, 0, 1}))) << "the clear column shows the background";
  EXPECT_TRUE(same(g->readPixel(217, 95), Color::white()));
  map->color = {1, 1, 1, 0.5f};  // a faded map blends even its solid tiles
  w.frame(1.0f / 60);
  const Color faded = g->readPixel(165, 95);
  EXPECT_EQ(faded.r8(), 255);
  // Half of white's 255 over a background with no green gives about 128; a tile drawn without
  // blending would read 255.
  EXPECT_NEAR(faded.g8(), 128, 2);
}

TEST_F(TilemapTest, CellsWorldPointsAndBadInput) {
  GameObject* o = w.createObject("Map");
  o->transform().setPosition({-2, 3, 0});
  auto* map = o->AddComponent<Tilemap>();
  const LogLevel before = Log::level();
  Log::setLevel(LogLevel::Off);
  map->setLayer(3, 2, {1, 2, 3}, tiles);  // too few cells: padded with empties
  Log::setLevel(before);
  // The three gids fill row 0 and row 1 becomes 0. A cell outside the 3 × 2 grid also reads as 0.
  EXPECT_EQ(map->gidAt(0, 2, 0), 3u);
  EXPECT_EQ(map->gidAt(0, 2, 1), 0u);
  EXPECT_EQ(map->gidAt(0, 5, 5), 0u);
  // Rows run downwards from the object's position: x is -2 + 1.5 and y is 3 - 1.5. worldToCell has
  // to undo exactly this.
  EXPECT_EQ(map->cellCenter(1, 1), (Vec2{-0.5f, 1.5f}));
  int x = 0, y = 0;
  map->worldToCell({-0.5f, 1.5f}, x, y);
  EXPECT_EQ(x, 1);
  EXPECT_EQ(y, 1);
  // Gids past the tileset's tiles, or below its first gid, are skipped rather than drawn wrong.
  map->setLayer(2, 1, {4, 1u << 27}, tiles);
  // Both cells lie inside the view, so a count of 0 comes from the gids and not from culling. Gid
  // 4 is the first one past this tileset's 1 to 3.
  w.frame(1.0f / 60);
  EXPECT_EQ(map->lastDrawnTiles(), 0);
  Log::setLevel(LogLevel::Off);
  EXPECT_FALSE(Tileset::make("tiles.png", 0, 2, 2));
  EXPECT_FALSE(Tileset::make("tiles.png", 3, 2, 2, 0)) << "gid 0 means empty";
  EXPECT_FALSE(Tileset::make("missing.png", 1, 2, 2));
  EXPECT_FALSE(Tileset::make("tiles.png", 1, 8, 8)) << "no whole tile fits";
  Log::setLevel(before);
}

TEST_F(TilemapTest, LayersFromASceneFileSortByTheirOwnLayer) {
  SortingLayers::set({"Background", "Default", "Foreground"});
  Scene& s = w.createScene("T");
  // Front is listed first, so drawing in list order would leave Back's red quadrant on top at the
  // sampled pixel.
  json doc = json::parse(R"({"objects": [{"name": "Map", "components": [{"type": "Tilemap", "cellSize": [2, 2],
      "layers": [
        {"name": "Front", "width": 1, "height": 1, "gids": [2], "sortingLayer": "Foreground",
         "tileset": {"image": "tiles.png", "columns": 3, "tileWidth": 2, "tileHeight": 2}},
        {"name": "Back", "width": 1, "height": 1, "gids": [1],
         "tileset": {"image": "tiles.png", "columns": 3, "tileWidth": 2, "tileHeight": 2}}]}]}]})");
  ContentError err;
  ASSERT_TRUE(buildSceneJson(w, s, doc, "t.json", &err)) << err.message();
  for (GameObject* root : s.rootObjects()) w.goLive(*root);
  w.frame(1.0f / 60);
  EXPECT_TRUE(same(g->readPixel(165, 95), Color::white())) << "the foreground layer draws last";
  EXPECT_EQ(GameObject::Find("Map")->GetComponent<Tilemap>()->layerCount(), 2);

  const LogLevel before = Log::level();
  Log::setLevel(LogLevel::Off);
  json bad = json::parse(R"({"objects": [{"name": "Bad", "components": [{"type": "Tilemap",
      "layers": [{"width": 2, "height": 2, "gids": [1, 1, 1],
                  "tileset": {"image": "tiles.png", "columns": 3, "tileWidth": 2, "tileHeight": 2}}]}]}]})");
  // A scene file with too few cells is refused, whereas setLayer called from code pads the same
  // mistake with empties.
  EXPECT_FALSE(buildSceneJson(w, s, bad, "bad.json", &err));
  Log::setLevel(before);
  EXPECT_NE(err.message().find("3 cells for a 2x2 layer"), std::string::npos) << err.message();
  // The layer names are static state shared with other tests, so the three set above are taken out
  // again.
  SortingLayers::set({});
}

}  // namespace
}  // namespace leap
