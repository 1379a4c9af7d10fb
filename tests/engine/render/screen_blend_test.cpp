// The software screen's own blends: see-through fills and tinted or stretched picture copies give exactly the
// pixels SDL's software renderer gives, on both screen formats a software window or a headless run has.
#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/render/Graphics.hpp"

namespace leap {
namespace {

// Draws the same thing on two matching screens, once through Graphics and once through plain SDL
// calls, and counts the stored pixels that differ, with zero as the only passing result. Both
// screens first get the same patterned backdrop, so a difference can come only from the drawing
// under test. Copies that blendCopy turns down are checked the other way: it must return false
// and, in the table of cases, leave the backdrop as it was. The last test uses one screen and
// looks only at whether blendCopy accepts the job as the renderer's state changes.
constexpr int kW = 96, kH = 64;

// A software graphics on a surface of this format; the surface and renderer go with it.
struct Screen {
  SDL_Surface* surface = nullptr;
  SDL_Renderer* renderer = nullptr;
  // Stays null if the surface or the renderer could not be made, so the tests check g alone before
  // drawing.
  std::unique_ptr<Graphics> g;
  explicit Screen(Uint32 format) {
    surface = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, format);
    if (surface) renderer = SDL_CreateSoftwareRenderer(surface);
    if (renderer) {
      SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
      g = std::make_unique<Graphics>(renderer, nullptr, surface);
    }
  }
  ~Screen() {
    // Graphics goes first because it was built on the renderer, and the renderer goes before the
    // surface it draws into. Left to the member's own destructor, g would outlive both, since
    // members are destroyed after this body runs.
    g.reset();
    if (renderer) SDL_DestroyRenderer(renderer);
    if (surface) SDL_FreeSurface(surface);
  }
  // Every pixel its own colour and alpha, so each channel meets many values.
  void backdrop() {
    // Blending is off so that the colour and alpha bytes are stored as given instead of being
    // mixed with what an earlier round left.
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) {
        // The casts wrap modulo 256, which scatters the values: at x 10, y 20 red is 370 + 220 =
        // 590, stored as 78.
        SDL_SetRenderDrawColor(renderer, static_cast<Uint8>(x * 37 + y * 11), static_cast<Uint8>(255 - x * 5 - y * 3),
                               static_cast<Uint8>(x * y + 7), static_cast<Uint8>(x * 13 + y * 29));
        SDL_RenderDrawPoint(renderer, x, y);
      }
    SDL_RenderFlush(renderer);
    // SDL's fills follow the renderer's draw blend mode, so it must be back on before anything is
    // compared.
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
  }
  // The screen's pixels as stored, alpha byte included where the format has one.
  std::vector<Uint32> pixels() {
    // SDL may hold draw calls in a queue; without the flush the surface could still show the
    // picture from before them.
    SDL_RenderFlush(renderer);
    std::vector<Uint32> out;
    for (int y = 0; y < kH; ++y) {
      // Rows are found by pitch, in bytes, as a surface's rows may be padded beyond kW pixels.
      const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(surface->pixels) + y * surface->pitch);
      out.insert(out.end(), row, row + kW);
    }
    return out;
  }
};

int differing(const std::vector<Uint32>& a, const std::vector<Uint32>& b) {
  int n = 0;
  for (size_t i = 0; i < a.size() && i < b.size(); ++i) n += a[i] != b[i];
  // Pixels that only one side has count as differences too. The larger size comes first because an
  // unsigned subtraction would wrap.
  return n + static_cast<int>(a.size() > b.size() ? a.size() - b.size() : b.size() - a.size());
}

const Uint32 kFormats[] = {SDL_PIXELFORMAT_ARGB8888, SDL_PIXELFORMAT_RGB888};

// Every backdrop shade under every alpha, and the rectangles' edges, as SDL's own fill gives them.
TEST(ScreenBlend, FillsGiveSdlsPixelsForEveryAlpha) {
  for (Uint32 format : kFormats) {
    SCOPED_TRACE(SDL_GetPixelFormatName(format));
    Screen ours(format), sdls(format);
    ASSERT_TRUE(ours.g && sdls.g);
    struct Fill {
      float x, y, w, h;
      uint8_t r, g, b;
    } fills[] = {{0, 0, kW, kH, 11, 15, 26}, {3.6f, 2.2f, 20.7f, 9.5f, 255, 0, 128}, {-5, -3, 30, 20, 255, 255, 255},
                 {50, 20, 90, 90, 0, 0, 0}, {7, 9, 1, 1, 90, 200, 10}, {13, 5, 10, 0.4f, 33, 66, 99}};
    // Steps by one near both ends and by seven between: 0 to 8, then 15, 22 and so on to 246, then
    // 253, 254 and 255.
    for (int a = 0; a < 256; a += (a < 8 || a > 247) ? 1 : 7) {
      SCOPED_TRACE(testing::Message() << "alpha " << a);
      ours.backdrop();
      sdls.backdrop();
      // The fills pile up on one backdrop, so the later ones also blend over the results of
      // earlier ones. They include fractional edges, a corner at (-5, -3) and a rectangle running
      // past the right and bottom edges.
      for (const Fill& f : fills) {
        ours.g->blendFillRect(f.x, f.y, f.w, f.h, f.r, f.g, f.b, static_cast<uint8_t>(a));
        SDL_SetRenderDrawColor(sdls.renderer, f.r, f.g, f.b, static_cast<Uint8>(a));
        const SDL_FRect rect{f.x, f.y, f.w, f.h};
        SDL_RenderFillRectF(sdls.renderer, &rect);
      }
      ASSERT_EQ(differing(ours.pixels(), sdls.pixels()), 0);
    }
  }
}

// A 16×16 picture of every kind of pixel: clear, solid, and see-through of many alphas, none the same as its
// neighbour; and a one-colour picture (a panel's middle), solid and see-through.
SDL_Surface* picture(bool oneColour, Uint8 alpha) {
  // The caller owns the returned surface and must free it. The alpha argument counts only for the
  // one-colour picture.
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 16, 16, 32, SDL_PIXELFORMAT_RGBA32);
  if (!s) return nullptr;
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      // Steps of 5 across and 3 down share no factor with 16, so each row and each column meets
      // all sixteen entries once. Pixel (1, 0) takes entry 5, which is 77.
      static const Uint8 kAlphas[] = {0, 255, 1, 128, 254, 77, 200, 255, 0, 16, 240, 99, 255, 3, 180, 255};
      const Uint32 px = oneColour ? SDL_MapRGBA(s->format, 29, 36, 51, alpha)
                                  : SDL_MapRGBA(s->format, static_cast<Uint8>(x * 16 + y), static_cast<Uint8>(255 - y * 15),
                                                static_cast<Uint8>((x + y) * 8), kAlphas[(x * 5 + y * 3) % 16]);
      *reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch + x * 4) = px;
    }
  return s;
}

TEST(ScreenBlend, CopiesGiveSdlsPixels) {
  SDL_Surface* kinds[] = {picture(false, 0), picture(true, 255), picture(true, 160)};
  for (SDL_Surface* s : kinds) ASSERT_TRUE(s);
  struct Case {
    const char* what;
    // Index into both kinds and textures, which hold the same three pictures in the same order.
    int picture;
    SDL_Rect src;
    SDL_FRect dst;
    uint8_t r, g, b, a;
    bool drawnHere;  // false: only SDL draws it, and blendCopy leaves the screen alone
  } cases[] = {
      {"a tinted copy at its own size", 0, {0, 0, 16, 16}, {10, 5, 16, 16}, 255, 255, 255, 0xe0, true},
      {"a coloured copy at its own size", 0, {2, 3, 9, 7}, {40, 30, 9, 7}, 0xe0, 0xa0, 0x30, 255, true},
      {"stretched, untinted", 0, {0, 0, 16, 16}, {0, 0, 90, 60}, 255, 255, 255, 255, true},
      {"stretched a whole number of times", 0, {0, 0, 5, 5}, {3, 4, 20, 20}, 255, 255, 255, 0xc8, true},
      {"stretched by an odd ratio, colour and alpha", 0, {1, 2, 7, 3}, {5, 6, 61, 23}, 0x4a, 0x58, 0x78, 0xf4, true},
      {"shrunk", 0, {0, 0, 16, 16}, {30, 20, 5, 7}, 200, 100, 50, 128, true},
      {"fractional corner and size", 0, {0, 0, 16, 16}, {3.7f, 2.2f, 40.9f, 17.5f}, 255, 255, 255, 0x80, true},
      {"one pixel stretched", 0, {5, 4, 1, 1}, {20, 10, 33, 2}, 255, 255, 255, 0x40, true},
      {"clear alpha", 0, {0, 0, 16, 16}, {0, 0, 50, 50}, 255, 255, 255, 0, true},
      {"a one-colour middle stretched", 1, {5, 5, 6, 6}, {12, 8, 70, 40}, 255, 255, 255, 0xe0, true},
      {"a see-through one-colour middle, coloured", 2, {0, 0, 16, 16}, {0, 0, 96, 64}, 0xc4, 0x5c, 0x5c, 0xc8, true},
      {"a one-colour middle at its own size, tinted", 1, {0, 0, 16, 16}, {70, 40, 16, 16}, 255, 255, 255, 1, true},
      {"untinted at its own size", 0, {0, 0, 16, 16}, {10, 10, 16, 16}, 255, 255, 255, 255, false},
      {"off the left edge", 0, {0, 0, 16, 16}, {-4, 10, 32, 32}, 255, 255, 255, 0xe0, false},
      {"past the bottom edge", 0, {0, 0, 16, 16}, {10, 40, 32, 32}, 255, 255, 255, 0xe0, false},
      {"no width", 0, {0, 0, 16, 16}, {10, 10, 0.6f, 32}, 255, 255, 255, 0xe0, false},
  };
  for (Uint32 format : kFormats) {
    Screen ours(format), sdls(format);
    ASSERT_TRUE(ours.g && sdls.g);
    SDL_Texture* textures[3];
    for (int i = 0; i < 3; ++i) {
      // Textures belong to the renderer that made them, so each format's new screen needs its own
      // set.
      textures[i] = SDL_CreateTextureFromSurface(sdls.renderer, kinds[i]);
      ASSERT_TRUE(textures[i]);
      // Blending and nearest sampling are set outright, so the expected pixels don't hang on SDL's
      // defaults or hints.
      SDL_SetTextureBlendMode(textures[i], SDL_BLENDMODE_BLEND);
      SDL_SetTextureScaleMode(textures[i], SDL_ScaleModeNearest);
    }
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << SDL_GetPixelFormatName(format) << ": " << c.what);
      ours.backdrop();
      sdls.backdrop();
      // Serves two checks: a refused copy must leave exactly these pixels, and an accepted one
      // with alpha above zero must change some of them.
      const std::vector<Uint32> before = ours.pixels();
      const bool drawn = ours.g->blendCopy(kinds[c.picture], c.src.x, c.src.y, c.src.w, c.src.h, c.dst.x, c.dst.y,
                                           c.dst.w, c.dst.h, c.r, c.g, c.b, c.a);
      EXPECT_EQ(drawn, c.drawnHere);
      if (!drawn) {
        EXPECT_EQ(differing(ours.pixels(), before), 0);
        continue;
      }
      SDL_Texture* t = textures[c.picture];
      // Textures are shared between cases and keep their last tint, so both mods are set again
      // each time.
      SDL_SetTextureColorMod(t, c.r, c.g, c.b);
      SDL_SetTextureAlphaMod(t, c.a);
      ASSERT_EQ(SDL_RenderCopyF(sdls.renderer, t, &c.src, &c.dst), 0);
      const std::vector<Uint32> expected = sdls.pixels();
      // Guards against an empty match, where neither side drew and the screens agree anyway.
      if (c.a != 0) EXPECT_GT(differing(expected, before), 0) << "the case draws nothing";
      EXPECT_EQ(differing(ours.pixels(), expected), 0);
    }
    // Must come before sdls leaves scope, because destroying a renderer also frees its textures.
    for (SDL_Texture* t : textures) SDL_DestroyTexture(t);
  }
  for (SDL_Surface* s : kinds) SDL_FreeSurface(s);
}

// Where the screen is not ours to write, SDL draws: into a world target, under a clip.
TEST(ScreenBlend, CopiesLeftToSdlInATargetOrUnderAClip) {
  SDL_Surface* s = picture(false, 0);
  ASSERT_TRUE(s);
  Screen screen(SDL_PIXELFORMAT_ARGB8888);
  ASSERT_TRUE(screen.g);
  const SDL_Rect clip{0, 0, 40, 40};
  // The copy below covers 4 to 35 both ways, wholly inside this 40 by 40 clip, so it is refused
  // for the clip being set and not for being cut by it.
  SDL_RenderSetClipRect(screen.renderer, &clip);
  EXPECT_FALSE(screen.g->blendCopy(s, 0, 0, 16, 16, 4, 4, 32, 32, 255, 255, 255, 0xe0));
  // The clip is lifted first so that the next refusal can come only from the world target.
  SDL_RenderSetClipRect(screen.renderer, nullptr);
  ASSERT_TRUE(screen.g->beginWorldTarget(48, 32));
  EXPECT_FALSE(screen.g->blendCopy(s, 0, 0, 16, 16, 4, 4, 32, 32, 255, 255, 255, 0xe0));
  screen.g->endWorldTarget(0, 0, kW, kH);
  // The same arguments now succeed, which shows that the two refusals came from the renderer's
  // state and that ending the target restores direct drawing.
  EXPECT_TRUE(screen.g->blendCopy(s, 0, 0, 16, 16, 4, 4, 32, 32, 255, 255, 255, 0xe0));
  SDL_FreeSurface(s);
}

}  // namespace
}  // namespace leap
