/*
 * Emits, moves and draws short-lived particles kept in one unordered list. Play starts a timed
 * cycle, while Emit adds particles at once without one. Each simulate call first ages and moves
 * the living particles, then spawns new ones from the rate and the bursts, so a newborn is not
 * moved until the next call; draw only reads the list. The emitting_, played_ and stopHandled_
 * flags together let the stop action run once after each start, when emission is off and the list
 * is empty.
 */
#include "engine/render/ParticleSystem.hpp"

#include <cmath>

#include "engine/core/Registry.hpp"
#include "engine/core/World.hpp"
#include "engine/render/AnimationSystem.hpp"
#include "engine/render/Graphics.hpp"
#include "engine/render/RenderSystem.hpp"

namespace leap {

// A missing key leaves its member as it was, so a default burst given only a time keeps its count
// of 10. The context's path is extended for each key, so that a failure points at it, and put back
// at the end.
void FieldCodec<ParticleBurst>::read(const json& j, ParticleBurst& v, FieldContext& c) {
  if (!j.is_object()) c.fail("expected a burst {\"time\": seconds, \"count\": n}");
  const std::string base = c.path;
  if (j.contains("time")) {
    c.path = base + "/time";
    FieldCodec<float>::read(j["time"], v.time, c);
    if (v.time < 0) c.fail("must be 0 or more");
  }
  if (j.contains("count")) {
    c.path = base + "/count";
    FieldCodec<int>::read(j["count"], v.count, c);
    if (v.count < 0) c.fail("must be 0 or more");
  }
  c.path = base;
}

void FieldCodec<ParticleStopAction>::read(const json& j, ParticleStopAction& v, FieldContext& c) {
  if (!j.is_string()) c.fail("expected \"None\", \"Disable\" or \"Destroy\"");
  const std::string s = j.get<std::string>();
  if (s == "None") v = ParticleStopAction::None;
  else if (s == "Disable") v = ParticleStopAction::Disable;
  else if (s == "Destroy") v = ParticleStopAction::Destroy;
  else c.fail("unknown stop action '" + s + "' (None, Disable, Destroy)");
}

LEAP_REGISTER(ParticleSystem) {
  r.base("Renderer2D");
  r.field("playOnAwake", &ParticleSystem::playOnAwake);
  r.field("looping", &ParticleSystem::looping);
  r.field("duration", &ParticleSystem::duration);
  r.field("startLifetime", &ParticleSystem::startLifetime);
  r.field("lifetimeSpread", &ParticleSystem::lifetimeSpread);
  r.field("startSpeed", &ParticleSystem::startSpeed);
  r.field("speedSpread", &ParticleSystem::speedSpread);
  r.field("direction", &ParticleSystem::direction);
  r.field("directionSpread", &ParticleSystem::directionSpread);
  r.field("shapeRadius", &ParticleSystem::shapeRadius);
  r.field("gravity", &ParticleSystem::gravity);
  r.field("rateOverTime", &ParticleSystem::rateOverTime);
  r.field("bursts", &ParticleSystem::bursts);
  r.field("startColor", &ParticleSystem::startColor);
  r.field("endColor", &ParticleSystem::endColor);
  r.field("startSize", &ParticleSystem::startSize);
  r.field("endSize", &ParticleSystem::endSize);
  r.field("maxParticles", &ParticleSystem::maxParticles);
  r.field("sprite", &ParticleSystem::sprite);
  r.field("stopAction", &ParticleSystem::stopAction);
  r.field("useUnscaledTime", &ParticleSystem::useUnscaledTime);
  r.field("seed", &ParticleSystem::seed);
  r.method("Play", &ParticleSystem::Play);
  r.method("Stop", &ParticleSystem::Stop);
  r.method("Emit", &ParticleSystem::Emit);
  r.method("Clear", &ParticleSystem::Clear);
}

void ParticleSystem::Awake() {
  World::current().system<AnimationSystem>();
  World::current().system<RenderSystem>();
}

void ParticleSystem::OnEnable() {
  if (playOnAwake) Play();
}

void ParticleSystem::OnDisable() {
  emitting_ = false;
  particles_.clear();
}

// Seeding waits for the first number needed, so a seed set before then counts and a later change
// does not. Play does not reseed: a replay continues the sequence. lo must not exceed hi, so
// spreads must be 0 or more.
float ParticleSystem::random(float lo, float hi) {
  if (!seeded_) {
    static uint32_t counter = 0x9e3779b9u;
    rng_.seed(seed ? seed : (counter += 0x7f4a7c15u));
    seeded_ = true;
  }
  return std::uniform_real_distribution<float>(lo, hi)(rng_);
}

void ParticleSystem::Play() {
  emitting_ = true;
  played_ = true;
  stopHandled_ = false;
  time_ = 0;
  rateCarry_ = 0;
}

void ParticleSystem::Stop(bool clear) {
  emitting_ = false;
  if (clear) particles_.clear();
}

// Works while emission is off, and rearms the stop action, which then runs once these particles
// have died.
void ParticleSystem::Emit(int n) {
  for (int i = 0; i < n; ++i) spawn();
  if (n > 0) {
    played_ = true;
    stopHandled_ = false;
  }
}

void ParticleSystem::spawn() {
  // At the cap new particles are dropped, not queued.
  if (static_cast<int>(particles_.size()) >= maxParticles) return;
  const Transform& t = transform();
  float deg = direction + random(-directionSpread, directionSpread);
  // Mirroring comes before the object's own turn: a direction of 60 becomes 120, then the angle is
  // added.
  if (t.mirrored()) deg = 180 - deg;
  deg += t.angle();
  const float speed = startSpeed + random(-speedSpread, speedSpread);
  Particle p;
  p.position = t.position().xy();
  if (shapeRadius > 0) {
    // The square root spreads particles evenly over the circle's area; a plain random radius would
    // crowd the centre. A draw of 0.25 gives half the radius, which encloses a quarter of the
    // area.
    const float a = random(0, 2 * kPi), r = shapeRadius * std::sqrt(random(0, 1));
    p.position += Vec2{std::cos(a) * r, std::sin(a) * r};
  }
  p.velocity = Vec2{std::cos(deg * kDeg2Rad), std::sin(deg * kDeg2Rad)} * speed;
  // The minimum keeps draw's division by lifetime away from zero.
  p.lifetime = std::max(0.001f, startLifetime + random(-lifetimeSpread, lifetimeSpread));
  particles_.push_back(p);
}

// The window includes from but not to, so a burst on the border of two steps fires once.
void ParticleSystem::emitBursts(float from, float to) {
  for (const ParticleBurst& b : bursts)
    if (b.time >= from && b.time < to)
      for (int i = 0; i < b.count; ++i) spawn();
}

void ParticleSystem::simulate(float dt) {
  if (dt > 0) {
    for (size_t i = 0; i < particles_.size();) {
      Particle& p = particles_[i];
      p.age += dt;
      if (p.age >= p.lifetime) {
        // The last particle fills the gap and i stays put, so the moved one is still updated in
        // this step.
        p = particles_.back();
        particles_.pop_back();
        continue;
      }
      p.velocity.y -= gravity * dt;
      p.position += p.velocity * dt;
      ++i;
    }
    if (emitting_) {
      // The fraction carries over between steps: at rate 10 and dt 0.016 each adds 0.16, so the
      // seventh reaches 1.12, spawns one and keeps 0.12.
      rateCarry_ += rateOverTime * dt;
      const int n = static_cast<int>(rateCarry_);
      rateCarry_ -= static_cast<float>(n);
      for (int i = 0; i < n; ++i) spawn();
      const float cycle = duration > 0.001f ? duration : 0.001f;
      const float before = time_;
      time_ += dt;
      // The step is split where the cycle ends. With a cycle of 5, time 4.9 and dt 0.3, bursts in
      // [4.9, 5) fire, then those in [0, 0.2). A burst timed at 5 or later never fires.
      if (time_ >= cycle) {
        emitBursts(before, cycle);
        if (looping) {
          time_ = std::fmod(time_ - cycle, cycle);
          emitBursts(0, time_);
        } else {
          emitting_ = false;
        }
      } else {
        emitBursts(before, time_);
      }
    }
  }
  // This is checked even when dt is 0. The flag is set before acting, so later calls do not repeat
  // the action.
  if (played_ && !stopHandled_ && !emitting_ && particles_.empty()) {
    stopHandled_ = true;
    if (stopAction == ParticleStopAction::Destroy) Destroy(&gameObject());
    else if (stopAction == ParticleStopAction::Disable) gameObject().SetActive(false);
  }
}

void ParticleSystem::draw(Graphics& g, const CameraView& view, int) {
  for (const Particle& p : particles_) {
    const float life = clamp01(p.age / p.lifetime);
    const float size = lerp(startSize, endSize, life);
    const Vec2 half{size * 0.5f, size * 0.5f};
    if (!view.overlaps(p.position - half, p.position + half)) continue;
    const Color c = Color::lerp(startColor, endColor, life);
    if (c.a <= 0) continue;
    if (sprite) {
      SpriteDraw how;
      how.screen = view.toScreen(p.position);
      how.pixelScale = view.ppu / sprite->pixelsPerUnit;
      // The scale makes the sprite as wide as the particle's size, and its height follows in
      // proportion: size 0.5 with a sprite 2 units wide gives 0.25.
      const float w = sprite->size().x > 0 ? size / sprite->size().x : 1;
      how.scale = {w, w};
      how.tint = c;
      drawSprite(g, *sprite, how);
    } else {
      const Vec2 s = view.toScreen(p.position);
      // Squares never shrink below one pixel; 0.125 units at 32 pixels per unit gives 4.
      const float px = std::max(1.0f, std::round(size * view.ppu));
      g.fillRect(std::round(s.x - px * 0.5f), std::round(s.y - px * 0.5f), px, px, c);
      g.countDraw();
    }
  }
}

}  // namespace leap
