/*
 * Turns the object's transform and the sprite's fields into one SpriteDraw in screen space.
 * Drawing and the cover query both take their placement from it, so they agree on where the sprite
 * lands. Drawing culls first with a world box that holds at any turn.
 */
#include "engine/render/SpriteRenderer.hpp"

#include <cmath>

#include "engine/core/Registry.hpp"
#include "engine/core/World.hpp"
#include "engine/render/RenderSystem.hpp"

namespace leap {

LEAP_REGISTER(SpriteRenderer) {
  r.base("Renderer2D");
  r.field("sprite", &SpriteRenderer::sprite);
  r.field("color", &SpriteRenderer::color);
  r.field("flipX", &SpriteRenderer::flipX);
  r.field("flipY", &SpriteRenderer::flipY);
}

void SpriteRenderer::Awake() { World::current().system<RenderSystem>(); }

SpriteDraw SpriteRenderer::placement(const CameraView& view) const {
  const Transform& t = transform();
  const Vec3 scale = t.lossyScale();
  SpriteDraw how;
  how.screen = view.toScreen(t.position().xy());
  // At 64 screen pixels per world unit, a sprite of 16 pixels per unit gives 4 screen pixels per
  // sprite pixel. Without a sprite there is no such ratio, so 1 stands in.
  how.pixelScale = sprite ? view.ppu / sprite->pixelsPerUnit : 1;
  how.scale = {scale.x, scale.y};
  how.angle = t.angle();
  // The half turn about the vertical axis shows the sprite's back: the same as a horizontal flip.
  how.flipX = flipX != t.mirrored();
  how.flipY = flipY;
  how.tint = color;
  return how;
}

void SpriteRenderer::worldBounds(Vec2& lo, Vec2& hi) const {
  const Vec2 p = transform().position().xy();
  if (!sprite) {
    lo = hi = p;
    return;
  }
  const Vec3 s = transform().lossyScale();
  const Vec2 size = sprite->size();
  // A circle round the pivot that holds the sprite at any turn.
  const float w = size.x * std::fabs(s.x), h = size.y * std::fabs(s.y);
  // The full diagonal is needed because the pivot may sit on a corner: a 3 by 4 sprite reaches 5
  // units from there.
  const float r = std::sqrt(w * w + h * h);
  lo = p - Vec2{r, r};
  hi = p + Vec2{r, r};
}

bool SpriteRenderer::covers(const CameraView& view, int, int& x0, int& y0, int& x1, int& y1) const {
  return sprite && spriteCover(*sprite, placement(view), x0, y0, x1, y1);
}

void SpriteRenderer::draw(Graphics& g, const CameraView& view, int) {
  if (!sprite || color.a <= 0) return;
  Vec2 lo, hi;
  worldBounds(lo, hi);
  if (!view.overlaps(lo, hi)) return;
  drawSprite(g, *sprite, placement(view));
}

}  // namespace leap
