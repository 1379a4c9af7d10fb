#pragma once
// Small particle effects (dust, confetti, pickup bursts): an emitter of squares or sprites in world space.
#include <random>
#include <vector>

#include "engine/render/Renderer2D.hpp"
#include "engine/render/Sprite.hpp"

namespace leap {

struct ParticleBurst {
  float time = 0;  // seconds into the emitter's cycle
  int count = 10;
};
template <> struct FieldCodec<ParticleBurst> {
  static void read(const json& j, ParticleBurst& v, FieldContext& c);
};

// What happens when the emitter has stopped and its last particle died.
enum class ParticleStopAction { None = 0, Disable = 1, Destroy = 2 };
template <> struct FieldCodec<ParticleStopAction> {
  static void read(const json& j, ParticleStopAction& v, FieldContext& c);
};

struct Particle {
  Vec2 position, velocity;
  float age = 0, lifetime = 1;
};

class ParticleSystem : public Renderer2D {
  LEAP_COMPONENT(ParticleSystem)
 public:
  bool playOnAwake = true;  // starts whenever the object becomes active
  bool looping = true;
  float duration = 5;        // seconds of one emission cycle
  float startLifetime = 1;   // seconds, ± lifetimeSpread
  float lifetimeSpread = 0;
  float startSpeed = 2;      // world units per second, ± speedSpread
  float speedSpread = 0;
  float direction = 90;      // degrees counter-clockwise from the object's right; turns and mirrors with it
  float directionSpread = 30;  // ± degrees
  float shapeRadius = 0;     // particles start anywhere in this circle round the object
  float gravity = 0;         // world units per second squared, downwards
  float rateOverTime = 10;   // particles per second while emitting
  std::vector<ParticleBurst> bursts;
  Color startColor{1, 1, 1, 1};
  Color endColor{1, 1, 1, 1};  // the colour (and alpha) at the end of a particle's life
  float startSize = 0.125f;    // world units
  float endSize = 0.125f;
  int maxParticles = 500;
  SpriteRef sprite;  // null: solid squares
  ParticleStopAction stopAction = ParticleStopAction::None;
  bool useUnscaledTime = false;
  uint32_t seed = 0;  // 0: a different sequence per system

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

  // Starts a fresh emission cycle (particles already alive keep flying).
  void Play();
  // Stops emitting; with clear the living particles vanish too.
  void Stop(bool clear = false);
  // Removes every living particle; emission goes on if it was on.
  void Clear() { particles_.clear(); }
  // Emits n particles at once.
  void Emit(int n);
  bool isEmitting() const { return emitting_; }
  // Emitting, or particles still alive.
  bool isAlive() const { return emitting_ || !particles_.empty(); }
  // Living particles (count, and the particles themselves for tests and tools).
  int particleCount() const { return static_cast<int>(particles_.size()); }
  const std::vector<Particle>& particles() const { return particles_; }

  // Advances the simulation by dt seconds (the animation system calls it).
  void simulate(float dt);
  // Draws the living particles in view as squares (or the sprite), coloured and sized by their age.
  void draw(Graphics& g, const CameraView& view, int part) override;

 private:
  void spawn();
  void emitBursts(float from, float to);
  float random(float lo, float hi);

  std::vector<Particle> particles_;
  std::mt19937 rng_;
  bool seeded_ = false;
  bool emitting_ = false;
  bool played_ = false;
  bool stopHandled_ = true;
  float time_ = 0;
  float rateCarry_ = 0;
};

}  // namespace leap
