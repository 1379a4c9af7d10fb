// Fixed-step cost of a level-sized world through our physics layer, against Box2D's bare step on the same
// bodies. The ratio counter of the layer benchmark is layer time / bare time (measured in the same run).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <cmath>
#include <memory>
#include <vector>

#include <box2d/box2d.h>

#include "engine/core/Log.hpp"
#include "engine/core/World.hpp"
#include "engine/physics/Collider2D.hpp"
#include "engine/physics/Physics2D.hpp"
#include "engine/physics/PhysicsSystem.hpp"
#include "engine/physics/Rigidbody2D.hpp"

namespace leap {
namespace {

// Builds one level layout and runs it in two worlds: Bare, which calls Box2D directly, and Layer,
// which goes through World and PhysicsSystem. Both constructors take the same Placement, and both
// ticks set the movers' velocities from their own step count before stepping, so equal numbers of
// ticks keep the movers in phase. The benchmarks warm a world first and time it afterwards. A
// change to a shape, size or position in one constructor needs the same change in the other, or
// the ratio compares different levels.
constexpr int kGridW = 400, kGridH = 40;
constexpr int kDynamic = 150, kKinematic = 50, kTriggers = 300;
constexpr float kDt = 0.02f;

// About 2,000 solid cells: a floor two cells thick, a broken ledge row, and banded ledges higher up.
bool solidCell(int x, int y) {
  if (y < 2) return true;
  // Takes rows 6, 12, 18, 24 and 30, ten cells in every 40, shifted from row to row by y * 7. In
  // row 6 the shift is 42, so x = 0 to 7 and 38 to 47 are solid.
  if (y >= 6 && y < 36 && (y % 6) == 0) return (x + y * 7) % 40 < 10;
  if (y == 3 && (x % 10) < 7) return true;
  // These rows are not multiples of 6, so the banded test above has not already returned for them.
  // Each gets x = 20 to 33 of every 40, 14 cells.
  if ((y == 9 || y == 15 || y == 21) && (x % 40) >= 20 && (x % 40) < 34) return true;
  return false;
}

struct Placement {
  std::vector<Vec2> dynamicAt, kinematicAt, triggerAt;
  std::vector<IntRect> rects;
  // Counts cells before merging: 800 in the floor, 280 in row 3, 500 in the bands and 420 in the
  // three upper ledges, 2,000 in all.
  int solidCount = 0;
};

Placement level() {
  Placement p;
  // Rectangles are in cell units with x and y at the low corner, which is why both constructors
  // add half of w and h to find the centre.
  p.rects = mergeSolidCells(kGridW, kGridH, solidCell);
  for (int y = 0; y < kGridH; ++y)
    for (int x = 0; x < kGridW; ++x) p.solidCount += solidCell(x, y);
  // The spacings spread each kind over nearly the whole width yet stay inside the 400 cells: the
  // last crate is at 2.5 + 149 * 2.6 = 389.9, the last mover at 391.1 and the last trigger at
  // 398.67.
  for (int i = 0; i < kDynamic; ++i) p.dynamicAt.push_back({2.5f + i * 2.6f, 5.5f + (i % 5) * 1.2f});
  for (int i = 0; i < kKinematic; ++i) p.kinematicAt.push_back({4.0f + i * 7.9f, 2.6f + (i % 3) * 4.0f});
  for (int i = 0; i < kTriggers; ++i) p.triggerAt.push_back({1.0f + i * 1.33f, 2.5f + (i % 4) * 0.9f});
  return p;
}

Vec2 kinematicVelocity(int i, uint64_t step) {
  // The direction flips every 100 steps, 2 s at kDt, so a mover swings 3 units and comes back.
  // Adding i sends neighbours opposite ways: at step 0 mover 0 goes left and mover 1 right.
  const float dir = ((step / 100 + static_cast<uint64_t>(i)) % 2) ? 1.0f : -1.0f;
  return {1.5f * dir, 0};
}

struct Bare {
  b2World world{b2Vec2(0, -9.81f)};
  // Borrowed pointers: the b2World owns the bodies and frees them with itself.
  std::vector<b2Body*> kinematic;
  uint64_t step = 0;
  explicit Bare(const Placement& p) {
    b2BodyDef sd;
    // A default b2BodyDef is static. One body carries all the solid rectangles here, while Layer
    // makes an object for each.
    b2Body* ground = world.CreateBody(&sd);
    for (const IntRect& r : p.rects) {
      b2PolygonShape s;
      // SetAsBox takes half extents, so the sizes in this constructor are half of those given to
      // BoxCollider2D in Layer: 0.4 here is 0.8 there.
      s.SetAsBox(r.w * 0.5f, r.h * 0.5f, {r.x + r.w * 0.5f, r.y + r.h * 0.5f}, 0);
      ground->CreateFixture(&s, 0);
    }
    for (Vec2 at : p.dynamicAt) {
      b2BodyDef d;
      d.type = b2_dynamicBody;
      d.position.Set(at.x, at.y);
      b2Body* b = world.CreateBody(&d);
      b2PolygonShape s;
      s.SetAsBox(0.4f, 0.4f);
      b2FixtureDef fd;
      fd.shape = &s;
      fd.density = 1;
      fd.friction = 0.4f;
      b->CreateFixture(&fd);
    }
    for (size_t i = 0; i < p.kinematicAt.size(); ++i) {
      b2BodyDef d;
      d.type = b2_kinematicBody;
      d.position.Set(p.kinematicAt[i].x, p.kinematicAt[i].y);
      b2Body* b = world.CreateBody(&d);
      b2PolygonShape s;
      s.SetAsBox(1.0f, 0.25f);
      b->CreateFixture(&s, 1);
      kinematic.push_back(b);
    }
    for (Vec2 at : p.triggerAt) {
      b2BodyDef d;
      d.position.Set(at.x, at.y);
      b2Body* b = world.CreateBody(&d);
      b2CircleShape s;
      s.m_radius = 0.3f;
      b2FixtureDef fd;
      fd.shape = &s;
      // A sensor reports overlaps but gives no collision response, so crates fall through it.
      fd.isSensor = true;
      b->CreateFixture(&fd);
    }
  }
  void tick() {
    for (size_t i = 0; i < kinematic.size(); ++i) {
      const Vec2 v = kinematicVelocity(static_cast<int>(i), step);
      // Set before Step so that this step already moves with the new velocity; the index must
      // match the order of kinematicAt.
      kinematic[i]->SetLinearVelocity({v.x, v.y});
    }
    world.Step(kDt, 8, 3);
    ++step;
  }
};

struct Layer {
  std::unique_ptr<World> world = std::make_unique<World>();
  std::vector<Rigidbody2D*> kinematic;
  uint64_t step = 0;
  explicit Layer(const Placement& p) {
    World& w = *world;
    GameObject* tiles = w.createObject("Tiles");
    for (const IntRect& r : p.rects) {
      GameObject* g = w.createObject("Solid", &tiles->transform());
      g->transform().setPosition({r.x + r.w * 0.5f, r.y + r.h * 0.5f});
      g->AddComponent<BoxCollider2D>()->size = {float(r.w), float(r.h)};
    }
    for (Vec2 at : p.dynamicAt) {
      GameObject* g = w.createObject("Crate");
      g->transform().setPosition(at);
      g->AddComponent<Rigidbody2D>();
      g->AddComponent<BoxCollider2D>()->size = {0.8f, 0.8f};
    }
    for (Vec2 at : p.kinematicAt) {
      GameObject* g = w.createObject("Mover");
      g->transform().setPosition(at);
      auto* rb = g->AddComponent<Rigidbody2D>();
      rb->bodyType = RigidbodyType2D::Kinematic;
      g->AddComponent<BoxCollider2D>()->size = {2.0f, 0.5f};
      kinematic.push_back(rb);
    }
    for (Vec2 at : p.triggerAt) {
      GameObject* g = w.createObject("Coin");
      g->transform().setPosition(at);
      auto* c = g->AddComponent<CircleCollider2D>();
      c->radius = 0.3f;
      c->isTrigger = true;
    }
    // Runs once all the objects are in place and before the first tick.
    w.system<PhysicsSystem>().flush();
  }
  void tick() {
    for (size_t i = 0; i < kinematic.size(); ++i) kinematic[i]->setVelocity(kinematicVelocity(static_cast<int>(i), step));
    world->system<PhysicsSystem>().physicsStep(kDt);
    ++step;
  }
};

// Both worlds are warmed past the first fall so the figures are of a running level.
constexpr int kWarmSteps = 200;

void BM_BareBox2DStep(benchmark::State& state) {
  Placement p = level();
  Bare bare(p);
  for (int i = 0; i < kWarmSteps; ++i) bare.tick();
  for (auto _ : state) bare.tick();
  state.counters["rects"] = static_cast<double>(p.rects.size());
  state.counters["solidCells"] = p.solidCount;
}
BENCHMARK(BM_BareBox2DStep)->Unit(benchmark::kMicrosecond);

void BM_LayerStep(benchmark::State& state) {
  // Keeps messages below warning level out of the timed run.
  Log::setLevel(LogLevel::Warning);
  Placement p = level();
  Layer layer(p);
  Bare bare(p);
  for (int i = 0; i < kWarmSteps; ++i) {
    layer.tick();
    bare.tick();
  }
  // For profiling the layer alone.
  if (std::getenv("LEAPLING_BENCH_NO_BARE")) bare.step = ~0ull;
  // The bare world then runs the same steps from the same moment of the level, timed alone.
  using clock = std::chrono::steady_clock;
  // The clock starts outside the loop and n counts its passes, so the bare world can be given
  // exactly as many steps.
  auto t0 = clock::now();
  int64_t n = 0;
  for (auto _ : state) {
    layer.tick();
    ++n;
  }
  const double layerSec = std::chrono::duration<double>(clock::now() - t0).count();
  auto t1 = clock::now();
  // The all-ones step count is the mark left when LEAPLING_BENCH_NO_BARE is set. No bare ticks run
  // then, so bare_us and ratio hold no comparison.
  if (bare.step != ~0ull)
    for (int64_t i = 0; i < n; ++i) bare.tick();
  const double bareSec = std::chrono::duration<double>(clock::now() - t1).count();
  state.counters["bare_us"] = n > 0 ? bareSec * 1e6 / static_cast<double>(n) : 0;
  PhysicsSystem& ps = layer.world->system<PhysicsSystem>();
  auto awake = [](b2World& w) {
    int n = 0;
    // The && binds tighter than +=, so each body adds 0 or 1. Static bodies are left out, as they
    // never move.
    for (b2Body* b = w.GetBodyList(); b; b = b->GetNext()) n += b->IsAwake() && b->GetType() != b2_staticBody;
    return n;
  };
  state.counters["awakeLayer"] = awake(ps.world());
  state.counters["awakeBare"] = awake(bare.world);
  state.counters["contactsLayer"] = ps.world().GetContactCount();
  state.counters["contactsBare"] = bare.world.GetContactCount();
  state.counters["ratio"] = bareSec > 0 ? layerSec / bareSec : 0;
  state.counters["triggerPairs"] = static_cast<double>(ps.triggerPairCount());
  state.counters["contactPairs"] = static_cast<double>(ps.contactPairCount());
}
BENCHMARK(BM_LayerStep)->Unit(benchmark::kMicrosecond);

// Box2D's bare step on the world our layer built (its bodies and filter), without our passes.
void BM_LayerWorldRawStep(benchmark::State& state) {
  Placement p = level();
  Layer layer(p);
  for (int i = 0; i < kWarmSteps; ++i) layer.tick();
  b2World& w = layer.world->system<PhysicsSystem>().world();
  for (auto _ : state) {
    for (size_t i = 0; i < layer.kinematic.size(); ++i) {
      Vec2 v = kinematicVelocity(static_cast<int>(i), layer.step);
      // Sets the velocity on the Box2D body itself, going round Rigidbody2D::setVelocity, so that
      // the layer adds no work to the loop.
      layer.kinematic[i]->body()->SetLinearVelocity({v.x, v.y});
    }
    w.Step(kDt, 8, 3);
    // Advanced by hand because Layer::tick is not called here; without it the movers would never
    // turn round.
    ++layer.step;
  }
}
BENCHMARK(BM_LayerWorldRawStep)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace leap
