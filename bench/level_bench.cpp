// The real game, headless at 1280×720 on the software renderer: the first level played by its scripted run for
// 1,200 frames with drawing, and the first scene; the frame's median and tail beside where the time goes.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/app/App.hpp"
#include "engine/core/FrameProfile.hpp"
#include "engine/core/Log.hpp"

namespace leap {
namespace {

void runScene(benchmark::State& state, const std::string& scene, const std::string& input, long long frames) {
  Log::setLevel(LogLevel::Warning);
  std::string dir = (std::filesystem::temp_directory_path() / "leapling_bench_XXXXXX").string();
  if (!mkdtemp(dir.data())) {
    state.SkipWithError("no temporary folder");
    return;
  }
  for (auto _ : state) {
    std::filesystem::remove_all(dir + "/data");
    AppOptions o;
    o.headless = true;
    o.frames = frames;
    o.scene = scene;
    o.inputScript = input;
    o.dataDir = dir + "/data";
    o.seed = 7;
    if (App(o).run() != 0) state.SkipWithError("the run failed");
  }
  std::filesystem::remove_all(dir);
  const FrameProfile& p = FrameProfile::global();
  const PhaseSummary f = p.summary(FramePhase::Frame);
  state.counters["median_ms"] = f.median_ms;
  state.counters["p90_ms"] = f.p90_ms;
  state.counters["p99_ms"] = f.p99_ms;
  state.counters["max_ms"] = f.max_ms;
  state.counters["world_draw_ms"] = p.summary(FramePhase::WorldDraw).mean_ms;
  state.counters["ui_draw_ms"] = p.summary(FramePhase::UiDraw).mean_ms;
  state.counters["logic_ms"] = p.summary(FramePhase::Logic).mean_ms;
  state.counters["physics_ms"] = p.summary(FramePhase::Physics).mean_ms;
  state.counters["present_ms"] = p.summary(FramePhase::Present).mean_ms;
}

void BM_Level_1_1(benchmark::State& state) {
  runScene(state, "Level_1_1", std::string(LEAPLING_CONTENT_DIR) + "/../tests/fixtures/level_1_1_run.txt", 1200);
}
BENCHMARK(BM_Level_1_1)->Unit(benchmark::kSecond)->Iterations(1);

// Rocks, ducks, turtles, the rino's charge and the chicken's chase, by the level's scripted run.
void BM_Level_1_11(benchmark::State& state) {
  runScene(state, "Level_1_11", std::string(LEAPLING_CONTENT_DIR) + "/../tests/fixtures/level_1_11_run.txt", 1300);
}
BENCHMARK(BM_Level_1_11)->Unit(benchmark::kSecond)->Iterations(1);

// The shooters' level through its scripted run: plants, bees and trunks firing, their bullets in flight.
void BM_Level_1_12(benchmark::State& state) {
  runScene(state, "Level_1_12", std::string(LEAPLING_CONTENT_DIR) + "/../tests/fixtures/level_1_12_run.txt", 1000);
}
BENCHMARK(BM_Level_1_12)->Unit(benchmark::kSecond)->Iterations(1);

// Build index 0, as a player's game starts.
void BM_FirstScene(benchmark::State& state) { runScene(state, "", "", 600); }
BENCHMARK(BM_FirstScene)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace
}  // namespace leap
