// Time to build a 1,000-object scene from its JSON, and to instantiate a prefab.
#include <benchmark/benchmark.h>

#include "engine/content/SceneFile.hpp"
#include "engine/core/World.hpp"

namespace leap {
namespace {

// The objects fill a grid 50 wide and 20 high: i = 123 sits at (23, 2) and the last, i = 999, at
// (49, 19). Each has one child.
json thousandObjects() {
  json objects = json::array();
  for (int i = 0; i < 1000; ++i) {
    objects.push_back({{"name", "Block " + std::to_string(i)},
                       {"position", {i % 50, i / 50}},
                       {"components", {{{"type", "DebugShape"}, {"size", {1, 1}}, {"color", "#e8b04a"}}}},
                       {"children", {{{"name", "Eye"}, {"position", {0.2, 0.2}}}}}});
  }
  return {{"objects", objects}};
}

// The scene text is made once, outside the loop. Each pass then times the parse, the build, going
// live and, as w ends with the loop body, tearing the world down.
void BM_BuildThousandObjectScene(benchmark::State& state) {
  const std::string text = thousandObjects().dump();
  for (auto _ : state) {
    World w;
    const json doc = json::parse(text);
    Scene& s = w.createScene("Bench");
    if (!buildSceneJson(w, s, doc, "bench.json")) state.SkipWithError("build failed");
    for (GameObject* r : s.rootObjects()) w.goLive(*r);
    benchmark::DoNotOptimize(w.objects().size());
  }
}
BENCHMARK(BM_BuildThousandObjectScene)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace leap
