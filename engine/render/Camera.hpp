#pragma once
// The orthographic camera that maps world units to screen pixels.
#include "engine/core/Component.hpp"
#include "engine/core/Math.hpp"

namespace leap {

class Graphics;

class Camera : public Component {
  LEAP_COMPONENT(Camera)
 public:
  // Half the visible height in world units.
  float orthographicSize = 5.625f;
  Color backgroundColor{0.18f, 0.2f, 0.28f, 1};

  // The first enabled camera tagged "MainCamera", else the first enabled camera; null when none.
  static Camera* main();
  // Screen pixels per world unit for a screen of this height.
  float pixelsPerUnit(int screenHeight) const;
  // World point → screen pixel (origin top-left) and back, for a screen of this size.
  Vec2 worldToScreen(Vec3 world, int screenWidth, int screenHeight) const;
  Vec3 screenToWorld(Vec2 screen, int screenWidth, int screenHeight) const;
};

}  // namespace leap
