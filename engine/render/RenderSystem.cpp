/*
 * Each frame render() gathers pieces from the live renderers and debug shapes, puts them in draw
 * order, and draws them from the first one that can still be seen. worldCanvas() decides whether
 * that goes through the low-resolution target or straight to the screen, and the CameraView it
 * yields is what the pieces are placed and culled by. The sorted order is kept between frames and
 * reused while the collected pieces match. Overlays run last, after the target has been ended, so
 * they are not part of the stretched picture.
 */
#include "engine/render/RenderSystem.hpp"

#include <algorithm>
#include <cmath>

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

// A direct view shows all of its pixels, so the shown size equals the full size. With ppu 108, a
// 1920×1080 screen gives half extents of about 8.89 × 5 world units around the eye.
CameraView CameraView::of(const Camera& camera, int width, int height) {
  CameraView v;
  v.camera = &camera;
  v.width = width;
  v.height = height;
  v.shownWidth = width;
  v.shownHeight = height;
  v.ppu = camera.pixelsPerUnit(height);
  v.eye = camera.transform().position().xy();
  const Vec2 half{width * 0.5f / v.ppu, height * 0.5f / v.ppu};
  v.min = v.eye - half;
  v.max = v.eye + half;
  return v;
}

void Renderer2D::collectDraws(std::vector<DrawItem>& out) { out.push_back(makeItem(sortingLayer, orderInLayer, 0)); }

// Pieces of one renderer share z and seq, so layer, order and finally their collected place
// separate them. The const_cast is needed because draw() is not const.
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
  // The stable sort keeps overlays of equal order in the sequence they were added. render() walks
  // this vector while calling the draws, so a draw must not add an overlay.
  std::stable_sort(overlays_.begin(), overlays_.end(), [](auto& a, auto& b) { return a.order < b.order; });
}

void RenderSystem::addWorldLayer(int order, std::function<void(Graphics&, const Camera&)> draw) {
  worldLayers_.push_back({order, std::move(draw)});
  std::stable_sort(worldLayers_.begin(), worldLayers_.end(), [](auto& a, auto& b) { return a.order < b.order; });
}

void RenderSystem::sortItems(std::vector<DrawItem>& items) {
  // A total order (the collected place breaks the last ties), so an unstable sort, which needs no buffer, gives
  // what a stable one would.
  for (size_t i = 0; i < items.size(); ++i) items[i].rank = static_cast<uint32_t>(i);
  // Two tile layers of one object with equal order tie on everything down to seq; rank then keeps
  // them as collectDraws() pushed them.
  std::sort(items.begin(), items.end(), [](const DrawItem& a, const DrawItem& b) {
    if (a.layer != b.layer) return a.layer < b.layer;
    if (a.order != b.order) return a.order < b.order;
    if (a.z != b.z) return a.z > b.z;  // farther from the camera (which looks along +z) first
    if (a.seq != b.seq) return a.seq < b.seq;
    return a.rank < b.rank;
  });
}

namespace {
// Where the sorted pass may start: the last piece from which on the pieces above cover every shown pixel with
// no see-through pixel (pieces that span the shown height, joined side by side). 0 when nothing covers it all.
size_t firstVisible(const std::vector<DrawItem>& items, const CameraView& view) {
  struct Span {
    int a, b;
  };
  constexpr int kSpans = 8;
  Span spans[kSpans];
  int n = 0;
  // Walks from the topmost piece down, gathering the columns already hidden. With 320 shown
  // pixels, a piece over [0, 160) and a lower one over [160, 320) join into [0, 320), and the
  // lower one's index is returned. Pieces beneath it are skipped.
  for (size_t i = items.size(); i-- > 0;) {
    const DrawItem& d = items[i];
    int x0, y0, x1, y1;
    // Debug shapes have no renderer, so they never count as cover.
    if (!d.renderer || !d.renderer->covers(view, d.part, x0, y0, x1, y1)) continue;
    // Only full-height pieces count, which reduces the problem to one dimension of column spans.
    if (y0 > 0 || y1 < view.shownHeight) continue;
    Span s{std::max(x0, 0), std::min(x1, view.shownWidth)};
    if (s.a >= s.b) continue;
    // Merge with every span it touches; the list stays sorted and apart.
    int out = 0;
    Span merged[kSpans + 1];
    bool placed = false;
    for (int k = 0; k < n; ++k) {
      // The comparison is strict, so half-open spans that merely touch, such as b = 160 and a =
      // 160, are merged instead of kept apart.
      if (spans[k].b < s.a) merged[out++] = spans[k];
      else if (spans[k].a > s.b) {
        if (!placed) merged[out++] = s, placed = true;
        merged[out++] = spans[k];
      } else {
        s.a = std::min(s.a, spans[k].a);
        s.b = std::max(s.b, spans[k].b);
      }
    }
    if (!placed) merged[out++] = s;
    if (out > kSpans) continue;  // too ragged to follow; the pieces are simply drawn
    n = out;
    std::copy(merged, merged + n, spans);
    if (n == 1 && spans[0].a <= 0 && spans[0].b >= view.shownWidth) return i;
  }
  return 0;
}

void drawShape(Graphics& g, const CameraView& view, DebugShape& s) {
  // The absolute scale keeps a mirrored shape's size positive: size 2 at scale -1.5 and ppu 16 is
  // 48 pixels wide. Rotation is not applied.
  const Vec3 scale = s.transform().lossyScale();
  const float sw = s.size.x * std::abs(scale.x) * view.ppu, sh = s.size.y * std::abs(scale.y) * view.ppu;
  const Vec2 c = view.toScreen(s.transform().position().xy());
  if (s.filled) g.fillRect(c.x - sw / 2, c.y - sh / 2, sw, sh, s.color);
  else g.drawRect(c.x - sw / 2, c.y - sh / 2, sw, sh, s.color);
}
}  // namespace

bool RenderSystem::worldCanvas(const Camera& camera, int screenWidth, int screenHeight, WorldCanvas& out) const {
  const float ppu = worldPixelsPerUnit;
  // Written as a negated test so that NaN is refused along with zero and negatives.
  if (!(ppu > 0) || screenWidth <= 0 || screenHeight <= 0) return false;
  // The lower bound keeps viewH above zero, as the scale divides by it.
  const float size = camera.orthographicSize > 0.01f ? camera.orthographicSize : 0.01f;
  const double viewH = 2.0 * size * ppu;  // texels the view shows, top to bottom
  const double scale = screenHeight / viewH;
  if (scale < 1) return false;  // zoomed out past the art: drawing at screen resolution loses nothing
  const double viewW = screenWidth / scale;
  // The extra texel makes room for a view that starts partway into one. Size 5 at 16 texels per
  // unit on 1920×1080 gives viewH 160, scale 6.75 and viewW 284.44, hence a 286 × 161 target.
  out.targetWidth = static_cast<int>(std::ceil(viewW)) + 1;
  out.targetHeight = static_cast<int>(std::ceil(viewH)) + 1;
  // The target's corner sits on the world's texel grid; the rest of the camera's position shifts the stretch.
  const Vec2 eye = camera.transform().position().xy();
  const double left = eye.x * static_cast<double>(ppu) - viewW / 2, top = eye.y * static_cast<double>(ppu) + viewH / 2;
  // World y points up while target rows run down, so moving outward to the grid means floor for
  // the left edge but ceil for the top.
  const double leftTexel = std::floor(left), topTexel = std::ceil(top);
  CameraView& v = out.view;
  v.camera = &camera;
  v.width = out.targetWidth;
  v.height = out.targetHeight;
  v.ppu = ppu;
  // This is the centre of the target, not the camera's position; it makes toScreen() map the
  // snapped corner to (0, 0).
  v.eye = {static_cast<float>((leftTexel + out.targetWidth * 0.5) / ppu),
           static_cast<float>((topTexel - out.targetHeight * 0.5) / ppu)};
  const Vec2 half{out.targetWidth * 0.5f / ppu, out.targetHeight * 0.5f / ppu};
  v.min = v.eye - half;
  v.max = v.eye + half;
  v.shownWidth = std::min(out.targetWidth, static_cast<int>(std::ceil(left - leftTexel + viewW)));
  v.shownHeight = std::min(out.targetHeight, static_cast<int>(std::ceil(topTexel - top + viewH)));
  // Shifts the target back by the fraction that snapping added. In the example with the eye at the
  // origin, left is -142.22 and leftTexel -143, so dstX is -0.78 × 6.75, rounded to -5.
  out.dstX = static_cast<int>(std::lround(-(left - leftTexel) * scale));
  out.dstY = static_cast<int>(std::lround(-(topTexel - top) * scale));
  out.dstW = static_cast<int>(std::lround(out.targetWidth * scale));
  out.dstH = static_cast<int>(std::lround(out.targetHeight * scale));
  return true;
}

void RenderSystem::render() {
  Graphics* g = Graphics::current();
  if (!g) return;
  ++frames_;
  Camera* cam = Camera::main();
  const auto worldStart = FrameProfile::Clock::now();
  WorldCanvas canvas;
  // If the target cannot be begun, toTarget is false and the same frame is drawn straight to the
  // screen.
  const bool toTarget = cam && worldCanvas(*cam, g->width(), g->height(), canvas) &&
                        g->beginWorldTarget(canvas.targetWidth, canvas.targetHeight);
  g->clear(cam ? cam->backgroundColor : Color{0.05f, 0.05f, 0.08f, 1});
  items_.clear();
  if (cam) {
    for (auto& layer : worldLayers_) layer.draw(*g, *cam);
    const CameraView view = toTarget ? canvas.view : CameraView::of(*cam, g->width(), g->height());
    World& w = World::current();
    for (Renderer2D* r : w.objectsOfType<Renderer2D>()) r->collectDraws(items_);
    for (DebugShape* s : w.objectsOfType<DebugShape>()) {
      DrawItem d;
      d.layer = SortingLayers::index("Default");
      d.order = s->order;
      d.z = s->transform().position().z;
      d.seq = s->gameObject().id();
      d.other = s;
      items_.push_back(d);
    }
    // The same pieces with the same keys as last frame keep last frame's order.
    const bool same = items_.size() == collected_.size() &&
                      std::equal(items_.begin(), items_.end(), collected_.begin(),
                                 [](const DrawItem& a, const DrawItem& b) { return a.sameAs(b); });
    // The keys include the object pointers, so a match means the stored order holds exactly the
    // pieces collected this frame. collected_ is saved before sorting because sortItems() reorders
    // items_ and writes ranks.
    if (same) {
      items_.assign(sorted_.begin(), sorted_.end());
    } else {
      collected_.assign(items_.begin(), items_.end());
      sortItems(items_);
      sorted_.assign(items_.begin(), items_.end());
      ++sorts_;
    }
    for (size_t i = firstVisible(items_, view); i < items_.size(); ++i) {
      const DrawItem& d = items_[i];
      if (d.renderer) d.renderer->draw(*g, view, d.part);
      else if (auto* s = dynamic_cast<DebugShape*>(d.other)) drawShape(*g, view, *s);
    }
  }
  // The stretch is done before the time is taken, so it counts as world drawing.
  if (toTarget) g->endWorldTarget(canvas.dstX, canvas.dstY, canvas.dstW, canvas.dstH);
  FrameProfile::global().add(FramePhase::WorldDraw, FrameProfile::msSince(worldStart));
  PhaseTimer ui(FramePhase::UiDraw);
  for (auto& o : overlays_) o.draw(*g);
}

}  // namespace leap
