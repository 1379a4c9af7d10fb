#include "engine/render/RenderSystem.hpp"

#include <algorithm>

#include "engine/core/FrameProfile.hpp"
#include "engine/core/Registry.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/DebugShape.hpp"
#include "engine/render/Graphics.hpp"
#include "engine/render/SortingLayers.hpp"

namespace leap {

LEAP_REGISTER(DebugShape) {
  r.field("size", &DebugShape::size);
  r.field("color", &DebugShape::color);
  r.field("filled", &DebugShape::filled);
  r.field("order", &DebugShape::order);
}

LEAP_REGISTER(Renderer2D) {
  r.field("sortingLayer", &Renderer2D::sortingLayer);
  r.field("orderInLayer", &Renderer2D::orderInLayer);
}

CameraView CameraView::of(const Camera& camera, int width, int height) {
  CameraView v;
  v.camera = &camera;
  v.width = width;
  v.height = height;
  v.ppu = camera.pixelsPerUnit(height);
  v.eye = camera.transform().position().xy();
  const Vec2 half{width * 0.5f / v.ppu, height * 0.5f / v.ppu};
  v.min = v.eye - half;
  v.max = v.eye + half;
  return v;
}

void Renderer2D::collectDraws(std::vector<DrawItem>& out) { out.push_back(makeItem(sortingLayer, orderInLayer, 0)); }

DrawItem Renderer2D::makeItem(const std::string& layer, int order, int part) const {
  DrawItem d;
  d.layer = SortingLayers::index(layer);
  d.order = order;
  d.z = transform().position().z;
  d.seq = gameObject().id();
  d.renderer = const_cast<Renderer2D*>(this);
  d.part = part;
  return d;
}

void RenderSystem::addOverlay(int order, std::function<void(Graphics&)> draw) {
  overlays_.push_back({order, std::move(draw)});
  std::stable_sort(overlays_.begin(), overlays_.end(), [](auto& a, auto& b) { return a.order < b.order; });
}

void RenderSystem::addWorldLayer(int order, std::function<void(Graphics&, const Camera&)> draw) {
  worldLayers_.push_back({order, std::move(draw)});
  std::stable_sort(worldLayers_.begin(), worldLayers_.end(), [](auto& a, auto& b) { return a.order < b.order; });
}

void RenderSystem::sortItems(std::vector<DrawItem>& items) {
  std::stable_sort(items.begin(), items.end(), [](const DrawItem& a, const DrawItem& b) {
    if (a.layer != b.layer) return a.layer < b.layer;
    if (a.order != b.order) return a.order < b.order;
    if (a.z != b.z) return a.z > b.z;  // farther from the camera (which looks along +z) first
    return a.seq < b.seq;
  });
}

namespace {
void drawShape(Graphics& g, const CameraView& view, DebugShape& s) {
  const Vec3 scale = s.transform().lossyScale();
  const float sw = s.size.x * std::abs(scale.x) * view.ppu, sh = s.size.y * std::abs(scale.y) * view.ppu;
  const Vec2 c = view.toScreen(s.transform().position().xy());
  if (s.filled) g.fillRect(c.x - sw / 2, c.y - sh / 2, sw, sh, s.color);
  else g.drawRect(c.x - sw / 2, c.y - sh / 2, sw, sh, s.color);
}
}  // namespace

void RenderSystem::render() {
  Graphics* g = Graphics::current();
  if (!g) return;
  ++frames_;
  Camera* cam = Camera::main();
  const auto worldStart = FrameProfile::Clock::now();
  g->clear(cam ? cam->backgroundColor : Color{0.05f, 0.05f, 0.08f, 1});
  items_.clear();
  if (cam) {
    for (auto& layer : worldLayers_) layer.draw(*g, *cam);
    const CameraView view = CameraView::of(*cam, g->width(), g->height());
    World& w = World::current();
    for (Renderer2D* r : w.findObjectsOfType<Renderer2D>()) r->collectDraws(items_);
    for (DebugShape* s : w.findObjectsOfType<DebugShape>()) {
      DrawItem d;
      d.layer = SortingLayers::index("Default");
      d.order = s->order;
      d.z = s->transform().position().z;
      d.seq = s->gameObject().id();
      d.other = s;
      items_.push_back(d);
    }
    sortItems(items_);
    for (const DrawItem& d : items_) {
      if (d.renderer) d.renderer->draw(*g, view, d.part);
      else if (auto* s = dynamic_cast<DebugShape*>(d.other)) drawShape(*g, view, *s);
    }
  }
  FrameProfile::global().add(FramePhase::WorldDraw, FrameProfile::msSince(worldStart));
  PhaseTimer ui(FramePhase::UiDraw);
  for (auto& o : overlays_) o.draw(*g);
}

}  // namespace leap
