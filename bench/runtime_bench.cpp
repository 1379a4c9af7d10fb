// Cost of the component runtime itself: per-frame callbacks over many objects, and routine resumes.
#include <benchmark/benchmark.h>

#include "engine/core/World.hpp"

namespace leap {
namespace {

constexpr float kFrame = 1.0f / 60;

struct BenchMover : Component {
  LEAP_COMPONENT(BenchMover)
  float x = 0;
  void Update() override { x += Time::deltaTime(); }
};
struct BenchFaller : Component {
  LEAP_COMPONENT(BenchFaller)
  float v = 0;
  void FixedUpdate() override { v -= 9.81f * Time::deltaTime(); }
};
struct BenchIdle : Component {
  LEAP_COMPONENT(BenchIdle)
};

// Frames of 1/60 s over objects that each have an Update and a FixedUpdate component.
void BM_FrameOfObjects(benchmark::State& state) {
  World w;
  const int n = static_cast<int>(state.range(0));
  for (int i = 0; i < n; ++i) {
    GameObject* o = w.createObject("Body");
    o->AddComponent<BenchMover>();
    o->AddComponent<BenchFaller>();
  }
  w.frame(kFrame);  // Start runs
  for (auto _ : state) w.frame(kFrame);
  state.SetItemsProcessed(state.iterations() * n);
  state.counters["objects"] = n;
}
BENCHMARK(BM_FrameOfObjects)->Arg(1000)->Unit(benchmark::kMicrosecond);

// The frame with nothing in it, for reference.
void BM_EmptyFrame(benchmark::State& state) {
  World w;
  for (auto _ : state) w.frame(kFrame);
}
BENCHMARK(BM_EmptyFrame)->Unit(benchmark::kMicrosecond);

Routine everyFrame(int* resumes) {
  while (true) {
    ++*resumes;
    co_await NextFrame();
  }
}

// One frame resuming this many routines that each wait for the next frame in a loop.
void BM_RoutineResume(benchmark::State& state) {
  World w;
  const int n = static_cast<int>(state.range(0));
  auto* host = w.createObject("Host")->AddComponent<BenchIdle>();
  int resumes = 0;
  for (int i = 0; i < n; ++i) host->StartCoroutine(everyFrame(&resumes));
  w.frame(kFrame);
  for (auto _ : state) w.frame(kFrame);
  benchmark::DoNotOptimize(resumes);
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_RoutineResume)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace leap
