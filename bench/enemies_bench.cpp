// Cost of walking enemies: frames of the game's mushroom prefab patrolling with its sensors and animator, with the
// running dust on and off; and of the shooters firing into an empty level.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/content/SceneFile.hpp"
#include "engine/content/TileLayerData.hpp"
#include "engine/core/World.hpp"
#include "engine/physics/PhysicsSystem.hpp"
#include "engine/render/AnimationSystem.hpp"
#include "engine/services/Preferences.hpp"
#include "game/core/PlayerPrefsHandler.hpp"
#include "game/hazards/BezierFollow.hpp"
#include "game/hazards/EnemyKillManager.hpp"
#include "game/hazards/EnemyManager.hpp"

namespace leap {
namespace {

constexpr float kFrame = 1.0f / 60;

// Frames of 1/60 s over `range(0)` mushrooms each walking its own stretch; range(1) is "show_effects".
void BM_MushroomsPatrolling(benchmark::State& state) {
  std::string dir = (std::filesystem::temp_directory_path() / "leapling-bench-XXXXXX").string();
  if (!mkdtemp(dir.data())) {
    state.SkipWithError("no temporary folder");
    return;
  }
  PlayerPrefsHandler::setBackend(std::shared_ptr<Preferences>(Preferences::open(dir)));
  {
    World w;
    installContent(w);
    w.system<PhysicsSystem>();
    PlayerPrefsHandler::Instance().SetShowEffectsValue(static_cast<int>(state.range(1)));
    GameObject* manager = w.createObject("LevelManager");
    manager->AddComponent<EnemyManager>();
    manager->AddComponent<EnemyKillManager>();
    const int n = static_cast<int>(state.range(0));
    for (int i = 0; i < n; ++i) Instantiate("MushroomEnemy", Vec3{i * 10.0f, 0, 0});
    for (int i = 0; i < 120; ++i) w.frame(kFrame);  // past the first frames and the first puffs' lives
    for (auto _ : state) w.frame(kFrame);
    state.counters["mushrooms"] = n;
  }
  PlayerPrefsHandler::setBackend(nullptr);
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_MushroomsPatrolling)->Args({0, 1})->Args({2, 0})->Args({2, 1})->Args({20, 1})->Unit(benchmark::kMicrosecond);

// Frames of 1/60 s over `range(0)` each of plants, bees (flying a loop and dropping stingers) and trunks (walking
// and looking); the plants' and trunks' looks find nothing, the stingers fall out of the map's bottom.
void BM_ShootersFiring(benchmark::State& state) {
  std::string dir = (std::filesystem::temp_directory_path() / "leapling-bench-XXXXXX").string();
  if (!mkdtemp(dir.data())) {
    state.SkipWithError("no temporary folder");
    return;
  }
  PlayerPrefsHandler::setBackend(std::shared_ptr<Preferences>(Preferences::open(dir)));
  {
    World w;
    installContent(w);
    w.system<PhysicsSystem>();
    GameObject* manager = w.createObject("LevelManager");
    manager->AddComponent<EnemyManager>();
    manager->AddComponent<EnemyKillManager>();
    const int n = static_cast<int>(state.range(0));
    // A map round them, so bullets that meet nothing go back to their pools once out of it.
    auto* map = manager->AddComponent<LevelMapInfo>();
    map->width = 20 * n + 20;
    map->height = 20;
    for (int i = 0; i < n; ++i) {
      const float x = i * 20.0f;
      Instantiate("PlantEnemy", Vec3{x, 10, 0});
      Instantiate("TrunkEnemy", Vec3{x + 5, 10, 0});
      if (GameObject* bee = Instantiate("BeeEnemy", Vec3{x + 10, 16, 0}))
        bee->GetComponent<BezierFollow>()->routePoints = {{x + 10, 16}, {x + 12, 18}, {x + 16, 18}, {x + 18, 16},
                                                          {x + 16, 14}, {x + 12, 14}, {x + 10, 16}};
    }
    for (int i = 0; i < 120; ++i) w.frame(kFrame);
    for (auto _ : state) w.frame(kFrame);
    state.counters["each_kind"] = n;
  }
  PlayerPrefsHandler::setBackend(nullptr);
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_ShootersFiring)->Arg(0)->Arg(1)->Arg(10)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace leap
