// UI images on the software renderer: plain boxes, sprites, mirrors, tints, nine slices and linear fills land on
// the pixels they should.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <memory>

#include "engine/core/World.hpp"
#include "engine/render/Graphics.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Graphic.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/UiSystem.hpp"
#include "tests/engine/render/RenderTestSupport.hpp"

namespace leap {
namespace {

const Color kRed{1, 0, 0, 1}, kBlue{0, 0, 1, 1}, kGreen{0, 1, 0, 1}, kYellow{1, 1, 0, 1};

// Allows each 8-bit channel to be off by up to 3 of 255, which absorbs rounding in scaling and
// blending. Alpha is not compared.
bool near(Color a, Color b) {
  auto close = [](uint8_t x, uint8_t y) { return std::abs(int(x) - int(y)) <= 3; };
  return close(a.r8(), b.r8()) && close(a.g8(), b.g8()) && close(a.b8(), b.b8());
}

// A position in output pixels, not canvas units, with the colour expected there.
struct Probe {
  int x, y;
  Color expected;
};

TEST(ImageDraw, BoxesSpritesMirrorsTintsSlicesAndFills) {
  test::TempDir dir;
  std::filesystem::create_directories(dir / "sprites");
  // A 4×4 sheet of 2×2 quadrants: red, blue over green, yellow.
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 4, 4, 32, SDL_PIXELFORMAT_RGBA32);
  ASSERT_TRUE(s);
  // The rectangles are x, y, width, height. Four different colours let a probe tell which part of
  // the sprite landed on it, so mirroring and cropping show up.
  const std::pair<SDL_Rect, Color> quads[] = {
      {{0, 0, 2, 2}, kRed}, {{2, 0, 2, 2}, kBlue}, {{0, 2, 2, 2}, kGreen}, {{2, 2, 2, 2}, kYellow}};
  for (auto& [r, c] : quads) SDL_FillRect(s, &r, SDL_MapRGBA(s->format, c.r8(), c.g8(), c.b8(), 255));
  ASSERT_EQ(IMG_SavePNG(s, (dir / "sprites/quad.png").c_str()), 0);
  SDL_FreeSurface(s);
  // The stream is a temporary, so the file is flushed and closed at the end of this statement,
  // before any sprite is loaded from it.
  std::ofstream(dir / "sprites/quad.json")
      << R"({"image": "quad.png", "frames": {"q": {"x": 0, "y": 0, "w": 4, "h": 4}}})";
  test::ContentDirScope content(dir.str());
  std::unique_ptr<Graphics> g(Graphics::createOffscreen(480, 270));  // a quarter of the canvas's 1920×1080
  ASSERT_TRUE(g);
  // Only a raw pointer is registered while g keeps ownership, which is why it is cleared again
  // before g goes out of scope.
  Graphics::setCurrent(g.get());

  // A 400×400 box in the middle of the canvas: 100×100 pixels round (240, 135).
  struct Case {
    const char* what;
    bool withSprite;
    Color color;
    float scaleX;
    Image::Type type;
    float fill;
    std::vector<Probe> probes;
  };
  // The colour expected wherever the canvas draws nothing.
  const Color back{0.05f, 0.05f, 0.08f, 1};
  // The box covers x 190 to 290 and y 85 to 185, so probes at 189 and 291 fall just outside. For
  // the tint, yellow times (0, 1, 1) is pure green, and at half alpha over the backdrop that gives
  // (0.025, 0.525, 0.04). The half fill crops and does not squeeze: x 235 still shows the sprite's
  // left half, and everything from 240 on is backdrop.
  const Case cases[] = {
      {"a plain box", false, {0, 1, 1, 1}, 1, Image::Type::Simple, 1,
       {{191, 86, {0, 1, 1, 1}}, {288, 183, {0, 1, 1, 1}}, {189, 135, back}, {291, 135, back}}},
      {"a sprite", true, {1, 1, 1, 1}, 1, Image::Type::Simple, 1,
       {{200, 95, kRed}, {280, 95, kBlue}, {200, 175, kGreen}, {280, 175, kYellow}, {240, 80, back}}},
      {"mirrored by its scale", true, {1, 1, 1, 1}, -1, Image::Type::Simple, 1,
       {{200, 95, kBlue}, {280, 95, kRed}, {200, 175, kYellow}}},
      {"tinted and half faded", true, {0, 1, 1, 0.5f}, 1, Image::Type::Simple, 1,
       {{280, 175, {0.025f, 0.525f, 0.04f, 1}}, {200, 175, {0.025f, 0.525f, 0.04f, 1}}}},
      {"nine slices keep their corners", true, {1, 1, 1, 1}, 1, Image::Type::Sliced, 1,
       // One-pixel borders at 40 canvas units a pixel: 10-pixel corners, the middle stretched.
       {{192, 87, kRed}, {287, 87, kBlue}, {192, 182, kGreen}, {287, 182, kYellow}, {230, 125, kRed},
        {250, 145, kYellow}}},
      {"filled halfway from the left", true, {1, 1, 1, 1}, 1, Image::Type::Filled, 0.5f,
       {{200, 95, kRed}, {235, 175, kGreen}, {280, 95, back}, {250, 175, back}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case gets a world of its own, so no box of an earlier case is in the picture.
    World w;
    UiSystem::get().setScreenSize(1920, 1080);
    GameObject* canvas = w.createObject("Canvas");
    canvas->AddComponent<Canvas>();
    canvas->AddComponent<CanvasScaler>();
    GameObject* o = w.createObject("Box", &canvas->transform());
    auto* rt = o->AddComponent<RectTransform>();
    rt->sizeDelta = {400, 400};
    // A scale of -1 flips the box about its centre, so it covers the same pixels with left and
    // right exchanged.
    o->transform().setLocalScale({c.scaleX, 1, 1});
    auto* img = o->AddComponent<Image>();
    if (c.withSprite) img->sprite = loadSprite("sprites/quad.json#q");
    img->color = c.color;
    img->type = c.type;
    img->border = {1, 1, 1, 1};
    img->borderScale = 40;
    img->fillMethod = Image::FillMethod::Horizontal;
    img->fillAmount = c.fill;
    // Nothing is on the pixels until a frame has run, so the probes must follow it.
    w.frame(1.0f / 60);
    for (const Probe& p : c.probes) {
      const Color got = g->readPixel(p.x, p.y);
      EXPECT_TRUE(near(got, p.expected)) << "at " << p.x << "," << p.y << ": " << int(got.r8()) << " "
                                         << int(got.g8()) << " " << int(got.b8());
    }
  }
  Graphics::setCurrent(nullptr);
}

// A panel's sprites fade with the panel's group, and a canvas of a higher order covers a lower one whichever was
// made first: a fading overlay (made first, drawn last) over a faded panel, both drawing one sheet at their own
// alphas in the same frame.
TEST(ImageDraw, SpritesFadeWithTheirGroupAndLayerWithTheirCanvas) {
  test::TempDir dir;
  std::filesystem::create_directories(dir / "sprites");
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 2, 2, 32, SDL_PIXELFORMAT_RGBA32);
  ASSERT_TRUE(s);
  SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 255, 255, 0, 255));
  ASSERT_EQ(IMG_SavePNG(s, (dir / "sprites/chest.png").c_str()), 0);
  SDL_FreeSurface(s);
  std::ofstream(dir / "sprites/chest.json")
      << R"({"image": "chest.png", "frames": {"c": {"x": 0, "y": 0, "w": 2, "h": 2}}})";
  test::ContentDirScope content(dir.str());
  std::unique_ptr<Graphics> g(Graphics::createOffscreen(480, 270));
  ASSERT_TRUE(g);
  Graphics::setCurrent(g.get());
  {
    // The world sits in an inner scope so that it is gone before the graphics are unset and
    // destroyed.
    World w;
    UiSystem::get().setScreenSize(1920, 1080);
    // The sorting order is the only thing that differs between the two canvases, besides the name.
    auto canvas = [&](const char* name, int order) {
      GameObject* c = w.createObject(name);
      c->AddComponent<Canvas>()->sortingOrder = order;
      c->AddComponent<CanvasScaler>();
      return c;
    };
    // Position and size are in canvas units, four to an output pixel, measured from the parent's
    // centre: an x of -400 with a width of 400 covers pixels 90 to 190.
    auto node = [&](const char* name, GameObject* parent, Vec2 at, Vec2 size) {
      GameObject* o = w.createObject(name, &parent->transform());
      auto* rt = o->AddComponent<RectTransform>();
      rt->anchoredPosition = at;
      rt->sizeDelta = size;
      return o;
    };
    const Color purple{0.16f, 0.09f, 0.27f, 1}, yellow{1, 1, 0, 1};
    // Created before the menu but with the higher order, so drawing in creation order would put it
    // underneath and fail the probes.
    GameObject* over = canvas("Loader", 10);
    GameObject* fade = node("Fade", over, {0, 0}, {1600, 800});
    fade->AddComponent<Image>()->color = purple;
    // The group's alpha applies to the purple fill and to the mark inside it, which is why both
    // are blended at 0.5 below.
    fade->AddComponent<CanvasGroup>()->alpha = 0.5f;
    node("Mark", fade, {-400, 0}, {400, 400})->AddComponent<Image>()->sprite = loadSprite("sprites/chest.json#c");
    GameObject* under = canvas("Menu", 0);
    GameObject* panel = node("Panel", under, {0, 0}, {1920, 1080});
    panel->AddComponent<CanvasGroup>()->alpha = 0.75f;
    // The chests are centred on pixels 140 and 340. The left one lies exactly under the overlay's
    // mark, the right one under the bare overlay.
    for (float x : {-400.0f, 400.0f})
      node("Chest", panel, {x, 0}, {400, 400})->AddComponent<Image>()->sprite = loadSprite("sprites/chest.json#c");
    w.frame(1.0f / 60);

    // Ordinary alpha blending: b drawn over a with opacity t.
    auto mix = [](Color a, Color b, float t) {
      return Color{a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, 1};
    };
    // Read from the picture instead of written as a constant. The overlay covers x 40 to 440 and y
    // 35 to 235, so this corner is clear of it.
    const Color back = g->readPixel(2, 2);  // outside the overlay and the chests
    // Built up in drawing order: the chest at 0.75 over the backdrop first, then purple at 0.5
    // over that. Blending in the other order would give another colour.
    const Color chest = mix(back, yellow, 0.75f), covered = mix(chest, purple, 0.5f);
    const Probe probes[] = {
        {340, 135, covered},                          // a chest under the overlay
        {140, 135, mix(covered, yellow, 0.5f)},       // a chest under the overlay's own mark
        {240, 135, mix(back, purple, 0.5f)},          // the overlay alone
        {340, 250, back},                             // nothing drawn here
    };
    for (const Probe& p : probes) {
      const Color got = g->readPixel(p.x, p.y);
      EXPECT_TRUE(near(got, p.expected)) << "at " << p.x << "," << p.y << ": " << int(got.r8()) << " "
                                         << int(got.g8()) << " " << int(got.b8()) << ", expected "
                                         << int(p.expected.r8()) << " " << int(p.expected.g8()) << " "
                                         << int(p.expected.b8());
    }
  }
  Graphics::setCurrent(nullptr);
}

// Cached line textures go with the graphics they were drawn for.
TEST(TextTextures, GoWithTheirGraphics) {
  // Starts from an empty cache, so the counts below belong to this test alone.
  Fonts::clear();
  // The second round shows that text is cached and drawn again with new graphics after the first
  // ones took their textures with them.
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    std::unique_ptr<Graphics> g(Graphics::createOffscreen(480, 270));
    ASSERT_TRUE(g);
    Graphics::setCurrent(g.get());
    World w;
    UiSystem::get().setScreenSize(1920, 1080);
    GameObject* canvas = w.createObject("Canvas");
    canvas->AddComponent<Canvas>();
    canvas->AddComponent<CanvasScaler>();
    GameObject* o = w.createObject("Label", &canvas->transform());
    o->AddComponent<RectTransform>()->sizeDelta = {800, 200};
    auto* t = o->AddComponent<Text>();
    t->text = "300";
    t->fontSize = 60;
    w.frame(1.0f / 60);
    EXPECT_GE(Fonts::cachedTextures(), 1u);
    EXPECT_EQ(g->failedDraws(), 0u);
    Graphics::setCurrent(nullptr);
    // The world and its label are still alive here, so it is the end of the graphics that must
    // empty the cache, not the end of the text.
    g.reset();
    EXPECT_EQ(Fonts::cachedTextures(), 0u);
  }
  Fonts::clear();
}

// A label is measured and broken into lines only when its words, font, size or box change in a way that matters.
TEST(TextShaping, OnlyWhenSomethingThatShapesItChanges) {
  std::unique_ptr<Graphics> g(Graphics::createOffscreen(480, 270));
  ASSERT_TRUE(g);
  Graphics::setCurrent(g.get());
  World w;
  UiSystem::get().setScreenSize(1920, 1080);
  GameObject* canvas = w.createObject("Canvas");
  canvas->AddComponent<Canvas>();
  canvas->AddComponent<CanvasScaler>();
  GameObject* o = w.createObject("Label", &canvas->transform());
  auto* rt = o->AddComponent<RectTransform>();
  rt->sizeDelta = {1600, 400};
  auto* t = o->AddComponent<Text>();
  t->text = "three hundred";
  t->fontSize = 80;
  // The expected count is a running total over the steps, since they all change the same label and
  // shapings() is never reset. Reordering or inserting a step shifts the numbers after it.
  struct Step {
    const char* what;
    std::function<void()> change;
    uint64_t shapings;
  } steps[] = {
      {"the first drawing", [] {}, 1},
      {"nothing changed", [] {}, 1},
      {"new words", [&] { t->text = "two hundred"; }, 2},
      {"a colour", [&] { t->color = {1, 0, 0, 1}; }, 2},
      {"a wider box the line already fitted", [&] { rt->sizeDelta = {1800, 400}; }, 2},
      {"a box too narrow for the line", [&] { rt->sizeDelta = {200, 400}; }, 3},
      {"a larger font", [&] { t->fontSize = 90; }, 4},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    // The change alone does not reshape anything that is counted yet; the frame after it does, so
    // several changes could share one shaping.
    s.change();
    w.frame(1.0f / 60);
    EXPECT_EQ(t->shapings(), s.shapings);
  }
  EXPECT_EQ(g->failedDraws(), 0u);
  Graphics::setCurrent(nullptr);
}

// The software renderer's see-through fills are blended by our own loop: the same pixels as SDL's own fill, edges
// included, over a backdrop of every shade.
TEST(BlendFill, GivesSdlsPixels) {
  // Two separate surfaces of the same size, one for each way of filling, so neither fill can
  // disturb the other's pixels.
  std::unique_ptr<Graphics> ours(Graphics::createOffscreen(64, 32)), sdls(Graphics::createOffscreen(64, 32));
  ASSERT_TRUE(ours && sdls);
  struct Case {
    float x, y, w, h;
    // Colour and alpha are bytes here, passed on as they are, so no conversion from floats can
    // blur the comparison.
    uint8_t r, g, b, a;
  } cases[] = {
      {0, 0, 64, 32, 27, 34, 51, 176}, {3.6f, 2.2f, 20.7f, 9.5f, 255, 0, 128, 1},
      {10, 5, 0.4f, 0.3f, 0, 255, 0, 254}, {-5, -3, 30, 20, 90, 200, 10, 128}, {50, 20, 40, 40, 255, 255, 255, 16},
      {0, 0, 64, 32, 200, 100, 50, 0}, {8, 4, 40, 20, 11, 222, 133, 255}, {1, 1, 62, 30, 11, 15, 26, 192},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y << " alpha " << int(c.a));
    // Repainted for each case, or the fills would pile up. The columns run from red 0 and green 1
    // at the left to red 1 and green 0 at the right, with blue at a half.
    for (Graphics* g : {ours.get(), sdls.get()}) {
      g->clear(Color::black());
      for (int i = 0; i < 64; ++i) g->fillRect(static_cast<float>(i), 0, 1, 32, Color{i / 63.0f, 1 - i / 63.0f, 0.5f, 1});
    }
    ours->blendFillRect(c.x, c.y, c.w, c.h, c.r, c.g, c.b, c.a);
    SDL_SetRenderDrawColor(sdls->renderer(), c.r, c.g, c.b, c.a);
    const SDL_FRect rect{c.x, c.y, c.w, c.h};
    SDL_RenderFillRectF(sdls->renderer(), &rect);
    // Counts differing pixels, so a failure gives one number instead of up to 2048 messages. The
    // match must be exact, with none of the tolerance of near().
    int differ = 0;
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 64; ++x) {
        const Color a = ours->readPixel(x, y), b = sdls->readPixel(x, y);
        if (a.r8() != b.r8() || a.g8() != b.g8() || a.b8() != b.b8()) ++differ;
      }
    EXPECT_EQ(differ, 0);
  }
}

}  // namespace
}  // namespace leap
