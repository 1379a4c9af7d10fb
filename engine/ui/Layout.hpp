#pragma once
// Automatic placement of children (rows, columns, grids), clipping masks and scroll views.
#include "engine/ui/Text.hpp"
#include "engine/ui/UiEvent.hpp"
#include "engine/ui/Widgets.hpp"

namespace leap {

struct Padding {
  float left = 0, right = 0, top = 0, bottom = 0;
};
template <> struct FieldCodec<Padding> {
  static void read(const json& j, Padding& v, FieldContext& c);
};

// Places the active children that have a RectTransform; children keep their own size. The children's anchors
// and pivots are set to the top-left corner.
class LayoutGroup : public Component {
 public:
  Padding padding;
  TextAnchor childAlignment = TextAnchor::UpperLeft;
  // Grows or shrinks this rectangle to hold the children (a scroll view's content list).
  bool fitToContent = false;
  // Places the children now (the UI system does it every frame before drawing and hit testing).
  virtual void layout() = 0;
  // Puts a child at x, y from this rectangle's top-left corner (y down) with this size.
  static void placeChild(RectTransform& child, float x, float y, float w, float h);

 protected:
  std::vector<RectTransform*> layoutChildren() const;
};

class HorizontalLayoutGroup : public LayoutGroup {
  LEAP_COMPONENT(HorizontalLayoutGroup)
 public:
  float spacing = 0;
  void layout() override;
};

class VerticalLayoutGroup : public LayoutGroup {
  LEAP_COMPONENT(VerticalLayoutGroup)
 public:
  float spacing = 0;
  void layout() override;
};

class GridLayoutGroup : public LayoutGroup {
  LEAP_COMPONENT(GridLayoutGroup)
 public:
  Vec2 cellSize{100, 100};
  Vec2 spacing{0, 0};
  int columns = 0;  // fixed column count; 0 fits as many as the width holds
  void layout() override;
};

// Clips drawing and pointer hits of its descendants to its rectangle.
class RectMask2D : public Component {
  LEAP_COMPONENT(RectMask2D)
};

class ScrollSnapRect;

// Drags its content inside a viewport, with inertia, kept within the viewport's edges. The mouse wheel over it
// moves the content too: a view that scrolls only sideways takes the wheel's turn as a sideways one (down goes
// forward), as there is nothing above or below to show.
class ScrollRect : public Component, public PointerHandler {
  LEAP_COMPONENT(ScrollRect)
 public:
  // Elastic is read from scene files but stops at the edges like Clamped: no overshoot and spring-back.
  enum class MovementType { Unrestricted = 0, Elastic = 1, Clamped = 2 };
  Ref<RectTransform> content;
  Ref<RectTransform> viewport;  // own rectangle when empty
  bool horizontal = false;
  bool vertical = true;
  MovementType movementType = MovementType::Clamped;
  bool inertia = true;
  float decelerationRate = 0.135f;  // velocity kept after one second
  float wheelStep = 100;  // canvas units one wheel step moves the content
  // Called from LateUpdate when the position changed, by a drag, its glide, the wheel or code.
  UiEvent<Vec2> onValueChanged;

  void LateUpdate() override;
  // 0..1 per axis: x 0 is the left edge, y 1 is the top.
  Vec2 normalizedPosition() const;
  void setNormalizedPosition(Vec2 n);
  Vec2 velocity() const { return velocity_; }
  bool dragging() const { return dragging_; }
  void stopMovement() { velocity_ = {}; }

  bool wantsDrag() const override { return isActiveAndEnabled(); }
  void onBeginDrag(const PointerData&) override;
  void onDrag(const PointerData& p) override;
  void onEndDrag(const PointerData&) override { dragging_ = false; }
  bool wantsScroll() const override { return isActiveAndEnabled(); }
  void onScroll(const PointerData& p) override;
  // A page scroller over this view: the wheel turns its pages instead of moving the content.
  void setPager(ScrollSnapRect* pager);

 private:
  UiRect viewRect() const;
  void moveBy(Vec2 screenDelta);
  void clamp();
  bool dragging_ = false;
  Vec2 velocity_{};  // screen pixels per second
  Vec2 dragMoved_{};  // by the drag since the last LateUpdate
  Vec2 lastNormalized_{-1, -1};
  Ref<ScrollSnapRect> pager_;
};

}  // namespace leap
