// A steady frame of the real first level allocates nothing: a counting allocator watches frames in which nothing
// is made, destroyed or re-worded, while the level, the hero, the camera, the HUD and the drawing all run.
#include <atomic>
#include <cstdlib>
#include <functional>
#include <memory>
#include <new>

#include "engine/content/SceneFile.hpp"
#include "engine/physics/Collider2D.hpp"
#include "engine/physics/Physics2D.hpp"
#include "engine/physics/PhysicsSystem.hpp"
#include "engine/physics/Rigidbody2D.hpp"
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

// A bee looping near the start, dropping stingers through the coins over the ground.
TEST_F(SteadyFrame, TheBeesLevelStandingStillAllocatesNothing) {
  expectSteadyFramesAllocateNothing(*world, "Level_1_14", 60);
}

// Plants and trunks spitting at the hero by the start: every shot wakes a pooled bullet, whose body and shapes come
// back in the next frame, one the count takes.
TEST_F(SteadyFrame, ThePlantsLevelStandingStillAllocatesNothing) {
  expectSteadyFramesAllocateNothing(*world, "Level_1_13", 60);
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

// Shield, super and magnet running at once on `level` (the super circle and the magnet circle sweeping the level
// and its coins, the shooters' bullets flying, three fills draining): still nothing.
void expectThreePowerUpsAllocateNothing(World& world, const char* level) {
  PlayerPrefsHandler& store = PlayerPrefsHandler::Instance();
  store.SetItemShieldAmount(1);
  store.SetItemSuperAmount(1);
  store.SetItemMagnetAmount(1);
  store.SetSelectedLevelItems1(std::string("item_shield"));
  store.SetSelectedLevelItems2(std::string("item_super"));
  store.SetSelectedLevelItems3(std::string("item_magnet"));
  expectSteadyFramesAllocateNothing(world, level, 60, [&world] {
    ActivatedItemsDisplayManager* bar = world.findObjectOfType<ActivatedItemsDisplayManager>();
    ASSERT_NE(bar, nullptr);
    bar->OnShieldItemClick();
    bar->OnSuperItemClick();
    bar->OnMagnetItemClick();
    ASSERT_TRUE(world.findObjectOfType<ItemShieldHandler>()->shieldActivated);
    ASSERT_TRUE(world.findObjectOfType<ItemSuperHandler>()->superActivated);
    ASSERT_TRUE(world.findObjectOfType<ItemGrabberMagnet>()->magnetActivated);
    for (int i = 0; i < 2; ++i) world.frame(1.0f / 60);  // the bubble and the glow shown
  });
}

// Stingers falling through the coins by the start.
TEST_F(SteadyFrame, TheBeesLevelWithThreePowerUpsRunningAllocatesNothing) {
  expectThreePowerUpsAllocateNothing(*world, "Level_1_14");
}

// The trunks keep firing while the circles sweep.
TEST_F(SteadyFrame, ThePlantsLevelWithThreePowerUpsRunningAllocatesNothing) {
  expectThreePowerUpsAllocateNothing(*world, "Level_1_13");
}

// Counts the coin's meetings without touching the heap itself.
class MeetingCount : public Component {
  LEAP_COMPONENT(MeetingCount)
 public:
  int enters = 0, exits = 0;
  void OnTriggerEnter2D(Collider2D&) override { ++enters; }
  void OnTriggerExit2D(Collider2D&) override { ++exits; }
};

// A row of coins crossed over and over: every crossing begins and ends a pair per coin, and once the first pass
// is over none of that goes to the heap. A dynamic bullet is met through the physics' own contacts, a kinematic
// sweeper (a magnet's circle on a moving platform, say) through the overlap pass.
TEST(SteadyTriggers, CoinsCrossedAgainAndAgainAllocateNothing) {
  const struct {
    const char* mover;
    RigidbodyType2D type;
    float radius;
  } kCases[] = {{"a dynamic bullet", RigidbodyType2D::Dynamic, 0.2f},
                {"a kinematic circle as wide as a magnet's pull", RigidbodyType2D::Kinematic, 2.5f}};
  for (const auto& k : kCases) {
    SCOPED_TRACE(k.mover);
    World w;
    constexpr int kCoins = 12;
    std::vector<MeetingCount*> coins;
    for (int i = 0; i < kCoins; ++i) {
      GameObject* coin = w.createObject("Coin");
      coin->transform().setPosition(Vec2{2.0f * i, 0});  // apart: coins never meet each other
      coin->AddComponent<CircleCollider2D>()->isTrigger = true;
      coins.push_back(coin->AddComponent<MeetingCount>());
    }
    GameObject* mover = w.createObject("Mover");
    mover->transform().setPosition(Vec2{-5, 0});
    auto* rb = mover->AddComponent<Rigidbody2D>();
    rb->bodyType = k.type;
    rb->gravityScale = 0;
    rb->sleepMode = RigidbodySleepMode2D::NeverSleep;
    auto* circle = mover->AddComponent<CircleCollider2D>();
    circle->radius = k.radius;
    circle->isTrigger = true;
    const float dt = w.time().fixedDeltaTime;
    w.frame(dt);
    // Back and forth at 30 tiles a second past both ends of the row.
    auto pass = [&](float speed) {
      for (int f = 0; f < 60; ++f) {
        if (k.type == RigidbodyType2D::Dynamic) rb->setVelocity({speed, 0});
        else rb->MovePosition(rb->position() + Vec2{speed * dt, 0});
        w.frame(dt);
      }
    };
    pass(30);  // the first meetings size the lists
    pass(-30);
    const int entersBefore = coins[0]->enters;
    gAllocations = 0;
    gCounting = true;
    pass(30);
    pass(-30);
    gCounting = false;
    EXPECT_EQ(gAllocations.load(), 0);
    EXPECT_EQ(coins[0]->enters - entersBefore, 2);
    for (MeetingCount* c : coins) EXPECT_EQ(c->enters, c->exits);
    EXPECT_EQ(w.system<PhysicsSystem>().triggerPairCount(), 0u);
  }
}

// A walker moved through its transform (as patrols and chickens are) beside a moving platform: every step lists
// both kinds of movers for the trigger pass, in body order, and that takes nothing from the heap.
TEST(SteadyTriggers, AWalkerBesideAMovingPlatformAllocatesNothing) {
  World w;
  GameObject* walker = w.createObject("Walker");
  walker->AddComponent<Rigidbody2D>()->gravityScale = 0;
  walker->AddComponent<BoxCollider2D>()->isTrigger = true;
  GameObject* platform = w.createObject("Platform");
  platform->transform().setPosition(Vec2{0, 5});
  auto* lift = platform->AddComponent<Rigidbody2D>();
  lift->bodyType = RigidbodyType2D::Kinematic;
  platform->AddComponent<BoxCollider2D>();
  const float dt = w.time().fixedDeltaTime;
  auto steps = [&](int n) {
    for (int f = 0; f < n; ++f) {
      walker->transform().setPosition(walker->transform().position() + Vec3{0.05f, 0, 0});
      lift->MovePosition(lift->position() + Vec2{0.05f, 0});
      w.frame(dt);
    }
  };
  steps(30);
  gAllocations = 0;
  gCounting = true;
  steps(60);
  gCounting = false;
  EXPECT_EQ(gAllocations.load(), 0);
  EXPECT_GT(walker->transform().position().x, 4.0f);
  EXPECT_GT(lift->position().x, 4.0f);
}

// A hit asks the struck object's tag against one written in place; the stompable enemies' tag is longer than a
// string's own buffer, so a compare that made a string for it would take from the heap at every hit.
TEST(SteadyTags, ALongTagWrittenInPlaceIsComparedWithoutTheHeap) {
  World w;
  GameObject* enemy = w.createObject("Enemy");
  enemy->setTag("FromTopHitableEnemy");
  const Component* part = enemy->AddComponent<BoxCollider2D>();
  int matches = 0;
  gAllocations = 0;
  gCounting = true;
  for (int i = 0; i < 50; ++i) {
    matches += enemy->CompareTag("FromTopHitableEnemy");
    matches += part->CompareTag("FromTopHitableEnemy");
    matches += enemy->CompareTag("FromTopHitableEnemyToo");
  }
  gCounting = false;
  EXPECT_EQ(gAllocations.load(), 0);
  EXPECT_EQ(matches, 100);
}

// Counts a pooled bullet's meetings of both kinds without touching the heap itself.
class BulletHits : public Component {
  LEAP_COMPONENT(BulletHits)
 public:
  int hits = 0, enters = 0;
  void OnCollisionEnter2D(const Collision2D&) override { ++hits; }
  void OnTriggerEnter2D(Collider2D&) override { ++enters; }
};

// A pooled bullet (a dynamic body with its box) and a pooled coin (a bare trigger on a body of its own) switched
// off and on again, over and over: once both have been built, waking them takes nothing from the heap, in the frame
// they wake or in the ones after, and the woken bullet still falls through the coin and lands on the ground.
TEST(SteadyColliders, PooledObjectsSwitchedOffAndOnAgainAllocateNothing) {
  World w;
  GameObject* ground = w.createObject("Ground");
  ground->AddComponent<BoxCollider2D>()->size = {20, 1};
  GameObject* coin = w.createObject("Coin");
  coin->transform().setPosition(Vec2{0, 3});
  auto* coinCircle = coin->AddComponent<CircleCollider2D>();
  coinCircle->radius = 0.3f;
  coinCircle->isTrigger = true;
  GameObject* bullet = w.createObject("Bullet");
  auto* rb = bullet->AddComponent<Rigidbody2D>();
  rb->sleepMode = RigidbodySleepMode2D::NeverSleep;
  rb->freezeRotation = true;  // as the game's bullets: each wakes at the turn it was built at
  bullet->AddComponent<BoxCollider2D>()->size = {0.4f, 0.4f};
  BulletHits* hits = bullet->AddComponent<BulletHits>();
  bullet->SetActive(false);
  coin->SetActive(false);
  const float dt = w.time().fixedDeltaTime;
  w.frame(dt);
  // Wakes both, lets the bullet fall onto the ground and puts both back to sleep.
  auto shot = [&] {
    bullet->transform().setPosition(Vec2{0, 5});
    coin->SetActive(true);
    bullet->SetActive(true);
    for (int f = 0; f < 90; ++f) w.frame(dt);
    bullet->SetActive(false);
    coin->SetActive(false);
    w.frame(dt);
  };
  shot();  // the first wake builds the shapes and sizes the lists
  EXPECT_EQ(hits->hits, 1);
  EXPECT_EQ(hits->enters, 1);
  constexpr int kShots = 25;
  gAllocations = 0;
  gCounting = true;
  for (int i = 0; i < kShots; ++i) shot();
  gCounting = false;
  EXPECT_EQ(gAllocations.load(), 0);
  // Every shot met the coin once and landed once, resting on the ground where the first did.
  EXPECT_EQ(hits->hits, 1 + kShots);
  EXPECT_EQ(hits->enters, 1 + kShots);
  bullet->SetActive(true);
  w.frame(dt);
  EXPECT_NEAR(bullet->transform().position().y, 0.5f + 0.2f, 0.05f);
  EXPECT_EQ(w.system<PhysicsSystem>().triggerPairCount(), 0u);
}

// A collider whose size changes while it is switched off comes back with the new size, not the kept one.
TEST(SteadyColliders, AColliderResizedWhileSwitchedOffComesBackResized) {
  World w;
  GameObject* crate = w.createObject("Crate");
  auto* box = crate->AddComponent<BoxCollider2D>();
  w.frame(w.time().fixedDeltaTime);
  EXPECT_EQ(Physics2D::OverlapCircle({1.5f, 0}, 0.05f), nullptr);
  crate->SetActive(false);
  w.frame(w.time().fixedDeltaTime);
  box->size = {4, 1};  // written straight into the field, as a scene file or a script would
  crate->SetActive(true);
  w.frame(w.time().fixedDeltaTime);
  EXPECT_EQ(Physics2D::OverlapCircle({1.5f, 0}, 0.05f), box);
}

// A one-way plank lets the hero through and then holds it again at every pass: after the first, none of that
// goes to the heap, and the plank still ends up holding.
TEST(SteadyTriggers, APlankLettingTheHeroThroughAgainAndAgainAllocatesNothing) {
  World w;
  GameObject* plank = w.createObject("Plank");
  auto* plankBox = plank->AddComponent<BoxCollider2D>();
  GameObject* hero = w.createObject("Hero");
  hero->transform().setPosition(Vec2{0, 3});
  hero->AddComponent<Rigidbody2D>();
  auto* heroBox = hero->AddComponent<BoxCollider2D>();
  w.frame(w.time().fixedDeltaTime);
  Physics2D::IgnoreCollision(*plankBox, *heroBox, true);
  Physics2D::IgnoreCollision(*plankBox, *heroBox, false);
  gAllocations = 0;
  gCounting = true;
  for (int pass = 0; pass < 10; ++pass) {
    Physics2D::IgnoreCollision(*plankBox, *heroBox, true);
    Physics2D::IgnoreCollision(*plankBox, *heroBox, true);  // a second trigger of the plank's meeting the hero
    Physics2D::IgnoreCollision(*plankBox, *heroBox, false);
  }
  gCounting = false;
  EXPECT_EQ(gAllocations.load(), 0);
  EXPECT_FALSE(Physics2D::GetIgnoreCollision(*plankBox, *heroBox));
  Physics2D::IgnoreCollision(*plankBox, *heroBox, true);
  EXPECT_TRUE(Physics2D::GetIgnoreCollision(*plankBox, *heroBox));
}

}  // namespace
}  // namespace leap
