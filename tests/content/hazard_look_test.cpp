// What the first level's hazards look like, as far as pixels can pin it: ice is frosted blocks, and what shows
// through a pit is a dark, hazy drop rather than more lawn.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/render/Sprite.hpp"

namespace leap {
namespace {

float luma(const Color& c) { return 0.299f * c.r + 0.587f * c.g + 0.114f * c.b; }

struct Mean {
  float r = 0, g = 0, b = 0;
  int n = 0;
  void add(const Color& c) {
    r += c.r;
    g += c.g;
    b += c.b;
    ++n;
  }
  Color get() const { return n ? Color{r / n, g / n, b / n, 1} : Color{}; }
};

float distance(const Color& a, const Color& b) {
  return std::sqrt((a.r - b.r) * (a.r - b.r) + (a.g - b.g) * (a.g - b.g) + (a.b - b.b) * (a.b - b.b));
}

Mean tileRows(const Sprite& t, int y0, int y1, int x0 = 0, int x1 = 16) {
  Mean m;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) m.add(t.texture->pixel(t.x + x, t.y + y));
  return m;
}

TEST(HazardLook, WhatShowsThroughAPitIsDarkerAndHazierThanTheGrass) {
  auto terrain = SpriteAtlas::load("sprites/terrain.json");
  auto near = Texture::load("sprites/backgrounds/bg_near.png");
  ASSERT_NE(terrain, nullptr);
  ASSERT_NE(near, nullptr);
  const Color grass = tileRows(*terrain->frame("tile_1"), 1, 5).get();  // ground_top's lawn
  // A pit opens below the ground line, which sits in the lower quarter of the view: that band of the near
  // layer (the layer in front of every other) is what the player sees through it.
  Mean drop;
  for (int y = near->height() * 3 / 4; y < near->height(); ++y)
    for (int x = 0; x < near->width(); ++x)
      if (near->pixel(x, y).a > 0) drop.add(near->pixel(x, y));
  ASSERT_GT(drop.n, near->width() * 10) << "the near layer leaves the pits empty";
  const Color seen = drop.get();
  EXPECT_LT(luma(seen), 0.6f * luma(grass)) << "the drop is as bright as the lawn";
  EXPECT_GT(distance(seen, grass), 0.25f) << "the drop has the lawn's colour";
}

TEST(HazardLook, IceIsFrostedBlocksNotAPool) {
  auto terrain = SpriteAtlas::load("sprites/terrain.json");
  ASSERT_NE(terrain, nullptr);
  for (const char* name : {"tile_21", "tile_22"}) {  // ice_top, ice_fill
    SCOPED_TRACE(name);
    const Sprite& t = *terrain->frame(name);
    const float body = luma(tileRows(t, 6, 15, 1, 15).get());
    // Dark seams cut the run into cubes, the way stone blocks are cut.
    EXPECT_LT(luma(tileRows(t, 0, 16, 15, 16).get()), 0.8f * body) << "no seam at the block's right edge";
    EXPECT_LT(luma(tileRows(t, 15, 16).get()), 0.8f * body) << "no seam at the block's bottom";
  }
  // The top wears a rim of white frost over the clear ice.
  const Sprite& top = *terrain->frame("tile_21");
  EXPECT_GT(luma(tileRows(top, 1, 3).get()), 0.95f) << "no frost on the ice";
  EXPECT_GT(luma(tileRows(top, 1, 3).get()), luma(tileRows(top, 6, 15, 1, 15).get()) + 0.1f);
}

}  // namespace
}  // namespace leap
