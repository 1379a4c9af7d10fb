/*
 * Arranges child rectangles in rows, columns or grids, and scrolls a content rectangle behind a
 * view. The groups gather their active children, work out the block these fill and write each
 * child's anchors, size and position through placeChild, measured from the group's top left.
 * ScrollRect takes its input in screen pixels: drags, wheel steps and glides go through moveBy,
 * which converts them to layout units and clamps. LateUpdate then derives the glide speed from the
 * frame's drag and reports a changed position, so it raises the event at most once a frame.
 */
#include "engine/ui/Layout.hpp"

#include <cmath>

#include "engine/ui/ScrollSnapRect.hpp"
#include "engine/ui/UiSystem.hpp"

namespace leap {

void FieldCodec<Padding>::read(const json& j, Padding& v, FieldContext& c) {
  // [left, right, top, bottom], one number for all, or {"left": ..} with missing sides 0.
  if (j.is_number()) {
    const float p = j.get<float>();
    v = {p, p, p, p};
  } else if (j.is_array() && j.size() == 4 && std::all_of(j.begin(), j.end(), [](auto& e) { return e.is_number(); })) {
    v = {j[0].get<float>(), j[1].get<float>(), j[2].get<float>(), j[3].get<float>()};
  } else if (j.is_object()) {
    auto side = [&](const char* k) { return j.contains(k) && j[k].is_number() ? j[k].get<float>() : 0.0f; };
    v = {side("left"), side("right"), side("top"), side("bottom")};
  } else {
    c.fail("expected padding [left, right, top, bottom]");
  }
}

std::vector<RectTransform*> LayoutGroup::layoutChildren() const {
  std::vector<RectTransform*> out;
  for (Transform* t : transform().children())
    if (t->gameObject().activeSelf())
      if (auto* rt = t->gameObject().GetComponent<RectTransform>()) out.push_back(rt);
  return out;
}

// x and y run from the parent's top left corner, y down. Both anchors sit on that corner, so
// sizeDelta is the full size, and the pivot's share is added because anchoredPosition places the
// pivot: x 10, y 20, size 100 x 40 and pivot 0.5 give (60, -40).
void LayoutGroup::placeChild(RectTransform& child, float x, float y, float w, float h) {
  child.anchorMin = child.anchorMax = {0, 1};
  child.sizeDelta = {w, h};
  child.anchoredPosition = {x + w * child.pivot.x, -(y + h * (1 - child.pivot.y))};
}

namespace {
// Lays children along one axis (0 horizontal, 1 vertical).
void linear(LayoutGroup& g, std::vector<RectTransform*> kids, float spacing, int axis, RectTransform* self) {
  if (!self) return;
  const Padding& p = g.padding;
  float main = 0, cross = 0;
  for (auto* k : kids) {
    main += axis == 0 ? k->sizeDelta.x : k->sizeDelta.y;
    cross = std::max(cross, axis == 0 ? k->sizeDelta.y : k->sizeDelta.x);
  }
  if (!kids.empty()) main += spacing * static_cast<float>(kids.size() - 1);
  if (g.fitToContent) {
    // Grow from the pivot's far side: a list anchored at its top grows downwards.
    if (axis == 0) self->sizeDelta.x = main + p.left + p.right;
    else self->sizeDelta.y = main + p.top + p.bottom;
  }
  // Read after the fit above, which changes the size that the alignment works with.
  const Vec2 size = self->rectSize();
  const int a = static_cast<int>(g.childAlignment);
  // The alignment is a 3 x 3 index, row by row from the top left: 5 gives column 1 (right) and row
  // 0.5 (middle).
  const float colF = (a % 3) * 0.5f, rowF = (a / 3) * 0.5f;
  const float availW = size.x - p.left - p.right, availH = size.y - p.top - p.bottom;
  float pos = axis == 0 ? p.left + (availW - main) * colF : p.top + (availH - main) * rowF;
  for (auto* k : kids) {
    const float w = k->sizeDelta.x, h = k->sizeDelta.y;
    if (axis == 0) {
      LayoutGroup::placeChild(*k, pos, p.top + (availH - h) * rowF, w, h);
      pos += w + spacing;
    } else {
      LayoutGroup::placeChild(*k, p.left + (availW - w) * colF, pos, w, h);
      pos += h + spacing;
    }
  }
}
}  // namespace

void HorizontalLayoutGroup::layout() { linear(*this, layoutChildren(), spacing, 0, GetComponent<RectTransform>()); }
void VerticalLayoutGroup::layout() { linear(*this, layoutChildren(), spacing, 1, GetComponent<RectTransform>()); }

void GridLayoutGroup::layout() {
  RectTransform* self = GetComponent<RectTransform>();
  if (!self) return;
  auto kids = layoutChildren();
  Vec2 size = self->rectSize();
  int cols = columns;
  if (cols <= 0) {
    const float avail = size.x - padding.left - padding.right;
    // n columns need only n - 1 gaps, so one spacing is added to the width: 320 units, cells of
    // 100 and gaps of 10 give 330 / 110 = 3, where 320 / 110 would give 2. The minimum of one
    // column keeps the division below valid.
    cols = std::max(1, static_cast<int>(std::floor((avail + spacing.x) / (cellSize.x + spacing.x))));
  }
  const int n = static_cast<int>(kids.size());
  const int rows = (n + cols - 1) / cols;
  // With fewer children than columns the block is only as wide as those children, and that width
  // is what gets aligned.
  const int usedCols = std::min(cols, std::max(n, 1));
  const float gridW = usedCols * cellSize.x + std::max(0, usedCols - 1) * spacing.x;
  const float gridH = rows * cellSize.y + std::max(0, rows - 1) * spacing.y;
  if (fitToContent) {
    self->sizeDelta.y = gridH + padding.top + padding.bottom;
    size = self->rectSize();
  }
  const int a = static_cast<int>(childAlignment);
  const float colF = (a % 3) * 0.5f, rowF = (a / 3) * 0.5f;
  const float x0 = padding.left + (size.x - padding.left - padding.right - gridW) * colF;
  const float y0 = padding.top + (size.y - padding.top - padding.bottom - gridH) * rowF;
  for (int i = 0; i < n; ++i) {
    const int cx = i % cols, cy = i / cols;
    placeChild(*kids[static_cast<size_t>(i)], x0 + cx * (cellSize.x + spacing.x), y0 + cy * (cellSize.y + spacing.y),
          cellSize.x, cellSize.y);
  }
}

// ---------------- ScrollRect ----------------

UiRect ScrollRect::viewRect() const {
  if (RectTransform* v = viewport.get()) return v->screenRect();
  if (auto* own = GetComponent<RectTransform>()) return own->screenRect();
  return {};
}

void ScrollRect::onBeginDrag(const PointerData&) {
  dragging_ = true;
  velocity_ = {};
  dragMoved_ = {};
}

void ScrollRect::onDrag(const PointerData& p) {
  moveBy(p.delta);
  dragMoved_ += p.delta;
}

void ScrollRect::setPager(ScrollSnapRect* pager) { pager_ = Ref<ScrollSnapRect>(pager); }

void ScrollRect::onScroll(const PointerData& p) {
  // Screen steps the content moves: a turn up shows what is above, a turn right what is to the right.
  Vec2 steps{-p.wheel.x, p.wheel.y};
  // With only horizontal scrolling the vertical wheel is folded into x, so a plain wheel works: a
  // turn up moves the content right.
  if (horizontal && !vertical) steps = {p.wheel.y - p.wheel.x, 0};
  if (!horizontal) steps.x = 0;
  if (!vertical) steps.y = 0;
  if (steps == Vec2{}) return;
  // An active pager takes the event whole and is called once, whatever the step size; content
  // moving left means the next screen.
  if (ScrollSnapRect* pager = pager_.get(); pager && pager->isActiveAndEnabled()) {
    if (steps.x < 0) pager->NextScreen();
    else if (steps.x > 0) pager->PreviousScreen();
    return;
  }
  RectTransform* c = content.get();
  if (!c) return;
  velocity_ = {};  // the wheel stops a glide, as a finger does
  moveBy(steps * (wheelStep * c->frame().pixelScale()));
}

void ScrollRect::moveBy(Vec2 screenDelta) {
  RectTransform* c = content.get();
  if (!c) return;
  if (!horizontal) screenDelta.x = 0;
  if (!vertical) screenDelta.y = 0;
  const float k = c->frame().pixelScale();
  if (k <= 0) return;
  // Screen y runs down and layout y up, hence the minus: at 2 pixels per unit a delta of (10, 6)
  // adds (5, -3).
  c->anchoredPosition += Vec2{screenDelta.x / k, -screenDelta.y / k};
  clamp();
}

// Content larger than the view has to cover it; smaller content is held at the view's left and top
// edges. With a view of 0..100 and content of -250..50 the fix is +50. An axis that had to be
// corrected loses its speed, which ends a glide at the edge. The horizontal and vertical switches
// are not consulted here.
void ScrollRect::clamp() {
  RectTransform* c = content.get();
  if (!c || movementType == MovementType::Unrestricted) return;
  const UiRect v = viewRect(), r = c->screenRect();
  Vec2 fix{};  // screen pixels
  if (r.w <= v.w) fix.x = v.x - r.x;
  else if (r.x > v.x) fix.x = v.x - r.x;
  else if (r.x + r.w < v.x + v.w) fix.x = (v.x + v.w) - (r.x + r.w);
  if (r.h <= v.h) fix.y = v.y - r.y;  // short content sits at the top
  else if (r.y > v.y) fix.y = v.y - r.y;
  else if (r.y + r.h < v.y + v.h) fix.y = (v.y + v.h) - (r.y + r.h);
  if (fix.x == 0 && fix.y == 0) return;
  const float k = c->frame().pixelScale();
  if (k <= 0) return;
  c->anchoredPosition += Vec2{fix.x / k, -fix.y / k};
  if (fix.x != 0) velocity_.x = 0;
  if (fix.y != 0) velocity_.y = 0;
}

Vec2 ScrollRect::normalizedPosition() const {
  RectTransform* c = content.get();
  if (!c) return {0, 1};
  const UiRect v = viewRect(), r = c->screenRect();
  const float spanX = r.w - v.w, spanY = r.h - v.h;
  // x runs from 0 at the left to 1 at the right, y from 1 at the top to 0 at the bottom: content
  // 300 high in a view of 100, scrolled down by 50, gives y = 0.75. An axis without room to scroll
  // reports its start, x 0 or y 1.
  return {spanX > 0 ? clamp01((v.x - r.x) / spanX) : 0, spanY > 0 ? clamp01(1 - (v.y - r.y) / spanY) : 1};
}

void ScrollRect::setNormalizedPosition(Vec2 n) {
  RectTransform* c = content.get();
  if (!c) return;
  const UiRect v = viewRect(), r = c->screenRect();
  const float spanX = std::max(0.0f, r.w - v.w), spanY = std::max(0.0f, r.h - v.h);
  const Vec2 wantTopLeft{v.x - clamp01(n.x) * spanX, v.y - (1 - clamp01(n.y)) * spanY};
  const float k = c->frame().pixelScale();
  if (k <= 0) return;
  c->anchoredPosition += Vec2{(wantTopLeft.x - r.x) / k, -(wantTopLeft.y - r.y) / k};
  velocity_ = {};
}

void ScrollRect::LateUpdate() {
  const float dt = World::current().time().unscaledDeltaTime;
  // The speed follows the finger frame by frame (frames without a move count as still), so a finger that
  // rests before it lifts leaves nothing to glide.
  if ((dragging_ || dragMoved_ != Vec2{}) && dt > 0) velocity_ = Vec2::lerp(velocity_, dragMoved_ / dt, 0.5f);
  dragMoved_ = {};
  if (!dragging_ && inertia && dt > 0 && (velocity_.x != 0 || velocity_.y != 0)) {
    moveBy(velocity_ * dt);
    // The rate is the share of speed kept after one second, so the slowdown does not depend on the
    // frame rate: 0.25 leaves half the speed after half a second.
    velocity_ *= std::pow(decelerationRate, dt);
    if (velocity_.length() < 1) velocity_ = {};
  } else if (!dragging_) {
    clamp();
  }
  const Vec2 n = normalizedPosition();
  if (n != lastNormalized_) {
    // Positions lie in 0..1, so a negative stored x means none has been recorded yet; the first
    // one is stored without an event.
    if (lastNormalized_.x >= 0) onValueChanged.Invoke(n);
    lastNormalized_ = n;
  }
}

namespace {
// Each group type passes itself as T, so a shared field added here reaches all three registrations
// below.
template <typename T> void groupFields(TypeBuilder<T>& r) {
  inheritedField(r, "padding", &T::padding);
  inheritedField(r, "childAlignment", &T::childAlignment);
  inheritedField(r, "fitToContent", &T::fitToContent);
}
}  // namespace

LEAP_REGISTER(HorizontalLayoutGroup) {
  groupFields(r);
  r.field("spacing", &HorizontalLayoutGroup::spacing);
}
LEAP_REGISTER(VerticalLayoutGroup) {
  groupFields(r);
  r.field("spacing", &VerticalLayoutGroup::spacing);
}
LEAP_REGISTER(GridLayoutGroup) {
  groupFields(r);
  r.field("cellSize", &GridLayoutGroup::cellSize);
  r.field("spacing", &GridLayoutGroup::spacing);
  r.field("columns", &GridLayoutGroup::columns);
}
LEAP_REGISTER(RectMask2D) {}
LEAP_REGISTER(ScrollRect) {
  r.field("content", &ScrollRect::content);
  r.field("viewport", &ScrollRect::viewport);
  r.field("horizontal", &ScrollRect::horizontal);
  r.field("vertical", &ScrollRect::vertical);
  r.field("movementType", &ScrollRect::movementType);
  r.field("inertia", &ScrollRect::inertia);
  r.field("decelerationRate", &ScrollRect::decelerationRate);
  r.field("wheelStep", &ScrollRect::wheelStep);
}

}  // namespace leap
