#pragma once
// The base of everything drawn in the world through the sorted pass: sprites, tilemaps, particles.
//
// Draw order: sorting layer (SortingLayers list order), then order in layer, then depth (farther z first),
// then creation order of the objects.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Component.hpp"
#include "engine/core/Math.hpp"

namespace leap {

class Camera;
class Graphics;
class Renderer2D;

// What the main camera sees this frame, in the numbers drawers need.
struct CameraView {
  const Camera* camera = nullptr;
  int width = 0, height = 0;  // screen pixels (the world target's texels when drawing into it)
  int shownWidth = 0, shownHeight = 0;  // the part of that which reaches the screen, from the top-left
  float ppu = 1;              // screen pixels per world unit
  Vec2 eye;                   // camera position in the world
  Vec2 min, max;              // the visible world rectangle
  // Makes the view of this camera on a screen of this size.
  static CameraView of(const Camera& camera, int width, int height);
  // World point → screen pixel (origin top-left).
  Vec2 toScreen(Vec2 world) const { return {(world.x - eye.x) * ppu + width * 0.5f, height * 0.5f - (world.y - eye.y) * ppu}; }
  // True when the world rectangle [lo, hi] touches the view.
  bool overlaps(Vec2 lo, Vec2 hi) const { return hi.x >= min.x && lo.x <= max.x && hi.y >= min.y && lo.y <= max.y; }
};

// One piece of the sorted pass.
struct DrawItem {
  int layer = 0;
  int order = 0;
  float z = 0;
  uint64_t seq = 0;
  Renderer2D* renderer = nullptr;
  Component* other = nullptr;  // a drawer outside the family (debug shapes)
  int part = 0;                // which piece of the renderer (a tile layer)
  uint32_t rank = 0;           // place in the collected list, the last tie-break (set by the sort)
  bool sameAs(const DrawItem& o) const {
    return layer == o.layer && order == o.order && z == o.z && seq == o.seq && renderer == o.renderer &&
           other == o.other && part == o.part;
  }
};

class Renderer2D : public Component {
 public:
  std::string sortingLayer = "Default";
  int orderInLayer = 0;

  // Adds this frame's pieces (the default: one piece on its own layer and order).
  virtual void collectDraws(std::vector<DrawItem>& out);
  // Draws one piece collected above.
  virtual void draw(Graphics& g, const CameraView& view, int part) = 0;
  // The whole pixels of the view this piece fills with no see-through pixel ([x0, x1) × [y0, y1)); what lies
  // wholly under such pieces is not drawn. The default: nothing is covered.
  virtual bool covers(const CameraView&, int /*part*/, int& /*x0*/, int& /*y0*/, int& /*x1*/, int& /*y1*/) const {
    return false;
  }

 protected:
  // A piece with this renderer's depth and creation rank.
  DrawItem makeItem(const std::string& layer, int order, int part) const;
};

}  // namespace leap
