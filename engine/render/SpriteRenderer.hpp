#pragma once
// Draws a sprite at its object: tinted, flipped, mirrored by the transform's half turn, turned and scaled.
#include "engine/render/Renderer2D.hpp"
#include "engine/render/Sprite.hpp"

namespace leap {

class SpriteRenderer : public Renderer2D {
  LEAP_COMPONENT(SpriteRenderer)
 public:
  SpriteRef sprite;
  Color color{1, 1, 1, 1};  // tint; alpha fades
  bool flipX = false, flipY = false;

  void Awake() override;
  // Where and how the sprite lands for this view (tests and tools; draw uses it).
  SpriteDraw placement(const CameraView& view) const;
  // A world rectangle that holds the sprite at any turn (for culling).
  void worldBounds(Vec2& lo, Vec2& hi) const;
  // Draws the sprite when it has one, is not fully faded and touches the view.
  void draw(Graphics& g, const CameraView& view, int part) override;
  bool covers(const CameraView& view, int part, int& x0, int& y0, int& x1, int& y1) const override;
};

}  // namespace leap
