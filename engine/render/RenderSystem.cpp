#include "engine/render/RenderSystem.hpp"

#include <algorithm>

#include "engine/core/Registry.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/DebugShape.hpp"
#include "engine/render/Graphics.hpp"

namespace leap {

LEAP_REGISTER(DebugShape) {
  r.field("size", &DebugShape::size);
  r.field("color", &DebugShape::color);
  r.field("filled", &DebugShape::filled);
  r.field("order", &DebugShape::order);
}

void RenderSystem::addOverlay(int order, std::function<void(Graphics&)> draw) {
  overlays_.push_back({order, std::move(draw)});
  std::stable_sort(overlays_.begin(), overlays_.end(), [](auto& a, auto& b) { return a.order < b.order; });
}

void RenderSystem::addWorldLayer(int order, std::function<void(Graphics&, const Camera&)> draw) {
  worldLayers_.push_back({order, std::move(draw)});
  std::stable_sort(worldLayers_.begin(), worldLayers_.end(), [](auto& a, auto& b) { return a.order < b.order; });
}

void RenderSystem::render() {
  Graphics* g = Graphics::current();
  if (!g) return;
  ++frames_;
  Camera* cam = Camera::main();
  g->clear(cam ? cam->backgroundColor : Color{0.05f, 0.05f, 0.08f, 1});
  if (cam) {
    for (auto& layer : worldLayers_) layer.draw(*g, *cam);
    auto shapes = World::current().findObjectsOfType<DebugShape>();
    std::stable_sort(shapes.begin(), shapes.end(), [](auto* a, auto* b) { return a->order < b->order; });
    const int w = g->width(), h = g->height();
    const float ppu = cam->pixelsPerUnit(h);
    for (DebugShape* s : shapes) {
      const Vec3 scale = s->transform().lossyScale();
      const float sw = s->size.x * std::abs(scale.x) * ppu, sh = s->size.y * std::abs(scale.y) * ppu;
      const Vec2 c = cam->worldToScreen(s->transform().position(), w, h);
      if (s->filled) g->fillRect(c.x - sw / 2, c.y - sh / 2, sw, sh, s->color);
      else g->drawRect(c.x - sw / 2, c.y - sh / 2, sw, sh, s->color);
    }
  }
  for (auto& o : overlays_) o.draw(*g);
}

}  // namespace leap
