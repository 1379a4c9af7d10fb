#pragma once
// Tweens: values animated over time with easing, delays, loops and a completion callback, run by the
// TweenSystem in the animate phase. A tween of a destroyed target dies quietly (no completion callback).
//
//   DOScale(icon->transform(), Vec3{1.2f, 1.2f, 1}, 0.25f).SetEase(Ease::OutBack).SetUpdate(true)
//       .OnComplete([] { ... });
#include <functional>
#include <memory>

#include "engine/core/World.hpp"

namespace leap {

class RectTransform;
class Graphic;
class CanvasGroup;
class Image;

enum class Ease {
  Linear, InSine, OutSine, InOutSine, InQuad, OutQuad, InOutQuad, InCubic, OutCubic, InOutCubic, InQuart,
  OutQuart, InOutQuart, InExpo, OutExpo, InOutExpo, InBack, OutBack, InOutBack, InElastic, OutElastic,
  InOutElastic, InBounce, OutBounce, InOutBounce
};
// The eased progress for t in 0..1 (0 → 0, 1 → 1; back and elastic overshoot between).
float evaluateEase(Ease e, float t);

enum class LoopType { Restart, Yoyo };

namespace detail {
struct TweenCore {
  std::shared_ptr<LifeToken> token;   // the target's life; the tween dies with it
  const void* target = nullptr;       // for kill by target
  std::function<void()> begin;        // captures the start value when the delay is over
  std::function<void(float)> apply;   // progress 0..1 (eased) → the target
  float duration = 0;
  float delay = 0;
  Ease ease = Ease::OutQuad;
  int loops = 1;  // -1 forever
  LoopType loopType = LoopType::Restart;
  bool unscaled = false;
  std::function<void()> onComplete;
  double elapsed = 0;  // past the delay
  double delayElapsed = 0;
  bool started = false;
  bool alive = true;
  bool complete = false;
};
}  // namespace detail

// A handle to a running tween; copies share it. Setters chain and take effect from the next update.
class Tween {
 public:
  Tween() = default;
  explicit Tween(std::shared_ptr<detail::TweenCore> c) : core_(std::move(c)) {}

  Tween& SetEase(Ease e);
  // Plays `count` times (-1 forever); Yoyo plays every second loop backwards.
  Tween& SetLoops(int count, LoopType type = LoopType::Restart);
  Tween& SetDelay(float seconds);
  // True: counts real time, so it runs while the time scale is 0.
  Tween& SetUpdate(bool unscaledTime);
  // Called once when the last loop ends (never for a killed tween, unless killed with complete).
  Tween& OnComplete(std::function<void()> fn);
  // Stops it; with complete it jumps to its end and calls the completion callback.
  void Kill(bool complete = false);
  // Still running (not finished, not killed, target alive).
  bool IsActive() const;
  bool IsComplete() const { return core_ && core_->complete; }
  float Elapsed() const { return core_ ? static_cast<float>(core_->elapsed) : 0; }

 private:
  std::shared_ptr<detail::TweenCore> core_;
};

class TweenSystem : public System {
 public:
  // The current world's tween system (made on first use).
  static TweenSystem& get();
  void animate(float dt, float unscaledDt) override;
  void endOfFrame() override {}
  Tween add(std::shared_ptr<detail::TweenCore> core);
  // Kills every tween of this target (the pointer given when it was made); returns how many.
  int killTarget(const void* target, bool complete = false);
  void killAll();
  // Running tweens.
  int activeCount() const;
  // Tweens made so far.
  uint64_t madeCount() const { return made_; }

 private:
  void step(detail::TweenCore& t, float dt);
  std::vector<std::shared_ptr<detail::TweenCore>> tweens_;
  uint64_t made_ = 0;
};

// A float from `get` to `end` over `duration`; `token` ties it to its target's life (null: no target).
Tween DOTweenFloat(std::shared_ptr<LifeToken> token, const void* target, std::function<float()> get,
                   std::function<void(float)> set, float end, float duration);

// --- transforms (target: the Transform) ---
Tween DOMove(Transform& t, Vec3 to, float duration);
Tween DOMoveX(Transform& t, float x, float duration);
Tween DOMoveY(Transform& t, float y, float duration);
// Local position; on a UI object (one with a RectTransform) its anchored position.
Tween DOLocalMove(Transform& t, Vec3 to, float duration);
Tween DOLocalMoveX(Transform& t, float x, float duration);
Tween DOLocalMoveY(Transform& t, float y, float duration);
Tween DOScale(Transform& t, Vec3 to, float duration);
Tween DOScale(Transform& t, float to, float duration);
// Swings the scale towards start + punch and back, `vibrato` times, ending at the start scale.
Tween DOPunchScale(Transform& t, Vec3 punch, float duration, int vibrato = 10, float elasticity = 1);
// Shakes the scale randomly by up to `strength`, fading out, ending at the start scale.
Tween DOShakeScale(Transform& t, float duration, float strength = 1, int vibrato = 10);
// Kills the tweens of this transform.
int DOKill(Transform& t, bool complete = false);

// --- UI (target: the component) ---
Tween DOAnchorPos(RectTransform& r, Vec2 to, float duration);
Tween DOColor(Graphic& g, Color to, float duration);
Tween DOFade(Graphic& g, float alpha, float duration);
Tween DOFade(CanvasGroup& g, float alpha, float duration);
Tween DOFillAmount(Image& i, float to, float duration);
// Kills the tweens of this component.
int DOKill(Component& c, bool complete = false);

}  // namespace leap
