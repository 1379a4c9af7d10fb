// Cost of one preference write (sealed, written through and committed) and one read, on a real file.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "engine/services/Preferences.hpp"

namespace {

namespace fs = std::filesystem;

// Times Preferences writes, reads and opens on a store of 400 keys in a fresh temporary folder.
// Each benchmark declares its TempDir before the store, so the store is destroyed first and the
// folder is removed after it. Filling happens before the timed loop and stays out of the figures.
class TempDir {
 public:
  TempDir() {
    std::string pattern = (fs::temp_directory_path() / "leapling-prefs-bench-XXXXXX").string();
    // mkdtemp writes the chosen name over the X's in place. If it fails, path_ stays empty and the
    // destructor finds nothing to remove.
    if (mkdtemp(pattern.data())) path_ = pattern;
  }
  ~TempDir() { fs::remove_all(path_); }
  std::string path() const { return path_.string(); }

 private:
  fs::path path_;
};

// A store with the game's order of keys (a few hundred), so the tree is not trivially small.
void fill(leap::Preferences& prefs) {
  for (int i = 0; i < 400; ++i) prefs.setInt("level_stars_collected" + std::to_string(i), i & 1);
}

void BM_SetInt(benchmark::State& state) {
  TempDir dir;
  auto prefs = leap::Preferences::open(dir.path());
  fill(*prefs);
  int value = 0;
  for (auto _ : state) {
    // Counting up makes each pass store a different value from the last.
    prefs->setInt("coins", ++value);
    prefs->save();
  }
}
BENCHMARK(BM_SetInt)->Repetitions(9)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);

void BM_SetString(benchmark::State& state) {
  TempDir dir;
  auto prefs = leap::Preferences::open(dir.path());
  fill(*prefs);
  for (auto _ : state) prefs->setString("last_heart_reward", "-8584975396854775808");
}
BENCHMARK(BM_SetString)->Repetitions(9)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);

void BM_GetInt(benchmark::State& state) {
  TempDir dir;
  auto prefs = leap::Preferences::open(dir.path());
  fill(*prefs);
  prefs->setInt("coins", 120);
  for (auto _ : state) benchmark::DoNotOptimize(prefs->getInt("coins"));
}
BENCHMARK(BM_GetInt)->Repetitions(9)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);

void BM_Open(benchmark::State& state) {
  TempDir dir;
  // The pointer is a temporary, so this store is let go at the semicolon and the loop opens a
  // folder that is already filled.
  fill(*leap::Preferences::open(dir.path()));
  for (auto _ : state) benchmark::DoNotOptimize(leap::Preferences::open(dir.path()));
}
BENCHMARK(BM_Open)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);

}  // namespace
