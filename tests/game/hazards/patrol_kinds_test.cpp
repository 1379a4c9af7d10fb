// The snail, the blue bird and the ghost beside the mushroom: when each ticks, what it shows while walking,
// resting and frozen, its dust and its sensors' respawn flag; the snail's shell after each way to kill it; the
// ghost's fading timeline.
#include <functional>
#include <optional>
#include <string>

#include "engine/physics/Collider2D.hpp"
#include "engine/physics/Rigidbody2D.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "game/hazards/BlueBirdEnemy.hpp"
#include "game/hazards/GhostEnemy.hpp"
#include "game/hazards/SnailEnemy.hpp"
#include "game/play/CharacterController2D.hpp"
#include "game/play/PlaySeams.hpp"
#include "tests/game/hazards/EnemyTestSupport.hpp"

namespace leap {
namespace {

class PatrolKinds : public enemytest::EnemyLevel {
 protected:
  CharacterController2D* heroController = nullptr;

  void buildWithController() {
    buildEnemyLevel();
    heroController = player->gameObject().AddComponent<CharacterController2D>();
    heroController->setEnabled(false);
  }
  void TearDown() override {
    PlaySeams::gameLosed = nullptr;
    EnemyLevel::TearDown();
  }
  static float x(const Component* c) { return c->transform().position().x; }
};

TEST_F(PatrolKinds, EachKindTicksWalksRestsFreezesAndDustsItsOwnWay) {
  struct Row {
    const char* prefab;
    bool perFrame;                   // moves in a frame without a physics step
    std::optional<float> walking;    // "Speed" while walking; none: the kind sets no "Speed"
    bool pauses;
    std::optional<float> frozen;     // "Speed" once frozen while walking
    bool dust;
    bool respawn;                    // its sensors' respawn flag, as the lose flow receives it
  };
  const Row rows[] = {
      {"MushroomEnemy", true, 1.0f, true, 0.0f, true, false},
      {"SnailEnemy", true, 1.0f, true, 1.0f, true, false},
      {"BlueBirdEnemy", false, std::nullopt, true, std::nullopt, false, true},
      {"GhostEnemy", false, std::nullopt, false, std::nullopt, false, false},
  };
  buildWithController();
  PlayerPrefsHandler::Instance().SetShowEffectsValue(1);
  float at = 0;
  for (const Row& r : rows) {
    SCOPED_TRACE(r.prefab);
    GameObject* o = Instantiate(r.prefab, Vec3{at += 30, 5, 0});
    ASSERT_NE(o, nullptr);
    auto* enemy = o->GetComponent<AbstractEnemy>();
    Animator* anim = o->GetComponent<Animator>();
    world->frame(0.02f);  // first frame and one step
    // Eight frames of 5 ms hold two physics steps at most: a frame walker moves in each of them.
    int moves = 0;
    for (int i = 0; i < 8; ++i) {
      const float before = x(enemy);
      world->frame(0.005f);
      moves += x(enemy) != before ? 1 : 0;
    }
    EXPECT_EQ(moves, r.perFrame ? 8 : 2);
    const float x0 = x(enemy);
    run(0.5);
    EXPECT_NEAR(x(enemy), x0 + 2, 0.15f);  // 4 units a second, right first
    if (r.walking) EXPECT_EQ(anim->GetFloat("Speed"), *r.walking);
    // Past the right bound (4 to the right of where it started) it rests or, the ghost, turns at once.
    run(0.6);
    const float atBound = x(enemy);
    if (r.pauses) {
      EXPECT_GT(atBound, at + 4);  // the range is 4 either side of where it stood on its first frame
      run(0.4);
      EXPECT_EQ(x(enemy), atBound);
      if (r.walking) EXPECT_EQ(anim->GetFloat("Speed"), 0.0f);
    } else {
      EXPECT_LT(atBound, at + 4.2f);  // turned at the bound without a rest
      run(0.4);
      EXPECT_LT(x(enemy), atBound - 1);
    }
    run(0.6);  // walking left again
    registry->FreezeAllEnemies(1);
    const float frozenAt = x(enemy);
    run(0.5);
    EXPECT_EQ(x(enemy), frozenAt);
    if (r.frozen) EXPECT_EQ(anim->GetFloat("Speed"), *r.frozen);
    auto* dust = o->GetComponent<EnemyDustHandler>();
    EXPECT_EQ(dust != nullptr && dust->spawned() > 0, r.dust);
    // A touch that takes the hero's last health tells the lose flow where to put the hero back.
    std::optional<bool> atRespawnPoint;
    PlaySeams::gameLosed = [&](bool flag) { atRespawnPoint = flag; };
    freshLevelState(10, false);
    auto* sensor = o->transform().find("Left")->gameObject().GetComponent<EnemySensor>();
    ASSERT_NE(sensor, nullptr);
    sensor->OnTriggerEnter2D(*player->gameObject().GetComponent<BoxCollider2D>());
    ASSERT_TRUE(atRespawnPoint.has_value());
    EXPECT_EQ(*atRespawnPoint, r.respawn);
    PlaySeams::gameLosed = nullptr;
    run(0.6);
    world->destroyImmediate(o);
  }
}

TEST_F(PatrolKinds, ADeadSnailLeavesItsShellWhereItDiedFacingItsWay) {
  struct Row {
    const char* what;
    std::function<void(SnailEnemy&, CharacterController2D&)> kill;
    double walk;  // seconds of walking first: 0.5 still going right, 1.9 on its way back left
    bool facingRight;
  };
  const Row rows[] = {
      {"arrow", [](SnailEnemy& s, CharacterController2D&) { s.TakeDamage(100); }, 0.5, true},
      {"two arrows", [](SnailEnemy& s, CharacterController2D&) { s.TakeDamage(60); s.TakeDamage(60); }, 1.9, false},
      {"stomp", [](SnailEnemy& s, CharacterController2D& c) { s.HitFromTop(c); }, 1.9, false},
      {"super power-up", [](SnailEnemy& s, CharacterController2D&) { s.Kill(); }, 0.5, true},
  };
  buildWithController();
  float at = 0;
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    GameObject* shell = Instantiate("SnailShellEmpty", Vec3{-50, -50, 0});
    ASSERT_NE(shell, nullptr);
    shell->SetActive(false);
    GameObject* o = Instantiate("SnailEnemy", Vec3{at += 30, 2, 0});
    ASSERT_NE(o, nullptr);
    auto* snail = o->GetComponent<SnailEnemy>();
    snail->snailsShellEnemyEmptyObject = Ref<GameObject>(shell);
    run(r.walk);
    const Vec3 died = o->transform().position();
    ASSERT_EQ(snail->_moveRight, r.facingRight);
    r.kill(*snail, *heroController);
    EXPECT_TRUE(snail->dead);
    EXPECT_FALSE(shell->activeSelf());
    const Ref<SnailEnemy> alive(snail);
    run(1.0);  // the death animation ends and removes the snail
    EXPECT_FALSE(alive);
    ASSERT_TRUE(shell->activeSelf());
    EXPECT_FLOAT_EQ(shell->transform().position().x, died.x);
    EXPECT_FLOAT_EQ(shell->transform().position().y, died.y);
    EXPECT_EQ(shell->GetComponent<SpriteRenderer>()->flipX, r.facingRight);
  }
}

class Ghosts : public PatrolKinds {
 protected:
  GhostEnemy* ghost = nullptr;
  SpriteRenderer* picture = nullptr;
  void placeGhost() {
    buildWithController();
    GameObject* o = Instantiate("GhostEnemy", Vec3{0, 5, 0});
    ASSERT_NE(o, nullptr);
    ghost = o->GetComponent<GhostEnemy>();
    picture = o->GetComponent<SpriteRenderer>();
  }
  std::string state() const { return ghost->animator->currentStateName(); }
};

TEST_F(Ghosts, FadeOutAtOnceInAfterTwoSecondsOutAgainTwoSecondsAndAStepLater) {
  placeGhost();
  world->frame(0.02f);
  world->frame(0.02f);
  EXPECT_EQ(state(), "Desappear");
  run(0.7);
  EXPECT_FALSE(picture->enabled());  // faded out
  run(1.2);  // 1.94 s
  EXPECT_EQ(state(), "Desappear");
  run(0.1);
  EXPECT_EQ(state(), "Appear");
  EXPECT_TRUE(picture->enabled());
  run(1.9);  // 4.04 s: the wait is over, the loop waits for the next physics step
  EXPECT_NE(state(), "Desappear");
  run(0.1);
  EXPECT_EQ(state(), "Desappear");
}

TEST_F(Ghosts, FrozenWhileInvisibleStaysInvisibleUntilTheFreezeEnds) {
  placeGhost();
  run(1.0);
  ASSERT_FALSE(picture->enabled());
  registry->FreezeAllEnemies(5);
  const float frozenAt = x(ghost);
  run(4.5);
  EXPECT_FALSE(picture->enabled());
  EXPECT_EQ(x(ghost), frozenAt);
  run(1.0);  // thawed at 6 s: the loop fades out (already out), then back in 2 s later
  EXPECT_FALSE(ghost->freezed);
  EXPECT_FALSE(picture->enabled());
  run(2.2);
  EXPECT_TRUE(picture->enabled());
}

TEST_F(Ghosts, AnInvisibleGhostHurtsCanBeStompedAndIsDrawnDying) {
  placeGhost();
  run(1.0);
  ASSERT_FALSE(picture->enabled());
  freshLevelState(100, false);
  auto* below = ghost->gameObject().GetComponentInChildren<GhostEnemyBottom>();
  below->OnTriggerEnter2D(*player->gameObject().GetComponent<BoxCollider2D>());
  EXPECT_FLOAT_EQ(health->GetCurrentHealth(), 80);
  ghost->HitFromTop(*heroController);
  EXPECT_TRUE(ghost->dead);
  EXPECT_TRUE(picture->enabled());
  EXPECT_EQ(kills->killsInGame, 1);
  const Ref<GhostEnemy> alive(ghost);
  world->frame(0.02f);
  EXPECT_EQ(state(), "Death");
  run(1.0);
  EXPECT_FALSE(alive);
}

}  // namespace
}  // namespace leap
