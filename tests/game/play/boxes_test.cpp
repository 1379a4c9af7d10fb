// Crates and brick blocks: what each hit does by kind, side and hits needed; the content's wiring; a block's break
// from either side and what it ignores; a box or block counted and announced once however it is touched again.
#include <iterator>
#include <string>
#include <vector>

#include "engine/core/Log.hpp"
#include "engine/physics/Collider2D.hpp"
#include "engine/physics/Rigidbody2D.hpp"
#include "engine/render/Animator.hpp"
#include "engine/render/ParticleSystem.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "game/core/PlayerPrefsHandler.hpp"
#include "game/hazards/Block.hpp"
#include "game/play/Boxes.hpp"
#include "game/play/CharacterController2D.hpp"
#include "game/play/CoinsManager.hpp"
#include "game/play/LevelManager.hpp"
#include "game/play/Pickups.hpp"
#include "game/play/PowerUps.hpp"
#include "game/play/StarManager.hpp"
#include "game/play/TimeManager.hpp"
#include "game/play/WeaponController.hpp"
#include "tests/game/hazards/EnemyTestSupport.hpp"

namespace leap {
namespace {

// Fixture for the tests below: it adds a hero controller and a set of managers to the enemy level,
// then counts box announcements in `announced`. Tests spawn a target with crate() or brick(), hit
// it by direct calls instead of real collisions, and step time with run() to see the delayed
// effects.
class Boxes : public enemytest::EnemyLevel {
 protected:
  CharacterController2D* hero = nullptr;
  GameObject* levelObject = nullptr;  // stands in for the level-manager object: its managers, never woken
  int announced = 0;
  SubscriptionId listening = 0;
  // Grows by 10 with each crate or block, so no two of them share a place within a test.
  float nextX = 0;

  void SetUp() override {
    EnemyLevel::SetUp();
    buildEnemyLevel();
    GameObject& h = player->gameObject();
    hero = h.AddComponent<CharacterController2D>();
    // The controller stays off. The tests need only its body, its jumpForce and the knockbacks
    // that a hit calls on it directly.
    hero->setEnabled(false);
    levelObject = world->createObject("LevelManagerStandIn");
    // The object has to be inactive before the loop below adds the managers, or they would wake as
    // they are added.
    levelObject->SetActive(false);
    // The unary plus turns each captureless lambda into a plain function pointer. Without it every
    // lambda has a type of its own, and the braced list would have no common element type to loop
    // over.
    for (auto add : {+[](GameObject& o) { o.AddComponent<LevelManager>(); }, +[](GameObject& o) { o.AddComponent<CoinsManager>(); },
                     +[](GameObject& o) { o.AddComponent<StarManager>(); }, +[](GameObject& o) { o.AddComponent<TimeManager>(); },
                     +[](GameObject& o) { o.AddComponent<HealthManager>(); }, +[](GameObject& o) { o.AddComponent<EnemyManager>(); },
                     +[](GameObject& o) { o.AddComponent<WeaponController>(); },
                     +[](GameObject& o) { o.AddComponent<ItemFeatherHandler>(); }, +[](GameObject& o) { o.AddComponent<ItemGrabberMagnet>(); },
                     +[](GameObject& o) { o.AddComponent<ItemShieldHandler>(); }, +[](GameObject& o) { o.AddComponent<ItemSpeedHandler>(); },
                     +[](GameObject& o) { o.AddComponent<ItemSuperHandler>(); }})
      add(*levelObject);
    // The event is static and the handler captures this fixture, so the id is kept for TearDown to
    // unsubscribe with.
    listening = AbstractBox::OnBoxDestroyed.subscribe([this] { ++announced; });
    world->frame(0.02f);
  }
  void TearDown() override {
    // Must happen before the fixture dies: a handler left behind would write to `announced` in a
    // destroyed object when a later test breaks a box.
    AbstractBox::OnBoxDestroyed.unsubscribe(listening);
    EnemyLevel::TearDown();
  }

  Rigidbody2D& heroBody() { return *player->gameObject().GetComponent<Rigidbody2D>(); }
  int saved() { return PlayerPrefsHandler::Instance().GetDestroyedBoxes(); }
  // Counts every coin in the world, including those of earlier crates in the same test, so loops
  // compare it with a reading taken before the hit.
  int contents() { return static_cast<int>(world->findObjectsOfType<CoinItem>().size()); }

  // The game's crate prefab far from everything, with its first frame run.
  AbstractBoxItemSpawner* crate(const char* kind, int breaksNeeded) {
    GameObject* o = Instantiate(kind, {nextX += 10, 60, 0});
    EXPECT_NE(o, nullptr);
    // ASSERT macros work only in functions returning void, so a failed spawn is reported by EXPECT
    // above and passed on as null.
    if (!o) return nullptr;
    auto* box = o->GetComponentInChildren<AbstractBoxItemSpawner>();
    // The settings go in between Instantiate and the first frame, so that frame already runs with
    // the test's hit count, content and manager.
    box->breaksNeeded = breaksNeeded;
    // A coin is used because contents() counts CoinItem objects.
    box->gameObjectToSpawn = Prefab{Prefab::pathFor("Coin")};
    box->levelManager = Ref<LevelManager>(levelObject->GetComponent<LevelManager>());
    world->frame(0.02f);
    return box;
  }
  Block* brick() {
    GameObject* o = Instantiate("Brick", {nextX += 10, 60, 0});
    EXPECT_NE(o, nullptr);
    world->frame(0.02f);
    // Null if the prefab did not spawn or carries no Block on its root.
    return o ? o->GetComponent<Block>() : nullptr;
  }
  // A hero's breaker trigger: tagged, with the breaker kind T holding the hero's controller (or none).
  template <typename T>
  Collider2D& breaker(bool withController = true, const char* tag = "BoxBreaker") {
    // The place of the object does not matter, since the tests hand its collider straight to
    // OnTriggerEnter2D.
    GameObject* o = world->createObject("Breaker");
    o->setTag(tag);
    auto* c = o->AddComponent<BoxCollider2D>();
    c->isTrigger = true;
    o->AddComponent<T>()->characterController2D = Ref<CharacterController2D>(withController ? hero : nullptr);
    return *c;
  }
  // Fixes the step at 0.02 s, which is fine enough to stop on either side of the 0.1 s and 1.1 s
  // moments the tests look for.
  void run(double seconds) { EnemyLevel::run(seconds, 0.02f); }
  // Sound objects playing this clip now, wherever they hang.
  int sounding(const AudioClipRef& clip) {
    int n = 0;
    // A source whose object is already marked for destruction is left out, so a sound on its way
    // out does not hide or fake a new one.
    for (AudioSource* s : world->findObjectsOfType<AudioSource>())
      if (s->clip && s->clip == clip && !s->gameObject().pendingDestroy()) ++n;
    return n;
  }
};

// ---- crates ----

TEST_F(Boxes, EachHitByKindSideAndHitsNeeded) {
  // What one hit must show. `destroyed` stands for several results at once: the saved count, the
  // hidden sprite, the released coin and the collider going off.
  struct Hit {
    bool sound, splinters, bounce, destroyed;
  };
  struct Row {
    const char* kind;
    bool fromTop;
    int breaksNeeded;
    std::vector<Hit> hits;  // the last one destroys
  };
  // The early hits on a BoxOne only animate and shake the camera; its last hit adds sound and
  // splinters. It never bounces the hero, as it is hit from below.
  const Hit silent{false, false, false, false}, last1{true, true, false, true};
  // Hits needed of 0 or less still take one hit to break. A BoxTwo needing 2 from above bounces
  // the hero on both hits and breaks on the second, while from below it gives sound and splinters
  // on both and no bounce.
  const Row rows[] = {
      {"BoxOne", false, 3, {silent, silent, last1}},
      {"BoxOne", false, 2, {silent, last1}},
      {"BoxOne", false, 0, {last1}},
      {"BoxOne", false, -1, {last1}},
      {"BoxTwo", true, 3, {{true, true, true, false}, {true, true, true, false}, {true, true, true, true}}},
      {"BoxTwo", true, 2, {{true, true, true, false}, {true, true, true, true}}},
      {"BoxTwo", false, 2, {{true, true, false, false}, {true, true, false, true}}},
      {"BoxThree", true, 0, {{true, true, true, true}}},
      {"BoxThree", false, -1, {{true, true, false, true}}},
      {"BoxThree", true, 2, {{true, true, true, false}, {true, true, true, true}}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(r.kind) + (r.fromTop ? " from above, " : " from below, ") + std::to_string(r.breaksNeeded));
    AbstractBoxItemSpawner* box = crate(r.kind, r.breaksNeeded);
    ASSERT_NE(box, nullptr);
    const AudioClipRef sound = box->destroySound;
    // The Ref turns null once the box is removed, which the last check of the row relies on; the
    // raw pointer would dangle by then.
    const Ref<AbstractBoxItemSpawner> kept(box);
    for (size_t i = 0; i < r.hits.size(); ++i) {
      SCOPED_TRACE("hit " + std::to_string(i + 1));
      const Hit& want = r.hits[i];
      // The trigger and the splinters are reset before each hit, so the checks below see what this
      // hit did and not what the previous one left on.
      box->animator->ResetTrigger("Hit");
      box->boxDestroyedParticleSystem->Stop(true);
      // The hero starts out falling, so an upward velocity after the hit can only come from a
      // bounce.
      heroBody().setVelocity({0, -3});
      // All rows share one world and one save, so every count is compared with its value just
      // before the hit.
      const int sounds = sounding(sound), shakes = shake->shakes(), before = saved(), coins = contents();
      // The cast is unchecked, so a row with fromTop must name a two-sided kind. The BoxOne rows
      // are all hit from below for that reason.
      if (r.fromTop)
        static_cast<TwoSidedBox*>(box)->BreakFromTop(*hero);
      else
        box->BreakFromBottom();
      EXPECT_TRUE(box->animator->GetBool("Hit"));
      // Each hit shakes the camera exactly once, whether or not it destroys the box.
      EXPECT_EQ(shake->shakes(), shakes + 1);
      EXPECT_EQ(sounding(sound) > sounds, want.sound);
      EXPECT_EQ(box->boxDestroyedParticleSystem->isEmitting(), want.splinters);
      EXPECT_EQ(heroBody().velocity().y > 0, want.bounce);
      // Destruction begins inside the hit itself: the flag, the saved count and the hidden sprite
      // are checked before any time passes. The content and the collider follow later.
      EXPECT_EQ(box->destructionBegan, want.destroyed);
      EXPECT_EQ(saved(), before + (want.destroyed ? 1 : 0));
      EXPECT_EQ(box->spriteRenderer->enabled(), !want.destroyed);
      // The two runs stop 0.06 s and 0.12 s after the hit, one on each side of the 0.1 s at which
      // the coin comes out and the collider goes off.
      run(0.06);
      EXPECT_EQ(contents(), coins) << "nothing comes out before 0.1 s";
      run(0.06);
      EXPECT_EQ(contents(), coins + (want.destroyed ? 1 : 0));
      EXPECT_EQ(box->bc2D->enabled(), !want.destroyed);
    }
    // With the 0.12 s already run since the last hit this makes 1.22 s, past the 1.1 s after which
    // the box is removed.
    run(1.1);
    EXPECT_FALSE(kept.get()) << "removed 1.1 s after its destruction began";
  }
}

// Each breaker reacts only if the tag and the actual kind of the box agree. The last two rows
// break one of these conditions each: a real BoxTwo without its tag, and a BoxOne wearing the tag
// of a BoxTwo.
TEST_F(Boxes, TheBreakersPickTheirKindsByTag) {
  struct Row {
    const char* kind;
    const char* tag;  // the crate's object tag
    bool head, feet;  // broken by the head from below, by the feet from above
  };
  const Row rows[] = {
      {"BoxOne", "BoxOne", true, false},
      {"BoxTwo", "BoxTwo", true, true},
      {"BoxThree", "BoxThree", true, true},
      {"BoxTwo", "Untagged", false, false},
      {"BoxOne", "BoxTwo", false, false},  // the tag of a kind it is not
  };
  Collider2D& head = breaker<BoxBreakerFromBottom>();
  Collider2D& feet = breaker<BoxBreakerFromTop>();
  for (const Row& r : rows) {
    for (bool byHead : {true, false}) {
      SCOPED_TRACE(std::string(r.kind) + " tagged " + r.tag + (byHead ? " by the head" : " by the feet"));
      // A fresh crate for each pass, since one hit is enough to break it.
      AbstractBoxItemSpawner* box = crate(r.kind, 1);
      // Replaces the prefab's tag before the touch, because the breaker reads it at that moment.
      box->gameObject().setTag(r.tag);
      heroBody().setVelocity({0, -3});
      if (byHead)
        head.gameObject().GetComponent<BoxBreakerFromBottom>()->OnTriggerEnter2D(*box->bc2D);
      else
        feet.gameObject().GetComponent<BoxBreakerFromTop>()->OnTriggerEnter2D(*box->bc2D);
      EXPECT_EQ(box->destructionBegan, byHead ? r.head : r.feet);
      // The hero falls at 3 before the touch. A head hit leaves him falling, and so does a refused
      // landing.
      EXPECT_EQ(heroBody().velocity().y > 0, !byHead && r.feet) << "only a landing bounces";
    }
  }
}

// The kinds a crate's content is wired by, in the order the wiring looks for them; `wired` holds when the kind's
// one reference is the level-manager object's manager.
struct ContentKind {
  const char* what;
  // Puts the pickup on the given object, which may be the content's root or its child.
  void (*add)(GameObject&);
  // Takes the content first and the manager object second. The search includes inactive objects,
  // because the content is still switched off when it is checked.
  bool (*wired)(GameObject&, GameObject&);
};
// The order of the rows is part of the test: ContentWithTwoKindsIsWiredForTheEarlierKindOnly pairs
// each row with the next and expects the upper one to win. A new kind has to go in at the place
// where the wiring looks for it.
const ContentKind kContentKinds[] = {
    {"coin rain", [](GameObject& o) { o.AddComponent<CoinsGravityItem>(); },
     [](GameObject& g, GameObject& m) { return g.GetComponentInChildren<CoinsGravityItem>(true)->coinsManager.get() == m.GetComponent<CoinsManager>(); }},
    {"extra heart", [](GameObject& o) { o.AddComponent<ExtraHealthItem>(); },
     [](GameObject& g, GameObject& m) { return g.GetComponentInChildren<ExtraHealthItem>(true)->healthManager.get() == m.GetComponent<HealthManager>(); }},
    {"feather", [](GameObject& o) { o.AddComponent<FeatherItem>(); },
     [](GameObject& g, GameObject& m) { return g.GetComponentInChildren<FeatherItem>(true)->itemFeatherHandler.get() == m.GetComponent<ItemFeatherHandler>(); }},
    {"snowflake", [](GameObject& o) { o.AddComponent<FreezeItem>(); },
     [](GameObject& g, GameObject& m) { return g.GetComponentInChildren<FreezeItem>(true)->enemyManager.get() == m.GetComponent<EnemyManager>(); }},
    {"magnet", [](GameObject& o) { o.AddComponent<MagnetItem>(); },
     [](GameObject& g, GameObject& m) { return g.GetComponentInChildren<MagnetItem>(true)->itemGrabberMagnet.get() == m.GetComponent<ItemGrabberMagnet>(); }},
    {"clock", [](GameObject& o) { o.AddComponent<PlusTimeItem>(); },
     [](GameObject& g, GameObject& m) { return g.GetComponentInChildren<PlusTimeItem>(true)->timeManager.get() == m.GetComponent<TimeManager>(); }},
    {"shield", [](GameObject& o) { o.AddComponent<ShieldItem>(); },
     [](GameObject& g, GameObject& m) { return g.GetComponentInChildren<ShieldItem>(true)->itemShieldHandler.get() == m.GetComponent<ItemShieldHandler>(); }},
    {"speed", [](GameObject& o) { o.AddComponent<SpeedItem>(); },
     [](GameObject& g, GameObject& m) { return g.GetComponentInChildren<SpeedItem>(true)->itemSpeedHandler.get() == m.GetComponent<ItemSpeedHandler>(); }},
    {"super", [](GameObject& o) { o.AddComponent<SuperItem>(); },
     [](GameObject& g, GameObject& m) { return g.GetComponentInChildren<SuperItem>(true)->itemSuperHandler.get() == m.GetComponent<ItemSuperHandler>(); }},
    {"arrows", [](GameObject& o) { o.AddComponent<PlayerBulletItem>(); },
     [](GameObject& g, GameObject& m) { return g.GetComponentInChildren<PlayerBulletItem>(true)->weaponController.get() == m.GetComponent<WeaponController>(); }},
};

TEST_F(Boxes, ContentGetsItsOneManager) {
  AbstractBoxItemSpawner* box = crate("BoxThree", 1);
  // An id other than zero, so the star below shows that it got the number from the box.
  box->starId = 2;
  GameObject& m = *levelObject;
  // A content object: a kinematic body and a solid box that is off, the pickup on the root or on a child.
  auto content = [&](const char* tag, bool onChild, auto add) {
    GameObject* g = world->createObject("Content");
    g->setTag(tag);
    g->SetActive(false);
    // The body and the collider start in the opposite of the state dropsSolid expects, so that
    // check passes only if PrepareSpawnedContent changed both.
    g->AddComponent<Rigidbody2D>()->setBodyType(RigidbodyType2D::Kinematic);
    g->AddComponent<BoxCollider2D>()->setEnabled(false);
    add(onChild ? *world->createObject("Part", &g->transform()) : *g);
    return g;
  };
  auto dropsSolid = [](GameObject& g) {
    EXPECT_EQ(g.GetComponent<Rigidbody2D>()->bodyType, RigidbodyType2D::Dynamic);
    EXPECT_TRUE(g.GetComponent<BoxCollider2D>()->enabled());
  };
  {
    // A star on the root gets two things: the star manager and the id of the box it came from.
    GameObject* g = content("Item", false, [](GameObject& o) { o.AddComponent<Star>(); });
    box->PrepareSpawnedContent(*g);
    dropsSolid(*g);
    EXPECT_EQ(g->GetComponent<Star>()->starManager.get(), m.GetComponent<StarManager>());
    EXPECT_EQ(g->GetComponent<Star>()->starId, 2);
  }
  {
    GameObject* g = content("Item", false, [](GameObject& o) { o.AddComponent<CoinItem>(); });
    box->PrepareSpawnedContent(*g);
    dropsSolid(*g);
    EXPECT_EQ(g->GetComponent<CoinItem>()->coinsManager.get(), m.GetComponent<CoinsManager>());
  }
  {  // a star below the root is no star of the box: it only drops
    GameObject* g = content("Item", true, [](GameObject& o) { o.AddComponent<Star>(); });
    box->PrepareSpawnedContent(*g);
    dropsSolid(*g);
    EXPECT_EQ(g->GetComponentInChildren<Star>(true)->starManager.get(), nullptr);
  }
  {  // a heal pickup needs nothing, whatever it carries
    GameObject* g = content("HealthItem", false, [](GameObject& o) { o.AddComponent<ExtraHealthItem>(); });
    box->PrepareSpawnedContent(*g);
    dropsSolid(*g);
    EXPECT_EQ(g->GetComponent<ExtraHealthItem>()->healthManager.get(), nullptr);
  }
  // Ten kinds, each once on the root and once on a child, all prepared by the same box.
  for (const ContentKind& r : kContentKinds)
    for (bool onChild : {false, true}) {
      SCOPED_TRACE(std::string(r.what) + (onChild ? " on a child" : " on the root"));
      GameObject* g = content("Item", onChild, r.add);
      box->PrepareSpawnedContent(*g);
      dropsSolid(*g);
      EXPECT_TRUE(r.wired(*g, m));
    }
}

// Content carrying two kinds gets only the earlier one's manager, even when that one sits on a child and the later
// one on the root.
TEST_F(Boxes, ContentWithTwoKindsIsWiredForTheEarlierKindOnly) {
  AbstractBoxItemSpawner* box = crate("BoxTwo", 1);
  GameObject& m = *levelObject;
  // Stops one short of the end because each step reads rows i and i + 1. The first pair is coin
  // rain with extra heart, and ten kinds give nine pairs.
  for (size_t i = 0; i + 1 < std::size(kContentKinds); ++i) {
    const ContentKind& earlier = kContentKinds[i];
    const ContentKind& later = kContentKinds[i + 1];
    SCOPED_TRACE(std::string(earlier.what) + " before " + later.what);
    GameObject* g = world->createObject("Content");
    g->setTag("Item");
    g->SetActive(false);
    g->AddComponent<Rigidbody2D>()->setBodyType(RigidbodyType2D::Kinematic);
    g->AddComponent<BoxCollider2D>()->setEnabled(false);
    // The later kind is added first and sits on the root, so neither the order of adding nor the
    // place in the hierarchy can explain why the earlier kind wins.
    later.add(*g);
    earlier.add(*world->createObject("Part", &g->transform()));
    box->PrepareSpawnedContent(*g);
    EXPECT_TRUE(earlier.wired(*g, m));
    // The later kind's reference must not point at its manager, which shows that the wiring stops
    // at the first match.
    EXPECT_FALSE(later.wired(*g, m));
  }
}

TEST_F(Boxes, ContentWithoutABodyOrABoxIsAContentErrorAndStillWired) {
  AbstractBoxItemSpawner* box = crate("BoxTwo", 1);
  GameObject* g = world->createObject("Bare");
  g->SetActive(false);
  auto* coin = g->AddComponent<CoinItem>();
  // Clears what the setup may have logged, so the count below belongs to this one call.
  Log::resetCounts();
  box->PrepareSpawnedContent(*g);
  // The two lacks are reported separately, and neither stops the wiring checked next.
  EXPECT_EQ(Log::errorCount(), 2) << "no body, no box collider";
  EXPECT_EQ(coin->coinsManager.get(), levelObject->GetComponent<CoinsManager>());
}

TEST_F(Boxes, WithEffectsOffABoxCountsAndScoresButReleasesNothing) {
  // This setting lives in the shared preferences, so it is put back to 1 at the end of the test.
  PlayerPrefsHandler::Instance().SetShowEffectsValue(0);
  for (const char* kind : {"BoxOne", "BoxThree"}) {
    SCOPED_TRACE(kind);
    AbstractBoxItemSpawner* box = crate(kind, 1);
    // A star is used as content here, so finding no Star in the world proves that nothing was
    // released.
    box->gameObjectToSpawn = Prefab{Prefab::pathFor("BoxStar")};
    const int before = saved(), events = announced;
    box->BreakFromBottom();
    // Well past the 0.1 s at which the content would otherwise have come out.
    run(0.3);
    EXPECT_EQ(saved(), before + 1);
    EXPECT_EQ(announced, events + 1);
    EXPECT_TRUE(world->findObjectsOfType<Star>().empty());
    // The collider still goes off, so the hero can pass a broken box with effects off too.
    EXPECT_FALSE(box->bc2D->enabled());
  }
  PlayerPrefsHandler::Instance().SetShowEffectsValue(1);
}

// ---- a box counts once ----

TEST_F(Boxes, ABoxOrBlockTouchedAgainAfterItsDestructionBeganCountsOnce) {
  Collider2D& head = breaker<BoxBreakerFromBottom>();
  Collider2D& feet = breaker<BoxBreakerFromTop>();
  {  // hit again while the collider is still solid
    AbstractBoxItemSpawner* box = crate("BoxTwo", 1);
    const int before = saved(), events = announced;
    box->BreakFromBottom();
    // Only 0.04 s have passed, so the collider is still on and a second touch is possible in play.
    run(0.04);
    heroBody().setVelocity({0, -3});
    static_cast<TwoSidedBox*>(box)->BreakFromTop(*hero);
    EXPECT_LT(heroBody().velocity().y, 0) << "no bounce off a box already breaking";
    box->BreakFromBottom();
    run(0.2);
    EXPECT_EQ(saved(), before + 1);
    EXPECT_EQ(announced, events + 1);
    // An absolute count works here because this is the first crate of the test, so no other coin
    // exists yet.
    EXPECT_EQ(contents(), 1);
  }
  for (const char* kind : {"BoxOne", "BoxThree"}) {  // both triggers in one step, the BoxOne at 0 left
    SCOPED_TRACE(kind);
    AbstractBoxItemSpawner* box = crate(kind, 1);
    const int before = saved(), events = announced, coins = contents();
    head.gameObject().GetComponent<BoxBreakerFromBottom>()->OnTriggerEnter2D(*box->bc2D);
    feet.gameObject().GetComponent<BoxBreakerFromTop>()->OnTriggerEnter2D(*box->bc2D);
    // The feet do nothing to a BoxOne, so for that kind this second touch by the head is the one
    // that must not count again.
    head.gameObject().GetComponent<BoxBreakerFromBottom>()->OnTriggerEnter2D(*box->bc2D);
    run(0.2);
    EXPECT_EQ(saved(), before + 1);
    EXPECT_EQ(announced, events + 1);
    EXPECT_EQ(contents(), coins + 1);
  }
  {  // a bounced hero falling back into a broken block's live sensor
    Block* block = brick();
    auto* top = block->gameObject().GetComponentInChildren<BlockTop>();
    const int before = saved(), events = announced;
    top->OnTriggerEnter2D(feet);
    // Long enough for the block's colliders to be off, but short of the 1.1 s at which it is
    // removed, so `top` and `block` are still valid for the second touch.
    run(0.5);
    heroBody().setVelocity({0, -3});
    top->OnTriggerEnter2D(feet);
    // The other sensor is tried as well: a block broken from above must not count again from
    // below.
    block->gameObject().GetComponentInChildren<BlockBottom>()->OnTriggerEnter2D(head);
    EXPECT_LT(heroBody().velocity().y, 0);
    EXPECT_EQ(saved(), before + 1);
    EXPECT_EQ(announced, events + 1);
  }
}

// ---- blocks ----

TEST_F(Boxes, ABlockBrokenFromBelowHidesPushesDownLetsThroughThenGoes) {
  Block* block = brick();
  ASSERT_NE(block, nullptr);
  Collider2D& head = breaker<BoxBreakerFromBottom>();
  const int before = saved(), events = announced, shakes = shake->shakes();
  // The hero rises at 5, so the check below also shows that this speed is dropped before the
  // downward push.
  heroBody().setVelocity({0, 5});
  block->gameObject().GetComponentInChildren<BlockBottom>()->OnTriggerEnter2D(head);
  EXPECT_FALSE(block->spriteRenderer->enabled());
  EXPECT_TRUE(block->animator->GetBool("HitTopAndBottom"));
  EXPECT_TRUE(block->bottomBoxDestroyedParticleSystem->isEmitting());
  EXPECT_FALSE(block->topBoxDestroyedParticleSystem->isEmitting());
  // An impulse changes velocity by its size divided by the mass. Were the rise of 5 not cancelled
  // first, the result would be 5 higher.
  EXPECT_NEAR(heroBody().velocity().y, -hero->jumpForce / heroBody().mass, 1e-3f);
  EXPECT_EQ(shake->shakes(), shakes + 1);
  EXPECT_EQ(saved(), before + 1);
  EXPECT_EQ(announced, events + 1);
  EXPECT_EQ(sounding(block->destroySound), 1);
  // The list holds pointers to the block's own references, which are read only before the block is
  // removed.
  const Ref<BoxCollider2D>* sides[] = {&block->boxCollider2DTop, &block->boxCollider2DLeft, &block->boxCollider2DRight,
                                       &block->boxCollider2DBottom};
  // The stops fall 0.08 s and 0.12 s after the hit, on either side of the 0.1 s at which the four
  // sides let the hero through.
  run(0.08);
  for (auto* s : sides) EXPECT_TRUE((*s)->enabled()) << "still solid before 0.1 s";
  run(0.04);
  for (auto* s : sides) EXPECT_FALSE((*s)->enabled()) << "passable at 0.1 s";
  const Ref<Block> kept(block);
  // Brings the time since the hit to 1.08 s, just before the removal. The next run ends at 1.18 s,
  // just after it.
  run(0.96);
  EXPECT_TRUE(kept.get());
  run(0.1);
  EXPECT_FALSE(kept.get()) << "gone at 1.1 s";
}

TEST_F(Boxes, ABlockLandedOnBouncesTheHeroLikeAStomp) {
  Block* block = brick();
  Collider2D& feet = breaker<BoxBreakerFromTop>();
  // Some sideways speed is included, so the comparison also covers what the landing does to x.
  heroBody().setVelocity({2, -6});
  block->gameObject().GetComponentInChildren<BlockTop>()->OnTriggerEnter2D(feet);
  const Vec2 landed = heroBody().velocity();
  // the stomp's bounce, as an enemy gives it
  heroBody().setVelocity({2, -6});
  hero->ApplyKnockbackToTop();
  // Both velocities start from the same value and must match exactly, so a change to the stomp's
  // knockback has to reach the block's landing too.
  EXPECT_EQ(landed, heroBody().velocity());
  EXPECT_GT(landed.y, 0);
  EXPECT_TRUE(block->topBoxDestroyedParticleSystem->isEmitting());
  EXPECT_TRUE(block->destructionBegan);
}

TEST_F(Boxes, ABlockIgnoresTheWrongBreakerOtherTagsAndTheBaseHit) {
  // One touch that must leave the block whole.
  struct Row {
    const char* what;
    bool atTop;  // which sensor is touched
    Collider2D* by;
  };
  Collider2D& headAtTop = breaker<BoxBreakerFromBottom>();
  Collider2D& feetAtBottom = breaker<BoxBreakerFromTop>();
  Collider2D& headless = breaker<BoxBreakerFromBottom>(false);
  Collider2D& untagged = breaker<BoxBreakerFromBottom>(true, "Player");
  const Row rows[] = {
      {"the head at the top sensor", true, &headAtTop},
      {"the feet at the bottom sensor", false, &feetAtBottom},
      {"a breaker without a controller", false, &headless},
      {"another tag", false, &untagged},
  };
  // One block takes all the touches, and its state is checked once at the end, so a failure there
  // does not tell which touch broke it.
  Block* block = brick();
  const int before = saved(), shakes = shake->shakes();
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    if (r.atTop)
      block->gameObject().GetComponentInChildren<BlockTop>()->OnTriggerEnter2D(*r.by);
    else
      block->gameObject().GetComponentInChildren<BlockBottom>()->OnTriggerEnter2D(*r.by);
  }
  // The cast reaches the BreakFromBottom of the base class, the call that breaks crates. A Block
  // breaks through its two sensors instead, and this call must leave it alone.
  static_cast<AbstractBox*>(block)->BreakFromBottom();
  // Longer than the 0.1 s after which a breaking block's sides go off, so a delayed effect would
  // show as well.
  run(0.2);
  EXPECT_FALSE(block->destructionBegan);
  EXPECT_TRUE(block->spriteRenderer->enabled());
  EXPECT_TRUE(block->boxCollider2DBottom->enabled());
  EXPECT_EQ(saved(), before);
  EXPECT_EQ(shake->shakes(), shakes);
}

}  // namespace
}  // namespace leap
