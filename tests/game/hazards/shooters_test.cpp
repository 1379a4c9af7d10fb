// The shooting enemies on the game clock (one physics step a frame): the plant's looks and shots, the bee's bursts
// and freeze, the trunk's walk, looks, delayed chips and its own trigger; what each bullet does to what it meets;
// the pools; bullets that fly out of the map.
#include <cmath>
#include <string>
#include <vector>

#include "engine/content/TileLayerData.hpp"
#include "engine/core/Layers.hpp"
#include "engine/physics/Collider2D.hpp"
#include "engine/physics/Rigidbody2D.hpp"
#include "engine/render/Animator.hpp"
#include "game/hazards/BeeEnemy.hpp"
#include "game/hazards/BezierFollow.hpp"
#include "game/hazards/EnemyBullets.hpp"
#include "game/hazards/PlantEnemy.hpp"
#include "game/hazards/TrunkEnemy.hpp"
#include "game/play/CharacterController2D.hpp"
#include "tests/game/hazards/EnemyTestSupport.hpp"

namespace leap {
namespace {

constexpr float kStep = 0.02f;

class Shooters : public enemytest::EnemyLevel {
 protected:
  CharacterController2D* heroController = nullptr;
  GameObject* hero = nullptr;

  // The level with the hero as the shooters see it: on the layer "Player", pushed but not running.
  void buildShooterLevel() {
    buildEnemyLevel();
    hero = &player->gameObject();
    hero->setLayer(Layers::index("Player"));
    heroController = hero->AddComponent<CharacterController2D>();
    heroController->setEnabled(false);
    world->frame(kStep);
  }
  template <class Kind> Kind* place(const char* prefab, Vec3 at) {
    GameObject* o = Instantiate(prefab, at);
    EXPECT_NE(o, nullptr);
    return o ? o->GetComponent<Kind>() : nullptr;
  }
  void heroAt(Vec3 p) {
    hero->transform().setPosition(p);
    hero->GetComponent<Rigidbody2D>()->setVelocity({0, 0});
  }
  // Times this kind of bullet has been fired, over every copy there is.
  template <class Bullet> int fired() const {
    int n = 0;
    for (const Bullet* b : world->findObjectsOfType<Bullet>(true)) n += b->launches;
    return n;
  }
  // Steps for `seconds`, noting the game time of each step in which a bullet of this kind left.
  template <class Bullet> std::vector<double> shotTimes(double seconds) {
    std::vector<double> times;
    int before = fired<Bullet>();
    const double end = world->time().time + seconds - 1e-6;
    while (world->time().time < end) {
      world->frame(kStep);
      const int now = fired<Bullet>();
      for (; before < now; ++before) times.push_back(world->time().time);
    }
    return times;
  }
  template <class Bullet> Bullet* flying() const {
    for (Bullet* b : world->findObjectsOfType<Bullet>()) return b;
    return nullptr;
  }
};

// ------------------------------------------------------------------------------------------------- plant

TEST_F(Shooters, APlantShootsEveryHalfSecondWhileItsRayFindsTheTargetAndStopsWhenItMisses) {
  buildShooterLevel();
  // A target on the hero's layer at its height, to the side it looks (seeds pass through it, so it stays put).
  GameObject* target = world->createObject("Target");
  target->setLayer(Layers::index("Player"));
  target->AddComponent<BoxCollider2D>()->size = {1, 2};
  target->transform().setPosition({4, 5, 0});
  world->frame(kStep);
  PlantEnemy* plant = place<PlantEnemy>("PlantEnemy", {10, 5, 0});
  ASSERT_NE(plant, nullptr);
  const std::vector<double> shots = shotTimes<PlantEnemyBullet>(2.1);
  ASSERT_EQ(shots.size(), 4u);
  for (size_t i = 1; i < shots.size(); ++i) {
    // Each shot clears the sighting; the look that renews it costs a step.
    EXPECT_GE(shots[i] - shots[i - 1], 0.5 - 1e-3);
    EXPECT_LE(shots[i] - shots[i - 1], 0.52 + 1e-3);
  }
  EXPECT_TRUE(plant->GetComponent<Animator>()->GetBool("PlayerDetected"));
  // The seed flies left, 12 units a second.
  PlantEnemyBullet* seed = flying<PlantEnemyBullet>();
  ASSERT_NE(seed, nullptr);
  EXPECT_TRUE(seed->shouldFireBulletToLeft);
  const float x0 = seed->transform().position().x;
  world->frame(kStep);
  EXPECT_NEAR(seed->transform().position().x, x0 - 12 * kStep, 1e-4f);
  // Out of the ray right after a shot: the next look misses and no seed follows.
  for (int i = 0; i < 40 && shotTimes<PlantEnemyBullet>(kStep).empty(); ++i) {
  }
  target->transform().setPosition({4, 9, 0});
  EXPECT_TRUE(shotTimes<PlantEnemyBullet>(2).empty());
  // A dead plant fires no more but still looks.
  target->transform().setPosition({4, 5, 0});
  world->frame(kStep);
  plant->Kill();
  plant->playerDetected = false;
  EXPECT_TRUE(shotTimes<PlantEnemyBullet>(0.1).empty());  // before its death clip removes it
  EXPECT_TRUE(plant->playerDetected);
}

TEST_F(Shooters, APlantFiresOnWithoutLookingAgainOnlyAtATargetWellBelowIt) {
  struct Row {
    float below;
    size_t shots;  // in 2 s after the sighting
  };
  buildShooterLevel();
  float x = 0;
  for (const Row& r : {Row{3, 4}, Row{2.5f, 1}}) {
    SCOPED_TRACE(r.below);
    heroAt({(x += 40) + 5, 10, 0});
    world->frame(kStep);  // physics sees the hero there from the next step on
    PlantEnemy* plant = place<PlantEnemy>("PlantEnemyRight", {x, 10, 0});
    ASSERT_NE(plant, nullptr);
    world->frame(kStep);  // its first frame and look: seen
    ASSERT_TRUE(plant->playerDetected);
    heroAt({x + 5, 10 - r.below, 0});  // out of the ray
    EXPECT_EQ(shotTimes<PlantEnemyBullet>(2).size(), r.shots);
    EXPECT_FALSE(flying<PlantEnemyBullet>()->shouldFireBulletToLeft);
    world->destroyImmediate(&plant->gameObject());
  }
}

TEST_F(Shooters, ThePlantsSensorsAllPushDownAndTheBeesPushToTheirSide) {
  struct Row {
    const char* prefab;
    Vec2 pushes[3];  // bottom, left, right
  };
  const Row rows[] = {
      {"PlantEnemy", {{0, -1}, {0, -1}, {0, -1}}},
      {"BeeEnemy", {{0, -1}, {-1, 0}, {1, 0}}},
  };
  buildShooterLevel();
  float x = 0;
  for (const Row& r : rows) {
    GameObject* o = Instantiate(r.prefab, {x += 30, 20, 0});
    ASSERT_NE(o, nullptr);
    world->frame(kStep);
    const char* names[] = {"Bottom", "Left", "Right"};
    for (int side = 0; side < 3; ++side) {
      SCOPED_TRACE(std::string(r.prefab) + " " + names[side]);
      auto* sensor = o->transform().find(names[side])->gameObject().GetComponent<EnemySensor>();
      ASSERT_NE(sensor, nullptr);
      freshLevelState(100, false);
      heroAt({x, 30, 0});
      sensor->OnTriggerEnter2D(*hero->GetComponent<BoxCollider2D>());
      EXPECT_FLOAT_EQ(health->GetCurrentHealth(), 80);
      const Vec2 v = hero->GetComponent<Rigidbody2D>()->velocity();
      EXPECT_GT(v.x * r.pushes[side].x + v.y * r.pushes[side].y, 5) << v.x << ", " << v.y;
      sensor->OnTriggerExit2D(*hero->GetComponent<BoxCollider2D>());
    }
  }
}

// --------------------------------------------------------------------------------------------------- bee

TEST_F(Shooters, ABeeDropsThreeStingersAPhaseIsQuietTwoSecondsAndDropsOneOnTheNextPhasesFirstStep) {
  buildShooterLevel();
  BeeEnemy* bee = place<BeeEnemy>("BeeEnemy", {20, 10, 0});
  ASSERT_NE(bee, nullptr);
  bee->GetComponent<BezierFollow>()->routePoints = {{20, 10}, {22, 12}, {26, 12}, {28, 10}, {26, 8}, {22, 8}, {20, 10}};
  std::vector<double> shots, opened;
  bool wasFiring = false;
  int before = 0;
  while (world->time().time < 8.5) {
    world->frame(kStep);
    if (bee->isDoingAFirePause && !wasFiring) opened.push_back(world->time().time);
    wasFiring = bee->isDoingAFirePause;
    for (const int now = fired<BeeEnemyBullet>(); before < now; ++before) shots.push_back(world->time().time);
  }
  ASSERT_GE(opened.size(), 2u);
  ASSERT_GE(shots.size(), 4u);
  EXPECT_NEAR(shots[0], opened[0] + kStep, 1e-4);  // the step after the phase opened
  for (int i = 1; i < 3; ++i) EXPECT_NEAR(shots[i] - shots[i - 1], 0.75, 0.011);
  EXPECT_LT(shots[2], opened[0] + 2);
  EXPECT_NEAR(opened[1] - opened[0], 4.02, 0.021);  // 2 s of fire, 2 s quiet, up to a step each to notice
  EXPECT_NEAR(shots[3], opened[1] + kStep, 1e-4);
  // It flies its path meanwhile, and the stingers fall 12 units a second.
  EXPECT_NE(bee->transform().position().x, 20);
  BeeEnemyBullet* stinger = flying<BeeEnemyBullet>();
  ASSERT_NE(stinger, nullptr);
  const float y0 = stinger->transform().position().y;
  world->frame(kStep);
  EXPECT_NEAR(stinger->transform().position().y, y0 - 12 * kStep, 1e-4f);
}

TEST_F(Shooters, AFrozenBeeHangsWithItsPathAndShotsHeldAndCatchesUpTheOverdueShotAfterTheThaw) {
  buildShooterLevel();
  BeeEnemy* bee = place<BeeEnemy>("BeeEnemy", {20, 10, 0});
  ASSERT_NE(bee, nullptr);
  BezierFollow* path = bee->GetComponent<BezierFollow>();
  path->routePoints = {{20, 10}, {22, 12}, {26, 12}, {28, 10}};
  ASSERT_EQ(shotTimes<BeeEnemyBullet>(0.2).size(), 1u);  // the phase's first stinger
  bee->Freeze();
  world->frame(kStep);
  const Vec3 held = bee->transform().position();
  const float t = path->tParam;
  EXPECT_TRUE(shotTimes<BeeEnemyBullet>(1.5).empty());
  EXPECT_TRUE(path->IsStopped());
  EXPECT_EQ(bee->transform().position(), held);
  EXPECT_EQ(path->tParam, t);
  bee->UnFreeze();
  const std::vector<double> thawed = shotTimes<BeeEnemyBullet>(kStep);
  EXPECT_EQ(thawed.size(), 1u);  // overdue by then: on the first step after the thaw
  world->frame(kStep);
  EXPECT_FALSE(path->IsStopped());
  EXPECT_NE(bee->transform().position(), held);
}

// ------------------------------------------------------------------------------------------------- trunk

TEST_F(Shooters, ATrunkWalksFourUnitsASecondAndRestsAtEachBoundWithoutLooking) {
  buildShooterLevel();
  heroAt({0, 80, 0});  // nowhere in its sight
  TrunkEnemy* trunk = place<TrunkEnemy>("TrunkEnemy", {10, 5, 0});
  ASSERT_NE(trunk, nullptr);
  trunk->maxX = 8;  // two seconds' walk to the right bound: a few looks on the way
  world->frame(kStep);
  const float x0 = trunk->transform().position().x;
  std::vector<double> looks;
  float lastNextFire = trunk->nextFire;
  auto step = [&] {
    world->frame(kStep);
    if (trunk->nextFire != lastNextFire) looks.push_back(world->time().time);
    lastNextFire = trunk->nextFire;
  };
  for (int i = 0; i < 25; ++i) step();
  EXPECT_NEAR(trunk->transform().position().x, x0 + 2, 0.05f);
  EXPECT_EQ(trunk->GetComponent<Animator>()->GetFloat("Speed"), 1);
  while (!trunk->isDoingAPause) step();
  const double restFrom = world->time().time;
  const float atBound = trunk->transform().position().x;
  const size_t looksBefore = looks.size();
  while (trunk->isDoingAPause) step();
  EXPECT_NEAR(world->time().time - restFrom, 0.8, 0.03);
  EXPECT_EQ(looks.size(), looksBefore);  // no looks while resting
  EXPECT_NEAR(atBound, 18, 0.1f);
  for (int i = 0; i < 10; ++i) step();
  EXPECT_LT(trunk->transform().position().x, atBound);  // back the other way
  ASSERT_GE(looks.size(), 3u);
  for (size_t i = 1; i < looksBefore; ++i) EXPECT_NEAR(looks[i] - looks[i - 1], 0.55, 0.011);
}

TEST_F(Shooters, ATrunkFiresAChipAFifthOfASecondAfterALookThatFindsTheHero) {
  struct Row {
    const char* what;
    bool heroRight;  // the trunk walks that way and faces it
    bool wall;       // a wall between them
    bool dies;       // killed 0.1 s after the look
  };
  const Row rows[] = {
      {"facing right: the Left template, flying +x", true, false, false},
      {"facing left: the Right template, flying -x", false, false, false},
      {"a wall blocks the look", true, true, false},
      {"dead inside the offset: the chip still leaves", true, false, true},
  };
  buildShooterLevel();
  float x = 0;
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    x += 100;
    heroAt({x + (r.heroRight ? 8.0f : -8.0f), 5, 0});
    GameObject* wall = nullptr;
    if (r.wall) {
      wall = world->createObject("Wall");
      wall->setLayer(Layers::index("Ground"));
      wall->AddComponent<BoxCollider2D>()->size = {1, 4};
      wall->transform().setPosition({x + 4, 5, 0});
    }
    world->frame(kStep);  // physics sees them there from the next step on
    TrunkEnemy* trunk = place<TrunkEnemy>("TrunkEnemy", {x, 5, 0});
    ASSERT_NE(trunk, nullptr);
    trunk->_moveRight = r.heroRight;
    const int left0 = fired<TrunksBulletLeft>(), right0 = fired<TrunksBulletRight>();
    world->frame(kStep);  // its first frame: a step and the first look
    const double look = world->time().time;
    if (r.dies) {
      for (int i = 0; i < 5; ++i) world->frame(kStep);
      trunk->Kill();
    }
    while (world->time().time < look + 0.3) world->frame(kStep);
    const int left = fired<TrunksBulletLeft>() - left0, right = fired<TrunksBulletRight>() - right0;
    if (r.wall) {
      EXPECT_EQ(left + right, 0);
    } else {
      EXPECT_EQ(left, r.heroRight ? 1 : 0);
      EXPECT_EQ(right, r.heroRight ? 0 : 1);
      TrunksBullet* chip = r.heroRight ? static_cast<TrunksBullet*>(flying<TrunksBulletLeft>())
                                       : static_cast<TrunksBullet*>(flying<TrunksBulletRight>());
      ASSERT_NE(chip, nullptr);
      EXPECT_FLOAT_EQ(chip->rb2D->velocity().x, r.heroRight ? 20 : -20);
      // Released 0.2 s after the look: about 0.1 s of flight at 20 units a second by now, toward the hero.
      const float ahead = (chip->transform().position().x - trunk->transform().position().x) * (r.heroRight ? 1 : -1);
      EXPECT_GT(ahead, 1);
      EXPECT_LT(ahead, 2.5f);
    }
    for (EnemyBullet* b : world->findObjectsOfType<EnemyBullet>()) b->Remove();
    world->destroyImmediate(&trunk->gameObject());
    if (wall) world->destroyImmediate(wall);
  }
}

TEST_F(Shooters, ATrunksOwnTriggerHurtsAHeroBesideOrBelowItsOriginAndNeverOnceDying) {
  struct Row {
    const char* what;
    float dx, dy;  // the hero's position from the trunk's origin
    bool dying;
    bool hurt;
    float push;  // x of the push: -1 left, 1 right, 0 none
  };
  const Row rows[] = {
      {"beside, on the left", -0.6f, -1, false, true, -1},
      {"beside, on the right", 0.6f, -1, false, true, 1},
      {"just under 0.1 above", -0.3f, 0.09f, false, true, -1},
      {"just over 0.1 above", -0.3f, 0.12f, false, false, 0},
      {"on its head", 0, 0.6f, false, false, 0},
      {"dying", -0.6f, -1, true, false, 0},
  };
  buildShooterLevel();
  float x = 0;
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    TrunkEnemy* trunk = place<TrunkEnemy>("TrunkEnemy", {x += 20, 40, 0});
    ASSERT_NE(trunk, nullptr);
    world->frame(kStep);
    if (r.dying) trunk->Kill();
    freshLevelState(100, false);
    const Vec3 t = trunk->transform().position();
    heroAt({t.x + r.dx, t.y + r.dy, 0});
    BoxCollider2D* body = hero->GetComponent<BoxCollider2D>();
    trunk->OnTriggerEnter2D(*body);
    EXPECT_FLOAT_EQ(health->GetCurrentHealth(), r.hurt ? 80 : 100);
    const float vx = hero->GetComponent<Rigidbody2D>()->velocity().x;
    if (r.push == 0)
      EXPECT_EQ(vx, 0);
    else
      EXPECT_GT(vx * r.push, 5);
    trunk->OnTriggerExit2D(*body);
    world->destroyImmediate(&trunk->gameObject());
  }
}

// --------------------------------------------------------------------------------------------- bullets

TEST_F(Shooters, WhatEachBulletDoesToWhatItMeets) {
  enum class Push { None, Left, Right };
  struct Kind {
    const char* prefab;
    bool toLeft;       // the seed's side
    Push heroPush;
    bool heroRemoves;  // the bullet goes when it hurts the hero
  };
  const Kind kinds[] = {
      {"PlantSeed", true, Push::Left, true},          {"PlantSeed", false, Push::Right, true},
      {"BeeStinger", false, Push::Left, false},       {"BarkChipLeft", false, Push::Left, true},
      {"BarkChipRight", false, Push::Left, true},
  };
  struct Other {
    const char* what;
    const char* tag;
    const char* layer;  // null: the hero
    bool removes;
  };
  const Other others[] = {
      {"the hero", "Player", nullptr, false},
      {"an enemy's body", "FromTopHitableEnemy", "Enemy", false},
      {"on Player", "Untagged", "Player", false},
      {"on Trap", "Untagged", "Trap", false},
      {"on Ignore", "Untagged", "Ignore", false},
      {"on Item", "Untagged", "Item", false},
      {"ground", "Untagged", "Ground", true},
      {"an enemy's sensor", "Untagged", "Enemy", true},
  };
  buildShooterLevel();
  for (const Other& o : others) {
    GameObject* thing = hero;
    if (o.layer) {
      thing = world->createObject(o.what);
      thing->setTag(o.tag);
      thing->setLayer(Layers::index(o.layer));
      thing->AddComponent<BoxCollider2D>();
      thing->transform().setPosition({0, -50, 0});
    }
    for (const Kind& k : kinds) {
      SCOPED_TRACE(std::string(k.prefab) + (k.toLeft ? " (left)" : "") + " meets " + o.what);
      GameObject* b = Instantiate(k.prefab, {0, 50, 0});
      ASSERT_NE(b, nullptr);
      auto* bullet = b->GetComponent<EnemyBullet>();
      if (auto* seed = b->GetComponent<PlantEnemyBullet>()) seed->ChangeShouldFireBulletToLeft(k.toLeft);
      world->frame(kStep);
      freshLevelState(100, false);
      heroAt({0, 80, 0});
      bullet->OnTriggerEnter2D(*thing->GetComponent<BoxCollider2D>());
      const bool isHero = thing == hero;
      EXPECT_FLOAT_EQ(health->GetCurrentHealth(), isHero ? 100 - 20 : 100);
      const float vx = hero->GetComponent<Rigidbody2D>()->velocity().x;
      const Push want = isHero ? k.heroPush : Push::None;
      if (want == Push::None) EXPECT_EQ(vx, 0);
      if (want == Push::Left) EXPECT_LT(vx, -5);
      if (want == Push::Right) EXPECT_GT(vx, 5);
      EXPECT_EQ(b->pendingDestroy(), isHero ? k.heroRemoves : o.removes);
      world->destroyImmediate(b);
    }
    if (thing != hero) world->destroyImmediate(thing);
  }
}

TEST_F(Shooters, AHeroWithTwoCollidersInABulletIsHurtOnceAndAStingerFallsOnThroughIt) {
  buildShooterLevel();
  BoxCollider2D* second = hero->AddComponent<BoxCollider2D>();
  GameObject* b = Instantiate("BeeStinger", {0, 50, 0});
  ASSERT_NE(b, nullptr);
  world->frame(kStep);
  freshLevelState(100, false);
  auto* stinger = b->GetComponent<BeeEnemyBullet>();
  stinger->OnTriggerEnter2D(*hero->GetComponent<BoxCollider2D>());
  stinger->OnTriggerEnter2D(*second);
  EXPECT_FLOAT_EQ(health->GetCurrentHealth(), 80);
  freshLevelState(100, false);  // no time of grace: only the count of entries keeps it to one hit
  stinger->OnTriggerEnter2D(*second);
  EXPECT_FLOAT_EQ(health->GetCurrentHealth(), 100);
  EXPECT_FALSE(b->pendingDestroy());
}

TEST_F(Shooters, APoolWakesIdleCopiesAndGrowsOnlyWhenAllFly) {
  buildShooterLevel();
  BulletPool pool;
  pool.fill(Prefab{Prefab::pathFor("BarkChipRight")}, 2);
  ASSERT_EQ(pool.size(), 2u);
  world->frame(kStep);
  GameObject* a = pool.launch({5, 5, 0});
  GameObject* b = pool.launch({6, 5, 0});
  GameObject* c = pool.launch({7, 5, 0});
  ASSERT_TRUE(a && b && c);
  EXPECT_EQ(pool.size(), 3u);
  EXPECT_EQ(a->transform().eulerAngles().y, 180);  // the template's turn: it flies -x
  world->frame(kStep);
  EXPECT_LT(a->transform().position().x, 5);
  b->GetComponent<EnemyBullet>()->Remove();
  EXPECT_FALSE(b->activeSelf());
  EXPECT_FALSE(b->pendingDestroy());
  EXPECT_EQ(pool.launch({9, 9, 0}), b);  // woken again, not made again
  EXPECT_EQ(pool.size(), 3u);
  EXPECT_EQ(b->transform().position(), (Vec3{9, 9, 0}));
  EXPECT_EQ(b->GetComponent<EnemyBullet>()->launches, 2);
  EXPECT_FLOAT_EQ(b->GetComponent<Rigidbody2D>()->velocity().x, -20);
}

TEST_F(Shooters, ABulletThatLeavesTheMapWithItsMarginIsRemoved) {
  buildShooterLevel();
  GameObject* map = world->createObject("Map");
  auto* info = map->AddComponent<LevelMapInfo>();
  info->width = 20;
  info->height = 10;
  struct Row {
    const char* prefab;
    Vec3 from;
    bool toLeft;
  };
  for (const Row& r : {Row{"PlantSeed", {1, 5, 0}, true}, Row{"PlantSeed", {19, 5, 0}, false},
                       Row{"BeeStinger", {10, 1, 0}, false}, Row{"BarkChipRight", {1, 5, 0}, false}}) {
    SCOPED_TRACE(r.prefab);
    BulletPool pool;
    pool.fill(Prefab{Prefab::pathFor(r.prefab)}, 1);
    GameObject* b = pool.launch(r.from);
    ASSERT_NE(b, nullptr);
    if (auto* seed = b->GetComponent<PlantEnemyBullet>()) seed->ChangeShouldFireBulletToLeft(r.toLeft);
    auto* bullet = b->GetComponent<EnemyBullet>();
    // 12 or 20 units a second: past the 4-unit margin well within a second, and put back to sleep then.
    for (int i = 0; i < 60 && b->activeSelf(); ++i) world->frame(kStep);
    EXPECT_FALSE(b->activeSelf());
    EXPECT_EQ(bullet->leftTheMap, 1);
  }
  // One made outside a pool is destroyed.
  GameObject* loose = Instantiate("PlantSeed", {1, 5, 0});
  ASSERT_NE(loose, nullptr);
  const Ref<GameObject> watch(loose);
  for (int i = 0; i < 60 && watch; ++i) world->frame(kStep);
  EXPECT_FALSE(watch);
  // Without a map a bullet is not bounded.
  world->destroyImmediate(map);
  GameObject* b = Instantiate("PlantSeed", {1, 5, 0});
  for (int i = 0; i < 60; ++i) world->frame(kStep);
  EXPECT_FALSE(b->pendingDestroy());
  EXPECT_LT(b->transform().position().x, -4);
}

}  // namespace
}  // namespace leap
