/*
 * Runs two endless motions as chains of a coroutine pause and tweens, where each tween's
 * completion callback starts the next leg. The pulse begins in OnEnable and uses real time; the
 * float begins in Start and uses game time. The callbacks hold a Ref to the component, so a leg
 * that ends after the component is destroyed finds nothing and the chain stops.
 */
#include "game/core/UiMotion.hpp"

namespace leap {

// ---------------- pulse ----------------

Transform& SmoothUIScale::target() const {
  if (RectTransform* r = rectTransform.get()) return r->transform();
  return transform();
}

void SmoothUIScale::Start() {
  // Overwrites the normal values with the configured ones for Reset to restore; a SpeedUp before
  // this point would be kept as normal.
  normalScale = scale;
  normalTime = time;
  normalWaitTime = waitTime;
  if (!rectTransform) rectTransform = Ref<RectTransform>(GetComponent<RectTransform>());
}

void SmoothUIScale::OnEnable() {
  // A grow begun in cycle 1 that ends after a re-enable compares 1 with 2 and starts no shrink.
  ++cycle_;
  ScaleUp();
}

void SmoothUIScale::OnDisable() { StopCoroutine("DoScaleUp"); }

void SmoothUIScale::ScaleUp() {
  // A shrink that finishes on an inactive element ends the chain here, as no new pause is started.
  if (gameObject().activeInHierarchy()) StartCoroutine("DoScaleUp", DoScaleUp());
}

Routine SmoothUIScale::DoScaleUp() {
  const uint64_t cycle = cycle_;
  co_await WaitForSecondsRealtime(waitTime);
  Ref<SmoothUIScale> self(this);
  // scale and time are read after the pause, so a SpeedUp during it already shapes this grow,
  // while its shorter waitTime counts from the next pause.
  DOScale(target(), scale, time).SetUpdate(true).OnComplete([self, cycle] {
    if (SmoothUIScale* s = self.get(); s && s->cycle_ == cycle) s->ScaleDown();
  });
}

void SmoothUIScale::ScaleDown() {
  const uint64_t cycle = cycle_;
  Ref<SmoothUIScale> self(this);
  DOScale(target(), Vec3{1, 1, 0}, time).SetUpdate(true).OnComplete([self, cycle] {
    if (SmoothUIScale* s = self.get(); s && s->cycle_ == cycle) s->ScaleUp();
  });
}

void SmoothUIScale::SpeedUp() {
  scale = {1.15f, 1.15f, 1.05f};
  time = 0.75f;
  waitTime = 1.5f;
}

void SmoothUIScale::Reset() {
  scale = normalScale;
  time = normalTime;
  waitTime = normalWaitTime;
}

LEAP_REGISTER(SmoothUIScale) {
  r.field("rectTransform", &SmoothUIScale::rectTransform);
  r.field("scale", &SmoothUIScale::scale);
  r.field("time", &SmoothUIScale::time);
  r.field("waitTime", &SmoothUIScale::waitTime);
  r.field("normalScale", &SmoothUIScale::normalScale);
  r.field("normalTime", &SmoothUIScale::normalTime);
  r.field("normalWaitTime", &SmoothUIScale::normalWaitTime);
  r.method("ScaleUp", &SmoothUIScale::ScaleUp);
  r.method("ScaleDown", &SmoothUIScale::ScaleDown);
  r.method("SpeedUp", &SmoothUIScale::SpeedUp);
  r.method("Reset", &SmoothUIScale::Reset);
}

// ---------------- float ----------------

void SmoothUIUpAndDown::Start() {
  if (!rectTransform) rectTransform = Ref<RectTransform>(GetComponent<RectTransform>());
  PushToTop();
}

float SmoothUIUpAndDown::currentY() const {
  if (RectTransform* r = rectTransform.get()) return r->anchoredPosition.y;
  return transform().position().y;
}

Tween SmoothUIUpAndDown::moveY(float y) {
  if (RectTransform* r = rectTransform.get()) return DOAnchorPos(*r, Vec2{r->anchoredPosition.x, y}, time);
  return DOMoveY(transform(), y, time);
}

void SmoothUIUpAndDown::PushToTop() {
  if (gameObject().activeInHierarchy()) StartCoroutine("DoPushToTop", DoPushToTop());
}

Routine SmoothUIUpAndDown::DoPushToTop() {
  co_await WaitForSeconds(waitTime);
  Ref<SmoothUIUpAndDown> self(this);
  // The target is relative to the current height: from y 100 with maxY 5.5 it rises to 105.5, and
  // PushBack returns to 100.
  moveY(currentY() + maxY).OnComplete([self] {
    if (SmoothUIUpAndDown* s = self.get()) s->PushBack();
  });
}

void SmoothUIUpAndDown::PushBack() {
  Ref<SmoothUIUpAndDown> self(this);
  moveY(currentY() - maxY).OnComplete([self] {
    if (SmoothUIUpAndDown* s = self.get()) s->PushToTop();
  });
}

LEAP_REGISTER(SmoothUIUpAndDown) {
  r.field("rectTransform", &SmoothUIUpAndDown::rectTransform);
  r.field("maxY", &SmoothUIUpAndDown::maxY);
  r.field("time", &SmoothUIUpAndDown::time);
  r.field("waitTime", &SmoothUIUpAndDown::waitTime);
  r.method("PushToTop", &SmoothUIUpAndDown::PushToTop);
  r.method("PushBack", &SmoothUIUpAndDown::PushBack);
}

}  // namespace leap
