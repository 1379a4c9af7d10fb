/*
 * Turns anchors, pivots and scales into rectangles on the screen, and combines canvas groups. A
 * canvas supplies a root frame whose rectangle is the screen size divided by the scale factor;
 * RectTransform::frame() starts there and applies childFrame once per object down to itself, so
 * each step needs the finished frame of its parent. The resulting frame carries the canvas scale
 * and screen height, with which toScreen flips y and gives pixels. Frames are not cached, so a
 * changed field shows in the next call.
 */
#include "engine/ui/Canvas.hpp"

#include <cmath>

#include "engine/ui/UiSystem.hpp"

namespace leap {

UiRect UiRect::intersect(const UiRect& o) const {
  const float x0 = std::max(x, o.x), y0 = std::max(y, o.y);
  const float x1 = std::min(x + w, o.x + o.w), y1 = std::min(y + h, o.y + o.h);
  return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

Vec2 UiFrame::toScreen(Vec2 local) const {
  const Vec2 c = toCanvas(local);
  return {c.x * canvasScale, screenHeight - c.y * canvasScale};
}

Vec2 UiFrame::fromScreen(Vec2 screen) const {
  const float k = canvasScale > 0 ? canvasScale : 1;
  const Vec2 c{screen.x / k, (screenHeight - screen.y) / k};
  return {scale.x != 0 ? (c.x - offset.x) / scale.x : 0, scale.y != 0 ? (c.y - offset.y) / scale.y : 0};
}

UiRect UiFrame::screenRect() const {
  const Vec2 a = toScreen(rectMin), b = toScreen(rectMax);
  // The y flip makes rectMin the lower corner on screen, and a negative scale can swap sides too,
  // so the corners are sorted again to keep width and height from going negative.
  return {std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y)};
}

UiFrame childFrame(const UiFrame& parent, const GameObject& child) {
  const RectTransform* rt = child.GetComponent<RectTransform>();
  if (!rt) return parent;  // a plain object passes its parent's rectangle through
  UiFrame f = parent;
  const Vec2 span = parent.rectMax - parent.rectMin;
  const Vec2 aMin{parent.rectMin.x + span.x * rt->anchorMin.x, parent.rectMin.y + span.y * rt->anchorMin.y};
  const Vec2 aMax{parent.rectMin.x + span.x * rt->anchorMax.x, parent.rectMin.y + span.y * rt->anchorMax.y};
  // sizeDelta is added to the anchor span: with both anchors at 0.5 it is the size itself, with
  // anchors 0 and 1 in a 200-unit parent a sizeDelta of -20 gives 180.
  const Vec2 size = (aMax - aMin) + rt->sizeDelta;
  const Vec2 pivotPos{aMin.x + (aMax.x - aMin.x) * rt->pivot.x + rt->anchoredPosition.x,
                      aMin.y + (aMax.y - aMin.y) * rt->pivot.y + rt->anchoredPosition.y};
  f.rectMin = {pivotPos.x - size.x * rt->pivot.x, pivotPos.y - size.y * rt->pivot.y};
  f.rectMax = f.rectMin + size;
  // Children live in this object's space, scaled about its pivot.
  const Vec3 s3 = child.transform().localScale();
  const Vec2 s{s3.x, s3.y};
  // A local point p lands at pivot + s * (p - pivot) in the parent's space, which splits into this
  // offset and the scale below. With an identity parent, the pivot at 100 and s = 2 the offset is
  // -100, so a rectangle of 50..150 covers 0..200.
  f.offset = {parent.offset.x + parent.scale.x * (pivotPos.x - s.x * pivotPos.x),
              parent.offset.y + parent.scale.y * (pivotPos.y - s.y * pivotPos.y)};
  f.scale = {parent.scale.x * s.x, parent.scale.y * s.y};
  return f;
}

UiFrame RectTransform::frame() const {
  std::vector<const GameObject*> chain;
  const Canvas* canvas = nullptr;
  for (const GameObject* o = &gameObject(); o;
       o = o->transform().parent() ? &o->transform().parent()->gameObject() : nullptr) {
    if (const Canvas* c = o->GetComponent<Canvas>()) canvas = c;  // the outermost canvas is the root
    chain.push_back(o);
  }
  if (!canvas) {
    UiFrame f;
    f.rectMin = {-sizeDelta.x * pivot.x, -sizeDelta.y * pivot.y};
    f.rectMax = f.rectMin + sizeDelta;
    return f;
  }
  UiFrame f = canvas->rootFrame();
  size_t i = chain.size();
  while (i > 0 && chain[i - 1] != &canvas->gameObject()) --i;
  // chain runs from this object upwards, so it is walked backwards. The walk starts below the
  // canvas object, whose own RectTransform is not applied: a chain of button, panel, canvas gives
  // i = 3 and visits k = 1, then 0.
  for (size_t k = i - 1; k-- > 0;) f = childFrame(f, *chain[k]);
  return f;
}

Vec2 RectTransform::rectSize() const {
  const UiFrame f = frame();
  return f.rectMax - f.rectMin;
}

void RectTransform::stretchToParent() {
  anchorMin = {0, 0};
  anchorMax = {1, 1};
  sizeDelta = {0, 0};
  anchoredPosition = {0, 0};
}

void Canvas::Awake() { UiSystem::get(); }

float CanvasScaler::scaleFor(float screenW, float screenH) const {
  if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || screenW <= 0 || screenH <= 0) return 1;
  // A 1920 x 2160 screen against a 1920 x 1080 reference gives logs of 0 and 1; at match 0.5 the
  // result is 2^0.5, about 1.41.
  const float lw = std::log2(screenW / referenceResolution.x);
  const float lh = std::log2(screenH / referenceResolution.y);
  return std::exp2(lerp(lw, lh, clamp01(matchWidthOrHeight)));
}

float Canvas::scaleFactor() const {
  const Vec2 screen = World::hasCurrent() ? UiSystem::get().screenSize() : Vec2{1920, 1080};
  if (const CanvasScaler* s = GetComponent<CanvasScaler>()) return s->scaleFor(screen.x, screen.y);
  return 1;
}

Vec2 Canvas::size() const {
  const Vec2 screen = UiSystem::get().screenSize();
  const float k = scaleFactor();
  return {screen.x / k, screen.y / k};
}

UiFrame Canvas::rootFrame() const {
  UiFrame f;
  f.canvas = this;
  f.canvasScale = scaleFactor();
  f.screenHeight = UiSystem::get().screenSize().y;
  f.rectMin = {0, 0};
  f.rectMax = size();
  return f;
}

GroupState groupStateOf(const GameObject& o) {
  GroupState s;
  for (const GameObject* p = &o; p; p = p->transform().parent() ? &p->transform().parent()->gameObject() : nullptr) {
    if (const CanvasGroup* g = p->GetComponent<CanvasGroup>(); g && g->enabled()) {
      s.alpha *= g->alpha;
      s.interactable = s.interactable && g->interactable;
      s.blocksRaycasts = s.blocksRaycasts && g->blocksRaycasts;
      // This group's own values are already in; only those above it are cut off. A disabled group
      // is skipped whole, so its flag does not stop the walk.
      if (g->ignoreParentGroups) break;
    }
  }
  return s;
}

LEAP_REGISTER(RectTransform) {
  r.field("anchorMin", &RectTransform::anchorMin);
  r.field("anchorMax", &RectTransform::anchorMax);
  r.field("pivot", &RectTransform::pivot);
  r.field("anchoredPosition", &RectTransform::anchoredPosition);
  r.field("sizeDelta", &RectTransform::sizeDelta);
}
LEAP_REGISTER(Canvas) { r.field("sortingOrder", &Canvas::sortingOrder); }
LEAP_REGISTER(CanvasScaler) {
  r.field("referenceResolution", &CanvasScaler::referenceResolution);
  r.field("matchWidthOrHeight", &CanvasScaler::matchWidthOrHeight);
}
LEAP_REGISTER(CanvasGroup) {
  r.field("alpha", &CanvasGroup::alpha);
  r.field("interactable", &CanvasGroup::interactable);
  r.field("blocksRaycasts", &CanvasGroup::blocksRaycasts);
  r.field("ignoreParentGroups", &CanvasGroup::ignoreParentGroups);
}

}  // namespace leap
