/*
 * Animates values by calling a setter each frame with a mix of a start and an end value. The DO...
 * functions build a core holding a begin and an apply callback and add it to the current world's
 * TweenSystem, which shares it with the returned handle. Each frame animate() steps the live
 * cores: the delay runs out, begin reads the start value, then time becomes loop progress, is
 * eased and goes to apply. A core ends by finishing, by being killed or by its life token dying,
 * and animate() drops it from the list afterwards.
 */
#include "engine/tween/Tween.hpp"

#include <cmath>

#include "engine/ui/Graphic.hpp"

namespace leap {

namespace {
// Four parabolas that meet at height 1. As n is d squared, each arc rises to exactly 1 at its
// edges: the second is centred on 1.5/d with edges 0.5/d away, so n * (0.5/d)^2 = 0.25 on top of
// its low point of 0.75.
float bounceOut(float t) {
  const float n = 7.5625f, d = 2.75f;
  if (t < 1 / d) return n * t * t;
  if (t < 2 / d) { t -= 1.5f / d; return n * t * t + 0.75f; }
  if (t < 2.5f / d) { t -= 2.25f / d; return n * t * t + 0.9375f; }
  t -= 2.625f / d;
  return n * t * t + 0.984375f;
}
}  // namespace

float evaluateEase(Ease e, float t) {
  t = clamp01(t);
  constexpr float c1 = 1.70158f, c2 = c1 * 1.525f, c3 = c1 + 1, c4 = 2 * kPi / 3, c5 = 2 * kPi / 4.5f;
  switch (e) {
    case Ease::Linear: return t;
    case Ease::InSine: return 1 - std::cos(t * kPi / 2);
    case Ease::OutSine: return std::sin(t * kPi / 2);
    case Ease::InOutSine: return -(std::cos(kPi * t) - 1) / 2;
    case Ease::InQuad: return t * t;
    case Ease::OutQuad: return 1 - (1 - t) * (1 - t);
    case Ease::InOutQuad: return t < 0.5f ? 2 * t * t : 1 - std::pow(-2 * t + 2, 2.0f) / 2;
    case Ease::InCubic: return t * t * t;
    case Ease::OutCubic: return 1 - std::pow(1 - t, 3.0f);
    case Ease::InOutCubic: return t < 0.5f ? 4 * t * t * t : 1 - std::pow(-2 * t + 2, 3.0f) / 2;
    case Ease::InQuart: return t * t * t * t;
    case Ease::OutQuart: return 1 - std::pow(1 - t, 4.0f);
    case Ease::InOutQuart: return t < 0.5f ? 8 * t * t * t * t : 1 - std::pow(-2 * t + 2, 4.0f) / 2;
    // 2^-10 is about 0.001, not 0, so the exponential and elastic curves return their end points
    // explicitly.
    case Ease::InExpo: return t == 0 ? 0 : std::pow(2.0f, 10 * t - 10);
    case Ease::OutExpo: return t == 1 ? 1 : 1 - std::pow(2.0f, -10 * t);
    case Ease::InOutExpo:
      return t == 0 ? 0 : t == 1 ? 1 : t < 0.5f ? std::pow(2.0f, 20 * t - 10) / 2 : (2 - std::pow(2.0f, -20 * t + 10)) / 2;
    case Ease::InBack: return c3 * t * t * t - c1 * t * t;
    case Ease::OutBack: return 1 + c3 * std::pow(t - 1, 3.0f) + c1 * std::pow(t - 1, 2.0f);
    case Ease::InOutBack:
      return t < 0.5f ? (std::pow(2 * t, 2.0f) * ((c2 + 1) * 2 * t - c2)) / 2
                      : (std::pow(2 * t - 2, 2.0f) * ((c2 + 1) * (t * 2 - 2) + c2) + 2) / 2;
    case Ease::InElastic:
      return t == 0 ? 0 : t == 1 ? 1 : -std::pow(2.0f, 10 * t - 10) * std::sin((t * 10 - 10.75f) * c4);
    case Ease::OutElastic:
      return t == 0 ? 0 : t == 1 ? 1 : std::pow(2.0f, -10 * t) * std::sin((t * 10 - 0.75f) * c4) + 1;
    case Ease::InOutElastic:
      return t == 0 ? 0 : t == 1 ? 1 : t < 0.5f ? -(std::pow(2.0f, 20 * t - 10) * std::sin((20 * t - 11.125f) * c5)) / 2
                                                : (std::pow(2.0f, -20 * t + 10) * std::sin((20 * t - 11.125f) * c5)) / 2 + 1;
    case Ease::InBounce: return 1 - bounceOut(1 - t);
    case Ease::OutBounce: return bounceOut(t);
    // Each half runs a full bounce at half height: t = 0.25 gives (1 - bounceOut(0.5)) / 2, about
    // 0.117.
    case Ease::InOutBounce: return t < 0.5f ? (1 - bounceOut(1 - 2 * t)) / 2 : (1 + bounceOut(2 * t - 1)) / 2;
  }
  return t;
}

// ---------------- handle ----------------

Tween& Tween::SetEase(Ease e) { if (core_) core_->ease = e; return *this; }
// A count of 0 is stored as 1, because step() would treat 0 loops as finished on the first update.
// Any negative count runs forever.
Tween& Tween::SetLoops(int count, LoopType type) {
  if (core_) { core_->loops = count == 0 ? 1 : count; core_->loopType = type; }
  return *this;
}
// Raising the delay of a tween that has already started holds it again until delayElapsed catches
// up.
Tween& Tween::SetDelay(float s) { if (core_) core_->delay = std::max(0.0f, s); return *this; }
Tween& Tween::SetUpdate(bool unscaled) { if (core_) core_->unscaled = unscaled; return *this; }
Tween& Tween::OnComplete(std::function<void()> fn) { if (core_) core_->onComplete = std::move(fn); return *this; }

bool Tween::IsActive() const { return core_ && core_->alive && (!core_->token || core_->token->alive); }

void Tween::Kill(bool complete) {
  if (!core_ || !core_->alive) return;
  // Cleared before any callback runs, so a callback that kills this tween again returns at once
  // and cannot complete it twice.
  core_->alive = false;
  if (complete && (!core_->token || core_->token->alive)) {
    // A tween killed during its delay has not read its start value yet; apply would otherwise mix
    // from an empty one.
    if (!core_->started && core_->begin) core_->begin();
    // Lands where the last loop would end (a yoyo with an even count ends at its start).
    const bool backwards = core_->loopType == LoopType::Yoyo && core_->loops > 0 && core_->loops % 2 == 0;
    // Skips the ease, which maps 0 and 1 to themselves. An endless yoyo lands on 1.
    if (core_->apply) core_->apply(backwards ? 0.0f : 1.0f);
    core_->complete = true;
    if (auto fn = std::move(core_->onComplete)) fn();
  }
}

// ---------------- system ----------------

TweenSystem& TweenSystem::get() { return World::current().system<TweenSystem>(); }

// The system's list keeps the core alive, so a tween runs on when the caller drops the handle.
Tween TweenSystem::add(std::shared_ptr<detail::TweenCore> core) {
  tweens_.push_back(core);
  ++made_;
  return Tween(std::move(core));
}

// Advances one tween by dt seconds: delay first, then the start value, then progress, and the
// completion callback last, after the final value has been applied.
void TweenSystem::step(detail::TweenCore& t, float dt) {
  if (t.delayElapsed < t.delay) {
    t.delayElapsed += dt;
    if (t.delayElapsed < t.delay) return;
    // With a delay of 0.5, delayElapsed at 0.48 and a frame of 0.05, the tween starts 0.03 into
    // its run.
    dt = static_cast<float>(t.delayElapsed - t.delay);  // what is left of this frame after the delay
  }
  if (!t.started) {
    t.started = true;
    if (t.begin) t.begin();
  }
  t.elapsed += dt;
  const double d = t.duration;
  bool done = false;
  double local = 1;  // 0..1 in the current loop
  int loop = 0;
  if (d <= 0) {
    // No duration: the end value is applied at once and the tween finishes, unless it loops
    // forever; then it is applied again every frame.
    done = t.loops >= 0;
    loop = std::max(0, t.loops - 1);
  } else {
    const double loopsDone = t.elapsed / d;
    // However far the frame overshoots, local stays 1, so the last loop lands exactly on its end.
    if (t.loops >= 0 && loopsDone >= t.loops) {
      done = true;
      loop = t.loops - 1;
    } else {
      // Duration 0.5 and elapsed 0.7 give loopsDone 1.4: loop 1, local 0.4. A yoyo plays loop 1
      // backwards, so p becomes 0.6.
      loop = static_cast<int>(std::floor(loopsDone));
      local = loopsDone - loop;
    }
  }
  const bool backwards = t.loopType == LoopType::Yoyo && loop % 2 == 1;
  float p = static_cast<float>(local);
  // Reversed before easing, so the way back retraces the same curve instead of easing afresh from
  // the end.
  if (backwards) p = 1 - p;
  if (t.apply) t.apply(evaluateEase(t.ease, p));
  if (done) {
    t.alive = false;
    t.complete = true;
    if (auto fn = std::move(t.onComplete)) fn();
  }
}

void TweenSystem::animate(float dt, float unscaledDt) {
  // Tweens made by callbacks during this walk start next frame.
  const size_t n = tweens_.size();
  // The second bound matters when a callback calls killAll(), which empties the list during the
  // walk.
  for (size_t i = 0; i < n && i < tweens_.size(); ++i) {
    // A copy of the shared pointer keeps the core alive through step() even if a callback clears
    // or regrows the list.
    auto t = tweens_[i];
    if (!t->alive) continue;
    if (t->token && !t->token->alive) {
      t->alive = false;
      continue;
    }
    step(*t, t->unscaled ? unscaledDt : dt);
  }
  // Erasing waits until the walk is over, so indexes stay valid; tweens killed between frames also
  // stay listed until here.
  std::erase_if(tweens_, [](const auto& t) { return !t->alive || (t->token && !t->token->alive); });
}

int TweenSystem::killTarget(const void* target, bool complete) {
  int n = 0;
  // Works on a copy because a completion callback may add tweens and reallocate the list. Tweens
  // it adds are not killed by this call.
  auto copy = tweens_;
  for (auto& t : copy)
    if (t->alive && t->target == target) {
      Tween(t).Kill(complete);
      ++n;
    }
  return n;
}

// No completion callbacks run; handles still held report inactive.
void TweenSystem::killAll() {
  for (auto& t : tweens_) t->alive = false;
  tweens_.clear();
}

// Dead targets are tested here too, since their tweens stay in the list until the next animate().
int TweenSystem::activeCount() const {
  int n = 0;
  for (auto& t : tweens_)
    if (t->alive && (!t->token || t->token->alive)) ++n;
  return n;
}

// ---------------- shortcuts ----------------

namespace {
// Builds the core shared by the plain from-to tweens. Callers name V explicitly because it cannot
// be deduced from lambdas passed as std::function.
template <typename V>
Tween make(std::shared_ptr<LifeToken> token, const void* target, std::function<V()> get, std::function<void(V)> set,
           V end, float duration, std::function<V(V, V, float)> mix) {
  auto core = std::make_shared<detail::TweenCore>();
  // Shared by the two lambdas: begin writes it, apply reads it. Since begin runs after the delay,
  // a delayed tween starts from the value at that moment, not at creation.
  auto start = std::make_shared<V>();
  core->token = std::move(token);
  core->target = target;
  core->duration = duration;
  core->begin = [get, start] { *start = get(); };
  core->apply = [set, start, end, mix](float p) { set(mix(*start, end, p)); };
  return TweenSystem::get().add(core);
}
// Not clamped, so overshooting eases carry through: from 10 to 20 at 1.1 gives 21.
float mixF(float a, float b, float t) { return a + (b - a) * t; }
Vec3 mixV3(Vec3 a, Vec3 b, float t) { return a + (b - a) * t; }
Vec2 mixV2(Vec2 a, Vec2 b, float t) { return a + (b - a) * t; }
Color mixC(Color a, Color b, float t) { return Color::lerp(a, b, t); }

std::shared_ptr<LifeToken> tokenOf(Transform& t) { return t.gameObject().lifeToken(); }
}  // namespace

Tween DOTweenFloat(std::shared_ptr<LifeToken> token, const void* target, std::function<float()> get,
                   std::function<void(float)> set, float end, float duration) {
  return make<float>(std::move(token), target, std::move(get), std::move(set), end, duration, mixF);
}

Tween DOMove(Transform& t, Vec3 to, float d) {
  Transform* p = &t;
  return make<Vec3>(tokenOf(t), p, [p] { return p->position(); }, [p](Vec3 v) { p->setPosition(v); }, to, d, mixV3);
}
// The setter re-reads the position each frame and replaces one axis, so DOMoveX and DOMoveY can
// run together on one transform.
Tween DOMoveX(Transform& t, float x, float d) {
  Transform* p = &t;
  return make<float>(tokenOf(t), p, [p] { return p->position().x; },
                     [p](float v) { Vec3 q = p->position(); q.x = v; p->setPosition(q); }, x, d, mixF);
}
Tween DOMoveY(Transform& t, float y, float d) {
  Transform* p = &t;
  return make<float>(tokenOf(t), p, [p] { return p->position().y; },
                     [p](float v) { Vec3 q = p->position(); q.y = v; p->setPosition(q); }, y, d, mixF);
}

namespace {
// Reads and writes a local position axis; UI objects use their anchored position.
Tween localAxis(Transform& t, int axis, float to, float d) {
  Transform* p = &t;
  // The choice is made once, at creation. The target stays the Transform in both cases, so
  // DOKill(Transform&) finds the tween.
  if (RectTransform* rt = t.gameObject().GetComponent<RectTransform>()) {
    return make<float>(tokenOf(t), p, [rt, axis] { return axis == 0 ? rt->anchoredPosition.x : rt->anchoredPosition.y; },
                       [rt, axis](float v) { (axis == 0 ? rt->anchoredPosition.x : rt->anchoredPosition.y) = v; }, to, d,
                       mixF);
  }
  return make<float>(tokenOf(t), p, [p, axis] { return axis == 0 ? p->localPosition().x : p->localPosition().y; },
                     [p, axis](float v) {
                       Vec3 q = p->localPosition();
                       (axis == 0 ? q.x : q.y) = v;
                       p->setLocalPosition(q);
                     },
                     to, d, mixF);
}
}  // namespace

Tween DOLocalMove(Transform& t, Vec3 to, float d) {
  Transform* p = &t;
  // The anchored position has two axes, so the z of `to` is dropped here.
  if (RectTransform* rt = t.gameObject().GetComponent<RectTransform>())
    return make<Vec2>(tokenOf(t), p, [rt] { return rt->anchoredPosition; }, [rt](Vec2 v) { rt->anchoredPosition = v; },
                      to.xy(), d, mixV2);
  return make<Vec3>(tokenOf(t), p, [p] { return p->localPosition(); }, [p](Vec3 v) { p->setLocalPosition(v); }, to, d,
                    mixV3);
}
Tween DOLocalMoveX(Transform& t, float x, float d) { return localAxis(t, 0, x, d); }
Tween DOLocalMoveY(Transform& t, float y, float d) { return localAxis(t, 1, y, d); }

Tween DOScale(Transform& t, Vec3 to, float d) {
  Transform* p = &t;
  return make<Vec3>(tokenOf(t), p, [p] { return p->localScale(); }, [p](Vec3 v) { p->setLocalScale(v); }, to, d, mixV3);
}
Tween DOScale(Transform& t, float to, float d) { return DOScale(t, Vec3{to, to, to}, d); }

Tween DOPunchScale(Transform& t, Vec3 punch, float d, int vibrato, float elasticity) {
  Transform* p = &t;
  auto core = std::make_shared<detail::TweenCore>();
  auto start = std::make_shared<Vec3>();
  core->token = tokenOf(t);
  core->target = p;
  core->duration = d;
  // apply needs raw progress, as it shapes the swing itself; the default OutQuad would bunch the
  // swings at the start.
  core->ease = Ease::Linear;
  const float swings = static_cast<float>(std::max(1, vibrato));
  core->begin = [p, start] { *start = p->localScale(); };
  core->apply = [p, start, punch, swings, elasticity](float k) {
    // Each swing is half a sine wave, shrinking as k grows. With 10 swings, k = 0.05 gives 0.95 of
    // the punch and k = 0.15 gives -0.85, which elasticity then scales; 0 removes the backward
    // swings. At k = 1 the factor is 0, leaving the start scale.
    float s = std::sin(k * kPi * swings) * (1 - k);
    if (s < 0) s *= elasticity;
    p->setLocalScale(*start + punch * s);
  };
  return TweenSystem::get().add(core);
}

Tween DOShakeScale(Transform& t, float d, float strength, int vibrato) {
  Transform* p = &t;
  auto core = std::make_shared<detail::TweenCore>();
  auto start = std::make_shared<Vec3>();
  core->token = tokenOf(t);
  core->target = p;
  core->duration = d;
  core->ease = Ease::Linear;
  const int steps = std::max(1, vibrato);
  core->begin = [p, start] { *start = p->localScale(); };
  core->apply = [p, start, strength, steps](float k) {
    // A fixed pseudo-random wobble per step, so a shake looks the same every time.
    const int i = static_cast<int>(k * steps);
    // Hashes n with wrapping unsigned arithmetic; the remainder 0..2000 maps to -1..1.
    auto rnd = [](int n) { uint32_t h = static_cast<uint32_t>(n) * 2654435761u; h ^= h >> 15; return (h % 2001) / 1000.0f - 1; };
    const float f = strength * (1 - k);
    p->setLocalScale(k >= 1 ? *start : *start + Vec3{rnd(i * 3) * f, rnd(i * 3 + 1) * f, 0});
  };
  return TweenSystem::get().add(core);
}

// Matches the address stored at creation; tweens made on a component, such as DOAnchorPos, are
// stored under that component and need the other overload.
int DOKill(Transform& t, bool complete) { return TweenSystem::get().killTarget(&t, complete); }

Tween DOAnchorPos(RectTransform& r, Vec2 to, float d) {
  RectTransform* p = &r;
  return make<Vec2>(r.lifeToken(), p, [p] { return p->anchoredPosition; }, [p](Vec2 v) { p->anchoredPosition = v; }, to,
                    d, mixV2);
}
Tween DOColor(Graphic& g, Color to, float d) {
  Graphic* p = &g;
  return make<Color>(g.lifeToken(), p, [p] { return p->color; }, [p](Color c) { p->color = c; }, to, d, mixC);
}
// Writes alpha alone. While a DOColor runs on the same graphic both set alpha, and the one added
// later wins each frame.
Tween DOFade(Graphic& g, float alpha, float d) {
  Graphic* p = &g;
  return make<float>(g.lifeToken(), p, [p] { return p->color.a; }, [p](float a) { p->color.a = a; }, alpha, d, mixF);
}
Tween DOFade(CanvasGroup& g, float alpha, float d) {
  CanvasGroup* p = &g;
  return make<float>(g.lifeToken(), p, [p] { return p->alpha; }, [p](float a) { p->alpha = a; }, alpha, d, mixF);
}
Tween DOFillAmount(Image& i, float to, float d) {
  Image* p = &i;
  // Clamped so that an overshooting ease cannot push the fill outside 0..1.
  return make<float>(i.lifeToken(), p, [p] { return p->fillAmount; }, [p](float a) { p->fillAmount = clamp01(a); }, to,
                     d, mixF);
}
int DOKill(Component& c, bool complete) { return TweenSystem::get().killTarget(&c, complete); }

}  // namespace leap
