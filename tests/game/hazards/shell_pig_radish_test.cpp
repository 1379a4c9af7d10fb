// The snail's shell, the angry pig and the radish: the hand-over from a dead snail to its live shell; the shell's
// kick, slide, turns, arming and deaths; the pig's and the radish's two phases.
#include <string>

#include "engine/core/Layers.hpp"
#include "engine/physics/Collider2D.hpp"
#include "engine/physics/Rigidbody2D.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "game/hazards/AngryPigEnemy.hpp"
#include "game/hazards/RadishEnemy.hpp"
#include "game/hazards/SnailEnemy.hpp"
#include "game/hazards/SnailsShellEnemy.hpp"
#include "game/play/CharacterController2D.hpp"
#include "game/play/Player.hpp"
#include "tests/game/hazards/EnemyTestSupport.hpp"

namespace leap {
namespace {

class ShellPigRadish : public enemytest::EnemyLevel {
 protected:
  CharacterController2D* heroController = nullptr;
  Rigidbody2D* heroBody = nullptr;

  void SetUp() override {
    EnemyLevel::SetUp();
    buildEnemyLevel();
    heroController = player->gameObject().AddComponent<CharacterController2D>();
    heroController->setEnabled(false);
    heroBody = heroController->body();
  }
  Collider2D& heroCollider() { return *player->gameObject().GetComponent<BoxCollider2D>(); }
  template <class T>
  T* place(const char* prefab, Vec3 at) {
    GameObject* o = Instantiate(prefab, at);
    EXPECT_NE(o, nullptr);
    return o ? o->GetComponent<T>() : nullptr;
  }
  static SnailsShellEnemySide& side(SnailsShellEnemy& s, const char* name) {
    return *s.transform().find(name)->gameObject().GetComponent<SnailsShellEnemySide>();
  }
  // A plain trigger standing where the shell meets it.
  Collider2D& obstacle(const std::string& tag, const char* layer) {
    GameObject* o = world->createObject("Obstacle");
    o->setTag(tag);
    o->setLayer(Layers::index(layer));
    return *o->AddComponent<BoxCollider2D>();
  }
  float hp() const { return health->currentHealth; }
  bool bounced() const { return heroBody->velocity().y > 0; }
};

TEST_F(ShellPigRadish, ASnailKilledWalkingRightLeavesItsLiveShellFacingRightWhereItDied) {
  GameObject* live = Instantiate("SnailsShellEnemy", Vec3{-50, -50, 0});
  live->SetActive(false);
  GameObject* empty = Instantiate("SnailShellEmpty", Vec3{-50, -50, 0});
  empty->SetActive(false);
  empty->GetComponent<SnailsShellEnemyEmpty>()->snailsShellEnemy = Ref<GameObject>(live);
  auto* snail = place<SnailEnemy>("SnailEnemy", {10, 2, 0});
  snail->snailsShellEnemyEmptyObject = Ref<GameObject>(empty);
  run(0.5);  // walking right
  ASSERT_TRUE(snail->_moveRight);
  const Vec3 died = snail->transform().position();
  snail->HitFromTop(*heroController);
  const Ref<SnailEnemy> alive(snail);
  const Ref<GameObject> emptyAlive(empty);
  while (alive) world->frame(1.0f / 60);  // the death clip ends
  EXPECT_TRUE(empty->activeSelf());
  EXPECT_FALSE(live->activeSelf());
  run(SnailsShellEnemyEmpty::kSwapDelay + 0.02);
  ASSERT_TRUE(live->activeSelf());
  EXPECT_FALSE(emptyAlive);
  EXPECT_FLOAT_EQ(live->transform().position().x, died.x);
  EXPECT_FLOAT_EQ(live->transform().position().y, died.y);
  EXPECT_TRUE(live->GetComponent<SpriteRenderer>()->flipX);
  EXPECT_EQ(registry->registeredAlive(), 1) << "the live shell registers when it wakes";
}

TEST_F(ShellPigRadish, TheShellIsKickedSlidesTurnsArmsAndHurtsWithItsLeadingSide) {
  freshLevelState(100, false);
  auto* shell = place<SnailsShellEnemy>("SnailsShellEnemy", {10, 2, 0});
  world->frame(1.0f / 60);
  Animator* anim = shell->GetComponent<Animator>();
  // In its first second a stomp passes through: its stomp and arrow boxes are still off.
  EXPECT_FALSE(shell->topBoxCollider2D->enabled());
  EXPECT_FALSE(shell->centerBoxCollider2D->enabled());
  // A touch on its left side sends it right, "Wall_Hit" once; that side cannot hurt for half a second.
  SnailsShellEnemySide& left = side(*shell, "Left");
  left.OnTriggerEnter2D(heroCollider());
  EXPECT_TRUE(shell->isMoving);
  EXPECT_TRUE(shell->_moveRight);
  EXPECT_TRUE(anim->GetBool("Wall_Hit"));
  EXPECT_FALSE(left.isAllowingToAttackPlayer);
  EXPECT_FALSE(shell->leftBoxCollider2D->enabled());
  EXPECT_TRUE(shell->rightBoxCollider2D->enabled());
  EXPECT_EQ(hp(), 100);
  const float x0 = shell->transform().position().x;
  run(0.5);
  EXPECT_NEAR(shell->transform().position().x - x0, 6, 0.3f);  // 12 units a second
  EXPECT_TRUE(left.isAllowingToAttackPlayer);
  // An obstacle turns it; a second one inside half a second, a pickup or an "Ignore" object does not.
  SnailsShellEnemySide& right = side(*shell, "Right");
  right.OnTriggerEnter2D(obstacle("Untagged", "Ground"));
  EXPECT_FALSE(shell->_moveRight);
  right.OnTriggerEnter2D(obstacle("Untagged", "Ground"));
  EXPECT_FALSE(shell->_moveRight) << "a second obstacle within half a second";
  run(0.55);
  left.OnTriggerEnter2D(obstacle("Item", "Item"));
  left.OnTriggerEnter2D(obstacle("Untagged", "Ignore"));
  EXPECT_FALSE(shell->_moveRight);
  // Its armed leading side meets the hero: 20 and a push away, and it turns.
  heroBody->setVelocity({0, 0});
  left.OnTriggerEnter2D(heroCollider());
  EXPECT_EQ(hp(), 80);
  EXPECT_LT(heroBody->velocity().x, 0) << "pushed away to the left";
  EXPECT_TRUE(shell->_moveRight);
  // A hero staying in the leading side turns it without the half-second rest, and only once: the turn switches
  // that side off.
  ASSERT_TRUE(shell->changedCurrentMovementDirection);
  right.OnTriggerStay2D(heroCollider());
  EXPECT_FALSE(shell->_moveRight);
  right.OnTriggerStay2D(heroCollider());
  EXPECT_FALSE(shell->_moveRight);
  // Frozen it stops and is tinted.
  registry->FreezeAllEnemies(1);
  const float frozenAt = shell->transform().position().x;
  run(0.3);
  EXPECT_EQ(shell->transform().position().x, frozenAt);
  EXPECT_TRUE(tinted(*shell));
}

TEST_F(ShellPigRadish, AStompStartsAnIdleShellAndKillsASlidingOneAndAnArrowAlwaysKills) {
  struct Row {
    const char* what;
    bool slidingFirst, arrow;
    bool dead, movingLeft, bounce;
  };
  const Row rows[] = {
      {"stomp on an idle shell", false, false, false, true, false},
      {"stomp on a sliding shell", true, false, true, false, true},
      {"arrow through a sensor in its first second", false, true, true, false, false},
  };
  float x = 0;
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    auto* shell = place<SnailsShellEnemy>("SnailsShellEnemy", {x += 30, 2, 0});
    world->frame(1.0f / 60);
    if (r.slidingFirst) {
      run(1.1);  // hittable now
      shell->StartMoving(true);
    }
    heroBody->setVelocity({0, 0});
    freshLevelState(100, false);
    const int killsBefore = kills->killsInGame;
    if (r.arrow) shell->transform().find("Right")->parent()->gameObject().GetComponent<AbstractEnemy>()->TakeDamage(5);
    else shell->HitFromTop(*heroController);
    EXPECT_EQ(shell->dead, r.dead);
    EXPECT_EQ(kills->killsInGame - killsBefore, r.dead ? 1 : 0);
    EXPECT_EQ(bounced(), r.bounce);
    if (r.movingLeft) EXPECT_TRUE(shell->isMoving && !shell->_moveRight);
    if (r.dead) {
      // A dying shell's sides neither kick it nor hurt.
      const float before = hp();
      side(*shell, "Left").OnTriggerEnter2D(heroCollider());
      side(*shell, "Right").OnTriggerEnter2D(heroCollider());
      EXPECT_EQ(hp(), before);
      EXPECT_FALSE(shell->centerBoxCollider2D->enabled());
      EXPECT_FALSE(shell->bottomBoxCollider2D->enabled());
      const Ref<SnailsShellEnemy> alive(shell);
      run(1.0);
      EXPECT_FALSE(alive) << "\"Top_Hit\" ends by removing it";
    }
    run(0.6);
  }
}

TEST_F(ShellPigRadish, ThePigWalksCalmUntilAStompOrArrowAngersItThenRunsAndDiesToTheNextStomp) {
  auto* pig = place<AngryPigEnemy>("AngryPigEnemy", {10, 2, 0});
  world->frame(0.02f);
  Animator* anim = pig->GetComponent<Animator>();
  float x0 = pig->transform().position().x;
  run(0.5);
  EXPECT_NEAR(x0 - pig->transform().position().x, 2, 0.15f);  // calm: 4 units a second, left first
  EXPECT_FLOAT_EQ(anim->GetFloat("Speed"), AngryPigEnemy::kCalmSpeedParameter);
  run(0.6);  // past its left bound: it rests
  EXPECT_TRUE(pig->isDoingAPause);
  // A stomp during the rest: bounce and shake now, angry 0.2 s later; the rest runs out.
  const int shakes = shake->shakes();
  pig->HitFromTop(*heroController);
  EXPECT_TRUE(bounced());
  EXPECT_EQ(shake->shakes() - shakes, 1);
  ASSERT_TRUE(pig->enemyDeadSound);
  EXPECT_EQ(playing(pig->enemyDeadSound->name()), 1) << "its death sound as a hit";
  EXPECT_FALSE(pig->angry);
  run(0.1);
  heroBody->setVelocity({0, 0});
  pig->HitFromTop(*heroController);  // a second stomp inside the 0.2 s
  EXPECT_TRUE(bounced());
  EXPECT_FALSE(pig->dead);
  run(0.15);
  EXPECT_TRUE(pig->angry);
  EXPECT_FLOAT_EQ(pig->currentHealth, 100) << "stomps take no health";
  while (pig->isDoingAPause) world->frame(0.02f);
  x0 = pig->transform().position().x;
  run(0.5);
  EXPECT_NEAR(pig->transform().position().x - x0, 4, 0.2f);  // angry: 8 units a second
  run(2.0);
  EXPECT_FALSE(pig->isDoingAPause) << "an angry pig turns without resting";
  heroBody->setVelocity({0, 0});
  pig->HitFromTop(*heroController);
  EXPECT_TRUE(pig->dead);
  EXPECT_FALSE(bounced());
  // A calm pig shot without being killed turns angry at once.
  auto* other = place<AngryPigEnemy>("AngryPigEnemy", {40, 2, 0});
  world->frame(0.02f);
  other->TakeDamage(30);
  EXPECT_TRUE(other->angry);
  EXPECT_FLOAT_EQ(other->currentHealth, 70);
}

TEST_F(ShellPigRadish, TheRadishFloatsUntilAStompDropsItAndAShotCountsItAsGrounded) {
  auto* radish = place<RadishEnemy>("RadishEnemy", {10, 5, 0});
  world->frame(0.02f);
  Animator* anim = radish->GetComponent<Animator>();
  run(0.5);
  EXPECT_NEAR(radish->transform().position().y, 5, 1e-3f) << "it floats at its height";
  radish->HitFromTop(*heroController);
  EXPECT_TRUE(bounced());
  EXPECT_EQ(radish->rb2D->getBodyType(), RigidbodyType2D::Dynamic);
  EXPECT_FALSE(radish->isIdle2);
  run(0.22);
  EXPECT_TRUE(radish->isIdle2);
  EXPECT_TRUE(anim->GetBool("IsIdle2"));
  EXPECT_FALSE(anim->GetBool("IsIdle1"));
  run(0.2);
  EXPECT_TRUE(anim->GetBool("IsRunning"));
  heroBody->setVelocity({0, 0});
  radish->HitFromTop(*heroController);
  EXPECT_TRUE(radish->dead);
  EXPECT_FALSE(bounced());
  // Shot once it floats on but counts as grounded: the next stomp kills it.
  auto* shot = place<RadishEnemy>("RadishEnemy", {40, 5, 0});
  world->frame(0.02f);
  shot->TakeDamage(30);
  EXPECT_TRUE(shot->isIdle2);
  EXPECT_EQ(shot->rb2D->getBodyType(), RigidbodyType2D::Kinematic);
  run(0.5);
  EXPECT_NEAR(shot->transform().position().y, 5, 1e-3f);
  shot->HitFromTop(*heroController);
  EXPECT_TRUE(shot->dead);
}

}  // namespace
}  // namespace leap
