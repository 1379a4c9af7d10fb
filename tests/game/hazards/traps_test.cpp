// Saws, spikes, spiked balls and fire vents (who they hurt and push, in which order), the saw's waypoints, the
// ball's clock, the fire's ignition cycle; trampolines, boost arrows and portals.
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Layers.hpp"
#include "engine/core/Log.hpp"
#include "engine/physics/Collider2D.hpp"
#include "engine/physics/Rigidbody2D.hpp"
#include "engine/render/Animator.hpp"
#include "engine/render/ParticleSystem.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "game/core/PlayerPrefsHandler.hpp"
#include "game/hazards/Fire.hpp"
#include "game/hazards/Launchers.hpp"
#include "game/hazards/Saw.hpp"
#include "game/hazards/Spike.hpp"
#include "game/play/CharacterController2D.hpp"
#include "tests/game/hazards/EnemyTestSupport.hpp"

namespace leap {
namespace {

using hazards::Fire;
using hazards::FireTrapState;

// Gives the swing times in the ball's angle table, which are quarters of pi seconds.
constexpr float kPi = 3.14159265358979f;

class Traps : public enemytest::EnemyLevel {
 protected:
  // Last x handed out. Callers add 20 before using it, so a test's traps and touchers stand apart
  // and the first one lands at 20, not 0.
  float nextX = 0;

  void SetUp() override {
    EnemyLevel::SetUp();
    buildEnemyLevel();
  }

  // The fixture's hero, given a (disabled) controller so knock-backs have somewhere to go.
  BoxCollider2D& heroBox() {
    // The controller is added once, so later calls return the same box without running another
    // frame. A test that needs a hero without a controller has to stay away from this helper.
    GameObject& hero = player->gameObject();
    if (!hero.GetComponent<CharacterController2D>()) {
      hero.AddComponent<CharacterController2D>()->setEnabled(false);
      world->frame(1.0f / 60);
    }
    return *hero.GetComponent<BoxCollider2D>();
  }
  // Sound objects playing this clip now, wherever they hang.
  int sounding(const AudioClipRef& clip) {
    int n = 0;
    // The search covers the whole world, so sounds from earlier touches are counted too. A test
    // either starts with none or compares with a count taken before.
    for (AudioSource* s : world->findObjectsOfType<AudioSource>())
      if (s->clip && s->clip == clip && !s->gameObject().pendingDestroy()) ++n;
    return n;
  }
  Rigidbody2D& heroBody() { return *player->gameObject().GetComponent<Rigidbody2D>(); }
  // Reads the controller that heroBox() adds, so heroBox() has to run first.
  float jumpForce() { return player->gameObject().GetComponent<CharacterController2D>()->jumpForce; }

  // A body without gravity carrying a box, the tag, and a Player and/or a controller.
  GameObject* toucher(const char* tag, bool withPlayer, bool withController) {
    GameObject* o = world->createObject("Toucher");
    o->setTag(tag);
    // The height of 80 keeps the toucher clear of traps placed at 40. Contacts in these tests come
    // from calling the trigger methods directly, not from real overlap.
    o->transform().setPosition({nextX += 20, 80, 0});
    o->AddComponent<Rigidbody2D>()->gravityScale = 0;
    o->AddComponent<BoxCollider2D>();
    // Set before the frame below, so the component's start already sees it.
    if (withPlayer) o->AddComponent<Player>()->spawnOnStart = false;
    if (withController) o->AddComponent<CharacterController2D>()->setEnabled(false);
    world->frame(1.0f / 60);
    return o;
  }

  template <typename T>
  T* placed(const char* prefab, Vec3 at) {
    // A missing prefab fails the test here, but a prefab without a T just yields null. That is why
    // callers assert the result before using it.
    GameObject* o = Instantiate(prefab, at);
    EXPECT_NE(o, nullptr);
    return o ? o->GetComponentInChildren<T>() : nullptr;
  }
  template <typename T>
  T* part(GameObject& root) {
    T* t = root.GetComponentInChildren<T>();
    // The check is non-fatal and null is still returned, so the caller has to stop or dereference
    // at its own risk.
    EXPECT_NE(t, nullptr) << T::kTypeName;
    return t;
  }

  // The hero's velocity at the moment a hit takes its last health: zero when the hazard hurt before it pushed.
  Vec2 velocityWhenKilledBy(const std::function<void()>& hit, float damage) {
    // Called for its side effect: without the controller a push would go nowhere and the velocity
    // would read zero in either order.
    BoxCollider2D& box = heroBox();
    // Health is set to exactly the damage of one hit, so the first cut is the killing one and the
    // callback fires in the middle of it.
    freshLevelState(damage, false);
    heroBody().setVelocity({0, 0});
    // A marker no resting hero has. If the hit kills nobody it survives, and a test that expects
    // zero velocity fails instead of passing by accident.
    Vec2 seen{99, 99};
    PlaySeams::gameLosed = [&](bool) { seen = heroBody().velocity(); };
    (void)box;
    hit();
    // The callback holds a reference to the local above, so it must be cleared before this
    // function returns.
    PlaySeams::gameLosed = nullptr;
    return seen;
  }
};

// ---- saws ----

TEST_F(Traps, SawRunsItsWaypointsAtItsSpeedAndSwitchesWithoutMoving) {
  // Points are written around the origin and lifted to the saw's height of 40 below. The one-point
  // row has a single index because the saw never heads for anything else.
  struct Row {
    const char* what;
    std::vector<Vec2> points;
    std::vector<int> indices;  // the waypoints it heads for, in order, over the run
  };
  const Row rows[] = {
      {"one", {{3, 0}}, {0}},
      {"two", {{3, 0}, {0, 0}}, {0, 1, 0, 1, 0}},
      {"a loop", {{2, 0}, {2, 2}, {0, 2}}, {0, 1, 2, 0, 1, 2}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    // Placed at z 3 on purpose: the first move must bring the saw to z 0.
    Saw* saw = placed<Saw>("Saw", {0, 40, 3});
    ASSERT_NE(saw, nullptr);
    saw->points = r.points;
    for (Vec2& p : saw->points) p.y += 40;
    world->frame(0.02f);  // first frame: the first move
    EXPECT_EQ(saw->transform().position().z, 0);
    // One step is 2.4 units a second times 0.02 s, or 0.048. The first waypoint of each row lies
    // straight to the right, so all of that step shows in x.
    EXPECT_NEAR(saw->transform().position().x, 2.4f * 0.02f, 1e-5f);
    EXPECT_TRUE(saw->animator->GetBool("On"));
    std::vector<int> seen = {saw->currentPointDestinationIndex};
    Vec3 before = saw->transform().position();
    // 600 steps of 0.02 s make 12 s, or at most 28.8 units of travel, enough for all the switches
    // listed in the rows.
    for (int step = 0; step < 600; ++step) {
      // Index and goal are copied before the frame, because a switch replaces both and the
      // distance check below needs the waypoint that was just reached.
      const int index = saw->currentPointDestinationIndex;
      const Vec3 goal = saw->currentPointDestination;
      world->frame(0.02f);
      const Vec3 now = saw->transform().position();
      const float moved = std::hypot(now.x - before.x, now.y - before.y);
      if (saw->currentPointDestinationIndex != index) {
        seen.push_back(saw->currentPointDestinationIndex);
        EXPECT_EQ(now, before) << "a switching step moves nothing";
        const float dx = goal.x - before.x, dy = goal.y - before.y;
        EXPECT_LT(dx * dx + dy * dy, 0.1f);
      } else {
        // An upper bound rather than an equality: the one-point saw comes to rest, and its index
        // never changes, so its idle steps land in this branch too.
        EXPECT_LE(moved, 2.4f * 0.02f + 1e-5f);
        EXPECT_EQ(now.z, 0);
      }
      before = now;
    }
    // The run makes more switches than the table lists, so the extra ones are cut off. A run with
    // too few stays short, and the comparison then fails on length.
    seen.resize(std::min(seen.size(), r.indices.size()));
    EXPECT_EQ(seen, r.indices);
    world->destroyImmediate(&saw->gameObject());
  }
}

TEST_F(Traps, SawSwitchesOnlyInsideTheSquaredThreshold) {
  // 0.31 away: 0.0961 squared, inside 0.1; 0.32 away: 0.1024, outside; 0.35 would pass the plain distance rule too.
  struct Row {
    float away;
    bool switches;
  };
  for (Row r : {Row{0.31f, true}, Row{0.32f, false}}) {
    SCOPED_TRACE(r.away);
    Saw* saw = placed<Saw>("Saw", {r.away, 40, 0});
    ASSERT_NE(saw, nullptr);
    // The saw starts to the right of its first waypoint, so the very first frame has to choose
    // between switching and moving.
    saw->points = {{0, 40}, {5, 40}};
    world->frame(0.02f);
    EXPECT_EQ(saw->currentPointDestinationIndex, r.switches ? 1 : 0);
    // At 0.31 the step is spent on the switch and x stays 0.31. At 0.32 the saw moves one step of
    // 0.048 towards 0 and ends at 0.272.
    EXPECT_NEAR(saw->transform().position().x, r.switches ? r.away : r.away - 0.048f, 1e-5f);
    world->destroyImmediate(&saw->gameObject());
  }
}

TEST_F(Traps, SawWithoutWaypointsStaysWhereItWasPlacedAndSaysSo) {
  // Cleared so that the count below covers this saw alone.
  Log::resetCounts();
  Saw* saw = placed<Saw>("Saw", {4, 40, 0});
  ASSERT_NE(saw, nullptr);
  for (int i = 0; i < 20; ++i) world->frame(0.02f);
  EXPECT_EQ(saw->transform().position(), (Vec3{4, 40, 0}));
  // Twenty frames but one error: the missing waypoints are reported once, not on each frame.
  EXPECT_EQ(Log::errorCount(), 1);
}

TEST_F(Traps, EachSawHitBoxPushesToItsSideThenCuts35) {
  struct Row {
    const char* side;
    std::function<SawSide*(GameObject&)> find;
    // Unit direction of the push. Its dot product with the velocity gives the speed along the
    // expected side, and a push the other way comes out negative.
    Vec2 push;
  };
  const Row rows[] = {
      {"top", [this](GameObject& g) -> SawSide* { return part<SawTop>(g); }, {0, 1}},
      {"bottom", [this](GameObject& g) -> SawSide* { return part<SawBottom>(g); }, {0, -1}},
      {"left", [this](GameObject& g) -> SawSide* { return part<SawLeft>(g); }, {-1, 0}},
      {"right", [this](GameObject& g) -> SawSide* { return part<SawRight>(g); }, {1, 0}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.side);
    Saw* saw = placed<Saw>("Saw", {nextX += 20, 40, 0});
    ASSERT_NE(saw, nullptr);
    // A single waypoint at the saw's own place keeps it still and spares it the missing-waypoints
    // error.
    saw->points = {{saw->transform().position().x, 40}};
    EXPECT_FLOAT_EQ(saw->GetDamageAmount(), 35);
    SawSide* box = r.find(saw->gameObject());
    ASSERT_NE(box, nullptr);
    BoxCollider2D& hero = heroBox();
    freshLevelState(100, false);
    heroBody().setVelocity({0, 0});
    box->OnTriggerEnter2D(hero);
    EXPECT_FLOAT_EQ(health->GetCurrentHealth(), 65);
    const Vec2 v = heroBody().velocity();
    // The push is an impulse, so the speed gained is the jump force divided by the body's mass.
    // For the left box, (-1, 0) turns the negative x velocity into a positive number.
    EXPECT_NEAR(v.x * r.push.x + v.y * r.push.y, jumpForce() / heroBody().mass, 1e-3f);
    // Pushed before it is cut: at the killing cut the hero already moves.
    const Vec2 atDeath = velocityWhenKilledBy([&] {
      // Leaving first makes the next touch a new entry rather than a repeat of the one made above.
      box->OnTriggerExit2D(hero);
      box->OnTriggerEnter2D(hero);
    }, 35);
    // The velocity was zeroed before the hit, so a cut that came first would leave 0 here. The saw
    // is the odd one out: the other hazards are tested below for the opposite order.
    EXPECT_GT(atDeath.x * r.push.x + atDeath.y * r.push.y, 1) << "the cut came before the push";
    box->OnTriggerExit2D(hero);
    world->destroyImmediate(&saw->gameObject());
  }
}

// ---- who each hazard hurts and pushes ----

TEST_F(Traps, AHeroWithoutAPlayerIsOnlyPushedAndOneWithoutAControllerOnlyHurt) {
  // One test walks all sixteen pairs of hazard and toucher, since damage and push depend on
  // different components: Player for the health, CharacterController2D for the push.
  enum class Kind { Saw, Spike, Ball, Fire };
  struct Row {
    const char* what;
    Kind kind;
    float damage;
    Vec2 push;
  };
  // The push of the ball's top box really is to the left, not up: the ball's boxes share one
  // direction, unlike the saw's.
  const Row rows[] = {
      {"saw's left box", Kind::Saw, 35, {-1, 0}},
      {"spike", Kind::Spike, 30, {0, 1}},
      {"ball's top box", Kind::Ball, 30, {-1, 0}},
      {"fire on", Kind::Fire, 40, {0, 1}},
  };
  struct Parts {
    const char* what;
    const char* tag;
    bool player, controller;
  };
  // The last row has both components but the wrong tag, which shows that the tag is checked before
  // either of them counts.
  const Parts partsTable[] = {
      {"both", "Player", true, true},
      {"controller only", "Player", false, true},
      {"Player only", "Player", true, false},
      {"untagged", "Untagged", true, true},
  };
  for (const Row& r : rows) {
    for (const Parts& p : partsTable) {
      SCOPED_TRACE(std::string(r.what) + ", " + p.what);
      GameObject* o = toucher(p.tag, p.player, p.controller);
      BoxCollider2D& box = *o->GetComponent<BoxCollider2D>();
      Rigidbody2D& body = *o->GetComponent<Rigidbody2D>();
      // Health belongs to the level, not to the toucher, so it has to be refilled for each pair or
      // the losses would add up.
      freshLevelState(100, false);
      body.setVelocity({0, 0});
      GameObject* trap = nullptr;
      switch (r.kind) {
        case Kind::Saw:
          trap = Instantiate("Saw", Vec3{nextX += 20, 40, 0});
          part<SawLeft>(*trap)->OnTriggerEnter2D(box);
          break;
        case Kind::Spike:
          trap = Instantiate("Spike", Vec3{nextX += 20, 40, 0});
          part<Spike>(*trap)->OnTriggerEnter2D(box);
          break;
        case Kind::Ball:
          trap = Instantiate("SpikedBall", Vec3{nextX += 20, 40, 0});
          part<SpikedBallBallTop>(*trap)->OnTriggerEnter2D(box);
          break;
        case Kind::Fire: {
          trap = Instantiate("Fire", Vec3{nextX += 20, 40, 0});
          Fire* fire = part<Fire>(*trap);
          // Turns the vent on without waiting for its clip. While off it would just ask for
          // ignition and neither hurt nor push.
          fire->HitAnimationFinished();
          fire->OnTriggerEnter2D(box);
          // The state follows the tag alone. A tagged object with only a controller loses no
          // health, yet it still moves the fire to PlayerDamaged.
          EXPECT_EQ(fire->fireTrapState,
                    std::string(p.tag) == "Player" ? FireTrapState::PlayerDamaged : FireTrapState::On);
          break;
        }
      }
      const bool tagged = std::string(p.tag) == "Player";
      // With a Player and the tag, the saw leaves 100 - 35 = 65 and the fire 100 - 40 = 60. The
      // other rows keep the full 100.
      EXPECT_FLOAT_EQ(health->GetCurrentHealth(), tagged && p.player ? 100 - r.damage : 100);
      const Vec2 v = body.velocity();
      if (tagged && p.controller) {
        // A loose bound is enough here, since the exact speeds are checked in the tests for the
        // single hazards.
        EXPECT_GT(v.x * r.push.x + v.y * r.push.y, 10) << v.x << ", " << v.y;
      } else {
        EXPECT_EQ(v.x, 0);
        EXPECT_EQ(v.y, 0);
      }
      // Trap and toucher both go before the next pair, so nothing left over can touch it.
      world->destroyImmediate(trap);
      world->destroyImmediate(o);
    }
  }
}

// The order matters when the hit is fatal: here the hero dies before being thrown, so its velocity
// at the loss must still be zero.
TEST_F(Traps, SpikeBallAndFireHurtBeforeTheyPush) {
  Spike* spike = placed<Spike>("Spike", {nextX += 20, 40, 0});
  SpikedBall* ball = placed<SpikedBall>("SpikedBall", {nextX += 20, 40, 0});
  Fire* fire = placed<Fire>("Fire", {nextX += 20, 40, 0});
  ASSERT_TRUE(spike && ball && fire);
  BoxCollider2D& hero = heroBox();
  struct Hit {
    const char* what;
    float damage;  // the hero has just this much left
    std::function<void()> hit;
  };
  const Hit hits[] = {
      {"spike", 30, [&] {
         spike->OnTriggerEnter2D(hero);
         spike->OnTriggerExit2D(hero);
       }},
      {"ball", 30, [&] {
         auto* b = part<SpikedBallBallRight>(ball->gameObject());
         b->OnTriggerEnter2D(hero);
         b->OnTriggerExit2D(hero);
       }},
      {"fire", 40, [&] {
         // The fire has to be on before it is handled. Otherwise the hero would only request the
         // ignition, stay alive, and leave the marker velocity of 99 in place.
         fire->HitAnimationFinished();
         fire->HandleFire(hero);
       }},
  };
  for (const Hit& h : hits) {
    SCOPED_TRACE(h.what);
    const Vec2 v = velocityWhenKilledBy(h.hit, h.damage);
    // Zero means two things at once: the hit did kill, and no push had come before it.
    EXPECT_EQ(v.x, 0);
    EXPECT_EQ(v.y, 0);
  }
}

// ---- spikes ----

TEST_F(Traps, SpikeCutsOnlyTheFallingPlatformsColliderThatLanded) {
  struct Row {
    int showEffects;
    int puffs;
  };
  for (Row r : {Row{1, 1}, Row{0, 0}}) {
    SCOPED_TRACE(r.showEffects);
    // The setting lives in the shared preferences handler, so each row sets it explicitly instead
    // of relying on a default.
    PlayerPrefsHandler::Instance().SetShowEffectsValue(r.showEffects);
    const Vec3 at{nextX += 20, 40, 0};
    Spike* spike = placed<Spike>("Spike", at);
    ASSERT_NE(spike, nullptr);
    GameObject* platform = world->createObject("Platform");
    platform->setTag("FallingPlatform");
    // Offset from the spike by (3, 2), so that the position check below can tell a puff at the
    // spike from one at the platform.
    platform->transform().setPosition({at.x + 3, at.y + 2, 0});
    BoxCollider2D* landed = platform->AddComponent<BoxCollider2D>();
    // A second box on the same platform. It must survive, which shows that the collider passed in
    // is removed and not the platform's boxes as a group.
    BoxCollider2D* other = platform->AddComponent<BoxCollider2D>();
    GameObject* rock = world->createObject("Rock");
    BoxCollider2D* rockBox = rock->AddComponent<BoxCollider2D>();
    // Counted beforehand, so particle systems that are already in the world do not matter.
    const size_t before = world->findObjectsOfType<ParticleSystem>().size();
    spike->OnTriggerEnter2D(*landed);
    // The untagged rock must keep its box: the tag decides what a spike cuts.
    spike->OnTriggerEnter2D(*rockBox);
    // Components are counted after a frame, so a removal put off until the frame's end is seen as
    // well.
    world->frame(1.0f / 60);
    const std::vector<BoxCollider2D*> left = platform->GetComponents<BoxCollider2D>();
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0], other);
    EXPECT_FALSE(platform->pendingDestroy());
    EXPECT_EQ(rock->GetComponents<BoxCollider2D>().size(), 1u);
    const std::vector<ParticleSystem*> puffs = world->findObjectsOfType<ParticleSystem>();
    ASSERT_EQ(puffs.size(), before + r.puffs);
    if (r.puffs) {
      // The puff has to appear where the spike stands, not at the platform's centre.
      const Vec3 p = puffs.back()->transform().position();
      EXPECT_EQ(p.x, at.x);
      EXPECT_EQ(p.y, at.y);
    }
    world->destroyImmediate(platform);
    world->destroyImmediate(rock);
  }
}

TEST_F(Traps, SpikeHurts30AndThrowsTheHeroUpOncePerEntry) {
  Spike* spike = placed<Spike>("Spike", {nextX += 20, 40, 0});
  ASSERT_NE(spike, nullptr);
  BoxCollider2D& hero = heroBox();
  BoxCollider2D* second = player->gameObject().AddComponent<BoxCollider2D>();
  freshLevelState(100, false);
  heroBody().setVelocity({0, 0});
  spike->OnTriggerEnter2D(hero);
  // Invulnerability is switched off, so it cannot be the reason the second collider does no harm.
  // What holds the damage back is that the hero is already inside.
  health->invulnerableCounter = 0;
  spike->OnTriggerEnter2D(*second);  // the hero's other collider: the same entry
  // One hit leaves 100 - 30 = 70; counting both colliders would leave 40.
  EXPECT_FLOAT_EQ(health->GetCurrentHealth(), 70);
  EXPECT_NEAR(heroBody().velocity().y, jumpForce() / heroBody().mass, 1e-3f);
}

// ---- spiked balls ----

TEST_F(Traps, BallAngleComesFromThePhysicsClock) {
  struct Row {
    bool spin;
    double t;
    float angle;
  };
  // Without spin the ball swings 45 degrees to each side in a cycle of pi seconds. With spin it
  // turns 2 degrees a second: 200 s give 400, which wraps to 40, and 18000.5 s give 36001, which
  // wraps to 1.
  const Row rows[] = {
      {false, 0, 0},           {false, kPi / 4, 45},     {false, kPi / 2, 0},
      {false, 3 * kPi / 4, -45}, {true, 0, 0},           {true, 10, 20},
      {true, 200, 40},          {true, 3600 * 5 + 0.5, 1},
  };
  SpikedBall* ball = placed<SpikedBall>("SpikedBall", {nextX += 20, 40, 0});
  ASSERT_NE(ball, nullptr);
  for (const Row& r : rows) {
    SCOPED_TRACE(std::to_string(r.t) + (r.spin ? " spin" : " swing"));
    ball->infinitiveRotation = r.spin;
    // No frame runs between the rows, so the angle depends on the time passed in and on the mode,
    // not on what was asked before.
    EXPECT_NEAR(ball->angleAt(r.t), r.angle, 1e-3f);
  }
  // In play: after a long run the angle is still the clock's, not a sum of steps.
  for (bool spin : {false, true}) {
    ball->infinitiveRotation = spin;
    // Thirty seconds for each mode. The clock is not reset when the mode changes, so the spinning
    // ball must pick up the angle for the time already elapsed.
    for (int i = 0; i < 60 * 30; ++i) world->frame(1.0f / 60);
    // The remainder brings the difference into the range from -180 to 180, so 359.999 against 0
    // counts as nearly equal.
    EXPECT_NEAR(std::remainder(ball->transform().angle() - ball->angleAt(world->time().fixedTime), 360.0f), 0, 1e-2f);
  }
}

TEST_F(Traps, EveryBallHitBoxPushesLeft) {
  SpikedBall* ball = placed<SpikedBall>("SpikedBall", {nextX += 20, 40, 0});
  ASSERT_NE(ball, nullptr);
  GameObject& g = ball->gameObject();
  SpikedBallBall* boxes[] = {part<SpikedBallBallTop>(g), part<SpikedBallBallBottom>(g), part<SpikedBallBallLeft>(g),
                             part<SpikedBallBallRight>(g)};
  BoxCollider2D& hero = heroBox();
  for (SpikedBallBall* b : boxes) {
    ASSERT_NE(b, nullptr);
    SCOPED_TRACE(b->typeName());
    freshLevelState(100, false);
    heroBody().setVelocity({0, 0});
    b->OnTriggerEnter2D(hero);
    // The exit ends this entry before the next box is tried with the same hero.
    b->OnTriggerExit2D(hero);
    EXPECT_FLOAT_EQ(health->GetCurrentHealth(), 70);
    EXPECT_NEAR(heroBody().velocity().x, -jumpForce() / heroBody().mass, 1e-3f);
    EXPECT_EQ(heroBody().velocity().y, 0);
  }
}

// ---- fire ----

TEST_F(Traps, FireHurtsAHeroStandingInItOncePerIgnition) {
  // No controller: the flame's push goes nowhere and the hero stays put, at rest, in the vent's trigger.
  health->invulnerableAfterDamageLength = 0;
  Fire* fire = placed<Fire>("Fire", {0, 0, 0});
  ASSERT_NE(fire, nullptr);
  GameObject& hero = player->gameObject();
  hero.transform().setPosition({0, 0.2f, 0});
  heroBody().setVelocity({0, 0});
  // 1000 health covers 25 hits of 40, far more than eight seconds can bring, so the hero outlives
  // the run.
  freshLevelState(1000, false);
  int ignitions = 0, hits = 0;
  std::string state = fire->animator->currentStateName();
  float hp = health->GetCurrentHealth();
  for (int i = 0; i < 60 * 8; ++i) {
    world->frame(1.0f / 60);
    const std::string now = fire->animator->currentStateName();
    // Counts the change into Hit and not the frames spent there, so a clip lasting many frames is
    // one ignition.
    if (now == "Hit" && state != "Hit") ++ignitions;
    state = now;
    if (health->GetCurrentHealth() != hp) {
      EXPECT_FLOAT_EQ(hp - health->GetCurrentHealth(), 40);
      ++hits;
      hp = health->GetCurrentHealth();
    }
  }
  EXPECT_GE(ignitions, 4);
  // The run may stop between an ignition and the flame that follows it, so the last ignition can
  // lack its hit. More hits than ignitions would mean that one flame hurt twice.
  EXPECT_GE(hits, ignitions - 1);
  EXPECT_LE(hits, ignitions);
}

TEST_F(Traps, FireEnteredWhileOnHurtsAtOnceAndHitRequestsAreClearedWhenItTurnsOn) {
  Fire* fire = placed<Fire>("Fire", {nextX += 20, 40, 0});
  ASSERT_NE(fire, nullptr);
  BoxCollider2D& hero = heroBox();
  freshLevelState(100, false);
  // Off: every step inside asks for the ignition; the requests are dropped when it turns on.
  for (int i = 0; i < 5; ++i) fire->HandleFire(hero);
  EXPECT_TRUE(fire->animator->GetBool("Hit"));
  EXPECT_EQ(fire->fireTrapState, FireTrapState::Off);
  // A vent that is off does no harm, however often the hero asks for ignition.
  EXPECT_FLOAT_EQ(health->GetCurrentHealth(), 100);
  fire->HitAnimationFinished();
  EXPECT_EQ(fire->fireTrapState, FireTrapState::On);
  EXPECT_FALSE(fire->animator->GetBool("Hit"));
  // Entering while on: hurt at once, no new ignition; then nothing until the flame dies.
  fire->OnTriggerEnter2D(hero);
  EXPECT_FLOAT_EQ(health->GetCurrentHealth(), 60);
  EXPECT_FALSE(fire->animator->GetBool("Hit"));
  EXPECT_EQ(fire->fireTrapState, FireTrapState::PlayerDamaged);
  // With invulnerability cleared, the PlayerDamaged state alone must keep the second hit away.
  health->invulnerableCounter = 0;
  fire->OnTriggerStay2D(hero);
  EXPECT_FLOAT_EQ(health->GetCurrentHealth(), 60);
  fire->OnAnimationFinished();
  EXPECT_EQ(fire->fireTrapState, FireTrapState::Off);
  fire->OnTriggerStay2D(hero);
  EXPECT_TRUE(fire->animator->GetBool("Hit"));  // re-lit under the hero still in it
  // A flame that hurt nobody also dies at the clip's end.
  fire->HitAnimationFinished();
  fire->OnAnimationFinished();
  EXPECT_EQ(fire->fireTrapState, FireTrapState::Off);
}

// ---- trampolines ----

TEST_F(Traps, TrampolineThrowsTheHeroItRememberedAtTheSpringsTop) {
  Trampoline* t = placed<Trampoline>("Trampoline", {nextX += 20, 40, 0});
  ASSERT_NE(t, nullptr);
  ASSERT_NE(t->bC2DOnTrigger.get(), nullptr);
  BoxCollider2D& hero = heroBox();
  // Both parts are non-zero so the throw can be told apart: it replaces the falling speed but must
  // keep the 3 sideways.
  heroBody().setVelocity({3, -5});
  t->OnTriggerEnter2D(hero);
  EXPECT_TRUE(t->animator->GetBool("Jump"));
  // The trigger box is shut while the spring moves and is opened again by EndJump().
  EXPECT_FALSE(t->bC2DOnTrigger->enabled());
  EXPECT_EQ(heroBody().velocity().y, -5) << "nothing at the touch";
  // A touch before the spring's end does nothing, and does not replace the hero.
  GameObject* other = toucher("Player", true, true);
  // Calling the method directly gets past the disabled box, so this tests the trampoline's own
  // guard against a second hero.
  t->OnTriggerEnter2D(*other->GetComponent<BoxCollider2D>());
  EXPECT_EQ(t->characterController2D.get(), player->gameObject().GetComponent<CharacterController2D>());
  // The hero left meanwhile: still thrown.
  t->Jump();
  // The fall of -5 is wiped out, not added: the result is exactly 1.5 times a normal jump's speed.
  EXPECT_NEAR(heroBody().velocity().y, 1.5f * jumpForce() / heroBody().mass, 1e-3f);
  EXPECT_EQ(heroBody().velocity().x, 3);
  EXPECT_EQ(sounding(t->trampolineSound), 1);
  t->EndJump();
  EXPECT_TRUE(t->bC2DOnTrigger->enabled());
  // A new press replaces the hero.
  t->OnTriggerEnter2D(*other->GetComponent<BoxCollider2D>());
  EXPECT_EQ(t->characterController2D.get(), other->GetComponent<CharacterController2D>());
}

TEST_F(Traps, TrampolineLaunchesNothingWithoutAControllerOrForAHeroGoneFromPlay) {
  struct Row {
    const char* what;
    bool controller;
    bool heroDies;
  };
  // In the first row there is no controller to remember at the touch. In the second it is
  // remembered, but its object is inactive by the time the spring is up.
  for (Row r : {Row{"no controller", false, false}, Row{"the hero died meanwhile", true, true}}) {
    SCOPED_TRACE(r.what);
    Trampoline* t = placed<Trampoline>("Trampoline", {nextX += 20, 40, 0});
    ASSERT_NE(t, nullptr);
    GameObject* o = toucher("Player", true, r.controller);
    Rigidbody2D& body = *o->GetComponent<Rigidbody2D>();
    body.setVelocity({0, 0});
    t->OnTriggerEnter2D(*o->GetComponent<BoxCollider2D>());
    if (r.heroDies) o->SetActive(false);
    // Sounds already playing are counted first, so the check is that Jump() adds none.
    const int boings = sounding(t->trampolineSound);
    t->Jump();
    EXPECT_EQ(body.velocity().y, 0);
    EXPECT_EQ(sounding(t->trampolineSound), boings);
    // A jump that threw nobody must still open the trigger again, or the trampoline would stay
    // dead.
    t->EndJump();
    EXPECT_TRUE(t->bC2DOnTrigger->enabled());
  }
}

// ---- boost arrows ----

TEST_F(Traps, BoostArrowThrowsTheHeroOnEveryNewEntryUntilItsClipEnds) {
  hazards::Arrow* a = placed<hazards::Arrow>("BoostArrow", {nextX += 20, 40, 0});
  ASSERT_NE(a, nullptr);
  BoxCollider2D& hero = heroBox();
  for (int entry = 0; entry < 2; ++entry) {
    // Set again for each entry, so the second boost is measured from a fall and not on top of the
    // first. The result shows that the fall of -3 is dropped.
    heroBody().setVelocity({0, -3});
    a->OnTriggerEnter2D(hero);
    EXPECT_NEAR(heroBody().velocity().y, hazards::Arrow::kBoost * jumpForce() / heroBody().mass, 1e-3f);
    EXPECT_TRUE(a->animator->GetBool("Hit"));
    a->OnTriggerExit2D(hero);
  }
  // One sound per entry, and the second does not cut off the first.
  EXPECT_EQ(sounding(a->collectSoundClip), 2);
  EXPECT_FLOAT_EQ(hazards::Arrow::kBoost, 1.25f);
}

TEST_F(Traps, BoostArrowIsGoneOrBackAfterItsRespawnTimeInGameTime) {
  struct Row {
    bool shouldRespawn;
  };
  for (Row r : {Row{false}, Row{true}}) {
    SCOPED_TRACE(r.shouldRespawn);
    hazards::Arrow* a = placed<hazards::Arrow>("BoostArrow", {nextX += 20, 40, 0});
    ASSERT_NE(a, nullptr);
    a->shouldRespawn = r.shouldRespawn;
    GameObject& g = a->gameObject();
    // A Ref turns false once its object is destroyed, so it can be tested after the arrow is gone,
    // when the plain pointers may no longer be used.
    const Ref<GameObject> arrow(&g);
    world->frame(1.0f / 60);
    a->Destroy();
    world->frame(1.0f / 60);
    if (!r.shouldRespawn) {
      EXPECT_FALSE(arrow) << "removed for the rest of the attempt";
      continue;
    }
    ASSERT_TRUE(arrow);
    // A respawning arrow is hidden, not destroyed: box and sprite go off while the object stays to
    // wait.
    EXPECT_FALSE(a->cc2D->enabled());
    EXPECT_FALSE(a->arrowSpriterenderer->enabled());
    // Frozen game: the wait halts.
    world->time().timeScale = 0;
    // Three seconds of frames exceed the two-second wait, so the arrow would be back by now if the
    // wait ran on real time.
    for (int i = 0; i < 60 * 3; ++i) world->frame(1.0f / 60);
    EXPECT_FALSE(a->cc2D->enabled());
    world->time().timeScale = 1;
    run(1.9);
    EXPECT_FALSE(a->cc2D->enabled());
    // 1.9 + 0.15 = 2.05 s of game time, just past the end of the wait.
    run(0.15);
    EXPECT_TRUE(a->cc2D->enabled());
    EXPECT_TRUE(a->arrowSpriterenderer->enabled());
    EXPECT_EQ(g.transform().position().y, 40);
  }
}

// ---- portals ----

class Portals : public Traps {
 protected:
  PortalManager* manager(const char* name) {
    GameObject* o = world->createObject(name);
    return o->AddComponent<PortalManager>();
  }
  // The destination may be null, because partners point at each other and can be linked only once
  // both exist.
  Portal* portal(Vec3 at, PortalManager* m, GameObject* to) {
    Portal* p = placed<Portal>("Portal", at);
    if (!p) return nullptr;
    p->portalManager = Ref<PortalManager>(m);
    p->destination = Ref<GameObject>(to);
    return p;
  }
};

TEST_F(Portals, PartnersDoNotPingPongAndEveryPortalOfTheManagerWaitsTwoSeconds) {
  PortalManager* m = manager("Portals");
  Portal* a = portal({0, 40, 0}, m, nullptr);
  Portal* b = portal({10, 40, 0}, m, nullptr);
  Portal* c = portal({20, 40, 0}, m, nullptr);
  ASSERT_TRUE(a && b && c);
  // a and b lead to each other while c also leads to a, so c can show that the wait belongs to the
  // manager and not to the pair.
  a->destination = Ref<GameObject>(&b->gameObject());
  b->destination = Ref<GameObject>(&a->gameObject());
  c->destination = Ref<GameObject>(&a->gameObject());
  BoxCollider2D& hero = heroBox();
  Transform& t = player->gameObject().transform();
  // Starts at z 4 so that the z of 0 after the jump is a visible change.
  t.setPosition({0, 40, 4});
  a->OnTriggerEnter2D(hero);
  EXPECT_EQ(t.position(), (Vec3{10, 40, 0}));  // z 0
  EXPECT_FALSE(m->IsAllowedToTeleportPlayer());
  b->OnTriggerEnter2D(hero);  // arrived inside the partner: not sent back
  EXPECT_EQ(t.position(), (Vec3{10, 40, 0}));
  run(1.9);
  c->OnTriggerEnter2D(hero);  // a third portal of the same manager is shut too
  EXPECT_EQ(t.position(), (Vec3{10, 40, 0}));
  // Brings the total to 2.05 s, just past the two-second wait that still held at 1.9 s.
  run(0.15);
  EXPECT_TRUE(m->IsAllowedToTeleportPlayer());
  c->OnTriggerEnter2D(hero);
  EXPECT_EQ(t.position(), (Vec3{0, 40, 0}));
}

TEST_F(Portals, TwoManagersKeepTheirOwnCooldownsAndOnlyTheHeroIsSent) {
  PortalManager* m1 = manager("Portals1");
  PortalManager* m2 = manager("Portals2");
  // A plain object: a destination need not be a portal.
  GameObject* there = world->createObject("There");
  there->transform().setPosition({50, 45, 0});
  Portal* a = portal({0, 40, 0}, m1, there);
  Portal* b = portal({10, 40, 0}, m2, there);
  ASSERT_TRUE(a && b);
  BoxCollider2D& hero = heroBox();
  Transform& t = player->gameObject().transform();
  GameObject* rock = toucher("Untagged", false, false);
  const Vec3 rockAt = rock->transform().position();
  a->OnTriggerEnter2D(*rock->GetComponent<BoxCollider2D>());
  EXPECT_EQ(rock->transform().position(), rockAt);
  // A touch by something other than the hero must not start the wait either, or a rock could shut
  // the portals for the hero.
  EXPECT_TRUE(m1->IsAllowedToTeleportPlayer());
  a->OnTriggerEnter2D(hero);
  EXPECT_EQ(t.position(), (Vec3{50, 45, 0}));
  // Put back by hand at once, with no time run, so the first manager is still waiting when the
  // second portal is entered.
  t.setPosition({10, 40, 0});
  b->OnTriggerEnter2D(hero);
  EXPECT_EQ(t.position(), (Vec3{50, 45, 0}));
  EXPECT_FALSE(m1->IsAllowedToTeleportPlayer());
  EXPECT_FALSE(m2->IsAllowedToTeleportPlayer());
}

TEST_F(Portals, APortalWithoutADestinationSendsNobodyAndKeepsTheManagerOpen) {
  PortalManager* m = manager("Portals");
  Portal* a = portal({0, 40, 0}, m, nullptr);
  ASSERT_NE(a, nullptr);
  Log::resetCounts();
  BoxCollider2D& hero = heroBox();
  Transform& t = player->gameObject().transform();
  t.setPosition({0, 40, 0});
  a->OnTriggerEnter2D(hero);
  EXPECT_EQ(t.position(), (Vec3{0, 40, 0}));
  // The wait starts with a completed jump. A portal that leads nowhere must not shut the manager's
  // other portals.
  EXPECT_TRUE(m->IsAllowedToTeleportPlayer());
  EXPECT_EQ(Log::errorCount(), 1);
}

}  // namespace
}  // namespace leap
