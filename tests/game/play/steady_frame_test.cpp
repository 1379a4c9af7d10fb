// A steady frame of the real first level allocates nothing: a counting allocator watches frames in which nothing
// is made, destroyed or re-worded, while the level, the hero, the camera, the HUD and the drawing all run.
#include <atomic>
#include <cstdlib>
#include <functional>
#include <memory>
#include <new>

#include "engine/content/SceneFile.hpp"
#include "engine/render/Graphics.hpp"
#include "engine/tween/Tween.hpp"
#include "engine/ui/Text.hpp"
#include "game/play/ActivatedItemsDisplayManager.hpp"
#include "game/play/PowerUps.hpp"
#include "tests/game/play/FlowTestSupport.hpp"

namespace {
std::atomic<bool> gCounting{false};
std::atomic<long> gAllocations{0};
void* counted(std::size_t n) {
  if (gCounting.load(std::memory_order_relaxed)) gAllocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
}  // namespace

void* operator new(std::size_t n) { return counted(n); }
void* operator new[](std::size_t n) { return counted(n); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
  try {
    return counted(n);
  } catch (...) {
    return nullptr;
  }
}
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept { return operator new(n, std::nothrow); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace leap {
namespace {

class SteadyFrame : public flowtest::FlowWorld {};

// The level runs past its opening banner with the hero standing still; then every steady frame is counted: no
// object or component made, enabled, disabled or destroyed in it (the hero's dust puffs come and go, bullets are
// woken and put back to sleep), no label re-worded, no routine or tween started; positions, animation, the camera,
// physics and the HUD all run.
// `during`, if given, runs once the hero has landed.
void expectSteadyFramesAllocateNothing(World& world, const char* level, int minSteady,
                                       const std::function<void()>& during = nullptr) {
  std::unique_ptr<Graphics> g(Graphics::createOffscreen(1280, 720));
  ASSERT_TRUE(g);
  Graphics::setCurrent(g.get());
  ASSERT_TRUE(installContent(world));
  const int index = world.buildIndexOf(level);
  ASSERT_GE(index, 0);
  ASSERT_TRUE(world.loadSceneNow(index));
  for (int f = 0; f < 240; ++f) world.frame(1.0f / 60);  // past the opening banner; the hero has landed
  if (during) during();
  const std::vector<Text*> labels = world.findObjectsOfType<Text>(true);
  ASSERT_FALSE(labels.empty());
  auto shapings = [&] {
    uint64_t n = 0;
    for (Text* t : labels) n += t->shapings();
    return n;
  };
  int steady = 0;
  long allocated = 0;
  for (int f = 0; f < 240; ++f) {
    TweenSystem& tweens = TweenSystem::get();
    const uint64_t before = GameObject::hierarchyChanges(), shaped = shapings(), routines = world.routinesStarted(),
                   made = tweens.madeCount();
    gAllocations = 0;
    gCounting = true;
    world.frame(1.0f / 60);
    gCounting = false;
    // The clock's tick re-words it; its pulse starts a routine and a tween.
    if (GameObject::hierarchyChanges() != before || shapings() != shaped || world.routinesStarted() != routines ||
        tweens.madeCount() != made)
      continue;
    ++steady;
    allocated += gAllocations.load();
    if (gAllocations.load() > 0) ADD_FAILURE() << "frame " << f << " allocated " << gAllocations.load() << " times";
  }
  EXPECT_GT(steady, minSteady);
  EXPECT_EQ(allocated, 0);
  Graphics::setCurrent(nullptr);
}

TEST_F(SteadyFrame, TheFirstLevelStandingStillAllocatesNothing) { expectSteadyFramesAllocateNothing(*world, "Level_1_1", 120); }

// Bees dropping stingers, trunks walking and looking, their bullets in flight.
TEST_F(SteadyFrame, TheShootersLevelStandingStillAllocatesNothing) {
  expectSteadyFramesAllocateNothing(*world, "Level_1_12", 60);
}

// Four chosen items in the bar, ready ones drawn full and a running shield draining: still nothing.
TEST_F(SteadyFrame, AnItemBarWithARunningPowerUpAllocatesNothing) {
  PlayerPrefsHandler& store = PlayerPrefsHandler::Instance();
  store.SetItemShieldAmount(1);
  store.SetSelectedLevelItems1(std::string("item_shield"));
  store.SetSelectedLevelItems2(std::string("item_super"));
  store.SetSelectedLevelItems3(std::string("item_magnet"));
  store.SetSelectedLevelItems4(std::string("item_plus_time"));
  expectSteadyFramesAllocateNothing(*world, "Level_1_1", 120, [this] {
    ActivatedItemsDisplayManager* bar = world->findObjectOfType<ActivatedItemsDisplayManager>();
    ASSERT_NE(bar, nullptr);
    bar->OnShieldItemClick();
    ASSERT_TRUE(world->findObjectOfType<ItemShieldHandler>()->shieldActivated);
    frames(2);  // the bubble shown
  });
}

// The shooters' level with shield, super and magnet running at once (the super circle and the magnet circle
// sweeping the level, three fills draining): still nothing.
TEST_F(SteadyFrame, TheShootersLevelWithThreePowerUpsRunningAllocatesNothing) {
  PlayerPrefsHandler& store = PlayerPrefsHandler::Instance();
  store.SetItemShieldAmount(1);
  store.SetItemSuperAmount(1);
  store.SetItemMagnetAmount(1);
  store.SetSelectedLevelItems1(std::string("item_shield"));
  store.SetSelectedLevelItems2(std::string("item_super"));
  store.SetSelectedLevelItems3(std::string("item_magnet"));
  expectSteadyFramesAllocateNothing(*world, "Level_1_12", 60, [this] {
    ActivatedItemsDisplayManager* bar = world->findObjectOfType<ActivatedItemsDisplayManager>();
    ASSERT_NE(bar, nullptr);
    bar->OnShieldItemClick();
    bar->OnSuperItemClick();
    bar->OnMagnetItemClick();
    ASSERT_TRUE(world->findObjectOfType<ItemShieldHandler>()->shieldActivated);
    ASSERT_TRUE(world->findObjectOfType<ItemSuperHandler>()->superActivated);
    ASSERT_TRUE(world->findObjectOfType<ItemGrabberMagnet>()->magnetActivated);
    frames(2);  // the bubble and the glow shown
  });
}

}  // namespace
}  // namespace leap
