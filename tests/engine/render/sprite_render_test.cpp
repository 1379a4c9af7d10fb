#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <fstream>
#include <memory>

#include "engine/core/World.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/Graphics.hpp"
#include "engine/render/RenderSystem.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "tests/engine/render/RenderTestSupport.hpp"

namespace leap {
namespace {

const Color kRed{1, 0, 0, 1}, kBlue{0, 0, 1, 1}, kGreen{0, 1, 0, 1}, kYellow{1, 1, 0, 1};

// A 4×4 sheet of four 2×2 quadrants (red, blue / green, yellow) written as a PNG in a temp content folder.
class SpriteRenderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(dir / "sprites");
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 4, 4, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_TRUE(s);
    auto fill = [&](int x, int y, Color c) {
      SDL_Rect r{x, y, 2, 2};
      SDL_FillRect(s, &r, SDL_MapRGBA(s->format, c.r8(), c.g8(), c.b8(), 255));
    };
    fill(0, 0, kRed);
    fill(2, 0, kBlue);
    fill(0, 2, kGreen);
    fill(2, 2, kYellow);
    ASSERT_EQ(IMG_SavePNG(s, (dir / "sprites/quad.png").c_str()), 0);
    SDL_FreeSurface(s);
    std::ofstream(dir / "sprites/quad.json")
        << R"({"image": "quad.png", "pixelsPerUnit": 4, "frames": {"q": {"x": 0, "y": 0, "w": 4, "h": 4}}})";
    content = std::make_unique<test::ContentDirScope>(dir.str());
    g.reset(Graphics::createOffscreen(320, 180));
    ASSERT_TRUE(g);
    Graphics::setCurrent(g.get());
    w.system<RenderSystem>();
    // 180 px over 11.25 units: 16 px a unit, so a 4 px-per-unit sprite draws at 4× (16×16 px).
    GameObject* cam = w.createObject("Camera");
    cam->transform().setPosition({0, 0, -10});
    camera = cam->AddComponent<Camera>();
    camera->backgroundColor = Color::black();
  }
  void TearDown() override {
    Graphics::setCurrent(nullptr);
    g.reset();
    content.reset();
  }
  SpriteRenderer* sprite(Vec3 at = {0, 0, 0}) {
    GameObject* o = w.createObject("Sprite");
    o->transform().setPosition(at);
    auto* r = o->AddComponent<SpriteRenderer>();
    r->sprite = loadSprite("sprites/quad.json#q");
    EXPECT_TRUE(r->sprite);
    return r;
  }
  static bool same(Color a, Color b) {
    return a.r8() == b.r8() && a.g8() == b.g8() && a.b8() == b.b8();
  }

  test::TempDir dir;
  std::unique_ptr<test::ContentDirScope> content;
  std::unique_ptr<Graphics> g;
  World w;
  Camera* camera = nullptr;
};

TEST_F(SpriteRenderTest, LandsOnTheExpectedPixels) {
  sprite();
  w.frame(1.0f / 60);
  // The pivot (centre) at the screen centre (160, 90): the sprite covers x 152..167, y 82..97.
  EXPECT_TRUE(same(g->readPixel(152, 82), kRed));
  EXPECT_TRUE(same(g->readPixel(159, 89), kRed));
  EXPECT_TRUE(same(g->readPixel(160, 82), kBlue));
  EXPECT_TRUE(same(g->readPixel(152, 97), kGreen));
  EXPECT_TRUE(same(g->readPixel(167, 97), kYellow));
  EXPECT_TRUE(same(g->readPixel(151, 82), Color::black()));
  EXPECT_TRUE(same(g->readPixel(168, 90), Color::black()));
  EXPECT_TRUE(same(g->readPixel(160, 98), Color::black()));
  EXPECT_EQ(g->drawCount(), 1u);
}

TEST_F(SpriteRenderTest, FlipsMirrorAndTurnTable) {
  struct Case {
    const char* what;
    bool flipX, flipY, mirrored;
    float turn;
    Color topLeft;
  };
  const Case cases[] = {
      {"plain", false, false, false, 0, kRed},
      {"flipX", true, false, false, 0, kBlue},
      {"flipY", false, true, false, 0, kGreen},
      {"both flips", true, true, false, 0, kYellow},
      {"mirrored by the half turn", false, false, true, 0, kBlue},
      {"flipX undoes the mirror", true, false, true, 0, kRed},
      {"quarter turn counter-clockwise", false, false, false, 90, kBlue},
      {"mirror then turn", false, false, true, 90, kRed},
  };
  SpriteRenderer* r = sprite();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    r->flipX = c.flipX;
    r->flipY = c.flipY;
    r->transform().setEulerAngles({0, c.mirrored ? 180.0f : 0.0f, c.turn});
    w.frame(1.0f / 60);
    EXPECT_TRUE(same(g->readPixel(154, 84), c.topLeft));
  }
}

TEST_F(SpriteRenderTest, ScaleTintAndCulling) {
  SpriteRenderer* r = sprite();
  r->transform().setLocalScale({2, 2, 1});
  w.frame(1.0f / 60);
  EXPECT_TRUE(same(g->readPixel(145, 75), kRed));    // now 32×32 from (144, 74)
  EXPECT_TRUE(same(g->readPixel(175, 105), kYellow));
  r->color = {1, 1, 1, 0};
  w.frame(1.0f / 60);
  EXPECT_TRUE(same(g->readPixel(150, 80), Color::black()));
  EXPECT_EQ(g->drawCount(), 0u);
  r->color = {0, 0, 1, 1};  // a blue tint keeps only blue
  w.frame(1.0f / 60);
  EXPECT_TRUE(same(g->readPixel(170, 80), kBlue));
  EXPECT_TRUE(same(g->readPixel(150, 80), Color::black()));
  r->transform().setPosition({40, 0, 0});  // far outside the view
  w.frame(1.0f / 60);
  EXPECT_EQ(g->drawCount(), 0u);
}

TEST_F(SpriteRenderTest, SortingLayerThenOrderThenDepthThenCreation) {
  SortingLayers::set({"Background", "Default", "Foreground"});
  SpriteRenderer* a = sprite();
  SpriteRenderer* b = sprite();
  a->color = kGreen;  // tints pick which one is on top
  b->color = kRed;
  auto top = [&] {
    w.frame(1.0f / 60);
    return g->readPixel(165, 95);  // the yellow quadrant shows either tint
  };
  EXPECT_TRUE(same(top(), kRed)) << "same keys: the later object draws on top";
  b->sortingLayer = "Background";
  EXPECT_TRUE(same(top(), kGreen));
  b->sortingLayer = "Default";
  a->orderInLayer = 1;
  EXPECT_TRUE(same(top(), kGreen));
  a->orderInLayer = 0;
  b->transform().setPosition({0, 0, 1});  // farther from the camera
  EXPECT_TRUE(same(top(), kGreen));
  a->sortingLayer = "Foreground";
  b->sortingLayer = "NoSuchLayer";  // ranks as Default
  a->transform().setPosition({0, 0, 5});
  EXPECT_TRUE(same(top(), kGreen));
  SortingLayers::set({});
}

TEST(RenderSort, ItemsSortByLayerOrderDepthAndCreation) {
  std::vector<DrawItem> items;
  auto add = [&](int layer, int order, float z, uint64_t seq) {
    DrawItem d;
    d.layer = layer;
    d.order = order;
    d.z = z;
    d.seq = seq;
    d.part = static_cast<int>(items.size());
    items.push_back(d);
  };
  add(1, 0, 0, 5);   // 0
  add(0, 9, 0, 9);   // 1
  add(1, -1, 0, 7);  // 2
  add(1, 0, 2, 8);   // 3: farther, so before 0
  add(1, 0, 0, 1);   // 4: created earlier than 0
  add(1, 0, 0, 5);   // 5: same keys as 0: keeps its place after it
  RenderSystem::sortItems(items);
  std::vector<int> order;
  for (auto& d : items) order.push_back(d.part);
  EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 4, 0, 5}));
}

TEST_F(SpriteRenderTest, ScreenshotWritesThePixelsOnScreen) {
  sprite();
  bool overlaid = false;
  w.system<RenderSystem>().addOverlay(0, [&](Graphics& gr) {
    overlaid = true;
    gr.fillRect(0, 0, 4, 4, kYellow);  // the UI goes over the world
  });
  w.frame(1.0f / 60);
  EXPECT_TRUE(overlaid);
  const std::string path = (dir / "shot.png").string();
  ASSERT_TRUE(g->screenshot(path));
  SDL_Surface* shot = IMG_Load(path.c_str());
  ASSERT_TRUE(shot);
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(shot, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(shot);
  ASSERT_TRUE(rgba);
  EXPECT_EQ(rgba->w, 320);
  auto at = [&](int x, int y) {
    const Uint8* p = static_cast<const Uint8*>(rgba->pixels) + y * rgba->pitch + x * 4;
    return Color{p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, 1};
  };
  EXPECT_TRUE(same(at(152, 82), kRed));
  EXPECT_TRUE(same(at(167, 97), kYellow));
  EXPECT_TRUE(same(at(1, 1), kYellow));
  SDL_FreeSurface(rgba);
  EXPECT_FALSE(g->screenshot((dir / "no/such/folder/shot.png").string()));
}

// On a 1280×720 screen the world is drawn at 16 texels a unit and stretched 4×: a 16 px-per-unit sprite's pixels are
// 4×4 blocks on the world's texel grid, while the camera's position moves the whole picture by single screen pixels.
TEST_F(SpriteRenderTest, TheWorldIsDrawnAtTheArtsResolutionThenStretched) {
  std::ofstream(dir / "sprites/quad16.json")
      << R"({"image": "quad.png", "pixelsPerUnit": 16, "frames": {"q": {"x": 0, "y": 0, "w": 4, "h": 4}}})";
  g.reset(Graphics::createOffscreen(1280, 720));
  ASSERT_TRUE(g);
  Graphics::setCurrent(g.get());
  SpriteRenderer* s = sprite();
  s->sprite = loadSprite("sprites/quad16.json#q");
  ASSERT_TRUE(s->sprite);
  struct Case {
    const char* what;
    float spriteX, cameraX;
    int redLeft;  // screen column of the sprite's left edge
  } cases[] = {
      {"centred", 0, 0, 632},
      {"a sprite off the texel grid lands on it", 0.3f / 16, 0, 632},
      {"a whole texel moves the sprite four pixels", 1.0f / 16, 0, 636},
      {"the camera a quarter texel over moves the picture one pixel", 0, 1.0f / 64, 631},
      {"the camera a texel over", 0, 1.0f / 16, 628},
      {"the camera off the grid to the left", 0, -3.0f / 64, 635},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    s->transform().setPosition({c.spriteX, 0, 0});
    camera->transform().setPosition({c.cameraX, 0, -10});
    w.frame(1.0f / 60);
    EXPECT_TRUE(same(g->readPixel(c.redLeft - 1, 356), Color::black()));
    EXPECT_TRUE(same(g->readPixel(c.redLeft, 352), kRed));
    EXPECT_TRUE(same(g->readPixel(c.redLeft + 7, 359), kRed));
    EXPECT_TRUE(same(g->readPixel(c.redLeft + 8, 352), kBlue));
    EXPECT_TRUE(same(g->readPixel(c.redLeft, 360), kGreen));
    EXPECT_TRUE(same(g->readPixel(c.redLeft + 15, 367), kYellow));
    EXPECT_TRUE(same(g->readPixel(c.redLeft + 16, 367), Color::black()));
    // The stretched world covers the whole screen, corners included.
    EXPECT_TRUE(same(g->readPixel(0, 0), Color::black()));
    EXPECT_TRUE(same(g->readPixel(1279, 719), Color::black()));
  }
}

TEST(WorldCanvas, TargetSizeAndStretchFollowTheCamera) {
  World w;
  RenderSystem& rs = w.system<RenderSystem>();
  GameObject* o = w.createObject("Camera");
  auto* cam = o->AddComponent<Camera>();
  struct Case {
    const char* what;
    Vec3 at;
    float size, ppu;
    int screenW, screenH;
    bool target;
    int tw, th, dx, dy, dw, dh;
  } cases[] = {
      {"the level's view", {0.3f, 0.2f, -10}, 5.625f, 16, 1280, 720, true, 321, 181, -3, -3, 1284, 724},
      {"on the grid", {0, 0, -10}, 5.625f, 16, 1280, 720, true, 321, 181, 0, 0, 1284, 724},
      {"a screen the art's size", {0, 0, -10}, 5.625f, 16, 320, 180, true, 321, 181, 0, 0, 321, 181},
      {"a wider window keeps the height's scale", {0, 0, -10}, 5.625f, 16, 1600, 720, true, 401, 181, 0, 0, 1604, 724},
      {"zoomed out past the art", {0, 0, -10}, 30, 16, 1280, 720, false, 0, 0, 0, 0, 0, 0},
      {"switched off", {0, 0, -10}, 5.625f, 0, 1280, 720, false, 0, 0, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    o->transform().setPosition(c.at);
    cam->orthographicSize = c.size;
    rs.worldPixelsPerUnit = c.ppu;
    RenderSystem::WorldCanvas wc;
    ASSERT_EQ(rs.worldCanvas(*cam, c.screenW, c.screenH, wc), c.target);
    if (!c.target) continue;
    EXPECT_EQ(wc.targetWidth, c.tw);
    EXPECT_EQ(wc.targetHeight, c.th);
    EXPECT_EQ(wc.dstX, c.dx);
    EXPECT_EQ(wc.dstY, c.dy);
    EXPECT_EQ(wc.dstW, c.dw);
    EXPECT_EQ(wc.dstH, c.dh);
    // The stretch always covers the screen.
    EXPECT_LE(wc.dstX, 0);
    EXPECT_GE(wc.dstX + wc.dstW, c.screenW);
    EXPECT_GE(wc.dstY + wc.dstH, c.screenH);
  }
}

// What lies wholly under opaque sprites is not drawn: a sheet of one solid sprite, or of two side by side.
TEST_F(SpriteRenderTest, PiecesUnderAnOpaqueCoverAreNotDrawn) {
  struct Case {
    const char* what;
    int covers;            // opaque sprites above the back one, side by side across the screen
    int coverOrder;        // their order in layer (the back sprite has 0)
    float alpha, angle;
    uint64_t draws;
  } cases[] = {
      {"one sprite over the whole view", 1, 1, 1, 0, 1},
      {"two halves side by side", 2, 1, 1, 0, 2},
      {"a faded cover lets the back through", 1, 1, 0.5f, 0, 2},
      {"a turned cover has see-through corners", 1, 1, 1, 10, 2},
      {"a cover under the back sprite", 1, -1, 1, 0, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    World world;
    world.system<RenderSystem>();
    GameObject* cam = world.createObject("Camera");
    cam->transform().setPosition({0, 0, -10});
    cam->AddComponent<Camera>()->backgroundColor = Color::black();
    GameObject* back = world.createObject("Back");
    back->AddComponent<SpriteRenderer>()->sprite = loadSprite("sprites/quad.json#q");
    // quad's 4 px at 4 a unit is one unit, 16 px on this screen; 24 units wide by 12 tall covers 320×180.
    const float width = 24.0f / c.covers;
    for (int i = 0; i < c.covers; ++i) {
      GameObject* o = world.createObject("Cover");
      o->transform().setPosition({-12 + width * (i + 0.5f), 0, 0});
      o->transform().setLocalScale({width, 12, 1});
      o->transform().setEulerAngles({0, 0, c.angle});
      auto* r = o->AddComponent<SpriteRenderer>();
      r->sprite = loadSprite("sprites/quad.json#q");
      r->orderInLayer = c.coverOrder;
      r->color.a = c.alpha;
    }
    world.frame(1.0f / 60);
    EXPECT_EQ(g->drawCount(), c.draws);
    // The cover's own picture is what shows: its bottom-right quadrant under the screen's centre.
    if (c.covers == 1 && c.alpha == 1 && c.angle == 0 && c.coverOrder > 0) {
      EXPECT_TRUE(same(g->readPixel(160, 90), kYellow));
    }
  }
}

// Textures belong to the graphics they were made for: they go with it, and a later graphics (whatever address its
// renderer gets) makes its own instead of drawing with dead ones.
TEST_F(SpriteRenderTest, TexturesGoWithTheirGraphics) {
  SpriteRenderer* s = sprite();
  w.frame(1.0f / 60);
  const std::shared_ptr<Texture> tex = s->sprite->texture;
  EXPECT_EQ(tex->textureGeneration(), g->generation());
  const uint64_t first = g->generation();
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    Graphics::setCurrent(nullptr);
    g.reset();
    EXPECT_EQ(tex->textureGeneration(), 0u) << "the texture went with its renderer";
    g.reset(Graphics::createOffscreen(320, 180));
    ASSERT_TRUE(g);
    Graphics::setCurrent(g.get());
    EXPECT_GT(g->generation(), first);
    w.frame(1.0f / 60);
    EXPECT_EQ(g->drawCount(), 1u);
    EXPECT_EQ(g->failedDraws(), 0u);
    EXPECT_TRUE(same(g->readPixel(152, 82), kRed));
    EXPECT_EQ(tex->textureGeneration(), g->generation());
  }
  // A renderer no graphics draws with gets no texture.
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Renderer* stray = SDL_CreateSoftwareRenderer(surface);
  EXPECT_EQ(tex->forRenderer(stray), nullptr);
  SDL_DestroyRenderer(stray);
  SDL_FreeSurface(surface);
}

// The pieces are sorted again only when they or their keys change.
TEST_F(SpriteRenderTest, PiecesAreSortedOnlyWhenTheirOrderCanChange) {
  SpriteRenderer* a = sprite({-2, 0, 0});
  sprite({2, 0, 0});
  RenderSystem& rs = w.system<RenderSystem>();
  w.frame(1.0f / 60);
  const uint64_t first = rs.sortCount();
  w.frame(1.0f / 60);
  w.frame(1.0f / 60);
  EXPECT_EQ(rs.sortCount(), first);
  a->orderInLayer = 5;
  w.frame(1.0f / 60);
  EXPECT_EQ(rs.sortCount(), first + 1);
  a->transform().setPosition({-2, 0, 3});  // depth is a key
  w.frame(1.0f / 60);
  EXPECT_EQ(rs.sortCount(), first + 2);
  a->transform().setPosition({-1, 0, 3});  // moving across the screen is not
  w.frame(1.0f / 60);
  EXPECT_EQ(rs.sortCount(), first + 2);
  EXPECT_EQ(rs.lastItemCount(), 2u);
}

}  // namespace
}  // namespace leap
