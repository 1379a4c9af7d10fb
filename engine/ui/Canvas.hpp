#pragma once
// Screen-space UI: canvases, rectangle layout (anchors, pivot, size) and canvas groups.
//
// Layout is in canvas units with y up, like the world: a canvas is referenceResolution-sized after its scaler
// has fitted it to the screen. Screen rectangles (what drawing and hit testing use) are pixels, origin top-left.
#include "engine/core/GameObject.hpp"
#include "engine/core/Math.hpp"
#include "engine/core/Registry.hpp"

namespace leap {

class Canvas;

// A screen rectangle in pixels, origin top-left.
struct UiRect {
  float x = 0, y = 0, w = 0, h = 0;
  bool contains(Vec2 p) const { return p.x >= x && p.x < x + w && p.y >= y && p.y < y + h; }
  Vec2 center() const { return {x + w / 2, y + h / 2}; }
  // The overlap of two rectangles (empty when they do not meet).
  UiRect intersect(const UiRect& o) const;
  bool empty() const { return w <= 0 || h <= 0; }
};

// How one UI object maps its local layout space to the canvas: canvas = offset + scale * local.
struct UiFrame {
  Vec2 rectMin, rectMax;  // the object's rectangle in its own local space
  Vec2 offset{0, 0};
  Vec2 scale{1, 1};
  const Canvas* canvas = nullptr;
  // Canvas-unit to screen-pixel factor and the screen height (for the y flip).
  float canvasScale = 1;
  float screenHeight = 0;
  Vec2 toCanvas(Vec2 local) const { return {offset.x + scale.x * local.x, offset.y + scale.y * local.y}; }
  Vec2 toScreen(Vec2 local) const;
  Vec2 fromScreen(Vec2 screen) const;
  // The object's rectangle on screen.
  UiRect screenRect() const;
  // Screen pixels per local unit (for font sizes and borders).
  float pixelScale() const { return canvasScale * std::fabs(scale.y); }
};

// The rectangle of a UI object inside its parent's rectangle. The Transform's local scale scales it about
// its pivot; the Transform's position is not used.
class RectTransform : public Component {
  LEAP_COMPONENT(RectTransform)
 public:
  Vec2 anchorMin{0.5f, 0.5f};
  Vec2 anchorMax{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};
  Vec2 anchoredPosition{0, 0};
  Vec2 sizeDelta{100, 100};

  // The layout frame of this object (walks up to its canvas). canvas is null when no canvas is above.
  UiFrame frame() const;
  // The rectangle on screen in pixels.
  UiRect screenRect() const { return frame().screenRect(); }
  // The rectangle's size in local units.
  Vec2 rectSize() const;
  // Stretches over the whole parent rectangle.
  void stretchToParent();
};

// A screen-space canvas drawn over the world. Higher sortingOrder draws later and gets pointer events first.
class Canvas : public Component {
  LEAP_COMPONENT(Canvas)
 public:
  int sortingOrder = 0;

  void Awake() override;
  // Canvas units → screen pixels (from the CanvasScaler on the same object; 1 without one).
  float scaleFactor() const;
  // The canvas size in canvas units.
  Vec2 size() const;
  // The root frame of this canvas.
  UiFrame rootFrame() const;
};

// Fits a canvas of a reference resolution to the screen; match 0 follows the width, 1 the height.
class CanvasScaler : public Component {
  LEAP_COMPONENT(CanvasScaler)
 public:
  Vec2 referenceResolution{1920, 1080};
  float matchWidthOrHeight = 0.5f;
  // The scale for a screen of this size (blended in log space, so 0.5 is the geometric mean).
  float scaleFor(float screenW, float screenH) const;
};

// Fades and switches off input for a subtree. Nested groups multiply alpha and AND the flags unless
// ignoreParentGroups is set.
class CanvasGroup : public Component {
  LEAP_COMPONENT(CanvasGroup)
 public:
  float alpha = 1;
  bool interactable = true;
  bool blocksRaycasts = true;
  bool ignoreParentGroups = false;
};

// The combined canvas-group state seen by one object.
struct GroupState {
  float alpha = 1;
  bool interactable = true;
  bool blocksRaycasts = true;
};
GroupState groupStateOf(const GameObject& o);

// The child's frame given its parent's (the layout step of one object).
UiFrame childFrame(const UiFrame& parent, const GameObject& child);

}  // namespace leap
