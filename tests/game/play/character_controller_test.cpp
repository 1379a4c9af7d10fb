/*
 * Checks the hero's movement rules: the velocity smoothing, what Move does with a jump request in
 * each state, the knockbacks, and where speed, jump force, sounds, dust and look come from. The
 * smoothing tests call the function directly; the others spawn heroes in a HeroWorld. Jump and
 * knockback tests write the hero's state by hand after a first frame and then make a single call.
 * Upgrade and look tests must save the selected hero and levels before the hero is spawned or
 * switched on, because the values are taken up at that point.
 */
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "engine/audio/AudioClip.hpp"
#include "engine/input/TouchControls.hpp"
#include "engine/render/Animator.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "game/meta/UpgradeLevels.hpp"
#include "game/play/HeroLook.hpp"
#include "game/play/Player.hpp"
#include "game/play/PlayerEvents.hpp"
#include "game/play/SmoothDamp.hpp"
#include "tests/game/play/HeroTestKit.hpp"

namespace leap {
namespace {

using herokit::HeroWorld;

// ---- the smoothing ----

TEST(SmoothDamp, StepsTowardsTheRunTargetWithoutOvershoot) {
  // Base run speed 40 over a 0.02 s step: the target is 8; smoothing time 0.05 s.
  const float expected[] = {1.5354f, 3.8080f, 5.5390f, 6.6353f, 7.2706f, 7.6202f};
  // The state carries the rate of change from one call to the next, so the same variable has to be
  // passed each time and start at zero.
  Vec3 v{}, state{};
  for (float e : expected) {
    // The first expected value agrees with a critically damped spring: 2 / 0.05 × 0.02 = 0.8, the
    // decay is about 0.4489, and 8 − (8 + 6.4) × 0.4489 gives 1.535.
    v = smoothDamp(v, {8, 3, 0}, state, 0.05f, std::numeric_limits<float>::infinity(), 0.02f);
    EXPECT_NEAR(v.x, e, 1e-3f);
  }
  EXPECT_NEAR(state.x, 12.5737f, 1e-2f);
  // Another 4 s, or 80 smoothing times: the value must settle on 8 without passing it at any step.
  for (int i = 0; i < 200; ++i) {
    v = smoothDamp(v, {8, 3, 0}, state, 0.05f, std::numeric_limits<float>::infinity(), 0.02f);
    ASSERT_LE(v.x, 8.0f);
  }
  EXPECT_NEAR(v.x, 8.0f, 1e-4f);
}

TEST(SmoothDamp, SpeedLimitAndTinySmoothingTime) {
  Vec3 state{};
  // At most maxSpeed × smoothTime of the gap is taken in.
  Vec3 v = smoothDamp({0, 0, 0}, {100, 0, 0}, state, 1.0f, 2.0f, 0.02f);
  // A separate state, because the first call has already written its own rate into the other one.
  Vec3 unlimitedState{};
  Vec3 u = smoothDamp({0, 0, 0}, {100, 0, 0}, unlimitedState, 1.0f, std::numeric_limits<float>::infinity(), 0.02f);
  EXPECT_LT(v.x, u.x);
  // A zero smoothing time still lands on the target, not past it, and stays finite.
  Vec3 s2{};
  Vec3 z = smoothDamp({0, 0, 0}, {5, 0, 0}, s2, 0, std::numeric_limits<float>::infinity(), 0.02f);
  EXPECT_NEAR(z.x, 5.0f, 1e-3f);
  EXPECT_LE(z.x, 5.0f);
  // The rate must stay finite too, since it feeds the next call and would spoil every later
  // velocity.
  EXPECT_TRUE(std::isfinite(s2.x));
}

// ---- the jump table ----

class JumpTable : public HeroWorld {};

TEST_F(JumpTable, EachCaseFromItsStateAndInput) {
  // One row: the state before Move, the velocity before and after, the air jumps left, and how
  // many dust clouds and jump sounds the call adds.
  struct Case {
    const char* name;
    bool grounded, sliding, touching, facingRight;
    int airJumps;
    float direction;  // horizontalMove
    Vec2 before;
    Vec2 after;
    int airJumpsAfter, dust, sounds;
  };
  // The two wall impulses for a jump to the right: the hop is 10 long and points mostly sideways
  // (2 to 1), the wall jump is 20 long and points mostly up (1 to 2).
  const Vec2 hop{8.944272f, 4.472136f}, wall{8.944272f, 17.888544f};
  // Shortens a velocity to length 18 and keeps its direction. Sliding down at 2, a wall jump gives
  // (-8.94, 15.89), which is 18.23 long and becomes about (-8.83, 15.69).
  auto clamp18 = [](Vec2 v) { const float l = v.length(); return l > 18 ? v * (18 / l) : v; };
  // The rows show which rule wins. An air jump from a fall of 7 gives 18 and not 11, as the fall
  // is cancelled first. Sliding on a wall rules out the air jump and keeps its count, while merely
  // touching the wall uses it up. A direction turns the hop into a wall jump.
  const Case cases[] = {
      {"ground jump", true, false, false, true, 0, 0, {0, 0}, {0, 18}, 1, 0, 1},
      {"ground jump keeps the air jump count fresh", true, false, false, true, 1, 0, {0, 0}, {0, 18}, 1, 0, 1},
      {"air jump stops the fall first", false, false, false, true, 1, 0, {0, -7}, {0, 18}, 0, 1, 1},
      {"air jump spent: only the clamp", false, false, false, true, 0, 0, {0, -25}, {0, -18}, 0, 0, 0},
      {"nothing at a slow fall", false, false, false, true, 0, 0, {0, -3}, {0, -3}, 0, 0, 0},
      {"wall hop off a wall on the right", false, true, true, true, 0, 0, {0, -2}, {-hop.x, -2 + hop.y}, 0, 1, 1},
      {"wall hop off a wall on the left", false, true, true, false, 0, 0, {0, -2}, {hop.x, -2 + hop.y}, 0, 1, 1},
      {"sliding refuses the air jump: hop", false, true, true, true, 1, 0, {0, -2}, {-hop.x, -2 + hop.y}, 1, 1, 1},
      {"wall jump while sliding", false, true, true, true, 0, 40, {0, -2}, clamp18({-wall.x, -2 + wall.y}), 0, 1, 1},
      {"wall jump while touching, rising", false, false, true, true, 0, 40, {0, 3}, clamp18({-wall.x, 3 + wall.y}), 0, 1, 1},
      {"touching but an air jump left: air jump", false, false, true, true, 1, 40, {0, 3}, {0, 18}, 0, 1, 1},
      {"touching, no direction, not sliding: nothing", false, false, true, true, 0, 0, {0, 3}, {0, 3}, 0, 0, 0},
  };
  int i = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Heroes of earlier rows stay in the world, so each new one stands 10 units further on.
    CharacterController2D* h = spawnHero({i * 10.0f, 50});
    ++i;
    ASSERT_NE(h, nullptr);
    h->m_AirControl = false;  // no steering, so only the jump changes the velocity
    h->body()->setGravityScale(0);
    h->body()->setMass(1);  // an impulse then adds its own size to the velocity
    // The frame runs before the state is written, so nothing updates the flags between the writes
    // below and the call to Move.
    frames(1);
    // A new hero faces right, so a row with the wall on the left turns him round first.
    if (!c.facingRight) {
      h->isWallSliding = false;
      h->Flip();
    }
    h->m_Grounded = c.grounded;
    h->isWallSliding = c.sliding;
    h->isTouchingWall = c.touching;
    h->doubleJumps = c.airJumps;
    h->horizontalMove = c.direction;
    h->body()->setVelocity(c.before);
    auto* dust = h->GetComponent<PlayerDustHandler>();
    const int dustBefore = dust->spawned(), soundsBefore = h->jumpSoundsPlayed();
    // No sideways movement, only the jump request in the last argument.
    h->Move(0, false, true);
    const Vec2 v = h->body()->velocity();
    EXPECT_NEAR(v.x, c.after.x, 1e-3f);
    EXPECT_NEAR(v.y, c.after.y, 1e-3f);
    EXPECT_EQ(h->doubleJumps, c.airJumpsAfter);
    EXPECT_EQ(dust->spawned() - dustBefore, c.dust);
    EXPECT_EQ(h->jumpSoundsPlayed() - soundsBefore, c.sounds);
    // Whatever made a jump sound has left the ground, so a jump from the ground must clear the
    // flag at once.
    if (c.sounds) {
      EXPECT_FALSE(h->m_Grounded);
    }
  }
}

TEST_F(JumpTable, KnockbacksAreNotClampedAndGiveTheAirJumpBack) {
  struct Case {
    const char* name;
    void (CharacterController2D::*push)();
    // Each push cancels the speed along one axis or adds to it: up and down replace the fall of 10
    // and keep x at 5, while left gives 5 − 18 = −13, right gives 5 + 18 = 23, and both set y to
    // 0.
    Vec2 after;  // from (5, -10) with jumpForce 18
  };
  const Case cases[] = {
      {"top", &CharacterController2D::ApplyKnockbackToTop, {5, 18}},
      {"bottom", &CharacterController2D::ApplyKnockbackToBottom, {5, -18}},
      {"left", &CharacterController2D::ApplyKnockbackToLeft, {-13, 0}},
      {"right", &CharacterController2D::ApplyKnockbackToRight, {23, 0}},
  };
  int i = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CharacterController2D* h = spawnHero({i++ * 10.0f, 50});
    h->body()->setGravityScale(0);
    h->body()->setMass(1);
    frames(1);
    h->jumpForce = 18;
    // These three start out opposite to what a knockback must leave behind, so the checks below
    // show that the push changed them.
    h->m_Grounded = true;
    h->jump = true;
    h->doubleJumps = 0;
    h->body()->setVelocity({5, -10});
    (h->*c.push)();
    EXPECT_NEAR(h->body()->velocity().x, c.after.x, 1e-3f);
    EXPECT_NEAR(h->body()->velocity().y, c.after.y, 1e-3f);
    EXPECT_FALSE(h->m_Grounded);
    EXPECT_FALSE(h->jump);
    EXPECT_EQ(h->doubleJumps, h->DoubleJumpValue);
  }
  // A trampoline's push is far past the jump clamp and stays so.
  CharacterController2D* h = spawnHero({100, 50});
  h->body()->setGravityScale(0);
  h->body()->setMass(1);
  frames(1);
  h->jumpForce = 18;
  h->body()->setVelocity({5, -10});
  // The factor multiplies the jump force: 3 × 18 = 54, three times the limit that Move puts on a
  // jump.
  h->ApplyHigherKnockbackToTop(3);
  EXPECT_NEAR(h->body()->velocity().y, 54, 1e-3f);
  EXPECT_NEAR(h->body()->velocity().x, 5, 1e-3f);
}

// ---- modifiers and hero values ----

class HeroValues : public HeroWorld {};

TEST_F(HeroValues, SpeedModifiersMultiplyFromTheBaseInOrder) {
  store().SetSelectedHero(7);  // no hero: the content's values stay
  CharacterController2D* h = spawnHero({0, 50});
  ASSERT_NE(h, nullptr);
  EXPECT_FLOAT_EQ(h->RunSpeed, 40);
  h->AddSpeedModifier(SpeedModifier("a", 1.5f));
  h->AddSpeedModifier(SpeedModifier("b", 2));
  // 40 × 1.5 × 2 = 120. Taking "a" away leaves 40 × 2 = 80, and an unknown name changes nothing.
  EXPECT_FLOAT_EQ(h->RunSpeed, 120);
  h->RemoveSpeedModifier("a");
  EXPECT_FLOAT_EQ(h->RunSpeed, 80);
  h->RemoveSpeedModifier("nobody");
  EXPECT_FLOAT_EQ(h->RunSpeed, 80);
  h->RemoveSpeedModifier("b");
  EXPECT_FLOAT_EQ(h->RunSpeed, 40);

  // The wall slide has modifiers of its own, so "mud" halves 2 to 1 without touching the run
  // speed.
  h->AddWallSlideSpeedModifier(SpeedModifier("mud", 0.5f));
  EXPECT_FLOAT_EQ(h->wallSlideSpeed, 1);
  h->RemoveWallSlideSpeedModifier("mud");
  EXPECT_FLOAT_EQ(h->wallSlideSpeed, 2);

  const AudioClipRef base = h->walkSound;
  // The clips hold a single sample, as they are only compared by identity and never need to be
  // heard.
  auto sand = std::make_shared<AudioClip>("sand", 48000, 1, std::vector<float>{0});
  auto ice = std::make_shared<AudioClip>("ice", 48000, 1, std::vector<float>{0});
  h->AddWalkSoundModifier(SoundModifier("sand", sand));
  h->AddWalkSoundModifier(SoundModifier("ice", ice));
  EXPECT_EQ(h->GetWalkSound(), ice);  // the last one added
  h->RemoveSoundModifier("ice");
  EXPECT_EQ(h->GetWalkSound(), sand);
  h->RemoveSoundModifier("sand");
  EXPECT_EQ(h->GetWalkSound(), base);

  // The dust prefab follows the same pattern as the walk sound: the modifier replaces it, and
  // removing the modifier brings the old path back.
  auto* dust = h->GetComponent<PlayerDustHandler>();
  const std::string baseDust = dust->dustCloud.path;
  dust->AddDustModifier(PlayerDustModifier("snow", Prefab{"prefabs/Snow.json"}));
  EXPECT_EQ(dust->dustCloud.path, "prefabs/Snow.json");
  dust->RemoveDustModifier("snow");
  EXPECT_EQ(dust->dustCloud.path, baseDust);
}

TEST_F(HeroValues, SelectedHeroUpgradesWithSavedLevelsClampedToTheTable) {
  const UpgradeTables* tables = UpgradeTables::game();
  ASSERT_NE(tables, nullptr);
  struct Case { int hero, speedLevel, jumpLevel, speedRow, jumpRow; };
  // Saved levels outside the table go to its nearest end: -3 and -1 read row 0, 15 and 99 read row
  // 10.
  const Case cases[] = {{0, 0, 0, 0, 0}, {2, 4, 7, 4, 7}, {3, -3, 15, 0, 10}, {1, 99, -1, 10, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hero);
    const Hero hero = static_cast<Hero>(c.hero);
    store().SetSelectedHero(c.hero);
    setSavedUpgradeLevel(store(), hero, HeroAttribute::Speed, c.speedLevel);
    setSavedUpgradeLevel(store(), hero, HeroAttribute::Jump, c.jumpLevel);
    CharacterController2D* h = spawnHero({0, 50});
    const auto& speeds = tables->hero(hero).SpeedValuesWhenSpecificUpgradeLevelReached;
    const auto& jumps = tables->hero(hero).JumpValuesWhenSpecificUpgradeLevelReached;
    // The speed value multiplies the run speed of 40, while the jump value replaces the jump force
    // outright.
    EXPECT_FLOAT_EQ(h->RunSpeed, 40 * speeds[static_cast<size_t>(c.speedRow)].ValueWhenThisUpgradeLevelReached);
    EXPECT_FLOAT_EQ(h->jumpForce, jumps[static_cast<size_t>(c.jumpRow)].ValueWhenThisUpgradeLevelReached);
    // The upgrade is itself a speed modifier and must be added just once, or the speed would be
    // multiplied twice.
    EXPECT_EQ(h->speedModifiers.size(), 1u);
    w().destroy(&h->gameObject());
    frames(1);
  }
  // A number that names no hero plays the first hero's upgrades, as its health and look do.
  for (const int damaged : {4, -1}) {
    SCOPED_TRACE(damaged);
    store().SetSelectedHero(damaged);
    CharacterController2D* h = spawnHero({0, 50});
    const auto& speeds = tables->hero(Hero::MaskDude).SpeedValuesWhenSpecificUpgradeLevelReached;
    const auto& jumps = tables->hero(Hero::MaskDude).JumpValuesWhenSpecificUpgradeLevelReached;
    // Row 0 is right here because the first case above saved level 0 for this hero.
    EXPECT_FLOAT_EQ(h->RunSpeed, 40 * speeds[0].ValueWhenThisUpgradeLevelReached);
    EXPECT_FLOAT_EQ(h->jumpForce, jumps[0].ValueWhenThisUpgradeLevelReached);
    EXPECT_EQ(h->speedModifiers.size(), 1u);
    w().destroy(&h->gameObject());
    frames(1);
  }
}

// The hero's speed and jump come from the tables its Player carries, like its health, not from the content's.
TEST_F(HeroValues, SpeedAndJumpComeFromThePlayersTables) {
  struct Case { int hero, speedLevel, jumpLevel; };
  for (const Case c : {Case{0, 0, 0}, Case{1, 3, 7}, Case{3, 10, 10}}) {
    SCOPED_TRACE(c.hero);
    const Hero hero = static_cast<Hero>(c.hero);
    store().SetSelectedHero(c.hero);
    setSavedUpgradeLevel(store(), hero, HeroAttribute::Speed, c.speedLevel);
    setSavedUpgradeLevel(store(), hero, HeroAttribute::Jump, c.jumpLevel);
    // Instantiate is used directly, since the tables have to be changed before the controller is
    // switched on below.
    GameObject* o = Instantiate("Hero", Vec3{0, 50, 0});
    ASSERT_NE(o, nullptr);
    Player* player = o->GetComponent<Player>();
    ASSERT_NE(player, nullptr);
    // The order must match the numbers of the Hero enum, because the saved hero number is the
    // index.
    HeroUpgradeData* tables[] = {&player->maskDudeUpgradeData, &player->ninjaFrogUpgradeData,
                                 &player->pinkManUpgradeData, &player->virtualGuyUpgradeData};
    HeroUpgradeData& mine = *tables[c.hero];
    // Fills all eleven levels with values that are easy to predict. Speed level 3 gives 0.5 + 0.3
    // = 0.8, so a run speed of 32, and jump level 7 gives 14.
    for (int level = 0; level <= 10; ++level) {
      mine.SpeedValuesWhenSpecificUpgradeLevelReached[static_cast<size_t>(level)].ValueWhenThisUpgradeLevelReached =
          0.5f + 0.1f * static_cast<float>(level);
      mine.JumpValuesWhenSpecificUpgradeLevelReached[static_cast<size_t>(level)].ValueWhenThisUpgradeLevelReached =
          7.0f + static_cast<float>(level);
    }
    auto* h = o->GetComponent<CharacterController2D>();
    // Switching the controller on is the point at which it reads the tables, so the new values
    // must be in place by now.
    h->setEnabled(true);
    EXPECT_FLOAT_EQ(h->RunSpeed, 40 * (0.5f + 0.1f * static_cast<float>(c.speedLevel)));
    EXPECT_FLOAT_EQ(h->jumpForce, 7.0f + static_cast<float>(c.jumpLevel));
    w().destroy(o);
    frames(1);
  }
  // Emptied tables keep the content's speed and jump: the hero still runs and jumps.
  store().SetSelectedHero(0);
  GameObject* o = Instantiate("Hero", Vec3{0, 50, 0});
  ASSERT_NE(o, nullptr);
  HeroUpgradeData& mine = o->GetComponent<Player>()->maskDudeUpgradeData;
  // With no row to read at any level, the hero must fall back to the speed and jump force he was
  // built with.
  mine.SpeedValuesWhenSpecificUpgradeLevelReached.clear();
  mine.JumpValuesWhenSpecificUpgradeLevelReached.clear();
  auto* h = o->GetComponent<CharacterController2D>();
  h->setEnabled(true);
  EXPECT_FLOAT_EQ(h->RunSpeed, 40);
  EXPECT_FLOAT_EQ(h->jumpForce, 18);
}

// Saved numbers below 0 or past the last hero get the first hero's look, so a damaged save still
// shows a hero.
TEST_F(HeroValues, HeroLookFollowsTheSelectedHeroAndFallsBackToTheFirst) {
  struct Case { int saved; const char* controller; };
  for (Case c : {Case{0, "MaskDude"}, Case{1, "NinjaFrog"}, Case{2, "PinkMan"}, Case{3, "VirtualGuy"},
                 Case{-1, "MaskDude"}, Case{12, "MaskDude"}}) {
    SCOPED_TRACE(c.saved);
    store().SetSelectedHero(c.saved);
    CharacterController2D* h = spawnHero({0, 50});
    auto* animator = h->GetComponentInChildren<Animator>();
    ASSERT_NE(animator, nullptr);
    ASSERT_NE(animator->controller, nullptr);
    EXPECT_EQ(animator->controller->path(), AnimatorController::pathFor(c.controller));
    // Every hero has its own animator controller, so each must offer the same four parameters for
    // the shared code to drive.
    for (const char* p : {"IsWallSliding", "IsJumping", "Speed", "DoubleJump"}) EXPECT_TRUE(animator->HasParameter(p)) << p;
    w().destroy(&h->gameObject());
    frames(1);
  }
}

}  // namespace
}  // namespace leap
