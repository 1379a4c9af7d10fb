#include "engine/ui/UiSystem.hpp"

#include <SDL.h>

#include <algorithm>

#include "engine/render/Graphics.hpp"
#include "engine/render/RenderSystem.hpp"
#include "engine/ui/Layout.hpp"

namespace leap {

namespace {
// Above the world and its debug overlays.
constexpr int kOverlayOrder = 1000;
// Pixels the pointer moves before a press becomes a drag.
constexpr float kDragThreshold = 8;

PointerHandler* handlerOf(Component* c) { return c ? dynamic_cast<PointerHandler*>(c) : nullptr; }

enum class Wants { Press, Drag, Scroll };

// The nearest enabled handler at or above the object that takes presses, drags or the wheel.
Component* findHandler(GameObject* o, Wants wants) {
  for (; o; o = o->transform().parent() ? &o->transform().parent()->gameObject() : nullptr)
    for (auto& c : o->components())
      if (auto* h = dynamic_cast<PointerHandler*>(c.get()); h && c->isActiveAndEnabled() && !c->destroyed())
        if (wants == Wants::Press || (wants == Wants::Drag ? h->wantsDrag() : h->wantsScroll())) return c.get();
  return nullptr;
}

GroupState combine(GroupState parent, const GameObject& o) {
  const CanvasGroup* g = o.GetComponent<CanvasGroup>();
  if (!g || !g->enabled()) return parent;
  GroupState s = g->ignoreParentGroups ? GroupState{} : parent;
  s.alpha *= g->alpha;
  s.interactable = s.interactable && g->interactable;
  s.blocksRaycasts = s.blocksRaycasts && g->blocksRaycasts;
  return s;
}
}  // namespace

UiSystem::UiSystem() {
  World& w = World::current();
  w.system<InputSystem>();  // pointer events must be this frame's when input() runs
  w.system<RenderSystem>().addOverlay(kOverlayOrder, [this](Graphics& g) { draw(g); });
}

// The world (and its canvases) ends before the renderer does.
UiSystem::~UiSystem() { Fonts::releaseTextures(); }

UiSystem& UiSystem::get() { return World::current().system<UiSystem>(); }

Vec2 UiSystem::screenSize() const {
  if (Graphics* g = Graphics::current()) return {static_cast<float>(g->width()), static_cast<float>(g->height())};
  return fallbackScreen_;
}

const std::vector<Canvas*>& UiSystem::canvases() const {
  World& w = World::current();
  const auto inOrder = [](Canvas* a, Canvas* b) {
    return a->sortingOrder != b->sortingOrder ? a->sortingOrder < b->sortingOrder
                                              : a->gameObject().id() < b->gameObject().id();
  };
  bool fresh = canvasWorld_ == &w && canvasStamp_ == GameObject::hierarchyChanges();
  // Sorting orders change without any object changing: the list is still right while it stays in order.
  for (size_t i = 1; fresh && i < canvases_.size(); ++i)
    if (inOrder(canvases_[i], canvases_[i - 1])) fresh = false;
  if (fresh) return canvases_;
  canvases_.clear();
  for (Canvas* c : w.objectsOfType<Canvas>()) {
    Transform* p = c->transform().parent();
    if (p && p->gameObject().GetComponentInParent<Canvas>()) continue;  // nested canvases draw with their root
    canvases_.push_back(c);
  }
  std::sort(canvases_.begin(), canvases_.end(), inOrder);
  canvasWorld_ = &w;
  canvasStamp_ = GameObject::hierarchyChanges();
  layoutStamp_ = ~0ull;  // the layout groups are found again
  return canvases_;
}

void UiSystem::layoutAll() {
  const auto& roots = canvases();
  if (layoutStamp_ != GameObject::hierarchyChanges()) {
    // Every enabled layout group under an active object, parents before children.
    layoutGroups_.clear();
    for (Canvas* c : roots) {
      layoutStack_.assign(1, &c->gameObject());
      while (!layoutStack_.empty()) {
        GameObject* o = layoutStack_.back();
        layoutStack_.pop_back();
        if (!o->activeInHierarchy()) continue;
        for (auto& comp : o->components())
          if (auto* g = dynamic_cast<LayoutGroup*>(comp.get()); g && g->enabled()) layoutGroups_.push_back(g);
        const auto& kids = o->transform().children();
        for (auto it = kids.rbegin(); it != kids.rend(); ++it) layoutStack_.push_back(&(*it)->gameObject());
      }
    }
    layoutStamp_ = GameObject::hierarchyChanges();
  }
  for (LayoutGroup* g : layoutGroups_) g->layout();
  laidOutFrame_ = World::current().time().frameCount;
  laidOutStamp_ = GameObject::hierarchyChanges();
}

// Calls fn(object, frame, group, clip) for the object and its active descendants in drawing order.
template <typename F>
void UiSystem::forEachDrawn(GameObject& o, const UiFrame& f, GroupState g, UiRect clip, F&& fn) {
  if (!o.activeInHierarchy()) return;
  g = combine(g, o);
  fn(o, f, g, clip);
  if (o.GetComponent<RectMask2D>()) clip = clip.intersect(f.screenRect());
  for (Transform* t : o.transform().children()) {
    GameObject& child = t->gameObject();
    forEachDrawn(child, childFrame(f, child), g, clip, fn);
  }
}

void UiSystem::draw(Graphics& g) {
  // Laid out once a frame (after LateUpdate), again only when objects changed since.
  if (laidOutFrame_ != World::current().time().frameCount || laidOutStamp_ != GameObject::hierarchyChanges())
    layoutAll();
  SDL_Renderer* r = g.renderer();
  const Vec2 screen = screenSize();
  const UiRect full{0, 0, screen.x, screen.y};
  for (Canvas* c : canvases()) {
    forEachDrawn(c->gameObject(), c->rootFrame(), GroupState{}, full,
                 [&](GameObject& o, const UiFrame& f, GroupState gs, UiRect clip) {
                   if (gs.alpha <= 0 || clip.empty()) return;
                   const bool clipped = clip.x > 0 || clip.y > 0 || clip.w < screen.x || clip.h < screen.y;
                   if (clipped) {
                     const SDL_Rect cr{static_cast<int>(clip.x), static_cast<int>(clip.y), static_cast<int>(clip.w),
                                       static_cast<int>(clip.h)};
                     SDL_RenderSetClipRect(r, &cr);
                   }
                   for (auto& comp : o.components())
                     if (auto* gr = dynamic_cast<Graphic*>(comp.get()); gr && gr->enabled()) gr->draw(g, f, gs.alpha);
                   if (clipped) SDL_RenderSetClipRect(r, nullptr);
                 });
  }
}

UiSystem::Hit UiSystem::raycast(Vec2 p) {
  layoutAll();
  const Vec2 screen = screenSize();
  auto list = canvases();
  for (auto it = list.rbegin(); it != list.rend(); ++it) {
    Hit top;
    forEachDrawn((*it)->gameObject(), (*it)->rootFrame(), GroupState{}, UiRect{0, 0, screen.x, screen.y},
                 [&](GameObject& o, const UiFrame& f, GroupState gs, UiRect clip) {
                   if (!gs.blocksRaycasts || !clip.contains(p)) return;
                   for (auto* gr : o.GetComponents<Graphic>())
                     if (gr->enabled() && gr->raycastTarget && f.screenRect().contains(p)) top = {gr, *it};  // later wins
                 });
    if (top) return top;
  }
  return {};
}

void UiSystem::select(Component* c) {
  Component* old = selected_.get();
  if (old == c) return;
  selected_ = c;
  if (PointerHandler* h = handlerOf(old)) h->onDeselect();
}

void UiSystem::handlePointer(const PointerEvent& e) {
  const Vec2 p = e.position;
  switch (e.type) {
    case PointerEvent::Type::Down: {
      const Hit hit = raycast(p);
      GameObject* o = hit ? &hit.graphic->gameObject() : nullptr;
      press_ = findHandler(o, Wants::Press);
      drag_ = findHandler(o, Wants::Drag);
      pointerDown_ = true;
      dragging_ = false;
      pressPos_ = lastPos_ = p;
      if (selected_.get() && selected_.get() != press_.get()) select(nullptr);
      if (PointerHandler* h = handlerOf(press_.get()); h && h->acceptsPointer()) h->onPointerDown({p, pressPos_, {}});
      else press_.reset();  // a blocked press: nothing beneath hears it
      break;
    }
    case PointerEvent::Type::Move: {
      if (!pointerDown_) break;
      PointerHandler* d = handlerOf(drag_.get());
      if (d && !dragging_ && Vec2::distance(p, pressPos_) >= kDragThreshold) {
        dragging_ = true;
        d->onBeginDrag({p, pressPos_, p - lastPos_});  // the first drag step carries the move from the press
      }
      if (d && dragging_) d->onDrag({p, pressPos_, p - lastPos_});
      lastPos_ = p;
      break;
    }
    case PointerEvent::Type::Up: {
      if (!pointerDown_) break;
      pointerDown_ = false;
      PointerHandler* h = handlerOf(press_.get());
      if (h) h->onPointerUp({p, pressPos_, {}});
      // A click needs the release over the pressed widget, and no drag taken over by a scroll view.
      const bool draggedAway = dragging_ && drag_.get() != press_.get();
      if (h && !draggedAway && h->acceptsPointer()) {
        const Hit hit = raycast(p);
        if (findHandler(hit ? &hit.graphic->gameObject() : nullptr, Wants::Press) == press_.get())
          h->onPointerClick({p, pressPos_, {}});
      }
      if (PointerHandler* d = handlerOf(drag_.get()); d && dragging_) d->onEndDrag({p, pressPos_, p - lastPos_});
      dragging_ = false;
      press_.reset();
      drag_.reset();
      break;
    }
    case PointerEvent::Type::Click: break;  // clicks are made from down and up above
    case PointerEvent::Type::Scroll: {
      // The view under the pointer, whatever is held; a popup over it blocks the wheel as it blocks a press.
      if (e.wheel == Vec2{}) break;
      const Hit hit = raycast(p);
      Component* c = findHandler(hit ? &hit.graphic->gameObject() : nullptr, Wants::Scroll);
      if (PointerHandler* h = handlerOf(c)) h->onScroll({p, p, {}, e.wheel});
      break;
    }
  }
}

void UiSystem::input() {
  for (const PointerEvent& e : Input::pointerEvents()) handlePointer(e);
}

}  // namespace leap
