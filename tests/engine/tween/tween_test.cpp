/*
 * Drives tweens through a World in fixed steps of a sixtieth of a second and checks the values
 * they leave on their targets and how often they complete. A tween is started by a DO call and set
 * up by chained setters; after that run() or w.frame() moves it on, so a test decides exactly how
 * much time passes. Callbacks count completions, because firing twice is as wrong as not firing.
 * The easing curves are checked directly as functions, with no World.
 */
#include <gtest/gtest.h>

#include "engine/tween/Tween.hpp"
#include "engine/ui/Graphic.hpp"

namespace leap {
namespace {

constexpr float kDt = 1.0f / 60;

// Rounds to the nearest whole number of frames, so 0.25 seconds is 15 frames; truncating could
// lose one to floating-point error.
void run(World& w, float seconds) {
  for (int i = 0, n = static_cast<int>(std::lround(seconds / kDt)); i < n; ++i) w.frame(kDt);
}

TEST(Tween, RealTimeTweensRunWhileTheGameIsFrozen) {
  World w;
  GameObject* a = w.createObject("GameClock");
  GameObject* b = w.createObject("RealClock");
  int doneA = 0, doneB = 0;
  DOMoveX(a->transform(), 10, 0.5f).SetEase(Ease::Linear).OnComplete([&] { ++doneA; });
  // SetUpdate(true) puts this tween on real time, which a time scale of 0 does not stop.
  DOMoveX(b->transform(), 10, 0.5f).SetEase(Ease::Linear).SetUpdate(true).OnComplete([&] { ++doneB; });
  Time::setTimeScale(0);
  run(w, 0.25f);
  EXPECT_FLOAT_EQ(a->transform().position().x, 0);
  // After 15 of 30 frames the linear move is halfway, at 5. One frame is worth about 0.33, so the
  // tolerance does not forgive being a frame off.
  EXPECT_NEAR(b->transform().position().x, 5, 0.2f);
  run(w, 0.5f);
  EXPECT_EQ(doneA, 0);
  EXPECT_EQ(doneB, 1);
  EXPECT_FLOAT_EQ(b->transform().position().x, 10);
  // The time scale is global, so it is put back for later tests as well as to let the frozen tween
  // run.
  Time::setTimeScale(1);
  run(w, 0.6f);
  EXPECT_EQ(doneA, 1);
  EXPECT_FLOAT_EQ(a->transform().position().x, 10);
}

TEST(Tween, LoopsCompleteOnceAtTheEndOfTheLast) {
  World w;
  GameObject* o = w.createObject("Pulse");
  int done = 0;
  Tween t = DOScale(o->transform(), 2.0f, 0.5f).SetEase(Ease::Linear).SetLoops(3, LoopType::Yoyo).OnComplete([&] { ++done; });
  // A loop lasts 30 frames, so 70 frames end 10 into the third. Running forward from 1 gives about
  // 1.33; running backward from 2 would give about 1.67, which the limit of 1.5 rules out.
  run(w, 70 * kDt);  // two loops and a third of one: forth, back, forth
  EXPECT_EQ(done, 0);
  EXPECT_TRUE(t.IsActive());
  EXPECT_LT(o->transform().localScale().x, 1.5f);  // the third loop runs forward from the start again
  run(w, 1.0f);
  EXPECT_EQ(done, 1);
  EXPECT_FALSE(t.IsActive());
  EXPECT_FLOAT_EQ(o->transform().localScale().x, 2);

  int restarts = 0;
  GameObject* p = w.createObject("Spin");
  DOScale(p->transform(), 3.0f, 0.1f).SetLoops(-1).OnComplete([&] { ++restarts; });
  run(w, 2.0f);
  EXPECT_EQ(restarts, 0);  // a tween that loops forever never completes
  EXPECT_EQ(TweenSystem::get().activeCount(), 1);
}

TEST(Tween, DelayWaitsAndStartValueIsTakenWhenItStarts) {
  World w;
  GameObject* o = w.createObject("Late");
  DOMoveX(o->transform(), 10, 0.5f).SetDelay(0.5f).SetEase(Ease::Linear);
  run(w, 0.25f);
  o->transform().setPosition({4, 0, 0});  // moved during the delay: the tween starts from here
  // Now 45 frames in, 15 past the delay: halfway from 4 to 10, about 7.
  run(w, 0.5f);
  EXPECT_GT(o->transform().position().x, 4);
  EXPECT_LT(o->transform().position().x, 10);
  run(w, 0.5f);
  EXPECT_FLOAT_EQ(o->transform().position().x, 10);
}

TEST(Tween, KillByHandleOrTarget) {
  World w;
  GameObject* o = w.createObject("Panel");
  int done = 0;
  Tween a = DOMoveX(o->transform(), 10, 1).OnComplete([&] { ++done; });
  DOScale(o->transform(), 2.0f, 1).OnComplete([&] { ++done; });
  GameObject* other = w.createObject("Other");
  DOMoveX(other->transform(), 10, 1);
  run(w, 0.2f);
  // Both tweens of this transform die where they are, without completing.
  EXPECT_EQ(DOKill(o->transform()), 2);
  const float x = o->transform().position().x;
  run(w, 1.5f);
  EXPECT_FLOAT_EQ(o->transform().position().x, x);
  EXPECT_EQ(done, 0);
  EXPECT_FLOAT_EQ(other->transform().position().x, 10);  // another target's tween is untouched
  a.Kill(true);  // already dead: nothing more
  EXPECT_EQ(done, 0);

  Tween b = DOMoveX(o->transform(), 20, 1).OnComplete([&] { ++done; });
  run(w, 0.1f);
  b.Kill(true);  // completes at once, exactly once
  b.Kill(true);
  run(w, 0.5f);
  EXPECT_EQ(done, 1);
  EXPECT_FLOAT_EQ(o->transform().position().x, 20);
}

TEST(Tween, DestroyedTargetsTakeTheirTweensWithThem) {
  World w;
  GameObject* o = w.createObject("Popup");
  auto* img = o->AddComponent<Image>();
  int done = 0;
  Tween fade = DOFade(*img, 0, 0.5f).OnComplete([&] { ++done; });
  DOScale(o->transform(), 2.0f, 0.5f).OnComplete([&] { ++done; });
  run(w, 0.1f);
  w.destroy(o);
  // One tween targeted the image and the other the transform; destroying the object must end both,
  // and the handle can still be asked.
  run(w, 1.0f);
  EXPECT_EQ(done, 0);
  EXPECT_FALSE(fade.IsActive());
  EXPECT_EQ(TweenSystem::get().activeCount(), 0);
}

TEST(Tween, PunchAndShakeEndAtTheStartScale) {
  World w;
  GameObject* o = w.createObject("Coin");
  o->transform().setLocalScale({2, 2, 1});
  DOPunchScale(o->transform(), {0.5f, 0.5f, 0}, 0.3f);
  // Sampled on every frame, because the punch ends at the scale it started from and the final
  // value alone would not show it.
  float peak = 0;
  for (int i = 0; i < 30; ++i) {
    w.frame(kDt);
    peak = std::max(peak, o->transform().localScale().x);
  }
  EXPECT_GT(peak, 2.1f);
  EXPECT_FLOAT_EQ(o->transform().localScale().x, 2);
  DOShakeScale(o->transform(), 0.3f, 0.5f);
  run(w, 0.5f);
  EXPECT_FLOAT_EQ(o->transform().localScale().y, 2);
}

TEST(Tween, EasesStartAtZeroAndEndAtOne) {
  // Relies on InOutBounce being the last ease; one added after it would not be covered.
  for (int e = 0; e <= static_cast<int>(Ease::InOutBounce); ++e) {
    EXPECT_NEAR(evaluateEase(static_cast<Ease>(e), 0), 0, 1e-5f) << e;
    EXPECT_NEAR(evaluateEase(static_cast<Ease>(e), 1), 1, 1e-5f) << e;
  }
  EXPECT_GT(evaluateEase(Ease::OutBack, 0.7f), 1);  // overshoots
  EXPECT_NEAR(evaluateEase(Ease::InOutSine, 0.5f), 0.5f, 1e-5f);
  EXPECT_GT(evaluateEase(Ease::OutQuad, 0.5f), 0.5f);
}

}  // namespace
}  // namespace leap
