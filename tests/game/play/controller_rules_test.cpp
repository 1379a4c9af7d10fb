// The hero controller's rules at their edges, through the real frame: both directions held, no air control,
// the air jump across landings and ledges, riding platforms, the first move of a scene and stomping enemies.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/input/TouchControls.hpp"
#include "game/play/PlayerEvents.hpp"
#include "tests/game/play/HeroTestKit.hpp"

namespace leap {
namespace {

using herokit::HeroWorld;

class ControllerRules : public HeroWorld {
 protected:
  void SetUp() override {
    HeroWorld::SetUp();
    w().system<InputSystem>();  // the fed keys become the frame's button states
  }
  Vec2 feet(const CharacterController2D* h) const { return h->transform().position().xy(); }
  static void releaseAll() {
    for (Action a : {Action::Left, Action::Right, Action::Jump}) hold(a, false);
  }
  // Press and let go: the first frame latches the request, the second frame's step performs it.
  void tapJump() {
    hold(Action::Jump);
    frames(1);
    hold(Action::Jump, false);
    frames(1);
  }
  void drop(CharacterController2D* h) {
    releaseAll();
    w().destroy(&h->gameObject());
    frames(1);
  }
};

// ---- direction ----

TEST_F(ControllerRules, BothDirectionsHeldRunLeft) {
  ground("floor", {0, -0.5f}, {200, 1});
  struct Case {
    const char* name;
    Action first;  // held alone before the other one joins (Count: both from the start)
  };
  const Case cases[] = {{"both from standing", Action::Count},
                        {"left added while running right", Action::Right},
                        {"right added while running left", Action::Left}};
  float x0 = -60;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CharacterController2D* h = spawnHero({x0, 0.05f});
    ASSERT_NE(h, nullptr);
    frames(10);
    if (c.first != Action::Count) {
      hold(c.first);
      frames(20);
    }
    hold(Action::Left);
    hold(Action::Right);
    frames(15);  // time to turn round
    EXPECT_FLOAT_EQ(h->horizontalMove, -h->RunSpeed);
    EXPECT_FALSE(h->IsFacingRight());
    EXPECT_TRUE(w().system<TouchControls>().shownPressed(Action::Left));
    EXPECT_FALSE(w().system<TouchControls>().shownPressed(Action::Right));
    float x = feet(h).x;
    for (int i = 0; i < 10; ++i) {
      frames(1);
      ASSERT_LT(feet(h).x, x - 0.1f) << "frame " << i;
      x = feet(h).x;
    }
    drop(h);
    x0 += 60;
  }
}

// In the air the held direction steers only with air control; letting go stops the hero either way.
TEST_F(ControllerRules, AirControlDecidesSteeringButReleaseAlwaysStops) {
  ground("floor", {0, -0.5f}, {300, 1});
  struct Case {
    const char* name;
    bool airControl;
    Action run;     // held on the ground and through the jump (Count: standing)
    Action inAir;   // held instead once airborne
  };
  const Case cases[] = {
      {"no air control: standing jump, left in the air", false, Action::Count, Action::Left},
      {"no air control: running right, left in the air", false, Action::Right, Action::Left},
      {"no air control: running left, right in the air", false, Action::Left, Action::Right},
      {"air control: running right, left in the air", true, Action::Right, Action::Left},
  };
  float x0 = -100;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CharacterController2D* h = spawnHero({x0, 0.05f});
    ASSERT_NE(h, nullptr);
    h->m_AirControl = c.airControl;
    frames(10);
    if (c.run != Action::Count) {
      hold(c.run);
      frames(30);
    }
    hold(Action::Jump);
    frames(4);  // latched, jumped, clear of the ground probe
    hold(Action::Jump, false);
    ASSERT_FALSE(h->IsOnGround());
    const bool facedRight = h->IsFacingRight();
    const float vx0 = h->body()->velocity().x;
    if (c.run != Action::Count) hold(c.run, false);
    hold(c.inAir);
    float x = feet(h).x;
    for (int i = 0; i < 10; ++i) {
      frames(1);
      ASSERT_FALSE(h->IsOnGround()) << "frame " << i;
      if (!c.airControl) {
        // The frame's own stop never comes with a direction held, so the take-off speed is kept.
        ASSERT_NEAR(h->body()->velocity().x, vx0, 1e-3f) << "frame " << i;
        ASSERT_NEAR(feet(h).x - x, vx0 * 0.02f, 1e-3f) << "frame " << i;
      }
      x = feet(h).x;
    }
    if (c.airControl) {
      EXPECT_LT(h->body()->velocity().x, -2.0f);  // turned round in the air
      EXPECT_FALSE(h->IsFacingRight());
    } else {
      EXPECT_EQ(h->IsFacingRight(), facedRight);
    }
    hold(c.inAir, false);
    frames(1);
    ASSERT_FALSE(h->IsOnGround());
    EXPECT_EQ(h->body()->velocity().x, 0.0f);  // at once, no smoothing
    if (!c.airControl) {
      x = feet(h).x;
      frames(5);
      EXPECT_EQ(feet(h).x, x);  // falls straight down
    }
    drop(h);
    x0 += 60;
  }
}

// ---- the air jump ----

// Only a ground jump or a knock-back hands out the air jump; landings and ledges keep whatever count was left.
TEST_F(ControllerRules, AirJumpCountSurvivesLandingsAndLedgesUnchanged) {
  enum class Before { Nothing, DroppedIn, GroundJump, GroundAndAirJump, KnockedUp };
  struct Case {
    const char* name;
    Before before;
    bool airJumpOffTheLedge;
  };
  const Case cases[] = {
      {"fresh hero, never jumped", Before::Nothing, false},
      {"fresh hero dropped onto the ground", Before::DroppedIn, false},
      {"ground jump, air jump unused", Before::GroundJump, true},
      {"ground jump and air jump", Before::GroundAndAirJump, false},
      {"knocked up, air jump unused", Before::KnockedUp, true},
  };
  float x0 = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A ledge ending at x0 with nothing beyond.
    ground(std::string("ledge ") + c.name, {x0 - 10, -0.5f}, {20, 1});
    CharacterController2D* h = spawnHero({x0 - 6, c.before == Before::DroppedIn ? 4.0f : 0.05f});
    ASSERT_NE(h, nullptr);
    frames(60);
    ASSERT_TRUE(h->IsOnGround());
    switch (c.before) {
      case Before::Nothing:
      case Before::DroppedIn: break;
      case Before::GroundJump: tapJump(); break;
      case Before::GroundAndAirJump:
        tapJump();
        frames(10);
        tapJump();
        break;
      case Before::KnockedUp: h->ApplyKnockbackToTop(); break;
    }
    frames(120);
    ASSERT_TRUE(h->IsOnGround());
    ASSERT_NEAR(feet(h).y, 0, 0.05f);
    EXPECT_EQ(h->doubleJumps, c.airJumpOffTheLedge ? 1 : 0);  // the landing left it alone

    hold(Action::Right);
    int n = 0;
    while ((h->IsOnGround() || feet(h).y > -0.5f) && n++ < 200) frames(1);
    ASSERT_LT(n, 200) << "never fell off the ledge";
    ASSERT_LT(h->body()->velocity().y, 0);
    const int sounds = h->jumpSoundsPlayed();
    tapJump();
    EXPECT_EQ(h->jumpSoundsPlayed() - sounds, c.airJumpOffTheLedge ? 1 : 0);
    if (c.airJumpOffTheLedge)
      EXPECT_GT(h->body()->velocity().y, 10.0f);
    else
      EXPECT_LT(h->body()->velocity().y, 0);
    EXPECT_EQ(h->doubleJumps, 0);
    drop(h);
    x0 += 40;
  }
}

// ---- platforms ----

// A platform that carries the hero tells its controller while any solid contact with the hero lasts.
class Carrier : public Component {
  LEAP_COMPONENT(Carrier)
 public:
  void OnCollisionEnter2D(const Collision2D& c) override {
    if (auto* h = rider(c)) h->SetIsChildOfOtherObject();
  }
  void OnCollisionExit2D(const Collision2D& c) override {
    if (auto* h = rider(c)) h->SetIsNoLongerChildOfOtherObject();
  }

 private:
  static CharacterController2D* rider(const Collision2D& c) {
    if (!c.gameObject || !c.gameObject->CompareTag("Player")) return nullptr;
    return c.gameObject->GetComponent<CharacterController2D>();
  }
};

TEST_F(ControllerRules, RidingAPlatformMakesEveryJumpAGroundJump) {
  struct Case {
    const char* name;
    bool carries;  // the platform tells the controller
    bool onTop;    // standing on it, or pressed against its side in mid-air
    float platformSpeed;
    bool groundJump;
  };
  const Case cases[] = {
      {"standing on a rising platform", true, true, 1.5f, true},
      {"standing on a sinking platform", true, true, -1.5f, true},
      {"pressed against a sinking platform's side in mid-air", true, false, -1.0f, true},
      {"pressed against the side of a platform that carries nobody", false, false, -1.0f, false},
  };
  float x0 = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameObject* p = w().createObject(std::string("platform ") + c.name);
    p->setLayer(Layers::index("Platform"));  // ground to stand on, but no wall to slide down
    p->transform().setPosition(Vec2{x0, c.onTop ? -0.5f : 0.0f});
    auto* body = p->AddComponent<Rigidbody2D>();
    body->setBodyType(RigidbodyType2D::Kinematic);
    p->AddComponent<BoxCollider2D>()->setSize(c.onTop ? Vec2{6, 1} : Vec2{1, 40});
    if (c.carries) p->AddComponent<Carrier>();
    frames(1);
    body->setVelocity({0, c.platformSpeed});

    CharacterController2D* h = spawnHero(c.onTop ? Vec2{x0, 0.05f} : Vec2{x0 - 0.55f - herokit::kHeroHalfWidth, 10});
    ASSERT_NE(h, nullptr);
    if (c.onTop) {
      frames(30);
    } else {
      hold(Action::Right);  // into the platform's side
      frames(15);
      ASSERT_LT(h->body()->velocity().y, -2.0f);
      ASSERT_NEAR(feet(h).x, x0 - 0.5f - herokit::kHeroHalfWidth, 0.03f);  // touching it
      EXPECT_FALSE(h->isTouchingWall);
    }
    EXPECT_EQ(h->isChildOfOtherObject, c.carries);
    EXPECT_EQ(h->IsOnGround(), c.groundJump);
    ASSERT_EQ(h->doubleJumps, 0);  // a fresh hero: no air jump to fall back on
    const float vyBefore = h->body()->velocity().y;
    hold(Action::Jump);
    frames(2);
    EXPECT_EQ(h->jumpSoundsPlayed(), c.groundJump ? 1 : 0);
    EXPECT_EQ(h->doubleJumps, c.groundJump ? h->DoubleJumpValue : 0);
    if (c.groundJump)
      EXPECT_GT(h->body()->velocity().y, vyBefore + h->jumpForce / h->body()->mass * 0.8f);
    else
      EXPECT_LT(h->body()->velocity().y, vyBefore);
    drop(h);
    w().destroy(p);
    frames(1);
    x0 += 30;
  }
}

// ---- the first move ----

TEST_F(ControllerRules, FirstMoveIsReportedOncePerHeroAcrossJumpsAndRespawns) {
  ground("floor", {0, -0.5f}, {100, 1});
  int reports = 0;
  const SubscriptionId sub = PlayerEvents::onFirstMovement().subscribe([&reports] { ++reports; });
  struct Unsubscribe {
    SubscriptionId id;
    ~Unsubscribe() { PlayerEvents::onFirstMovement().unsubscribe(id); }
  } unsubscribe{sub};

  CharacterController2D* h = spawnHero({0, 0.05f});
  ASSERT_NE(h, nullptr);
  frames(10);
  tapJump();
  frames(60);
  EXPECT_EQ(reports, 0);  // a jump is not a move
  EXPECT_FALSE(h->firstMovement);

  hold(Action::Left);
  frames(1);  // read in the frame it is held
  EXPECT_EQ(reports, 1);
  frames(10);
  hold(Action::Left, false);
  hold(Action::Right);
  frames(10);
  hold(Action::Right, false);
  frames(5);
  hold(Action::Right);
  frames(5);
  EXPECT_EQ(reports, 1);

  // Death and respawn switch the hero off and on; it keeps having moved.
  releaseAll();
  h->gameObject().SetActive(false);
  frames(5);
  h->gameObject().SetActive(true);
  frames(5);
  hold(Action::Left);
  frames(5);
  EXPECT_EQ(reports, 1);
  EXPECT_TRUE(h->firstMovement);

  // The next scene's hero reports its own first move.
  drop(h);
  CharacterController2D* next = spawnHero({0, 0.05f});
  ASSERT_NE(next, nullptr);
  frames(10);
  EXPECT_EQ(reports, 1);
  hold(Action::Right);
  frames(5);
  EXPECT_EQ(reports, 2);
}

// ---- stomping ----

// An enemy as the hero's feet see it: a stomp bounces the hero up and kills it.
class StompableEnemy : public Component, public HitFromTopReceiver {
  LEAP_COMPONENT(StompableEnemy)
 public:
  bool dead = false;
  int stomps = 0;
  CharacterController2D* stompedBy = nullptr;
  bool isDead() const override { return dead; }
  void HitFromTop(CharacterController2D& hero) override {
    ++stomps;
    stompedBy = &hero;
    hero.ApplyKnockbackToTop();
    dead = true;
  }
};

TEST_F(ControllerRules, FeetStompOnlyLiveEnemiesWithTheStompTag) {
  struct Case {
    const char* name;
    std::string tag;
    bool stompable, dead, onABody;
    bool stomped;
  };
  const Case cases[] = {
      {"live enemy", "FromTopHitableEnemy", true, false, false, true},
      {"live enemy on a moving body", "FromTopHitableEnemy", true, false, true, true},
      {"dead enemy", "FromTopHitableEnemy", true, true, false, false},
      {"live enemy with another tag", "Enemy", true, false, false, false},
      {"stomp tag but nothing to stomp", "FromTopHitableEnemy", false, false, false, false},
  };
  float x0 = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameObject* e = w().createObject(std::string("enemy ") + c.name);
    e->setLayer(Layers::index("Enemy"));
    e->setTag(c.tag);
    e->transform().setPosition(Vec2{x0, 0.5f});  // top at 1
    if (c.onABody) e->AddComponent<Rigidbody2D>()->setBodyType(RigidbodyType2D::Kinematic);
    e->AddComponent<BoxCollider2D>()->setSize({1, 1});
    StompableEnemy* enemy = c.stompable ? e->AddComponent<StompableEnemy>() : nullptr;
    if (enemy) enemy->dead = c.dead;

    CharacterController2D* h = spawnHero({x0, 6});
    ASSERT_NE(h, nullptr);
    const float fall = std::fabs(w().system<PhysicsSystem>().gravity().y) * h->body()->getGravityScale();
    float lowest = feet(h).y, rise = 0;
    for (int i = 0; i < 200; ++i) {
      frames(1);
      lowest = std::min(lowest, feet(h).y);
      rise = std::max(rise, feet(h).y - lowest);
    }
    EXPECT_NEAR(lowest, 1, 0.1f);  // reached the enemy's head either way
    if (c.stomped) {
      ASSERT_NE(enemy, nullptr);
      EXPECT_EQ(enemy->stomps, 1);  // dead after the first, so landing back on it is no second stomp
      EXPECT_EQ(enemy->stompedBy, h);
      // A full jump's height whatever the fall speed was: the bounce stops the fall first.
      const float bounce = h->jumpForce / h->body()->mass;
      EXPECT_NEAR(rise, bounce * bounce / (2 * fall), 0.4f);
    } else {
      if (enemy) {
        EXPECT_EQ(enemy->stomps, 0);
      }
      EXPECT_LT(rise, 0.1f);
    }
    EXPECT_NEAR(feet(h).y, 1, 0.05f);  // standing on it in the end
    drop(h);
    w().destroy(e);
    frames(1);
    x0 += 20;
  }
}

}  // namespace
}  // namespace leap
