// The game's hero and mushroom prefabs meeting in Box2D: which collider the hero touches decides stomp or hit.
#include <algorithm>

#include "engine/core/Layers.hpp"
#include "engine/input/Input.hpp"
#include "engine/physics/Collider2D.hpp"
#include "engine/physics/Rigidbody2D.hpp"
#include "game/play/CharacterController2D.hpp"
#include "tests/game/hazards/EnemyTestSupport.hpp"

namespace leap {
namespace {

class EnemyContacts : public enemytest::EnemyLevel {
 protected:
  CharacterController2D* hero = nullptr;
  Rigidbody2D* heroBody = nullptr;

  void SetUp() override {
    EnemyLevel::SetUp();
    Input::reset();
    world->system<InputSystem>();
  }
  void TearDown() override {
    Input::reset();
    EnemyLevel::TearDown();
  }

  // The level with the game's hero prefab standing on a long floor at `feet` in place of the stand-in hero.
  void buildWithRealHero(Vec2 feet) {
    buildEnemyLevel();
    world->destroyImmediate(&player->gameObject());
    GameObject* floor = world->createObject("Floor");
    floor->setLayer(Layers::index("Ground"));
    floor->transform().setPosition({0, -0.5f, 0});
    floor->AddComponent<BoxCollider2D>()->setSize({200, 1});
    GameObject* h = Instantiate("Hero", Vec3{feet.x, feet.y, 0});
    ASSERT_NE(h, nullptr);
    player = h->GetComponent<Player>();
    player->spawnOnStart = false;  // no appear effect to switch the controller on later
    player->maskDudeUpgradeData = playtest::heroTable();
    health->player = Ref<Player>(player);
    health->playerRenderer = Ref<Renderer2D>(h->GetComponentInChildren<SpriteRenderer>(true));
    hero = h->GetComponent<CharacterController2D>();
    hero->setEnabled(true);
    heroBody = hero->body();
    freshLevelState(100, false);
  }
  // A mushroom that stands still at `x` on the floor (its first frame done).
  MushroomEnemy* standingMushroom(float x) {
    MushroomEnemy* m = mushroom({x, 0, 0});
    if (m) m->speed = 0;
    world->frame(0.02f);
    return m;
  }
  Vec3 heroAt() const { return hero->transform().position(); }
  void steps(int n) {
    for (int i = 0; i < n; ++i) world->frame(0.02f);
  }
};

TEST_F(EnemyContacts, LandingOnAMushroomKillsItAndBouncesTheHeroUnhurt) {
  buildWithRealHero({0, 4});
  MushroomEnemy* m = standingMushroom(0);
  ASSERT_NE(m, nullptr);
  const Ref<MushroomEnemy> alive(m);  // its death animation removes it during the bounce
  float lowest = heroAt().y, highestAfter = -1;
  bool died = false;
  for (int i = 0; i < 120; ++i) {
    steps(1);
    died = died || !alive || alive->dead;
    if (!died) lowest = std::min(lowest, heroAt().y);
    else highestAfter = std::max(highestAfter, heroAt().y);
  }
  EXPECT_TRUE(died);
  EXPECT_FALSE(alive) << "removed when its death animation ended";
  EXPECT_GT(lowest, 0.8f) << "met the head, not the ground";
  EXPECT_GT(highestAfter, lowest + 2) << "thrown up by the stomp";
  EXPECT_FLOAT_EQ(health->GetCurrentHealth(), 100);
  EXPECT_EQ(kills->killsInGame, 1);
  EXPECT_EQ(PlayerPrefsHandler::Instance().GetKilledEnemies(), 1);
}

TEST_F(EnemyContacts, RunningIntoAMushroomCosts20AndPushesTheHeroBack) {
  buildWithRealHero({0, 0});
  MushroomEnemy* m = standingMushroom(4);
  ASSERT_NE(m, nullptr);
  Input::feed(Action::Right, true, InputDevice::Keyboard);
  float reached = 0, backTo = 100, slowest = 0;
  bool hit = false;
  for (int i = 0; i < 60; ++i) {
    steps(1);
    if (!hit && health->GetCurrentHealth() < 100) {
      hit = true;
      reached = heroAt().x;
    }
    if (hit) backTo = std::min(backTo, heroAt().x);
    slowest = std::min(slowest, heroBody->velocity().x);
  }
  ASSERT_TRUE(hit);
  EXPECT_FLOAT_EQ(health->GetCurrentHealth(), 80);  // one hit, though both of the hero's body colliders went in
  EXPECT_NEAR(reached, 4 - 0.65f - 0.35f, 0.25f) << "hurt where its body meets the left sensor";
  // The knock-back's push is the hero's jump impulse over its mass; the run (8 units a second) works against it.
  const float push = hero->jumpForce / heroBody->mass;
  EXPECT_LT(slowest, 8 - 0.9f * push) << "pushed to the left";
  EXPECT_LT(backTo, reached - 0.02f) << "thrown back before running on";
  EXPECT_FALSE(m->dead);
  EXPECT_EQ(kills->killsInGame, 0);
}

TEST_F(EnemyContacts, OneHitPerEntryOfTheHeroAndAgainAfterLeaving) {
  buildWithRealHero({-20, 0});
  MushroomEnemy* m = standingMushroom(0);
  ASSERT_NE(m, nullptr);
  hero->setEnabled(false);  // stands where it is put
  heroBody->gravityScale = 0;
  // Both body colliders reach into the left sensor at once.
  auto enter = [&] {
    heroBody->setVelocity({0, 0});
    hero->transform().setPosition({-0.85f, 0, 0});
  };
  auto leave = [&] {
    heroBody->setVelocity({0, 0});
    hero->transform().setPosition({-5, 0, 0});
  };
  struct Phase {
    const char* what;
    bool inside;
    float invulnerableFor;  // the hero's time of grace after a hit
    int frames;
    float health;
  };
  const Phase phases[] = {
      {"enter: one hit for two colliders", true, 0, 1, 80},
      {"stay inside: nothing more", true, 0, 30, 80},
      {"leave", false, 0, 5, 80},
      {"enter again: hurt again, now with a time of grace", true, 5, 1, 60},
      {"leave once more", false, 5, 5, 60},
      {"enter during the time of grace: no damage", true, 5, 1, 60},
  };
  for (const Phase& p : phases) {
    SCOPED_TRACE(p.what);
    health->invulnerableAfterDamageLength = p.invulnerableFor;
    p.inside ? enter() : leave();
    for (int i = 0; i < p.frames; ++i) {
      steps(1);
      heroBody->setVelocity({0, 0});  // keep the push from carrying it out
      hero->transform().setPosition(p.inside ? Vec3{-0.85f, 0, 0} : Vec3{-5, 0, 0});
    }
    EXPECT_FLOAT_EQ(health->GetCurrentHealth(), p.health);
  }
  // Once the grace has run out, the next entry hurts.
  leave();
  steps(5);
  health->invulnerableCounter = 0;
  enter();
  steps(1);
  EXPECT_FLOAT_EQ(health->GetCurrentHealth(), 40);
}

}  // namespace
}  // namespace leap
