// The enemy base as the mushroom shows it: the patrol, the three ways the hero hurts it and how each kill is
// counted, the registry's freeze, the running dust and the contact sensors.
#include <cmath>
#include <string>
#include <vector>

#include "engine/physics/Collider2D.hpp"
#include "engine/physics/Rigidbody2D.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "game/play/CharacterController2D.hpp"
#include "tests/game/hazards/EnemyTestSupport.hpp"

namespace leap {
namespace {

// Puts mushrooms from the game's prefab, and a dust handler on a bare object, through timed frames
// and direct calls, then checks their fields, the registry, the counters and the hero. Hits and
// sensor entries are called by hand instead of waiting for collisions, so each case has one known
// cause. Most tests walk a table of rows in one level, where camera shakes and kill counts carry
// over from row to row and are compared with values taken beforehand; the freeze table builds a
// new world per row instead. A mushroom needs one frame after it is placed before it is in the
// registry.
class Enemies : public enemytest::EnemyLevel {
 protected:
  // Null until buildWithController runs; the patrol, freeze and dust tests build the level without
  // it.
  CharacterController2D* heroController = nullptr;

  // For tests that stomp or push the hero: HitFromTop takes a controller, and the sensors push
  // only an object that has one.
  void buildWithController() {
    buildEnemyLevel();
    heroController = player->gameObject().AddComponent<CharacterController2D>();
    heroController->setEnabled(false);  // pushes only; no running
  }
};

// ---- patrol ----

TEST_F(Enemies, MushroomWalksItsRangeAndPausesAtBothEnds) {
  buildEnemyLevel();
  MushroomEnemy* m = mushroom({10, 0, 0});
  ASSERT_NE(m, nullptr);
  Animator* anim = m->GetComponent<Animator>();
  SpriteRenderer* sprite = m->GetComponent<SpriteRenderer>();
  // 4 units a second: just past 14 after 1 s, a 0.8 s rest, 8 units left to just below 6 near 3.8 s, a rest, right.
  struct Sample {
    double t;
    float x;
    bool pausing, right;
  };
  // The direction turns as a rest begins, not as it ends: at 1.4 s the mushroom still stands at
  // 14.03 but already has right = false.
  const Sample samples[] = {
      {0.5, 12.0f, false, true},  {0.95, 13.8f, false, true},  {1.4, 14.03f, true, false},
      {1.78, 14.03f, true, false}, {2.5, 11.27f, false, false}, {3.5, 7.27f, false, false},
      {4.2, 5.97f, true, true},    {4.55, 5.97f, true, true},   {5.2, 8.27f, false, true},
  };
  double now = 0;
  for (const Sample& s : samples) {
    SCOPED_TRACE("t = " + std::to_string(s.t));
    // Each run rounds up to whole frames: 0.38 s becomes 23 frames and 0.72 s becomes 44, so from
    // the fifth sample on the world is about one frame late. At 4 units a second that is 0.067
    // units, inside the 0.1 allowed below.
    run(s.t - now);
    now = s.t;
    EXPECT_NEAR(m->transform().position().x, s.x, 0.1f);
    EXPECT_EQ(m->isDoingAPause, s.pausing);
    EXPECT_EQ(m->_moveRight, s.right);
    EXPECT_EQ(anim->GetFloat("Speed"), s.pausing ? 0.0f : 1.0f);
    if (!s.pausing) {
      EXPECT_EQ(sprite->flipX, s.right);  // drawn facing left, flipped when walking right
      EXPECT_EQ(anim->currentStateName(), "Run");
    }
  }
  // Still the placing position 10 minus and plus 4: walking and turning have not moved the range.
  EXPECT_FLOAT_EQ(m->startPos, 6);
  EXPECT_FLOAT_EQ(m->endPos, 14);
}

// A walker that overshoots is still outside its range when its rest ends. If being outside were
// enough to start a rest, it would stop again on the way back, so the test counts rests until it
// has returned to its starting point.
TEST_F(Enemies, OneLongFrameAtABoundGivesOnePause) {
  buildEnemyLevel();
  MushroomEnemy* m = mushroom({10, 0, 0});
  ASSERT_NE(m, nullptr);
  run(0.95);
  ASSERT_LT(m->transform().position().x, 14);
  world->frame(1.0f / 3);  // a hitch: the walker lands well past its bound
  ASSERT_GT(m->transform().position().x, 15);
  ASSERT_TRUE(m->isDoingAPause);
  // The rest already under way counts as the first; the loop adds one only where the flag goes
  // from false to true.
  int pauses = 1;
  bool wasPausing = true;
  double back = 0;
  // The limit of 1200 frames, 20 s, ends the loop even if the mushroom never comes back; the check
  // on the time taken then fails.
  for (int i = 0; i < 60 * 20 && m->transform().position().x >= 10; ++i) {
    world->frame(1.0f / 60);
    back += 1.0 / 60;
    if (m->isDoingAPause && !wasPausing) ++pauses;
    wasPausing = m->isDoingAPause;
  }
  EXPECT_EQ(pauses, 1);
  // The one rest, then the walk back from about 15.2 to 10 at 4 units a second.
  EXPECT_NEAR(back, 0.8 + 5.2 / 4, 0.15);
}

// ---- hits ----

TEST_F(Enemies, EveryWayToHurtAMushroomAndHowItsKillIsCounted) {
  enum class Act { Stomp, Arrow, Super, Frames };
  struct Step {
    Act act;
    float amount = 0;  // arrow damage, or frames to run
  };
  struct Row {
    const char* what;
    std::vector<Step> steps;
    bool counterOn;
    float health;
    // The animator's "Hit" flag, read right after the last step and before another frame runs.
    bool dead, hitPending;
    const char* state;  // once the animator has caught up
    int shakes, kills;
    bool bounced;
  };
  // A stomp or super power-up kills without touching health, which stays at 100. An arrow shakes
  // the camera once for the hit and once more if it kills, so 60 and 60 give 1 + 2 = 3 shakes and
  // a health of 100 - 120 = -20, not held at 0. Once the mushroom is dying nothing more counts: an
  // arrow of 30 after one of 100 leaves health at 0 and shakes at 2.
  const Row rows[] = {
      {"stomp", {{Act::Stomp}}, true, 100, true, false, "Death", 1, 1, true},
      {"arrow that does not kill", {{Act::Arrow, 40}}, true, 60, false, true, "Hit", 1, 0, false},
      {"arrow that kills shakes twice", {{Act::Arrow, 100}}, true, 0, true, true, "Death", 2, 1, false},
      {"two arrows, the second kills", {{Act::Arrow, 60}, {Act::Frames, 5}, {Act::Arrow, 60}}, true, -20, true, true,
       "Death", 3, 1, false},
      {"super power-up", {{Act::Super}}, true, 100, true, false, "Death", 1, 1, false},
      {"second arrow through a sensor while dying", {{Act::Arrow, 100}, {Act::Frames, 5}, {Act::Arrow, 30}}, true, 0,
       true, true, "Death", 2, 1, false},
      {"super power-up on a dying mushroom", {{Act::Stomp}, {Act::Frames, 5}, {Act::Super}}, true, 100, true, false,
       "Death", 1, 1, true},
      {"stomp and arrow in one step", {{Act::Stomp}, {Act::Arrow, 100}}, true, 100, true, false, "Death", 1, 1, true},
      {"no kill counter enabled", {{Act::Stomp}}, false, 100, true, false, "Death", 1, 0, true},
  };
  buildWithController();
  float x = 0;
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    kills->setEnabled(r.counterOn);
    MushroomEnemy* m = mushroom({x += 20, 0, 0});
    ASSERT_NE(m, nullptr);
    world->frame(1.0f / 60);  // its first frame
    // Exactly one also shows that the previous row's mushroom no longer counts.
    ASSERT_EQ(registry->registeredAlive(), 1);
    Animator* anim = m->GetComponent<Animator>();
    Rigidbody2D* heroBody = heroController->body();
    // The hero is shared by the rows, so a bounce left from the last one would pass for this
    // row's.
    heroBody->setVelocity({0, 0});
    const int shakesBefore = shake->shakes(), killsBefore = kills->killsInGame;
    const int savedBefore = PlayerPrefsHandler::Instance().GetKilledEnemies();
    for (const Step& s : r.steps) {
      switch (s.act) {
        case Act::Stomp: m->HitFromTop(*heroController); break;
        // The step's address tells whether it is the row's first, which works because the loop
        // takes steps by reference. In "stomp and arrow in one step" the arrow is second, so it
        // goes through the left sensor although no frame has passed.
        case Act::Arrow: {
          // A later arrow meets a sensor, which hands the hit to its parent enemy.
          AbstractEnemy* target = &s == &r.steps.front() ? static_cast<AbstractEnemy*>(m)
                                                          : m->GetComponentInChildren<MushroomEnemyLeft>()
                                                                ->gameObject()
                                                                .transform()
                                                                .parent()
                                                                ->gameObject()
                                                                .GetComponent<AbstractEnemy>();
          target->TakeDamage(s.amount);
          break;
        }
        case Act::Super: static_cast<IKillable*>(m)->Kill(); break;
        case Act::Frames:
          for (int i = 0; i < int(s.amount); ++i) world->frame(1.0f / 60);
          break;
      }
    }
    EXPECT_EQ(anim->GetBool("Hit"), r.hitPending);
    EXPECT_FLOAT_EQ(m->currentHealth, r.health);
    EXPECT_EQ(m->dead, r.dead);
    EXPECT_EQ(shake->shakes() - shakesBefore, r.shakes);
    EXPECT_EQ(kills->killsInGame - killsBefore, r.kills);
    // The saved total moves with the level's counter; with the counter disabled neither rises.
    EXPECT_EQ(PlayerPrefsHandler::Instance().GetKilledEnemies() - savedBefore, r.kills);
    // A killed mushroom stops counting at once, while its object lives on for the death animation.
    EXPECT_EQ(registry->registeredAlive(), r.dead ? 0 : 1);
    EXPECT_EQ(heroBody->velocity().y > 0, r.bounced);
    if (r.dead) {
      EXPECT_FALSE(m->bx2D->enabled());  // no second stomp through the head
      EXPECT_FALSE(m->enemyDustHandler->IsEnemyAlive);
      EXPECT_TRUE(anim->applyRootMotion);
    }
    // The animator changes state when it updates, so the parameters set above need this frame
    // before the state name can be read.
    world->frame(1.0f / 60);
    EXPECT_EQ(anim->currentStateName(), r.state);
    if (r.dead) {
      // The death animation ends by removing the mushroom, and only then.
      const Ref<GameObject> body(&m->gameObject());
      // Where five frames already passed after the killing step, this point is 5 + 1 + 15 = 21
      // frames, 0.35 s, into dying. The other rows must be rid of the mushroom 34 frames, about
      // 0.57 s, after the kill, so the animation's length has to lie between the two.
      run(0.25);
      EXPECT_TRUE(body.alive());
      run(0.3);
      EXPECT_FALSE(body.alive());
    } else {
      // A survivor would otherwise still be registered when the next row expects exactly one.
      world->destroyImmediate(&m->gameObject());
    }
    world->frame(1.0f / 60);
    EXPECT_EQ(registry->registeredAlive(), 0);
  }
}

// ---- freeze ----

TEST_F(Enemies, FreezeLastsWholeSecondsAndAddsUpUnderOneCountdown) {
  struct Freeze {
    double at;
    float seconds;
  };
  struct Row {
    const char* what;
    int enemies;
    std::vector<Freeze> freezes;
    std::vector<float> shown;  // what the ice display is given, freeze by freeze
    std::vector<double> thaws;
  };
  // The countdown goes in whole seconds and keeps its remainder. 2.5 reaches -0.5 at 3 s; adding 4
  // at 3.5 s shows 3.5, which takes four more seconds and thaws at 7.5. In the third row three
  // seconds are gone by 3.05, so 7 + 10 = 17 is shown and the thaw comes at 3 + 17 = 20, in step
  // with the first freeze.
  const Row rows[] = {
      {"5 s", 3, {{0, 5}}, {5}, {5}},
      {"2.5 s lasts 3, and the next 4 s lasts 4", 1, {{0, 2.5f}, {3.5, 4}}, {2.5f, 3.5f}, {3, 7.5}},
      {"10 s more with 7 left", 2, {{0, 10}, {3.05, 10}}, {10, 17}, {20}},
      {"no enemies", 0, {{0, 2}}, {2}, {2}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    // A remainder such as -0.5, and the display's record, must not reach the next row.
    rebuildEnemyLevel();
    std::vector<MushroomEnemy*> ms;
    for (int i = 0; i < r.enemies; ++i) ms.push_back(mushroom({10.0f + 10 * i, 0, 0}));
    world->frame(1.0f / 60);
    auto frozen = [&](bool expect) {
      for (MushroomEnemy* m : ms) {
        EXPECT_EQ(m->freezed, expect);
        EXPECT_TRUE(expect ? tinted(*m) : white(*m));
      }
    };
    // Events in time order: freezes and the moments just around each thaw.
    double now = 0;
    size_t nextFreeze = 0;
    for (size_t t = 0; t < r.thaws.size(); ++t) {
      // Applies the freezes due before this thaw. The 10 s row has two of them for a single thaw,
      // so the second must extend the first and not start a countdown of its own.
      while (nextFreeze < r.freezes.size() && r.freezes[nextFreeze].at < r.thaws[t]) {
        run(r.freezes[nextFreeze].at - now);
        now = r.freezes[nextFreeze].at;
        registry->FreezeAllEnemies(r.freezes[nextFreeze].seconds);
        ++nextFreeze;
        frozen(true);
      }
      run(r.thaws[t] - 0.1 - now);
      frozen(true);
      std::vector<float> xs;
      // Taken while still frozen, so any difference after the thaw is new walking.
      for (MushroomEnemy* m : ms) xs.push_back(m->transform().position().x);
      run(0.2);
      now = r.thaws[t] + 0.1;
      frozen(false);
      // Hidden once per thaw, not once per freeze, and also when there are no enemies to thaw.
      EXPECT_EQ(ice->hidden, int(t + 1));
      run(0.1);
      now += 0.1;
      for (size_t i = 0; i < ms.size(); ++i) EXPECT_NE(ms[i]->transform().position().x, xs[i]) << "walks again";
    }
    EXPECT_EQ(ice->shown, r.shown);
    EXPECT_FALSE(registry->freezeRunning());
  }
}

// One freeze of 3 s meets a mushroom removed without dying, one that arrives late and one killed
// shortly before the thaw, with a plain one for comparison.
TEST_F(Enemies, FreezePassesOverTheDeadTheLateAndTheRemoved) {
  buildEnemyLevel();
  MushroomEnemy* killed = mushroom({10, 0, 0});
  MushroomEnemy* removed = mushroom({20, 0, 0});
  MushroomEnemy* plain = mushroom({30, 0, 0});
  world->frame(1.0f / 60);
  registry->FreezeAllEnemies(3);
  const float frozenAt = plain->transform().position().x;
  run(0.5);
  EXPECT_EQ(plain->transform().position().x, frozenAt);
  EXPECT_EQ(plain->GetComponent<Animator>()->GetFloat("Speed"), 0);
  // Out of the level without dying: still listed, never called again.
  const Ref<GameObject> removedRef(&removed->gameObject());
  world->destroy(&removed->gameObject());
  run(0.1);
  ASSERT_FALSE(removedRef.alive());
  EXPECT_EQ(registry->listOfAllEnemies.size(), 3u);
  // Registered after the freeze began: it walks on.
  MushroomEnemy* late = mushroom({40, 0, 0});
  world->frame(1.0f / 60);
  const float lateStart = late->transform().position().x;
  run(0.5);
  EXPECT_FALSE(late->freezed);
  EXPECT_TRUE(white(*late));
  EXPECT_GT(late->transform().position().x, lateStart);
  // Killed while frozen, just before the thaw: it leaves the registry at once and keeps its tint while dying.
  run(3 - 0.3 - world->time().time);
  // The clock is near 2.7 s. The freeze began one frame in and ends near 3.02, so the 0.35 s run
  // below stops just after the thaw and still within the death animation.
  killed->Kill();
  const Ref<GameObject> killedRef(&killed->gameObject());
  run(0.35);
  ASSERT_TRUE(killedRef.alive()) << "still in its death animation";
  EXPECT_FALSE(registry->freezeRunning());
  EXPECT_TRUE(tinted(*killed));
  EXPECT_TRUE(killed->freezed);
  EXPECT_TRUE(white(*plain));
  EXPECT_FALSE(plain->freezed);
  EXPECT_EQ(ice->hidden, 1);
  // A freeze with the stale entry still listed passes over it.
  registry->FreezeAllEnemies(1);
  EXPECT_TRUE(plain->freezed);
  EXPECT_TRUE(late->freezed);
  // The plain and the late one; the killed mushroom has left and the removed one does not count.
  EXPECT_EQ(registry->registeredAlive(), 2);
  run(1.2);
  EXPECT_FALSE(late->freezed);
}

// ---- dust ----

TEST_F(Enemies, RunningDustEveryHalfSecondUntilDeathWhileEffectsAreOn) {
  struct Row {
    const char* what;
    int showEffects;
    bool enabledAtStart;
    double enableAt, disableAt, dieAt;  // < 0: never
    int puffs;                          // in 2.2 s
  };
  // Puffs come at 0, 0.5, 1, 1.5 and 2 s, five in 2.2 s. Enabling at 1 s leaves those at about 1,
  // 1.5 and 2; death at 1.2 s leaves those at 0, 0.5 and 1. "effects off" has to stay first: the
  // rows share a world, and a puff left by an earlier row would break its check for none on show.
  const Row rows[] = {
      {"effects off", 0, true, -1, -1, -1, 0},
      {"effects on", 1, true, -1, -1, -1, 5},
      {"disabling the handler does not stop it", 1, true, -1, 0.2, -1, 5},
      {"a handler kept off begins when enabled", 1, false, 1.0, -1, -1, 3},
      {"death stops it", 1, true, -1, -1, 1.2, 3},
  };
  buildEnemyLevel();
  const Prefab puff{Prefab::pathFor("DustPuff")};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    PlayerPrefsHandler::Instance().SetShowEffectsValue(r.showEffects);
    GameObject* enemy = world->createObject("Runner");
    enemy->transform().setPosition({5, 3, 0});
    auto* dust = enemy->AddComponent<EnemyDustHandler>();
    dust->dustCloud = puff;
    dust->setEnabled(r.enabledAtStart);
    double now = 0;
    for (int i = 0; i < 2.2 * 60; ++i) {
      world->frame(1.0f / 60);
      now += 1.0 / 60;
      // Half a frame either way picks the single frame nearest the wanted time, since adding up
      // 1/60 rarely lands on it exactly.
      if (r.enableAt >= 0 && std::abs(now - r.enableAt) < 0.5 / 60) dust->setEnabled(true);
      if (r.disableAt >= 0 && std::abs(now - r.disableAt) < 0.5 / 60) dust->setEnabled(false);
      if (r.dieAt >= 0 && std::abs(now - r.dieAt) < 0.5 / 60) dust->IsEnemyAlive = false;
    }
    EXPECT_EQ(dust->spawned(), r.puffs);
    int below = 0;
    for (const auto& o : world->objects()) {
      if (o->name().find("DustPuff") != std::string::npos && !o->destroyed() && !o->pendingDestroy()) {
        EXPECT_FLOAT_EQ(o->transform().position().y, 1);  // 2 below the runner
        EXPECT_FLOAT_EQ(o->transform().position().x, 5);
        ++below;
      }
    }
    if (r.puffs == 0) {
      // For the runner that died neither branch checks anything: its last puff came about 1.2 s
      // before the end and may be gone, while the other rows had one at about 2 s.
      EXPECT_EQ(below, 0);
    } else if (r.dieAt < 0) {
      EXPECT_GT(below, 0);  // the latest puffs are still on show
    }
    world->destroyImmediate(enemy);
  }
}

// ---- sensors ----

TEST_F(Enemies, SensorsHurtAndPushTheHeroByTheirSide) {
  enum class Who { Hero, Untagged, NoPlayer, NoController };
  enum class State { Alive, Dead, Frozen, Shield };
  struct Row {
    const char* what;
    State state;
    Who who;
    bool damaged, pushed;
  };
  const Row rows[] = {
      {"alive", State::Alive, Who::Hero, true, true},
      {"dead", State::Dead, Who::Hero, false, false},
      {"frozen hurts as a walking one", State::Frozen, Who::Hero, true, true},
      {"shield: pushed all the same", State::Shield, Who::Hero, false, true},
      {"not tagged Player", State::Alive, Who::Untagged, false, false},
      {"no Player: push only", State::Alive, Who::NoPlayer, false, true},
      {"no controller: damage only", State::Alive, Who::NoController, true, false},
  };
  // Unscoped so that a side can index both pushes and sensors; the three must keep the same order.
  enum Side { Bottom, Left, Right };
  const Vec2 pushes[] = {{0, -1}, {-1, 0}, {1, 0}};
  buildWithController();
  // Stand-ins for a hero missing one of its parts, or an object that is no hero.
  auto standIn = [&](const char* name, const char* tag, bool withPlayer, bool withController) {
    GameObject* o = world->createObject(name);
    o->setTag(tag);
    o->AddComponent<Rigidbody2D>()->gravityScale = 0;
    o->AddComponent<BoxCollider2D>();
    if (withPlayer) o->AddComponent<Player>()->spawnOnStart = false;
    if (withController) o->AddComponent<CharacterController2D>()->setEnabled(false);
    o->transform().setPosition({0, 50, 0});
    return o;
  };
  // Has both a Player and a controller, so nothing but its tag can make the sensor ignore it.
  GameObject* untagged = standIn("Untagged", "Untagged", true, true);
  GameObject* noPlayer = standIn("NoPlayer", "Player", false, true);
  GameObject* noController = standIn("NoController", "Player", true, false);
  world->frame(1.0f / 60);
  bool shieldOn = false;
  // Captured by reference: changing shieldOn in the loop takes effect without setting the function
  // again.
  PlaySeams::shieldActive = [&] { return shieldOn; };
  float x = 0;
  for (const Row& r : rows) {
    for (Side side : {Bottom, Left, Right}) {
      SCOPED_TRACE(std::string(r.what) + ", side " + std::to_string(side));
      MushroomEnemy* m = mushroom({x += 20, 0, 0});
      ASSERT_NE(m, nullptr);
      world->frame(1.0f / 60);
      EnemySensor* sensors[] = {m->GetComponentInChildren<MushroomEnemyBottom>(),
                                m->GetComponentInChildren<MushroomEnemyLeft>(),
                                m->GetComponentInChildren<MushroomEnemyRight>()};
      // Sets only the flag instead of killing it, so the sensor's own check for a dead enemy is
      // what gets tested.
      if (r.state == State::Dead) m->dead = true;
      if (r.state == State::Frozen) m->Freeze();
      shieldOn = r.state == State::Shield;
      GameObject* who = r.who == Who::Hero ? &player->gameObject()
                        : r.who == Who::Untagged ? untagged
                        : r.who == Who::NoPlayer ? noPlayer
                                                 : noController;
      // Back to 100 for each side, so one hit reads 80 and hits cannot add up.
      freshLevelState(100, false);
      Rigidbody2D* body = who->GetComponent<Rigidbody2D>();
      body->setVelocity({0, 0});
      sensors[side]->OnTriggerEnter2D(*who->GetComponent<BoxCollider2D>());
      EXPECT_FLOAT_EQ(health->GetCurrentHealth(), r.damaged ? 80 : 100);
      const Vec2 v = body->velocity();
      if (r.pushed) {
        // The velocity's share along the side's direction: for the left sensor, (-12, 0) against
        // (-1, 0) gives 12, while a push the wrong way comes out negative and fails.
        EXPECT_GT(v.x * pushes[side].x + v.y * pushes[side].y, 10) << v.x << ", " << v.y;
      } else {
        // Exact zeros are fair here: no frame runs between clearing the velocity and this check.
        EXPECT_EQ(v.x, 0);
        EXPECT_EQ(v.y, 0);
      }
      sensors[side]->OnTriggerExit2D(*who->GetComponent<BoxCollider2D>());
      world->destroyImmediate(&m->gameObject());
    }
  }
}

}  // namespace
}  // namespace leap
