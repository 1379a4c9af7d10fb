// Time from a cross-fade load request in the Start scene to the first frame of the first level, headless
// (frames stepped back to back at 60 per second of game time). Arg 0: content files already parsed (a switch
// later in a session); arg 1: the level's files read and parsed as part of the switch (the first switch).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include <unistd.h>

#include "engine/content/SceneFile.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/World.hpp"
#include "engine/render/Animator.hpp"
#include "engine/services/Preferences.hpp"
#include "game/core/LevelLoader.hpp"
#include "game/core/PlayerPrefsHandler.hpp"
#include "game/core/ScenesManager.hpp"

namespace leap {
namespace {

void BM_StartToFirstLevel(benchmark::State& state) {
  const auto data = std::filesystem::temp_directory_path() / ("leapling_switch_bench_" + std::to_string(::getpid()));
  PlayerPrefsHandler::setBackend(std::shared_ptr<Preferences>(Preferences::open(data.string())));
  int framesTaken = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto w = std::make_unique<World>();
    if (!installContent(*w) || !w->loadSceneNow(0)) {
      state.SkipWithError("content did not load");
      break;
    }
    w->frame(1.0f / 60);
    LevelLoader* loader = w->findObjectOfType<LevelLoader>();
    if (!loader) {
      state.SkipWithError("no LevelLoader in the Start scene");
      break;
    }
    if (state.range(0) == 1) {
      ContentCache::clear();
      AnimatorController::clearCache();
    }
    state.ResumeTiming();
    loader->LoadLevelCrossFade(Scenes::Level_1_1);
    int frames = 0;
    while (frames < 600 && (!w->activeScene() || w->activeScene()->name() != Scenes::Level_1_1)) {
      w->frame(1.0f / 60);
      ++frames;
    }
    w->frame(1.0f / 60);  // the level's first frame
    ++frames;
    benchmark::DoNotOptimize(frames);
    state.PauseTiming();
    framesTaken = frames;
    if (w->activeScene()->name() != Scenes::Level_1_1) state.SkipWithError("the level never became active");
    w.reset();
    state.ResumeTiming();
  }
  state.counters["frames"] = framesTaken;
  PlayerPrefsHandler::setBackend(nullptr);
  std::filesystem::remove_all(data);
}
BENCHMARK(BM_StartToFirstLevel)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace leap
