// The rock, duck and turtle, the chicken and the rino, from the game's prefabs: how a rock breaks and who counts
// as a kill, the duck's pause and hop and its one jump per landing, the turtle's spikes and its two stomps, the
// chicken's look and turn, the rino's look, capped charge and walls.
#include <cmath>
#include <string>

#include "engine/core/Layers.hpp"
#include "engine/physics/Collider2D.hpp"
#include "engine/physics/Rigidbody2D.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "game/hazards/ChickenEnemy.hpp"
#include "game/hazards/DuckEnemy.hpp"
#include "game/hazards/RinoEnemy.hpp"
#include "game/hazards/RockEnemy.hpp"
#include "game/hazards/TurtleEnemy.hpp"
#include "game/play/CharacterController2D.hpp"
#include "tests/game/hazards/EnemyTestSupport.hpp"

namespace leap {
namespace {

constexpr float kStep = 1.0f / 60;

class GroundKinds : public enemytest::EnemyLevel {
 protected:
  CharacterController2D* heroController = nullptr;
  Rigidbody2D* heroBody = nullptr;

  void build() {
    buildEnemyLevel();
    heroController = player->gameObject().AddComponent<CharacterController2D>();
    heroController->setEnabled(false);  // pushes only; no running
    heroBody = heroController->body();
    player->gameObject().setLayer(Layers::index("Player"));
  }

  template <class Kind>
  Kind* place(const char* prefab, Vec3 at) {
    GameObject* o = Instantiate(prefab, at);
    EXPECT_NE(o, nullptr);
    return o ? o->GetComponent<Kind>() : nullptr;
  }
  // A whole rock (the big one and its waiting pieces) with the big rock at `at`.
  RockEnemy* rock(Vec3 at, GameObject** group = nullptr) {
    GameObject* o = Instantiate("RockEnemy", at);
    EXPECT_NE(o, nullptr);
    if (!o) return nullptr;
    if (group) *group = o;
    return o->transform().find("Big")->gameObject().GetComponent<RockEnemy>();
  }
  static RockEnemy* piece(GameObject* group, const char* name) {
    return group->transform().find(name)->gameObject().GetComponent<RockEnemy>();
  }
  // Ground (a static box on the "Ground" layer) whose top is at y = 0 from x0 to x1.
  GameObject* ground(float x0, float x1) {
    GameObject* g = world->createObject("Ground");
    g->setLayer(Layers::index("Ground"));
    g->AddComponent<BoxCollider2D>()->size = {x1 - x0, 1};
    g->transform().setPosition({(x0 + x1) / 2, -0.5f, 0});
    return g;
  }
  void heroAt(Vec3 at) {
    player->transform().setPosition(at);
    heroBody->setVelocity({0, 0});
  }
  void steps(int n) {
    for (int i = 0; i < n; ++i) world->frame(0.02f);
  }
  static float x(const Component* c) { return c->transform().position().x; }
  int savedKills() { return PlayerPrefsHandler::Instance().GetKilledEnemies(); }
};

// ---- rock ----

TEST_F(GroundKinds, AStompedRockLetsOutItsPiecesWithItsRangeAndIsGoneWithoutAKill) {
  build();
  GameObject* group = nullptr;
  RockEnemy* big = rock({10, 0, 0}, &group);
  ASSERT_NE(big, nullptr);
  RockEnemy* mids[] = {piece(group, "Mid1"), piece(group, "Mid2")};
  for (RockEnemy* m : mids) m->transform().setPosition({m->transform().position().x, 0.25f, 0});  // own heights
  run(0.5);  // walking left from 10
  ASSERT_EQ(big->startPos, 6);
  ASSERT_EQ(big->endPos, 14);
  const float at = x(big);
  ASSERT_LT(at, 9);
  const int shakes = shake->shakes(), killed = kills->killsInGame, saved = savedKills();
  big->HitFromTop(*heroController);
  EXPECT_GT(heroBody->velocity().y, 0);  // bounced
  EXPECT_EQ(playing("rock_break"), 1);
  for (RockEnemy* m : mids) {
    ASSERT_TRUE(m->gameObject().activeInHierarchy());
    EXPECT_EQ(x(m), at);
    EXPECT_EQ(m->transform().position().y, 0.25f);
  }
  // Done: out of play, not a kill, no shake; a second hit lets out nothing again.
  EXPECT_TRUE(big->dead);
  EXPECT_TRUE(big->broken());
  EXPECT_FALSE(big->bx2D->enabled());
  big->TakeDamage(50);
  EXPECT_EQ(shake->shakes(), shakes);
  EXPECT_EQ(kills->killsInGame, killed);
  EXPECT_EQ(savedKills(), saved);
  EXPECT_EQ(playing("rock_break"), 1);
  world->frame(kStep);
  for (RockEnemy* m : mids) {
    EXPECT_EQ(m->startPos, 6);
    EXPECT_EQ(m->endPos, 14);
  }
  EXPECT_EQ(registry->registeredAlive(), 3);  // the two pieces, and the broken rock until its clip ends
  const Ref<GameObject> body(&big->gameObject());
  const float stood = x(big);
  run(0.6);
  EXPECT_FALSE(body.alive());  // its "Hit" clip removed it
  EXPECT_EQ(registry->registeredAlive(), 2);
  EXPECT_EQ(kills->killsInGame, killed);
  EXPECT_NE(x(mids[0]), stood);  // the pieces walk off, one each way
  EXPECT_LT(x(mids[0]), x(mids[1]));
}

TEST_F(GroundKinds, APieceWithoutPiecesIsAKillRemovedThatFrame) {
  build();
  struct Row {
    const char* what;
    bool stomp;
  };
  const Row rows[] = {{"shot", false}, {"stomped", true}};
  float at = 0;
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    RockEnemy* small = place<RockEnemy>("RockSmall", {at += 20, 0, 0});
    ASSERT_NE(small, nullptr);
    world->frame(kStep);
    const int killed = kills->killsInGame, saved = savedKills();
    heroBody->setVelocity({0, 0});
    if (r.stomp) small->HitFromTop(*heroController);
    else small->TakeDamage(1);
    EXPECT_EQ(kills->killsInGame, killed + 1);
    EXPECT_EQ(savedKills(), saved + 1);
    EXPECT_TRUE(small->gameObject().pendingDestroy());
    EXPECT_EQ(heroBody->velocity().y > 0, r.stomp);
    const Ref<GameObject> body(&small->gameObject());
    world->frame(kStep);
    EXPECT_FALSE(body.alive());
  }
}

TEST_F(GroundKinds, APieceKeepsItsParentsRangeEvenWithABoundAtZero) {
  build();
  GameObject* group = nullptr;
  RockEnemy* big = rock({4, 0, 0}, &group);
  ASSERT_NE(big, nullptr);
  run(0.25);  // one unit left of where it stood: its own range would now be -1 .. 7
  ASSERT_EQ(big->startPos, 0);
  ASSERT_EQ(big->endPos, 8);
  big->TakeDamage(1);
  RockEnemy* mid = piece(group, "Mid1");
  ASSERT_TRUE(mid->gameObject().activeInHierarchy());
  world->frame(kStep);
  EXPECT_EQ(mid->startPos, 0);
  EXPECT_EQ(mid->endPos, 8);
}

TEST_F(GroundKinds, ASuperKillCountsTheRockAndItStaysUntilItsClipEnds) {
  build();
  GameObject* group = nullptr;
  RockEnemy* big = rock({10, 0, 0}, &group);
  ASSERT_NE(big, nullptr);
  world->frame(kStep);
  const int killed = kills->killsInGame, saved = savedKills();
  static_cast<IKillable*>(big)->Kill();
  EXPECT_EQ(kills->killsInGame, killed + 1);
  EXPECT_EQ(savedKills(), saved + 1);
  EXPECT_TRUE(big->dead);
  EXPECT_FALSE(big->broken());
  EXPECT_FALSE(piece(group, "Mid1")->gameObject().activeSelf());  // no pieces
  static_cast<IKillable*>(big)->Kill();
  EXPECT_EQ(kills->killsInGame, killed + 1);
  const Ref<GameObject> body(&big->gameObject());
  run(0.2);
  EXPECT_TRUE(body.alive());
  EXPECT_EQ(big->animator->currentStateName(), "Hit");
  run(0.4);
  EXPECT_FALSE(body.alive());
}

// ---- duck ----

TEST_F(GroundKinds, ADuckPastItsRightBoundRestsThenHopsLeft) {
  build();
  ground(-20, 40);
  DuckEnemy* duck = place<DuckEnemy>("DuckEnemy", {10, 0, 0});
  ASSERT_NE(duck, nullptr);
  world->frame(kStep);
  ASSERT_EQ(duck->endPos, 14);
  duck->_moveRight = true;
  duck->transform().setPosition({14.2f, 0, 0});
  steps(1);
  EXPECT_TRUE(duck->isDoingAPause);
  EXPECT_FALSE(duck->_moveRight);
  run(0.7);
  EXPECT_TRUE(duck->isDoingAPause);
  run(0.15);
  EXPECT_FALSE(duck->isDoingAPause);
  // The hop from rest: an impulse of (-2, 2) on its body, drawn facing left.
  Rigidbody2D* body = duck->rb2D.get();
  body->setVelocity({3, -1});
  duck->Jump();
  const float mass = body->mass;
  EXPECT_NEAR(body->velocity().x, -duck->jumpForceMovement / mass, 1e-4);
  EXPECT_NEAR(body->velocity().y, duck->jumpForceHight / mass, 1e-4);
  EXPECT_FALSE(duck->duckSpriteRenderer->flipX);
  EXPECT_TRUE(duck->groundCheckAllowed);
  EXPECT_FALSE(duck->isGrounded);
}

TEST_F(GroundKinds, ADuckAsksToJumpOncePerLandingAndNeverInTheAir) {
  build();
  ground(-20, 40);
  DuckEnemy* duck = place<DuckEnemy>("DuckEnemy", {10, 3, 0});
  ASSERT_NE(duck, nullptr);
  Animator* anim = duck->animator.get();
  ASSERT_NE(anim, nullptr);
  // Falling from 3 units: no ground, no jump.
  for (int i = 0; i < 20; ++i) {
    steps(1);
    ASSERT_GT(duck->transform().position().y, 0.05f);
    EXPECT_EQ(anim->currentStateName(), "Idle");
    EXPECT_TRUE(duck->groundCheckAllowed);
  }
  // Down: one jump asked for, and the test stops until the hop.
  int landedAt = -1;
  for (int i = 0; i < 60 && landedAt < 0; ++i) {
    steps(1);
    if (!duck->groundCheckAllowed) landedAt = i;
  }
  ASSERT_GE(landedAt, 0);
  EXPECT_TRUE(duck->isGrounded);
  EXPECT_EQ(duck->hops(), 0);
  // The hop comes from the jump animation; in the air after it nothing asks for another jump.
  int airborneSteps = 0;
  for (int i = 0; i < 60 && duck->hops() < 2; ++i) {
    steps(1);
    if (duck->hops() == 1 && duck->transform().position().y > 0.05f) {
      ++airborneSteps;
      EXPECT_FALSE(anim->GetBool("Jump")) << "step " << i;
    }
  }
  EXPECT_GT(airborneSteps, 5);
  EXPECT_GE(duck->hops(), 1);
}

TEST_F(GroundKinds, ADucksHopUnderWayCompletesFrozenOrDeadAndItsDeathAnimationRemovesIt) {
  build();
  DuckEnemy* duck = place<DuckEnemy>("DuckEnemy", {10, 0, 0});
  ASSERT_NE(duck, nullptr);
  world->frame(kStep);
  EXPECT_EQ(duck->spriteRenderer.get(), duck->duckSpriteRenderer.get());  // the freeze tints the animated child
  registry->FreezeAllEnemies(5);
  EXPECT_TRUE(tinted(*duck));
  auto* relay = duck->GetComponentInChildren<JumpCaller>();
  ASSERT_NE(relay, nullptr);
  duck->rb2D->setVelocity({0, 0});
  relay->Jump();
  EXPECT_GT(duck->rb2D->velocity().y, 0);
  duck->HitFromTop(*heroController);
  EXPECT_TRUE(duck->dead);
  duck->rb2D->setVelocity({0, 0});
  relay->Jump();
  EXPECT_GT(duck->rb2D->velocity().y, 0);
  const Ref<GameObject> body(&duck->gameObject());
  run(0.6);  // the death animation calls Die through the relay
  EXPECT_FALSE(body.alive());
}

// ---- turtle ----

TEST_F(GroundKinds, TurtleSpikesGoInAndOutEveryTwoSecondsAndHoldWhileFrozen) {
  build();
  TurtleEnemy* turtle = place<TurtleEnemy>("TurtleEnemy", {10, 0, 0});
  ASSERT_NE(turtle, nullptr);
  EXPECT_TRUE(turtle->spikesOut);
  struct Sample {
    double t;
    bool out;
  };
  // In at once (the animation reports it about a third of a second later), out at 2 s, in again at 4 s.
  const Sample samples[] = {{0.1, true}, {0.5, false}, {1.9, false}, {2.5, true}, {3.9, true}, {4.5, false}};
  double now = 0;
  for (const Sample& s : samples) {
    SCOPED_TRACE("t = " + std::to_string(s.t));
    run(s.t - now);
    now = s.t;
    EXPECT_EQ(turtle->spikesOut, s.out);
  }
  registry->FreezeAllEnemies(5);
  run(5.5);
  EXPECT_FALSE(turtle->spikesOut);  // in all through the freeze
  ASSERT_FALSE(turtle->freezed);
  run(2.5);
  EXPECT_TRUE(turtle->spikesOut);  // the loop goes on once it thaws
}

TEST_F(GroundKinds, AStompHurtsTheHeroWhileTheSpikesAreOutAndKillsWhileTheyAreIn) {
  build();
  struct Row {
    const char* what;
    bool spikesOut;
    float heroHealth;
    bool dead;
  };
  const Row rows[] = {{"spikes out", true, 80, false}, {"spikes in", false, 100, true}};
  float at = 0;
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    TurtleEnemy* turtle = place<TurtleEnemy>("TurtleEnemy", {at += 20, 0, 0});
    ASSERT_NE(turtle, nullptr);
    world->frame(kStep);
    turtle->spikesOut = r.spikesOut;
    freshLevelState(100, false);
    heroBody->setVelocity({0, 0});
    const int killed = kills->killsInGame;
    turtle->HitFromTop(*heroController);
    EXPECT_FLOAT_EQ(health->GetCurrentHealth(), r.heroHealth);
    EXPECT_GT(heroBody->velocity().y, 0);  // thrown up either way
    EXPECT_EQ(turtle->dead, r.dead);
    EXPECT_EQ(kills->killsInGame, killed + (r.dead ? 1 : 0));
    if (!r.dead) continue;
    // Dying: its sensors and arrows no longer reach it, and its animation removes it.
    freshLevelState(100, false);
    auto* side = turtle->GetComponentInChildren<TurtleEnemyLeft>();
    side->OnTriggerEnter2D(*player->gameObject().GetComponent<BoxCollider2D>());
    EXPECT_FLOAT_EQ(health->GetCurrentHealth(), 100);
    turtle->TakeDamage(100);
    EXPECT_EQ(kills->killsInGame, killed + 1);
    EXPECT_FALSE(turtle->bx2D->enabled());
    const Ref<GameObject> body(&turtle->gameObject());
    run(0.6);
    EXPECT_FALSE(body.alive());
  }
}

// ---- chicken ----

TEST_F(GroundKinds, AChickenLooksOnlyTheWayItFacesAndThenChases) {
  build();
  struct Row {
    const char* what;
    float heroDx;
    bool sees;
  };
  const Row rows[] = {{"hero 10 to its right, behind it", 10, false}, {"hero 10 to its left", -10, true}};
  float at = 0;
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    ChickenEnemy* chicken = place<ChickenEnemy>("ChickenEnemy", {at += 50, 5, 0});
    ASSERT_NE(chicken, nullptr);
    chicken->GetComponent<Rigidbody2D>()->setGravityScale(0);
    heroAt({at + r.heroDx, 5, 0});
    world->frame(kStep);
    const float x0 = x(chicken);
    run(0.5);
    EXPECT_EQ(chicken->playerDetected, r.sees);
    EXPECT_EQ(chicken->animator->GetBool("PlayerDetected"), r.sees);
    EXPECT_EQ(chicken->enemyDustHandler->enabled(), r.sees);
    if (r.sees) EXPECT_LT(x(chicken), x0 - 1.5f);  // 4 units a second, left
    else EXPECT_EQ(x(chicken), x0);
    world->destroyImmediate(&chicken->gameObject());
  }
}

TEST_F(GroundKinds, AChasingChickenTurnsOnlyWhenTheHeroIsMoreThanRootFiveBehind) {
  build();
  struct Row {
    float behind;
    bool turns;
  };
  const Row rows[] = {{1, false}, {2.2f, false}, {2.3f, true}, {3, true}};
  float at = 0;
  for (const Row& r : rows) {
    SCOPED_TRACE("behind by " + std::to_string(r.behind));
    ChickenEnemy* chicken = place<ChickenEnemy>("ChickenEnemy", {at += 50, 5, 0});
    ASSERT_NE(chicken, nullptr);
    world->frame(kStep);
    chicken->_moveRight = true;
    chicken->playerDetected = true;
    chicken->playersTransform = Ref<GameObject>(&player->gameObject());
    heroAt({at - r.behind, 5, 0});
    const float x0 = x(chicken);
    chicken->DoMovement();
    EXPECT_EQ(chicken->_moveRight, !r.turns);
    EXPECT_GT(x(chicken), x0);  // the step that decides still runs the old way
    EXPECT_TRUE(chicken->spriteRenderer->flipX);
  }
}

TEST_F(GroundKinds, EveryChickenSensorPushesTheHeroDown) {
  build();
  ChickenEnemy* chicken = place<ChickenEnemy>("ChickenEnemy", {10, 5, 0});
  ASSERT_NE(chicken, nullptr);
  world->frame(kStep);
  EnemySensor* sensors[] = {chicken->GetComponentInChildren<ChickenEnemyBottom>(),
                            chicken->GetComponentInChildren<ChickenEnemyLeft>(),
                            chicken->GetComponentInChildren<ChickenEnemyRight>()};
  auto* hero = player->gameObject().GetComponent<BoxCollider2D>();
  for (EnemySensor* s : sensors) {
    ASSERT_NE(s, nullptr);
    SCOPED_TRACE(s->gameObject().name());
    freshLevelState(100, false);
    heroBody->setVelocity({0, 0});
    s->OnTriggerEnter2D(*hero);
    EXPECT_FLOAT_EQ(health->GetCurrentHealth(), 80);
    EXPECT_LT(heroBody->velocity().y, -10);
    EXPECT_EQ(heroBody->velocity().x, 0);
    s->OnTriggerExit2D(*hero);
  }
}

// ---- rino ----

TEST_F(GroundKinds, ARinoChargesTheHeroItSeesWithACappedSpeed) {
  build();
  struct Row {
    const char* what;
    float heroDx;
    bool charges;
  };
  const Row rows[] = {{"hero 10 to its left", -10, true},
                      {"hero 10 to its right", 10, true},
                      {"nobody within 16 on either side", 17, false}};
  float at = 0;
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    RinoEnemy* rino = place<RinoEnemy>("RinoEnemy", {at += 100, 5, 0});
    ASSERT_NE(rino, nullptr);
    rino->GetComponent<Rigidbody2D>()->setGravityScale(0);
    heroAt({at + r.heroDx, 5, 0});
    world->frame(kStep);
    const float x0 = x(rino);
    // 1.1 s of charge: sped up at its first step and about 0.5 and 1.0 s later.
    steps(55);
    EXPECT_EQ(rino->playerDetected, r.charges);
    if (!r.charges) {
      EXPECT_EQ(x(rino), x0);
      EXPECT_EQ(rino->speed, 2);
      continue;
    }
    EXPECT_EQ(rino->_moveRight, r.heroDx > 0);
    EXPECT_EQ(rino->animator->GetFloat("Speed"), 1);
    EXPECT_TRUE(rino->enemyDustHandler->enabled());
    EXPECT_EQ(rino->speedUps(), 3);
    EXPECT_NEAR(rino->speed, 2 * 1.8f * 1.8f * 1.8f, 1e-3);
    // Three seconds in it has stopped speeding up: 2 × 11.66 ≈ 23.3 units a second, under half a tile a step.
    steps(95);
    EXPECT_EQ(rino->speedUps(), 3);
    EXPECT_NEAR(rino->speed, 2 * 1.8f * 1.8f * 1.8f, 1e-3);
    const float before = x(rino);
    steps(1);
    EXPECT_NEAR(std::fabs(x(rino) - before), 2 * rino->speed * 0.02f, 1e-3);
    EXPECT_LT(2 * rino->speed * 0.02f, 0.5f);
  }
}

TEST_F(GroundKinds, WhatARinoSideSensorCountsAsAWall) {
  build();
  enum class Who { Wall, Item, IgnoreLayer, Hero };
  struct Row {
    const char* what;
    Who who;
    bool leading;  // the sensor on the side the rino runs toward
    bool dead;
    bool wall;
    bool heroHurt;
  };
  const Row rows[] = {
      {"a wall ahead", Who::Wall, true, false, true, false},
      {"a wall behind", Who::Wall, false, false, false, false},
      {"a pickup ahead", Who::Item, true, false, false, false},
      {"something on Ignore ahead", Who::IgnoreLayer, true, false, false, false},
      {"the hero ahead", Who::Hero, true, false, false, true},
      {"a wall ahead of a dead rino", Who::Wall, true, true, true, false},
  };
  auto thing = [&](const char* name, const char* tag, const char* layer) {
    GameObject* o = world->createObject(name);
    o->setTag(tag);
    o->setLayer(Layers::index(layer));
    o->AddComponent<BoxCollider2D>();
    o->transform().setPosition({0, -50, 0});
    return o;
  };
  GameObject* wall = thing("Wall", "Untagged", "Ground");
  GameObject* item = thing("Coin", "Item", "Item");
  GameObject* ignored = thing("Decoration", "Untagged", "Ignore");
  float at = 0;
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    RinoEnemy* rino = place<RinoEnemy>("RinoEnemy", {at += 100, 5, 0});
    ASSERT_NE(rino, nullptr);
    rino->GetComponent<Rigidbody2D>()->setGravityScale(0);
    heroAt({at - 10, 5, 0});
    steps(10);  // charging left at the hero
    ASSERT_TRUE(rino->playerDetected);
    ASSERT_FALSE(rino->_moveRight);
    if (r.dead) rino->HandleDeath();
    RinoSideSensor* sensor = r.leading ? static_cast<RinoSideSensor*>(rino->GetComponentInChildren<RinoEnemyLeft>())
                                       : rino->GetComponentInChildren<RinoEnemyRight>();
    ASSERT_NE(sensor, nullptr);
    GameObject* who = r.who == Who::Wall ? wall : r.who == Who::Item ? item : r.who == Who::IgnoreLayer ? ignored
                                                                                                     : &player->gameObject();
    freshLevelState(100, false);
    const int shakes = shake->shakes(), sounds = playing("rino_thud");
    sensor->OnTriggerEnter2D(*who->GetComponent<BoxCollider2D>());
    EXPECT_EQ(rino->wallHits(), r.wall ? 1 : 0);
    EXPECT_FLOAT_EQ(health->GetCurrentHealth(), r.heroHurt ? 80 : 100);
    if (r.wall) {
      EXPECT_EQ(shake->shakes(), shakes + 1);
      EXPECT_EQ(playing("rino_thud"), sounds + 1);
      EXPECT_EQ(rino->speed, 2);
      EXPECT_FALSE(rino->playerDetected);
    }
    sensor->OnTriggerExit2D(*who->GetComponent<BoxCollider2D>());
    world->destroyImmediate(&rino->gameObject());
  }
}

TEST_F(GroundKinds, ARinoThatHitsAWallIsPushedBackAndChargesAgainAtOnceIfItStillSeesTheHero) {
  build();
  RinoEnemy* rino = place<RinoEnemy>("RinoEnemy", {10, 5, 0});
  ASSERT_NE(rino, nullptr);
  rino->GetComponent<Rigidbody2D>()->setGravityScale(0);
  heroAt({2, 5, 0});
  steps(30);
  ASSERT_GT(rino->speed, 3);
  GameObject* wall = world->createObject("Wall");
  wall->setLayer(Layers::index("Ground"));
  wall->AddComponent<BoxCollider2D>();
  wall->transform().setPosition({0, -50, 0});
  rino->HitWall(true);  // its left side met the wall
  EXPECT_EQ(rino->speed, 2);
  EXPECT_EQ(rino->animator->GetFloat("Speed"), 0);
  EXPECT_FALSE(rino->enemyDustHandler->enabled());
  Rigidbody2D* body = rino->rb2D.get();
  body->setVelocity({0, 0});
  steps(1);
  EXPECT_GT(body->velocity().x, 0);  // pushed right, away from the wall
  EXPECT_EQ(rino->detections(), 2);  // looked again in that step and saw the hero
  EXPECT_TRUE(rino->playerDetected);
  EXPECT_FALSE(rino->_moveRight);
  const float x0 = x(rino);
  steps(5);
  EXPECT_LT(x(rino), x0);  // at the first speed: its last speed-up was less than half a second ago
  EXPECT_EQ(rino->speed, 2);
  run(2.1);
  EXPECT_TRUE(rino->enemyDustHandler->enabled());  // back on when the pause ends
}

}  // namespace
}  // namespace leap
