// Cost of the saved-data store's two common paths: a set (cache, write-through, save) and a cached get.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/World.hpp"
#include "engine/services/Preferences.hpp"
#include "game/core/PlayerPrefsHandler.hpp"

namespace {

namespace fs = std::filesystem;

// A store over a temporary data folder holding a realistic number of keys.
class StoreFixture {
 public:
  // The backend is set before the store is used, so the benchmark works on the temporary folder
  // and not on the player's saved data. mkdtemp fills in the X's inside pattern itself, which is
  // why dir_ is taken from it afterwards.
  StoreFixture() {
    std::string pattern = (fs::temp_directory_path() / "leapling-store-bench-XXXXXX").string();
    if (mkdtemp(pattern.data())) dir_ = pattern;
    leap::PlayerPrefsHandler::setBackend(std::shared_ptr<leap::Preferences>(leap::Preferences::open(dir_.string())));
    world_ = std::make_unique<leap::World>();
    store_ = &leap::PlayerPrefsHandler::Instance();
    // 19 times 3 gives 57 stars, alternately unset and set: (0, 14, 1) is set because 14 + 1 is
    // odd.
    for (int l = 0; l < 19; ++l)
      for (int s = 0; s < 3; ++s) store_->SetPlayerStar(0, l, s, (l + s) & 1);
  }
  // The world goes first, then the backend that the store writes through, and the folder last,
  // once the backend has been let go.
  ~StoreFixture() {
    world_.reset();
    leap::PlayerPrefsHandler::setBackend(nullptr);
    fs::remove_all(dir_);
  }
  leap::PlayerPrefsHandler& store() { return *store_; }

 private:
  fs::path dir_;
  std::unique_ptr<leap::World> world_;
  leap::PlayerPrefsHandler* store_ = nullptr;
};

void BM_StoreSetInt(benchmark::State& state) {
  StoreFixture f;
  f.store().GetCoins();  // cached, so the set updates the cache too
  int value = 0;
  for (auto _ : state) f.store().SetCoins(++value);
}
BENCHMARK(BM_StoreSetInt)->Repetitions(9)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);

void BM_StoreCachedGetInt(benchmark::State& state) {
  StoreFixture f;
  f.store().SetHearts(4);
  f.store().GetHearts();
  for (auto _ : state) benchmark::DoNotOptimize(f.store().GetHearts());
}
BENCHMARK(BM_StoreCachedGetInt)->Repetitions(9)->ReportAggregatesOnly(true)->Unit(benchmark::kNanosecond);

void BM_StoreCachedGetPatternKey(benchmark::State& state) {
  StoreFixture f;
  // This key is one the fixture set, and reading it once before the loop leaves only cached reads
  // to be timed.
  f.store().HasPlayerStar(0, 14, 1);
  for (auto _ : state) benchmark::DoNotOptimize(f.store().HasPlayerStar(0, 14, 1));
}
BENCHMARK(BM_StoreCachedGetPatternKey)->Repetitions(9)->ReportAggregatesOnly(true)->Unit(benchmark::kNanosecond);

}  // namespace
