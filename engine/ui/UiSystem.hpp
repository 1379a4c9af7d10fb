#pragma once
// The UI system: lays out and draws every canvas over the world, and the event system that sends pointer
// events to the topmost widget under the pointer.
#include <vector>

#include "engine/core/World.hpp"
#include "engine/input/Input.hpp"
#include "engine/ui/Widgets.hpp"

namespace leap {

class LayoutGroup;

class UiSystem : public System {
 public:
  UiSystem();
  ~UiSystem() override;
  // The current world's UI system (created on first use, with the input and render systems).
  static UiSystem& get();

  void input() override;
  void lateUpdate() override { layoutAll(); }

  // The screen the canvases fit (the current graphics; else the size set here, 1920x1080 by default).
  Vec2 screenSize() const;
  void setScreenSize(float w, float h) { fallbackScreen_ = {w, h}; }

  // Root canvases from the lowest sorting order to the highest (ties in creation order).
  const std::vector<Canvas*>& canvases() const;
  // Runs every layout group, parents before children.
  void layoutAll();
  void draw(Graphics& g);

  struct Hit {
    Graphic* graphic = nullptr;
    Canvas* canvas = nullptr;
    explicit operator bool() const { return graphic != nullptr; }
  };
  // The topmost raycast target under a screen point: the highest canvas first, later siblings over earlier.
  Hit raycast(Vec2 screen);
  // Sends one pointer event through hit testing (input() does this for the frame's events).
  void handlePointer(const PointerEvent& e);

  // The widget with focus (a text field being edited); null when none.
  Component* selected() const { return selected_.get(); }
  void select(Component* c);

 private:
  template <typename F> void forEachDrawn(GameObject& o, const UiFrame& f, GroupState g, UiRect clip, F&& fn);

  Vec2 fallbackScreen_{1920, 1080};
  // Kept while no object changes (GameObject::hierarchyChanges), so a steady frame neither scans nor allocates.
  mutable std::vector<Canvas*> canvases_;
  mutable const World* canvasWorld_ = nullptr;
  mutable uint64_t canvasStamp_ = 0;
  mutable uint64_t layoutStamp_ = ~0ull;
  std::vector<LayoutGroup*> layoutGroups_;
  std::vector<GameObject*> layoutStack_;
  uint64_t laidOutFrame_ = ~0ull, laidOutStamp_ = 0;
  Ref<Component> press_, drag_, selected_;
  Vec2 pressPos_{}, lastPos_{};
  bool pointerDown_ = false;
  bool dragging_ = false;
};

}  // namespace leap
