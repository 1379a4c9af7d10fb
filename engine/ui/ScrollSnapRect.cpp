/*
 * Turns a scroll view's continuous horizontal position into whole pages. Page changes go through
 * SetPage, which clamps the index, updates the buttons and either jumps or starts a glide that
 * LateUpdate then advances. LateUpdate also watches the view's dragging flag: a drag's start
 * cancels the glide, and its end picks a page. Start must run first, as LateUpdate does nothing
 * before it.
 */
#include "engine/ui/ScrollSnapRect.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.hpp"
#include "engine/core/World.hpp"
#include "engine/ui/Canvas.hpp"

namespace leap {

ScrollRect* ScrollSnapRect::view() const {
  if (ScrollRect* s = scrollRect.get()) return s;
  return GetComponent<ScrollRect>();
}

int ScrollSnapRect::pageCount() const {
  ScrollRect* s = view();
  RectTransform* c = s ? s->content.get() : nullptr;
  if (!c) return 0;
  int n = 0;
  for (Transform* t : c->gameObject().transform().children())
    if (t->gameObject().activeSelf()) ++n;
  return n;
}

float ScrollSnapRect::pageAt(int page) const {
  const int n = pageCount();
  // Spreads pages evenly over 0..1: with 5 pages, page 2 sits at 0.5. A single page gives 0 and
  // avoids dividing by zero.
  return n > 1 ? static_cast<float>(page) / static_cast<float>(n - 1) : 0.0f;
}

void ScrollSnapRect::Start() {
  started_ = true;
  if (ScrollRect* s = view()) s->setPager(this);
  SetPage(startingPage, false);
}

void ScrollSnapRect::SetPage(int page, bool glide) {
  const int n = pageCount();
  const int was = page_;
  page_ = n > 0 ? std::clamp(page, 0, n - 1) : 0;
  if (ScrollRect* s = view()) {
    // Leftover inertia would otherwise keep moving the content against the glide or away from the
    // page just set.
    s->stopMovement();
    if (!glide) {
      s->setNormalizedPosition({pageAt(page_), s->normalizedPosition().y});
      gliding_ = false;
    } else {
      gliding_ = true;
    }
  }
  refreshButtons();
  // Fires when the page is chosen, so a glide may still be under way.
  if (page_ != was) onPageChanged.Invoke(page_);
}

void ScrollSnapRect::NextScreen() {
  ScrollRect* s = view();
  if (!s || !s->isActiveAndEnabled()) return;  // a locked view does not page
  SetPage(page_ + 1, true);
}

void ScrollSnapRect::PreviousScreen() {
  ScrollRect* s = view();
  if (!s || !s->isActiveAndEnabled()) return;
  SetPage(page_ - 1, true);
}

void ScrollSnapRect::ShowButtons(bool shown) {
  buttonsShown_ = shown;
  refreshButtons();
}

void ScrollSnapRect::refreshButtons() {
  const int n = pageCount();
  if (GameObject* b = nextButton.get()) b->SetActive(buttonsShown_ && page_ < n - 1);
  if (GameObject* b = prevButton.get()) b->SetActive(buttonsShown_ && page_ > 0);
}

void ScrollSnapRect::LateUpdate() {
  ScrollRect* s = view();
  if (!s || !started_) return;
  const bool dragging = s->dragging();
  if (dragging && !wasDragging_) {
    dragFrom_ = page_;
    gliding_ = false;
  }
  if (!dragging && wasDragging_) {
    // Nearest page, unless a quick flick asks for the neighbour in its direction.
    const int n = pageCount();
    const float x = s->normalizedPosition().x;
    int target = n > 1 ? static_cast<int>(std::lround(x * static_cast<float>(n - 1))) : 0;
    // Read before SetPage, which zeroes the velocity.
    const float vx = s->velocity().x;
    // Leftward motion (negative) means the next page. A drag that already reached another page
    // keeps that target; a step past either end is clamped by SetPage.
    if (std::fabs(vx) >= fastSwipeSpeed && target == dragFrom_) target = dragFrom_ + (vx < 0 ? 1 : -1);
    SetPage(target, true);
  }
  wasDragging_ = dragging;
  if (!gliding_) return;
  const float dt = World::current().time().unscaledDeltaTime;
  const Vec2 now = s->normalizedPosition();
  const float goal = pageAt(page_);
  // Exponential easing keeps the glide's speed independent of frame rate: at rate 12 and 1/60 s, k
  // is about 0.18 of the remaining gap.
  const float k = 1.0f - std::exp(-decelerationRate * dt);
  float x = now.x + (goal - now.x) * k;
  // The easing only approaches the goal, so a tiny remainder is snapped to end the glide.
  if (std::fabs(goal - x) < 0.0005f) {
    x = goal;
    gliding_ = false;
  }
  s->setNormalizedPosition({x, now.y});
}

LEAP_REGISTER(ScrollSnapRect) {
  r.field("scrollRect", &ScrollSnapRect::scrollRect);
  r.field("startingPage", &ScrollSnapRect::startingPage);
  r.field("nextButton", &ScrollSnapRect::nextButton);
  r.field("prevButton", &ScrollSnapRect::prevButton);
  r.field("decelerationRate", &ScrollSnapRect::decelerationRate);
  r.field("fastSwipeSpeed", &ScrollSnapRect::fastSwipeSpeed);
  r.method("NextScreen", &ScrollSnapRect::NextScreen);
  r.method("PreviousScreen", &ScrollSnapRect::PreviousScreen);
}

}  // namespace leap
