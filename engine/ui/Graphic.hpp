#pragma once
// Drawn UI elements: the Graphic base, Image (colour or sprite; simple, nine-slice or filled) and the fill
// geometry.
#include <vector>

#include "engine/render/Sprite.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/UiEvent.hpp"

namespace leap {

class Graphics;

// Something a canvas draws and the pointer can hit.
class Graphic : public Component {
 public:
  Color color = Color::white();
  // Takes pointer hits (and so blocks what lies beneath).
  bool raycastTarget = true;
  // Multiplied into the colour while drawing; widgets set it for their pressed / disabled look.
  Color tint = Color::white();

  // Draws into the frame's rectangle with the canvas-group alpha.
  virtual void draw(Graphics& g, const UiFrame& frame, float groupAlpha) = 0;
  // The colour actually drawn.
  Color drawColor(float groupAlpha) const {
    return {color.r * tint.r, color.g * tint.g, color.b * tint.b, color.a * tint.a * groupAlpha};
  }
};

// Sprite border widths in sprite pixels (nine-slice).
struct Border {
  float left = 0, bottom = 0, right = 0, top = 0;
  bool operator==(const Border&) const = default;
  bool any() const { return left > 0 || bottom > 0 || right > 0 || top > 0; }
};
template <> struct FieldCodec<Border> {
  static void read(const json& j, Border& v, FieldContext& c);
};

class Image : public Graphic {
  LEAP_COMPONENT(Image)
 public:
  enum class Type { Simple = 0, Sliced = 1, Tiled = 2, Filled = 3 };
  enum class FillMethod { Horizontal = 0, Vertical = 1, Radial90 = 2, Radial180 = 3, Radial360 = 4 };
  // Fill origins: horizontal 0 left / 1 right; vertical 0 bottom / 1 top; radial 0 bottom, 1 right, 2 top,
  // 3 left.
  SpriteRef sprite;
  Type type = Type::Simple;
  FillMethod fillMethod = FillMethod::Radial360;
  float fillAmount = 1;
  int fillOrigin = 0;
  bool fillClockwise = true;
  Border border;                 // nine-slice borders in sprite pixels
  float borderScale = 1;         // local units per border pixel
  bool preserveAspect = false;

  void draw(Graphics& g, const UiFrame& frame, float groupAlpha) override;
};

// The filled part of the unit square (0..1, y up) for a radial 360° fill, as triangles (three points each).
std::vector<Vec2> radialFillTriangles(float fillAmount, int origin, bool clockwise);
// The same into `out` (cleared first), which keeps its storage from call to call.
void radialFillTriangles(float fillAmount, int origin, bool clockwise, std::vector<Vec2>& out);
// The filled part of the unit square for a horizontal (or vertical) fill: {min, max}.
std::pair<Vec2, Vec2> linearFillBox(float fillAmount, int origin, bool vertical);
// True when p lies in one of the triangles (edges count as inside).
bool pointInTriangles(const std::vector<Vec2>& triangles, Vec2 p);

}  // namespace leap
