// The real game, headless at 1280×720 on the software renderer: the first level played by its scripted run for
// 1,200 frames with drawing, the busier levels by theirs (one also with three power-ups running), and the first
// scene; the frame's median and tail beside where the time goes.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>

#include "engine/app/App.hpp"
#include "engine/core/FrameProfile.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/World.hpp"
#include "engine/services/Preferences.hpp"

namespace leap {
namespace {

// While a case asks for it, the frame profile starts over on the first frame the level's end panel shows, so the
// case's figures are those of the panel's frames alone (the world still drawn behind it).
bool gFromEndPanel = false;
bool gEndPanelSeen = false;
class EndPanelWatch : public System {
 public:
  void input() override {
    if (!gFromEndPanel || gEndPanelSeen) return;
    GameObject* panel = World::current().find("EndPanel");
    if (!panel || !panel->activeInHierarchy()) return;
    gEndPanelSeen = true;
    FrameProfile::global().reset();
  }
};
const bool gWatchInstalled = [] {
  App::addStartupHook([](World& w, const AppOptions&) { w.system<EndPanelWatch>(); });
  return true;
}();

// `prepare` writes into the fresh data folder before each run, `check` reads it after.
void runScene(benchmark::State& state, const std::string& scene, const std::string& input, long long frames,
              const std::function<void(const std::string&)>& prepare = {},
              const std::function<void(const std::string&)>& check = {}) {
  Log::setLevel(LogLevel::Warning);
  std::string dir = (std::filesystem::temp_directory_path() / "leapling_bench_XXXXXX").string();
  if (!mkdtemp(dir.data())) {
    state.SkipWithError("no temporary folder");
    return;
  }
  for (auto _ : state) {
    std::filesystem::remove_all(dir + "/data");
    if (prepare) prepare(dir + "/data");
    AppOptions o;
    o.headless = true;
    o.frames = frames;
    o.scene = scene;
    o.inputScript = input;
    o.dataDir = dir + "/data";
    o.seed = 7;
    if (App(o).run() != 0) state.SkipWithError("the run failed");
    if (check) check(o.dataDir);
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

// Short levels by their scripted runs, where the opening banner and the end panel are a large share of the frames.
void BM_Level_1_2(benchmark::State& state) {
  runScene(state, "Level_1_2", std::string(LEAPLING_CONTENT_DIR) + "/../tests/fixtures/level_1_2_run.txt", 900);
}
BENCHMARK(BM_Level_1_2)->Unit(benchmark::kSecond)->Iterations(1);
void BM_Level_1_3(benchmark::State& state) {
  runScene(state, "Level_1_3", std::string(LEAPLING_CONTENT_DIR) + "/../tests/fixtures/level_1_3_run.txt", 1300);
}
BENCHMARK(BM_Level_1_3)->Unit(benchmark::kSecond)->Iterations(1);

// Level_1_2's end panel on its own: the scripted run reaches the end near frame 900, then the panel stays up (the
// score counting, the buttons waiting) for the rest of the 2,400 frames; only those frames are counted.
void BM_Level_1_2_EndPanel(benchmark::State& state) {
  gFromEndPanel = true;
  gEndPanelSeen = false;
  runScene(state, "Level_1_2", std::string(LEAPLING_CONTENT_DIR) + "/../tests/fixtures/level_1_2_run.txt", 2400);
  gFromEndPanel = false;
  if (!gEndPanelSeen) state.SkipWithError("the end panel never showed");
  state.counters["panel_frames"] = static_cast<double>(FrameProfile::global().frames());
}
BENCHMARK(BM_Level_1_2_EndPanel)->Unit(benchmark::kSecond)->Iterations(1);

// Rocks breaking into their pieces, ducks hopping and turtles' spikes, by the level's scripted run.
void BM_Level_1_11(benchmark::State& state) {
  runScene(state, "Level_1_11", std::string(LEAPLING_CONTENT_DIR) + "/../tests/fixtures/level_1_11_run.txt", 1150);
}
BENCHMARK(BM_Level_1_11)->Unit(benchmark::kSecond)->Iterations(1);

// The shooters' levels through their scripted runs: plants and trunks firing, then bees dropping stingers, their
// bullets in flight.
void BM_Level_1_13(benchmark::State& state) {
  runScene(state, "Level_1_13", std::string(LEAPLING_CONTENT_DIR) + "/../tests/fixtures/level_1_13_run.txt", 1000);
}
BENCHMARK(BM_Level_1_13)->Unit(benchmark::kSecond)->Iterations(1);
void BM_Level_1_14(benchmark::State& state) {
  runScene(state, "Level_1_14", std::string(LEAPLING_CONTENT_DIR) + "/../tests/fixtures/level_1_14_run.txt", 1000);
}
BENCHMARK(BM_Level_1_14)->Unit(benchmark::kSecond)->Iterations(1);

// The bees' level again, with shield, super and magnet chosen for it and each tapped on the item bar once the
// opening is gone and twice more as they run out (5 s each), so they run from frame 200 to the win (~890). Speed
// and feather are left out: they take the hero off the scripted route, and the run would end under the lose panel.
// The taps join the level's script, 10 frames apart (taps on the bar in back-to-back frames were not all taken).
void BM_Level_1_14_PowerUps(benchmark::State& state) {
  const std::string fixture = std::string(LEAPLING_CONTENT_DIR) + "/../tests/fixtures/level_1_14_run.txt";
  const std::string input = (std::filesystem::temp_directory_path() / "leapling_bench_powerups.txt").string();
  {
    std::ifstream in(fixture);
    std::ofstream out(input);
    std::multimap<long long, std::string> lines;
    for (std::string line; std::getline(in, line);) {
      std::istringstream words(line);
      long long frame = 0;
      if (words >> frame) lines.emplace(frame, line);
    }
    const int buttonX[] = {565, 640, 715};  // the bar's three shown buttons, centred at the bottom middle
    for (long long frame : {200, 520, 840})
      for (int i = 0; i < 3; ++i)
        lines.emplace(frame + 10 * i, std::to_string(frame + 10 * i) + " click " + std::to_string(buttonX[i]) + " 663");
    for (const auto& [frame, line] : lines) out << line << '\n';
  }
  runScene(state, "Level_1_14", input, 1000, [](const std::string& data) {
    std::filesystem::create_directories(data);
    auto prefs = Preferences::open(data);
    const char* slots[][2] = {{"item_shield", "item_shield_amount"}, {"item_super", "item_super_amount"},
                              {"item_magnet", "item_magnet_amount"}};
    for (int i = 0; i < 3; ++i) {
      prefs->setString("selected_level_items_" + std::to_string(i + 1), slots[i][0]);
      prefs->setInt(slots[i][1], 5);
    }
    prefs->save();
  }, [&state](const std::string& data) {
    // Each spent at every tap; a stock left above 2 means a tap missed the bar.
    auto prefs = Preferences::open(data);
    for (const char* amount : {"item_shield_amount", "item_super_amount", "item_magnet_amount"})
      if (prefs->getInt(amount, -1) != 2) state.SkipWithError("the power-ups did not run");
  });
  std::filesystem::remove(input);
}
BENCHMARK(BM_Level_1_14_PowerUps)->Unit(benchmark::kSecond)->Iterations(1);

// The finale: the longest level with most kinds at once.
void BM_Level_1_19(benchmark::State& state) {
  runScene(state, "Level_1_19", std::string(LEAPLING_CONTENT_DIR) + "/../tests/fixtures/level_1_19_run.txt", 1400);
}
BENCHMARK(BM_Level_1_19)->Unit(benchmark::kSecond)->Iterations(1);

// Build index 0, as a player's game starts.
void BM_FirstScene(benchmark::State& state) { runScene(state, "", "", 600); }
BENCHMARK(BM_FirstScene)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace
}  // namespace leap
