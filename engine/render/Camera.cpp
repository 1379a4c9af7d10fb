/*
 * Finds the main camera and maps points both ways with one scale, pixelsPerUnit, about the
 * camera's position, which lands at the screen's centre.
 */
#include "engine/render/Camera.hpp"

#include "engine/core/Registry.hpp"
#include "engine/core/World.hpp"

namespace leap {

LEAP_REGISTER(Camera) {
  r.field("orthographicSize", &Camera::orthographicSize);
  r.field("backgroundColor", &Camera::backgroundColor);
}

Camera* Camera::main() {
  if (!World::hasCurrent()) return nullptr;
  Camera* first = nullptr;
  for (Camera* c : World::current().objectsOfType<Camera>()) {
    if (c->CompareTag("MainCamera")) return c;
    if (!first) first = c;
  }
  return first;
}

float Camera::pixelsPerUnit(int screenHeight) const {
  // The floor keeps the divisor positive when the size is zero, negative or NaN.
  const float size = orthographicSize > 0.01f ? orthographicSize : 0.01f;
  // At size 5.625 a screen 720 pixels high gives 720 / 11.25 = 64.
  return static_cast<float>(screenHeight) / (2.0f * size);
}

Vec2 Camera::worldToScreen(Vec3 world, int screenWidth, int screenHeight) const {
  const float ppu = pixelsPerUnit(screenHeight);
  const Vec3 eye = transform().position();
  // World y grows upward but screen y downward, hence the subtraction.
  return {(world.x - eye.x) * ppu + screenWidth * 0.5f, screenHeight * 0.5f - (world.y - eye.y) * ppu};
}

Vec3 Camera::screenToWorld(Vec2 screen, int screenWidth, int screenHeight) const {
  const float ppu = pixelsPerUnit(screenHeight);
  const Vec3 eye = transform().position();
  // The world point's depth is not recovered: z comes back as 0.
  return {(screen.x - screenWidth * 0.5f) / ppu + eye.x, (screenHeight * 0.5f - screen.y) / ppu + eye.y, 0};
}

}  // namespace leap
