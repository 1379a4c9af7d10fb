// Draw cost on the software renderer: a 1280×720 screen filled with 16 px tiles at 4× plus 300 animated sprites.
#include <SDL_image.h>
#include <benchmark/benchmark.h>

#include <memory>
#include <random>

#include "engine/core/Log.hpp"
#include "engine/core/World.hpp"
#include "engine/render/Animator.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/Graphics.hpp"
#include "engine/render/RenderSystem.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "engine/render/Tilemap.hpp"

namespace leap {
namespace {

// Sets up an offscreen renderer, a world with a camera and a tile layer, and as many animated
// sprites as asked for; the benchmarks then time World::frame on it. The Graphics is made current
// before the world is built and stays current until the world is gone. Member order matters too: g
// is declared before w, so it is also freed after it.
struct Scene {
  std::unique_ptr<Graphics> g;
  std::unique_ptr<World> w;
  Tilemap* map = nullptr;

  explicit Scene(int sprites) {
    IMG_Init(IMG_INIT_PNG);
    Log::setLevel(LogLevel::Warning);
    g.reset(Graphics::createOffscreen(1280, 720));
    Graphics::setCurrent(g.get());
    w = std::make_unique<World>();
    w->system<RenderSystem>();
    GameObject* cam = w->createObject("Camera");
    cam->transform().setPosition({0.3f, 0.2f, -10});  // off the cell grid, as a moving camera usually is
    cam->AddComponent<Camera>();                       // 5.625 half-height: 64 px a unit, a 16 px tile at 4×
    GameObject* level = w->createObject("Level");
    level->transform().setPosition({-40, 20, 0});
    map = level->AddComponent<Tilemap>();
    std::vector<uint32_t> gids(80 * 40);
    // Cycles through ids 1 to 6, so neighbouring cells differ and none is 0.
    for (size_t i = 0; i < gids.size(); ++i) gids[i] = 1 + static_cast<uint32_t>(i % 6);
    map->setLayer(80, 40, std::move(gids), Tileset::make("sprites/demo/tiles.png", 4, 16, 16));
    auto controller = AnimatorController::load("DemoBlob");
    // The fixed seed puts the sprites in the same places on every run, so timings can be compared.
    std::mt19937 rng(5);
    // Nearly fills the view, which is 20 units wide and 11.25 high, so the sprites are on screen.
    std::uniform_real_distribution<float> x(-10, 10), y(-5.6f, 5.6f);
    for (int i = 0; i < sprites; ++i) {
      GameObject* o = w->createObject("Blob");
      o->transform().setPosition({x(rng), y(rng), 0});
      // Half a turn about the vertical axis shows every second sprite mirrored, so both facings
      // are measured.
      if (i % 2) o->transform().setEulerAngles({0, 180, 0});
      o->AddComponent<SpriteRenderer>()->orderInLayer = 1;
      o->AddComponent<Animator>()->setController(controller);
    }
  }
  ~Scene() {
    w.reset();
    Graphics::setCurrent(nullptr);
  }
};

void BM_TileScreen(benchmark::State& state) {
  Scene s(0);
  for (auto _ : state) s.w->frame(1.0f / 60);
  // With the camera at (0.3, 0.2) the view runs from -9.7 to 10.3 across and -5.425 to 5.825 up,
  // overlapping 21 by 12 unit cells.
  state.counters["tiles"] = s.map->lastDrawnTiles();
}
BENCHMARK(BM_TileScreen)->Unit(benchmark::kMillisecond);

void BM_TileScreenAnd300Sprites(benchmark::State& state) {
  Scene s(300);
  for (auto _ : state) s.w->frame(1.0f / 60);
  state.counters["tiles"] = s.map->lastDrawnTiles();
  state.counters["draws"] = static_cast<double>(s.g->drawCount());
  // kIsRate divides the iteration count by the measured time, which gives frames per second.
  state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_TileScreenAnd300Sprites)->Unit(benchmark::kMillisecond);

// The frame without drawing: the animators' share.
void BM_Animate300(benchmark::State& state) {
  Scene s(300);
  // Cleared only after the scene is complete; s still owns the Graphics.
  Graphics::setCurrent(nullptr);
  for (auto _ : state) s.w->frame(1.0f / 60);
}
BENCHMARK(BM_Animate300)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace leap
