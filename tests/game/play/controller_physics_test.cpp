// The hero's controller against real physics: landings, wall slides, ice, one-way planks and a held jump.
#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "game/meta/UpgradeLevels.hpp"
#include "tests/game/play/HeroTestKit.hpp"

namespace leap {
namespace {

using herokit::HeroWorld;

// Added after the controller on the hero's object, so its physics step sees the velocity the controller hands
// to the physics world.
class StepVelocityLog : public Component {
  LEAP_COMPONENT(StepVelocityLog)
 public:
  CharacterController2D* hero = nullptr;
  struct Entry {
    Vec2 velocity;
    bool sliding;
  };
  std::vector<Entry> steps;
  void FixedUpdate() override {
    if (hero && hero->body()) steps.push_back({hero->body()->velocity(), hero->isWallSliding});
  }
};

class ControllerPhysics : public HeroWorld {
 protected:
  void SetUp() override {
    HeroWorld::SetUp();
    w().system<InputSystem>();  // the fed keys become the frame's button states
  }
  // Counts the landing events of one hero.
  int* countLandings(CharacterController2D* h) {
    landings_.push_back(std::make_unique<int>(0));
    int* n = landings_.back().get();
    h->OnLandEvent.subscribe([n] { ++*n; });
    return n;
  }
  Vec2 feet(const CharacterController2D* h) const { return h->transform().position().xy(); }
  // The speed one frame's gravity adds to the hero's fall.
  float gravityStep(const CharacterController2D* h) {
    return std::fabs(w().system<PhysicsSystem>().gravity().y) * h->body()->getGravityScale() * 0.02f;
  }

 private:
  std::vector<std::unique_ptr<int>> landings_;
};

// ---- landing ----

TEST_F(ControllerPhysics, LandingRaisesTheEventOncePerGroundColliderUnderTheFeet) {
  struct Case {
    const char* name;
    std::vector<std::pair<Vec2, Vec2>> boxes;  // centre, size; the hero drops at x 0
    int landings;
  };
  const Case cases[] = {
      {"one box", {{{0, -0.5f}, {4, 1}}}, 1},
      {"two overlapping boxes", {{{0, -0.5f}, {4, 1}}, {{0.5f, -0.5f}, {4, 1}}}, 2},
      {"two boxes meeting under the feet", {{{-2, -0.5f}, {4, 1}}, {{2, -0.5f}, {4, 1}}}, 2},
      {"a second box out of the probe's reach", {{{0, -0.5f}, {4, 1}}, {{5, -0.5f}, {4, 1}}}, 1},
  };
  float x0 = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int k = 0;
    for (const auto& [centre, size] : c.boxes)
      ground(std::string(c.name) + std::to_string(k++), {x0 + centre.x, centre.y}, size);
    CharacterController2D* h = spawnHero({x0, 3});
    ASSERT_NE(h, nullptr);
    int* landed = countLandings(h);
    frames(60);
    EXPECT_TRUE(h->IsOnGround());
    EXPECT_NEAR(feet(h).y, 0, 0.05f);
    EXPECT_EQ(*landed, c.landings);
    // Standing on does not land again.
    frames(30);
    EXPECT_EQ(*landed, c.landings);
    x0 += 30;
  }
}

// ---- wall slide ----

TEST_F(ControllerPhysics, WallSlideNeverHandsThePhysicsAFallFasterThanTheCap) {
  struct Case {
    const char* name;
    bool wallOnTheRight;
    float slideMultiplier;  // a wall-slide share, as special ground adds
    float startFall;        // vertical velocity when the slide begins
  };
  const Case cases[] = {
      {"wall on the right", true, 1, 0},
      {"wall on the left", false, 1, 0},
      {"slowed by a wall-slide share", true, 0.5f, 0},
      {"arriving fast", true, 1, -15},
  };
  float x0 = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const float side = c.wallOnTheRight ? 1 : -1;
    // A tall wall whose face touches the hero's side, nothing below for a long way.
    ground(std::string("wall ") + c.name, {x0 + side * (herokit::kHeroHalfWidth + 0.51f), 0}, {1, 60});
    CharacterController2D* h = spawnHero({x0, 20});
    ASSERT_NE(h, nullptr);
    if (!c.wallOnTheRight) h->Flip();
    if (c.slideMultiplier != 1) h->AddWallSlideSpeedModifier(SpeedModifier("share", c.slideMultiplier));
    const float cap = 2 * c.slideMultiplier;
    ASSERT_FLOAT_EQ(h->wallSlideSpeed, cap);
    auto* log = h->gameObject().AddComponent<StepVelocityLog>();
    log->hero = h;
    h->body()->setVelocity({0, c.startFall});
    hold(c.wallOnTheRight ? Action::Right : Action::Left);
    frames(3);  // the first step finds the wall, the next frame sees the fall
    log->steps.clear();
    const float y0 = feet(h).y;
    const int n = 150;
    frames(n);
    hold(c.wallOnTheRight ? Action::Right : Action::Left, false);
    frames(1);

    ASSERT_EQ(log->steps.size(), static_cast<size_t>(n + 1));
    for (size_t i = 0; i < static_cast<size_t>(n); ++i) {
      ASSERT_TRUE(log->steps[i].sliding) << "step " << i;
      ASSERT_GE(log->steps[i].velocity.y, -cap - 1e-4f) << "step " << i;
    }
    // The cap holds the velocity going into each step; the step's own gravity is all that is added.
    const float drop = y0 - feet(h).y;
    EXPECT_GT(drop, n * 0.02f * cap * 0.9f);
    EXPECT_LT(drop, (n + 1) * 0.02f * (cap + gravityStep(h)) + 0.01f);
    EXPECT_EQ(h->IsFacingRight(), c.wallOnTheRight);
    EXPECT_NEAR(feet(h).x, x0, 0.02f);  // held against the wall, not pushed off or into it
    w().destroy(&h->gameObject());
    frames(1);
    x0 += 30;
  }
}

TEST_F(ControllerPhysics, SlidingHeroKeepsFacingTheWallSoEveryJumpGoesAwayFromIt) {
  struct Case {
    const char* name;
    bool holdAway, holdInto;  // direction held when the jump is pressed
  };
  const Case cases[] = {
      {"no direction: wall hop", false, false},
      {"pressing away: wall jump", true, false},
      {"pressing into the wall: wall jump", false, true},
  };
  float x0 = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ground(std::string("wall ") + c.name, {x0 + herokit::kHeroHalfWidth + 0.51f, 0}, {1, 60});
    CharacterController2D* h = spawnHero({x0, 20});
    ASSERT_NE(h, nullptr);
    auto* log = h->gameObject().AddComponent<StepVelocityLog>();
    log->hero = h;
    hold(Action::Right);
    frames(10);
    ASSERT_TRUE(h->isWallSliding);
    h->doubleJumps = 1;  // an air jump left, which sliding refuses
    hold(Action::Right, c.holdInto);
    hold(Action::Left, c.holdAway);
    hold(Action::Jump);
    frames(1);  // the frame latches the jump
    EXPECT_TRUE(h->IsFacingRight());
    log->steps.clear();
    frames(1);  // the step performs it
    ASSERT_EQ(h->jumpSoundsPlayed(), 1);
    ASSERT_EQ(log->steps.size(), 1u);
    // Away from the wall on the right by at least half the hop's push, and upwards out of the slide.
    const float hopAway = h->wallHopForce * h->wallHopDirection.x / h->body()->mass;
    EXPECT_LT(log->steps[0].velocity.x, -0.5f * hopAway);
    EXPECT_GT(log->steps[0].velocity.y, 0.0f);
    EXPECT_EQ(h->doubleJumps, 1);  // wall jumps leave the air jump alone
    hold(Action::Jump, false);
    hold(Action::Left, false);
    hold(Action::Right, false);
    w().destroy(&h->gameObject());
    frames(1);
    x0 += 30;
  }
}

TEST_F(ControllerPhysics, PressingAwayWhileSlidingTurnsOnlyOnceFreeOfTheWall) {
  ground("wall", {herokit::kHeroHalfWidth + 0.51f, 0}, {1, 60});
  CharacterController2D* h = spawnHero({0, 20});
  ASSERT_NE(h, nullptr);
  hold(Action::Right);
  frames(10);
  ASSERT_TRUE(h->isWallSliding);
  hold(Action::Right, false);
  hold(Action::Left);
  int slid = 0;
  for (int i = 0; i < 30; ++i) {
    frames(1);
    if (!h->isWallSliding) break;
    ++slid;
    EXPECT_TRUE(h->IsFacingRight()) << "frame " << i;
  }
  EXPECT_GE(slid, 2);  // steering off takes a few steps, all facing the wall
  frames(2);
  EXPECT_FALSE(h->isWallSliding);
  EXPECT_FALSE(h->IsFacingRight());
  EXPECT_LT(feet(h).x, -0.05f);
}

// ---- ice ----

TEST_F(ControllerPhysics, OnIceTheHeroSlidesOnAfterReleaseUntilPlainGround) {
  // Ice from -4 to 4 between two plain stretches; the hero starts on the ice.
  ground("plain left", {-8, -0.5f}, {8, 1});
  ground("ice", {0, -0.5f}, {8, 1}, "ice");
  ground("plain right", {8, -0.5f}, {8, 1});
  struct Case {
    const char* name;
    Action key;
    float sign;
  };
  for (const Case& c : {Case{"to the right", Action::Right, 1}, Case{"to the left", Action::Left, -1}}) {
    SCOPED_TRACE(c.name);
    CharacterController2D* h = spawnHero({0, 0.05f});
    ASSERT_NE(h, nullptr);
    frames(10);
    ASSERT_TRUE(h->IsOnGround());
    ASSERT_TRUE(h->icy);
    hold(c.key);
    frames(10);
    hold(c.key, false);
    frames(1);  // the release frame still runs one step with the direction
    EXPECT_EQ(h->IsFacingRight(), c.sign > 0);

    // No input: the per-frame stop and the per-step slide alternate, one slide step a frame.
    float x = feet(h).x;
    for (int i = 0; i < 20; ++i) {
      frames(1);
      ASSERT_NEAR(feet(h).x - x, c.sign * h->icySlideValue * 0.02f, 2e-3f) << "frame " << i;
      x = feet(h).x;
    }
    // It slides off the ice and plain ground stops it once the probe has left the ice.
    frames(120);
    EXPECT_FALSE(h->icy);
    EXPECT_TRUE(h->IsOnGround());
    const float stoppedAt = feet(h).x;
    EXPECT_GT(c.sign * stoppedAt, 4 + h->k_GroundedRadius - 0.01f);
    EXPECT_LT(c.sign * stoppedAt, 4 + h->k_GroundedRadius + 0.1f);
    frames(20);
    EXPECT_NEAR(feet(h).x, stoppedAt, 1e-3f);
    w().destroy(&h->gameObject());
    frames(1);
  }
}

TEST_F(ControllerPhysics, OnPlainGroundReleasingTheDirectionStopsTheHero) {
  ground("plain", {0, -0.5f}, {40, 1});
  for (Action key : {Action::Right, Action::Left}) {
    CharacterController2D* h = spawnHero({0, 0.05f});
    ASSERT_NE(h, nullptr);
    frames(10);
    ASSERT_FALSE(h->icy);
    hold(key);
    frames(40);
    const float ran = feet(h).x;
    EXPECT_GT(std::fabs(ran), 2.0f);
    hold(key, false);
    frames(2);
    const float x = feet(h).x;
    frames(20);
    EXPECT_NEAR(feet(h).x, x, 1e-3f);
    EXPECT_NEAR(h->body()->velocity().x, 0, 1e-6f);
    w().destroy(&h->gameObject());
    frames(1);
  }
}

// ---- one-way planks ----

TEST_F(ControllerPhysics, OneWayPlankIsPassedFromBelowAndHoldsFromAbove) {
  ground("floor", {0, -0.5f}, {10, 1});
  ground("plank", {0, 2.5f}, {4, 0.2f}, "one_way");  // top at 2.6, under the jump's height
  CharacterController2D* h = spawnHero({0, 0.05f});
  ASSERT_NE(h, nullptr);
  frames(10);
  ASSERT_TRUE(h->IsOnGround());
  int* landed = countLandings(h);

  hold(Action::Jump);
  frames(1);
  hold(Action::Jump, false);
  bool groundedWhileRising = false;
  float highest = 0;
  for (int i = 0; i < 100; ++i) {
    frames(1);
    if (h->body()->velocity().y > 0.01f && h->IsOnGround()) groundedWhileRising = true;
    highest = std::max(highest, feet(h).y);
  }
  EXPECT_GT(highest, 2.6f + 0.3f);  // went fully through
  EXPECT_FALSE(groundedWhileRising);
  EXPECT_TRUE(h->IsOnGround());
  EXPECT_NEAR(feet(h).y, 2.6f, 0.05f);  // standing on the plank
  EXPECT_EQ(*landed, 1);                // the plank, once, from above
  EXPECT_EQ(h->jumpSoundsPlayed(), 1);
}

// ---- the jump button ----

TEST_F(ControllerPhysics, HoldingJumpThroughALandingJumpsOnce) {
  ground("floor", {0, -0.5f}, {10, 1});
  CharacterController2D* h = spawnHero({0, 0.05f});
  ASSERT_NE(h, nullptr);
  frames(10);
  int* landed = countLandings(h);
  hold(Action::Jump);
  float highest = 0;
  for (int i = 0; i < 120; ++i) {
    frames(1);
    highest = std::max(highest, feet(h).y);
  }
  EXPECT_GT(highest, 3.0f);
  EXPECT_EQ(h->jumpSoundsPlayed(), 1);  // no air jump, no jump on landing
  EXPECT_EQ(*landed, 1);
  EXPECT_TRUE(h->IsOnGround());
  EXPECT_NEAR(feet(h).y, 0, 0.05f);
  // Release and press: a new jump.
  hold(Action::Jump, false);
  frames(1);
  hold(Action::Jump);
  frames(5);
  EXPECT_EQ(h->jumpSoundsPlayed(), 2);
  EXPECT_GT(feet(h).y, 0.5f);
}


// ---- upgrade levels and jump height ----

// How high the hero's feet rise above the ground for every jump level, standing and running, at the slowest and
// the fastest speed level. Every jump level must lift both jumps, and a faster hero must never jump lower: the
// speed cap after a jump request must not cut into an ordinary jump.
TEST_F(ControllerPhysics, EveryJumpLevelJumpsHigherAndNoSpeedLevelJumpsLower) {
  ground("floor", {2000, -0.5f}, {4400, 1});
  const int kLevels = 11;
  float apex[2][2][kLevels] = {};  // [speed level 0 or 10][standing, running][jump level]
  float x0 = 0;
  for (int s = 0; s < 2; ++s) {
    for (int running = 0; running < 2; ++running) {
      for (int level = 0; level < kLevels; ++level) {
        SCOPED_TRACE(::testing::Message() << "speed level " << s * 10 << (running ? " running" : " standing")
                                          << " jump level " << level);
        setSavedUpgradeLevel(store(), Hero::MaskDude, HeroAttribute::Speed, s * 10);
        setSavedUpgradeLevel(store(), Hero::MaskDude, HeroAttribute::Jump, level);
        CharacterController2D* h = spawnHero({x0, 0.05f});
        ASSERT_NE(h, nullptr);
        frames(10);
        if (running) {
          hold(Action::Right);
          frames(50);  // full speed
        }
        const float ground = feet(h).y;
        hold(Action::Jump);
        float highest = ground;
        for (int i = 0; i < 100; ++i) {
          frames(1);
          highest = std::max(highest, feet(h).y);
        }
        hold(Action::Jump, false);
        hold(Action::Right, false);
        apex[s][running][level] = highest - ground;
        x0 = feet(h).x + 20;
        w().destroy(&h->gameObject());
        frames(2);
      }
    }
  }
  ::testing::Message table;
  for (int level = 0; level < kLevels; ++level)
    table << "\njump " << level << ": standing " << apex[0][0][level] << " / " << apex[1][0][level] << ", running "
          << apex[0][1][level] << " / " << apex[1][1][level];
  SCOPED_TRACE(table);
  for (int s = 0; s < 2; ++s)
    for (int running = 0; running < 2; ++running)
      for (int level = 1; level < kLevels; ++level)
        EXPECT_GT(apex[s][running][level], apex[s][running][level - 1] + 0.05f)
            << "speed level " << s * 10 << (running ? " running" : " standing") << " jump level " << level;
  for (int level = 0; level < kLevels; ++level) {
    // Running, standing and the fastest hero all rise alike: the cap never shortened the jump.
    EXPECT_NEAR(apex[1][1][level], apex[0][1][level], 0.05f) << "jump level " << level;
    EXPECT_NEAR(apex[0][1][level], apex[0][0][level], 0.05f) << "jump level " << level;
  }
  // Enough for the first level's two-tile step at the lowest level, and a clear extra tile at the top.
  EXPECT_GT(apex[0][0][0], 3.0f);
  EXPECT_GT(apex[0][0][kLevels - 1], apex[0][0][0] + 1.0f);
}

}  // namespace
}  // namespace leap
