// Trap heads and the waypoint block: the turn tables, the blink, who each trigger hurts, pushes or turns for,
// heads between real walls in Box2D, and the block that carries the hero.
#include <string>
#include <vector>

#include "engine/core/Layers.hpp"
#include "engine/core/Log.hpp"
#include "engine/input/Input.hpp"
#include "engine/physics/Collider2D.hpp"
#include "engine/physics/Rigidbody2D.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "game/hazards/RockHeadSpecificMovement.hpp"
#include "game/hazards/TrapHead.hpp"
#include "game/play/CharacterController2D.hpp"
#include "tests/game/hazards/EnemyTestSupport.hpp"

namespace leap {
namespace {

using Dir = RockHeadCurrentMovement;
using Mode = RockHeadMovement;

// Fixture for the head tests. A test calls buildEnemyLevel() first, then places walls and heads
// and either steps the world or calls a trigger handler by hand. The helpers build on the world,
// player and health members that come with EnemyLevel.
class TrapHeads : public enemytest::EnemyLevel {
 protected:
  // A static wall of `size` centred at `at`, on the ground layer.
  GameObject* wall(Vec2 at, Vec2 size) {
    // A collider with no Rigidbody2D beside it is what makes the wall static. The layer matters
    // too: the heads tell ground from hero, item and trap by it.
    GameObject* w = world->createObject("Wall");
    w->setLayer(Layers::index("Ground"));
    w->transform().setPosition({at.x, at.y, 0});
    w->AddComponent<BoxCollider2D>()->setSize(size);
    return w;
  }
  // Head may be the concrete class or the TrapHead base, so one loop can drive both prefabs. The
  // mode is written before the first frame runs, so the head starts in it. A prefab that fails to
  // build is recorded as a failure and gives null, which callers must assert on; the prefab must
  // carry a Head, because the lookup is used unchecked.
  template <typename Head>
  Head* head(const char* prefab, Vec3 at, Mode mode) {
    GameObject* o = Instantiate(prefab, at);
    EXPECT_NE(o, nullptr);
    if (!o) return nullptr;
    Head* h = o->GetComponent<Head>();
    h->rockHeadMovement = mode;
    return h;
  }
  // Reads the direction from the colliders rather than from currentMovement, so a test can tell
  // whether the two agree. Exactly one side may be enabled. With none on, the result is the
  // initial Right, but the count check has already failed the test by then.
  static Dir enabledSide(const TrapHead& h) {
    int on = 0;
    Dir d = Dir::Right;
    const std::pair<const Ref<BoxCollider2D>*, Dir> sides[] = {
        {&h.bC2DRight, Dir::Right}, {&h.bC2DLeft, Dir::Left}, {&h.bC2DTop, Dir::Top}, {&h.bC2DBottom, Dir::Bottom}};
    for (auto [c, dir] : sides)
      if ((*c)->enabled()) {
        ++on;
        d = dir;
      }
    EXPECT_EQ(on, 1);
    return d;
  }
};

// Lets real contacts do the turning, with no handler called by hand. The head covers 12 units a
// second, so crossing the 5.2 free units takes about 0.43 s, and with the half-second wait four
// seconds hold several turns.
TEST_F(TrapHeads, RockHeadBouncesBetweenTwoWallsInBox2D) {
  buildEnemyLevel();
  wall({-4, 0}, {1, 6});
  wall({4, 0}, {1, 6});
  RockHead* h = head<RockHead>("RockHead", {0, 0, 0}, Mode::LeftRight);
  ASSERT_NE(h, nullptr);
  std::vector<Dir> seen;
  float minX = 0, maxX = 0;
  for (int i = 0; i < 60 * 4; ++i) {
    world->frame(1.0f / 60);
    const float x = h->transform().position().x;
    minX = std::min(minX, x);
    maxX = std::max(maxX, x);
    // Only changes are stored, so four entries mean at least three turns, not four frames.
    if (seen.empty() || seen.back() != h->currentMovement) seen.push_back(h->currentMovement);
  }
  EXPECT_GE(seen.size(), 4u);
  // The faces stop at the walls' inner sides (±3.5) less half the head (0.9).
  EXPECT_GT(minX, -2.7f);
  // 3.5 less 0.9 is 2.6, so 2.7 leaves 0.1 for overlap. The lower bound of 2.3 below proves that
  // the head really reaches the wall and does not turn early.
  EXPECT_LT(maxX, 2.7f);
  EXPECT_GT(maxX, 2.3f);
}

// Calls the turn directly, so each row depends on no wall. Eight rows with two prefabs give
// sixteen heads, each 20 units on from the last and destroyed at the end of its pass.
TEST_F(TrapHeads, EachTurnTableRowTurnsOnceAndWaits) {
  struct Row {
    Mode mode;
    Dir before;
    const char* trigger;  // the animation state the trigger leads to
    Dir after;
  };
  const Row rows[] = {
      {Mode::LeftRight, Dir::Left, "HitRight", Dir::Right},
      {Mode::LeftRight, Dir::Right, "HitLeft", Dir::Left},
      {Mode::TopBottom, Dir::Bottom, "HitTop", Dir::Top},
      {Mode::TopBottom, Dir::Top, "HitBottom", Dir::Bottom},
      {Mode::LeftRightTopBottom, Dir::Right, "HitRight", Dir::Bottom},
      {Mode::LeftRightTopBottom, Dir::Bottom, "HitBottom", Dir::Left},
      {Mode::LeftRightTopBottom, Dir::Left, "HitLeft", Dir::Top},
      {Mode::LeftRightTopBottom, Dir::Top, "HitTop", Dir::Right},
  };
  buildEnemyLevel();
  float x = 0;
  for (const Row& r : rows) {
    for (const char* prefab : {"RockHead", "SpikeHead"}) {
      SCOPED_TRACE(std::string(prefab) + " " + r.trigger + " from " + rockHeadCurrentMovementName(r.before));
      TrapHead* h = head<TrapHead>(prefab, {x += 20, 30, 0}, r.mode);
      ASSERT_NE(h, nullptr);
      // One frame must pass before currentMovement is overwritten, so that start-up work in it
      // cannot replace the row's value.
      world->frame(1.0f / 60);
      h->currentMovement = r.before;
      h->CollisionEnteredChangeCurrentMovement();
      EXPECT_EQ(h->currentMovement, r.after);
      // The direction and its collider have to switch in the same call: a side left on from the
      // old direction would go on reporting contacts there.
      EXPECT_EQ(enabledSide(*h), r.after);
      EXPECT_TRUE(h->isWaiting);
      EXPECT_TRUE(h->isChanging);
      // Another contact during the turn and the wait changes nothing.
      h->CollisionEnteredChangeCurrentMovement();
      // The animator needs a frame to act on the trigger, so the state is read only after this
      // step.
      world->frame(1.0f / 60);
      EXPECT_EQ(h->animator->currentStateName(), r.trigger);
      const Vec3 still = h->transform().position();
      // About 0.32 s after the turn the head is still waiting, and the repeated contact must
      // neither turn nor move it. The next 0.25 s bring the total to about 0.57 s, past the
      // half-second wait.
      run(0.3);
      h->CollisionEnteredChangeCurrentMovement();
      EXPECT_EQ(h->currentMovement, r.after);
      EXPECT_EQ(h->transform().position(), still);
      run(0.25);
      EXPECT_FALSE(h->isWaiting);
      EXPECT_FALSE(h->isChanging);
      run(0.1);
      const Vec3 moved = h->transform().position() - still;
      const Vec2 want = r.after == Dir::Right ? Vec2{1, 0} : r.after == Dir::Left ? Vec2{-1, 0}
                        : r.after == Dir::Top ? Vec2{0, 1} : Vec2{0, -1};
      // The dot product keeps only travel along the expected direction: a sideways move gives 0
      // and a reversed one a negative number, so both fail.
      EXPECT_GT(moved.x * want.x + moved.y * want.y, 0.5f);
      world->destroyImmediate(&h->gameObject());
    }
  }
}

// Left has no row in TopBottom. The contact must leave the direction as it was and keep the
// collider chosen at start, Bottom, since writing currentMovement alone switches no collider.
TEST_F(TrapHeads, ADirectionTheModeDoesNotUseTurnsNothing) {
  buildEnemyLevel();
  TrapHead* h = head<TrapHead>("RockHead", {0, 30, 0}, Mode::TopBottom);
  ASSERT_NE(h, nullptr);
  world->frame(1.0f / 60);
  h->currentMovement = Dir::Left;
  h->CollisionEnteredChangeCurrentMovement();
  EXPECT_EQ(h->currentMovement, Dir::Left);
  EXPECT_EQ(enabledSide(*h), Dir::Bottom);
}

TEST_F(TrapHeads, FirstBlinkAtOnceAndAnOverdueOneRightAfterTheWait) {
  buildEnemyLevel();
  RockHead* h = head<RockHead>("RockHead", {0, 30, 0}, Mode::LeftRight);
  ASSERT_NE(h, nullptr);
  world->frame(1.0f / 60);
  const double t0 = world->time().time;
  // The first frame blinks at once and sets the next blink 1.6 s later; the animator shows the
  // Blink state one frame after that.
  EXPECT_NEAR(h->nextBlinkTime, t0 + 1.6, 1e-3);
  world->frame(1.0f / 60);
  EXPECT_EQ(h->animator->currentStateName(), "Blink");
  // This ends about 1.42 s after t0, so a wait of half a second started here runs to about 1.92 s
  // and covers the blink due at 1.6 s.
  run(1.4);  // the next blink falls due during a wait
  h->CollisionEnteredChangeCurrentMovement();
  const float due = h->nextBlinkTime;
  run(0.49);
  EXPECT_EQ(h->nextBlinkTime, due);  // the wait holds the timer
  while (h->isWaiting) world->frame(1.0f / 60);
  world->frame(1.0f / 60);
  // The overdue blink restarts the interval from the current time, not from the missed due time,
  // so blinks are never made up in a burst.
  EXPECT_NEAR(h->nextBlinkTime, world->time().time + 1.6, 0.001);
}

// Crosses four trigger kinds with seven kinds of toucher and calls each handler by hand. The three
// hero-like touchers are also tried with only one of the two components, which makes 13 cases for
// each trigger and 52 in all.
TEST_F(TrapHeads, WhoEachTriggerHurtsPushesAndTurnsFor) {
  // The values serve as indexes: want, partNames, damage and pushes must keep this order, because
  // the loop casts part to Part.
  enum class Part { RockSide, RockBox, SpikeSide, SpikeBox };
  enum class Parts { Both, ControllerOnly, PlayerOnly };
  struct Who {
    const char* what;
    const char* tag;
    const char* layer;
  };
  const Who whos[] = {
      {"tag and layer Player", "Player", "Player"}, {"tag only", "Player", "Default"},
      {"layer only", "Untagged", "Player"},        {"Item", "Untagged", "Item"},
      {"Trap", "Untagged", "Trap"},                {"Ignore", "Untagged", "Ignore"},
      {"ground", "Untagged", "Ground"},
  };
  struct Want {
    bool hurt, push, turn;
  };
  // [part][who] for a collider whose object has both a controller and a Player.
  const Want want[4][7] = {
      // rock side: never hurts; turns only for what is no trap, ignored, hero layer or item
      {{false, false, false}, {false, false, true}, {false, false, false}, {false, false, false},
       {false, false, false}, {false, false, false}, {false, false, true}},
      // rock hit box: the hero by tag or layer is pushed, hurt and turns it; items and ground turn it
      {{true, true, true}, {true, true, true}, {true, true, true}, {false, false, true},
       {false, false, false}, {false, false, false}, {false, false, true}},
      // spike side: the hero by tag or layer is pushed and hurt; anything off the hero's layer turns it
      {{true, true, false}, {true, true, true}, {true, true, false}, {false, false, true},
       {false, false, false}, {false, false, false}, {false, false, true}},
      // spike box: the tag alone decides; never turns
      {{true, true, false}, {true, true, false}, {false, false, false}, {false, false, false},
       {false, false, false}, {false, false, false}, {false, false, false}},
  };
  const char* partNames[] = {"rock side", "rock hit box", "spike side", "spike box"};
  // Taken from a health of 100, so a hit leaves 65 at the rock hit box and 50 at either spike
  // trigger. The rock side entry is 0 because that trigger never hurts.
  const float damage[] = {0, 35, 50, 50};
  const Vec2 pushes[] = {{0, -1}, {0, -1}, {0, -1}, {-1, 0}};  // the spike box is the left one
  buildEnemyLevel();
  float x = 0;
  for (int part = 0; part < 4; ++part) {
    for (int w = 0; w < 7; ++w) {
      for (Parts parts : {Parts::Both, Parts::ControllerOnly, Parts::PlayerOnly}) {
        // From the fourth toucher on, the table expects no hurt and no push, so taking a component
        // away is tried only on the first three.
        if (w >= 3 && parts != Parts::Both) continue;
        SCOPED_TRACE(std::string(partNames[part]) + ", " + whos[w].what + ", parts " +
                     std::to_string(static_cast<int>(parts)));
        const bool rock = part <= 1;
        TrapHead* h = head<TrapHead>(rock ? "RockHead" : "SpikeHead", {x += 20, 30, 0}, Mode::LeftRight);
        ASSERT_NE(h, nullptr);
        GameObject* o = world->createObject("Toucher");
        o->setTag(whos[w].tag);
        o->setLayer(std::string(whos[w].layer) == "Default" ? 0 : Layers::index(whos[w].layer));
        // The toucher sits 30 units above the head, so Box2D reports no contact of its own and the
        // call below is the only one. Zero gravity keeps it from gaining speed in the frame
        // before.
        o->transform().setPosition({x, 60, 0});
        Rigidbody2D* body = o->AddComponent<Rigidbody2D>();
        body->gravityScale = 0;
        BoxCollider2D* box = o->AddComponent<BoxCollider2D>();
        if (parts != Parts::ControllerOnly) o->AddComponent<Player>()->spawnOnStart = false;
        // The controller has to be there for the trigger to find, but is disabled so that it does
        // not drive the body and blur the measured push.
        if (parts != Parts::PlayerOnly) o->AddComponent<CharacterController2D>()->setEnabled(false);
        world->frame(1.0f / 60);
        freshLevelState(100, false);
        // Cleared after the frame, so any speed read later comes from the trigger.
        body->setVelocity({0, 0});
        HeadTrigger* trigger = nullptr;
        GameObject& root = h->gameObject();
        switch (static_cast<Part>(part)) {
          case Part::RockSide: trigger = root.GetComponentInChildren<RockHeadRight>(); break;
          case Part::RockBox: trigger = root.GetComponentInChildren<RockHeadDamager>(); break;
          case Part::SpikeSide: trigger = root.GetComponentInChildren<SpikeHeadTop>(); break;
          case Part::SpikeBox: trigger = root.GetComponentInChildren<SpikeHeadLeftSpike>(); break;
        }
        ASSERT_NE(trigger, nullptr);
        trigger->OnTriggerEnter2D(*box);
        Want expect = want[part][w];
        // Without a controller nothing is hurt or pushed. The rock hit box then does not turn
        // either, while the other triggers keep the table's turn: the tag-only toucher still turns
        // the head at the spike side but not at the rock hit box.
        if (parts == Parts::PlayerOnly) expect = {false, false, part == 2 ? expect.turn : part == 1 ? false : expect.turn};
        if (parts == Parts::ControllerOnly) expect.hurt = false;  // pushed, but nothing to take the damage
        EXPECT_FLOAT_EQ(health->GetCurrentHealth(), expect.hurt ? 100 - damage[part] : 100);
        const Vec2 v = body->velocity();
        if (expect.push) {
          EXPECT_GT(v.x * pushes[part].x + v.y * pushes[part].y, 10) << v.x << ", " << v.y;
        } else {
          EXPECT_EQ(v.x, 0);
          EXPECT_EQ(v.y, 0);
        }
        // A turn sets isChanging within the call, so no frame has to run before this check.
        EXPECT_EQ(h->isChanging, expect.turn);
        world->destroyImmediate(o);
        world->destroyImmediate(&root);
      }
    }
  }
}

// Two colliders of one hero entering together must cost 50 once; counting both would leave 0.
// After both have left, a new entry hurts again, even when the second collider is the one that
// enters.
TEST_F(TrapHeads, TheHerosTwoBodyCollidersHurtOncePerEntry) {
  buildEnemyLevel();
  SpikeHead* h = head<SpikeHead>("SpikeHead", {0, 30, 0}, Mode::LeftRight);
  ASSERT_NE(h, nullptr);
  GameObject& hero = player->gameObject();
  hero.AddComponent<CharacterController2D>()->setEnabled(false);
  BoxCollider2D* second = hero.AddComponent<BoxCollider2D>();
  world->frame(1.0f / 60);
  freshLevelState(100, false);
  auto* top = h->gameObject().GetComponentInChildren<SpikeHeadTop>();
  BoxCollider2D* first = hero.GetComponent<BoxCollider2D>();
  top->OnTriggerEnter2D(*first);
  top->OnTriggerEnter2D(*second);
  EXPECT_FLOAT_EQ(health->GetCurrentHealth(), 50);
  top->OnTriggerExit2D(*first);
  top->OnTriggerExit2D(*second);
  freshLevelState(100, false);
  top->OnTriggerEnter2D(*second);
  EXPECT_FLOAT_EQ(health->GetCurrentHealth(), 50);
}

// Guards against a long frame carrying the head through a thin wall. At 12 units a second an
// uncapped third of a second is 4 units: from x = 0.8 the head would land at 4.8, its left edge at
// 3.9, beyond the wall's far side at 3.3, and never touch it.
TEST_F(TrapHeads, AOneThirdSecondFrameBesideAOneTileWallStillTurnsTheRockHead) {
  buildEnemyLevel();
  wall({2.8f, 0}, {1, 4});  // the right face (x + 0.9) and its trigger (0.3 deep) stop short of it until x = 1
  RockHead* h = head<RockHead>("RockHead", {0, 0, 0}, Mode::LeftRight);
  ASSERT_NE(h, nullptr);
  world->frame(1.0f / 60);
  world->frame(1.0f / 20);  // 20 frames a second: the full 0.6 units
  // 0.2 from the first frame plus 0.6 from the second. The trigger now reaches to 2.0, still short
  // of the wall's near side at 2.3, so no turn is due yet.
  EXPECT_NEAR(h->transform().position().x, 0.8f, 1e-3f);
  ASSERT_EQ(h->currentMovement, Dir::Right);
  world->frame(1.0f / 3);  // as 0.05 s: 0.6 more, the face into the wall, not 4 units through it
  EXPECT_NEAR(h->transform().position().x, 1.4f, 1e-3f);
  // Gives the physics a few frames to report the overlap and the head time to turn on it.
  for (int i = 0; i < 5; ++i) world->frame(1.0f / 60);
  EXPECT_EQ(h->currentMovement, Dir::Left);
  run(1.0);
  EXPECT_LT(h->transform().position().x, 1.5f);
}

TEST_F(TrapHeads, SpikeHeadRunsClockwiseRoundARoom) {
  buildEnemyLevel();
  // A room 8 wide and 6 high around the origin.
  wall({0, 3.5f}, {10, 1});
  wall({0, -3.5f}, {10, 1});
  wall({-4.5f, 0}, {1, 8});
  wall({4.5f, 0}, {1, 8});
  SpikeHead* h = head<SpikeHead>("SpikeHead", {0, 2.2f, 0}, Mode::LeftRightTopBottom);
  ASSERT_NE(h, nullptr);
  std::vector<Dir> seen;
  for (int i = 0; i < 60 * 8; ++i) {
    world->frame(1.0f / 60);
    if (seen.empty() || seen.back() != h->currentMovement) seen.push_back(h->currentMovement);
    const Vec3 p = h->transform().position();
    // Checked in every frame, and an assertion ends the test at the first frame outside the room,
    // even if the head would later come back.
    ASSERT_LT(std::abs(p.x), 3.4f);
    ASSERT_LT(std::abs(p.y), 2.4f);
  }
  // Must be an assertion: the copy below reads five entries and would run past the end of a
  // shorter list.
  ASSERT_GE(seen.size(), 5u);
  const std::vector<Dir> lap = {Dir::Right, Dir::Bottom, Dir::Left, Dir::Top, Dir::Right};
  EXPECT_EQ(std::vector<Dir>(seen.begin(), seen.begin() + 5), lap);
}

// ---- the waypoint block ----

class WaypointBlock : public TrapHeads {
 protected:
  // The path is set before the first step, so the block never runs on the prefab's own points. An
  // empty list is allowed and is a case of its own below.
  RockHeadSpecificMovement* block(Vec3 at, std::vector<Vec2> points) {
    GameObject* o = Instantiate("WaypointBlock", at);
    EXPECT_NE(o, nullptr);
    if (!o) return nullptr;
    auto* b = o->GetComponent<RockHeadSpecificMovement>();
    b->points = std::move(points);
    return b;
  }
  // Fifty steps make one second.
  void steps(int n) {
    for (int i = 0; i < n; ++i) world->frame(0.02f);
  }
};

TEST_F(WaypointBlock, OneWaypointIsApproachedThenHeld) {
  buildEnemyLevel();
  RockHeadSpecificMovement* b = block({0, 10, 0}, {{3, 12}});
  ASSERT_NE(b, nullptr);
  steps(100);
  EXPECT_NEAR(b->transform().position().x, 3, 0.32f);
  steps(150);
  const Vec3 p = b->transform().position();
  EXPECT_NEAR(p.x, 3, 0.32f);
  EXPECT_NEAR(p.y, 12, 0.32f);
  steps(50);
  EXPECT_EQ(b->transform().position(), p);
}

TEST_F(WaypointBlock, TheNextWaypointIsTakenInsideTheSquaredDistance) {
  buildEnemyLevel();
  RockHeadSpecificMovement* b = block({0, 10, 0}, {{0, 10}, {1, 10}});
  ASSERT_NE(b, nullptr);
  steps(1);
  EXPECT_EQ(b->currentPointDestinationIndex, 1);  // standing on the first: on to the second, no move
  EXPECT_EQ(b->transform().position().x, 0);
  // Stays at -1 if the index never wraps back to 0, which then fails the lower bound below.
  float turnedAt = -1;
  for (int i = 0; i < 100 && turnedAt < 0; ++i) {
    steps(1);
    if (b->currentPointDestinationIndex == 0) turnedAt = b->transform().position().x;
  }
  // Squared distance under 0.1: about 0.32 short of the waypoint, not 0.1.
  EXPECT_GT(turnedAt, 0.66f);
  // The root of 0.1 is about 0.316, so the turn is due from x = 0.684; the window leaves room for
  // the last step's overshoot. A plain distance of 0.1 would turn only at 0.9.
  EXPECT_LT(turnedAt, 0.74f);
}

TEST_F(WaypointBlock, NoWaypointsStaysPutAndSaysSo) {
  buildEnemyLevel();
  Log::resetCounts();
  RockHeadSpecificMovement* b = block({2, 10, 0}, {});
  ASSERT_NE(b, nullptr);
  steps(20);
  EXPECT_EQ(b->transform().position(), (Vec3{2, 10, 0}));
  // One error over twenty steps: the missing path is reported once, not in each frame.
  EXPECT_EQ(Log::errorCount(), 1);
}

TEST_F(WaypointBlock, TheHeroRidesLeavesAndIsLetGoWhenItDiesRiding) {
  buildEnemyLevel();
  Input::reset();
  world->system<InputSystem>();
  world->destroyImmediate(&player->gameObject());
  RockHeadSpecificMovement* b = block({0, 0, 0}, {{0, 0}, {8, 0}});
  ASSERT_NE(b, nullptr);
  GameObject* h = Instantiate("Hero", Vec3{0, 1.5f, 0});
  ASSERT_NE(h, nullptr);
  player = h->GetComponent<Player>();
  player->spawnOnStart = false;
  player->maskDudeUpgradeData = playtest::heroTable();
  health->player = Ref<Player>(player);
  auto* hero = h->GetComponent<CharacterController2D>();
  hero->setEnabled(true);
  Transform* top = &b->transform();
  ASSERT_NE(top, nullptr);
  steps(50);  // lands on the top and rides
  EXPECT_EQ(h->transform().parent(), top);
  EXPECT_TRUE(hero->isChildOfOtherObject);
  // Travel is measured from here, after the landing, so the fall and the hero's place on the block
  // do not count. Over two seconds the hero's travel may differ from the block's by at most 0.1.
  const float startHero = h->transform().position().x, startBlock = b->transform().position().x;
  steps(100);
  EXPECT_GT(b->transform().position().x - startBlock, 3.0f);
  EXPECT_NEAR(h->transform().position().x - startHero, b->transform().position().x - startBlock, 0.1f);
  // A jump ends the contact: the hero is its own again.
  Input::feed(Action::Jump, true, InputDevice::Keyboard);
  steps(2);
  Input::feed(Action::Jump, false, InputDevice::Keyboard);
  steps(10);
  EXPECT_EQ(h->transform().parent(), nullptr);
  EXPECT_FALSE(hero->isChildOfOtherObject);
  // Steps until the hero is parented again, for at most three seconds, since the last part needs
  // it riding at the moment it is switched off.
  for (int i = 0; i < 150 && h->transform().parent() != top; ++i) steps(1);  // down on the top again
  ASSERT_EQ(h->transform().parent(), top) << h->transform().position().x << ", " << h->transform().position().y
                                          << " over the block at " << b->transform().position().x;
  // Dying while riding switches the hero off: the ended contact lets it go.
  h->SetActive(false);
  // The parent and the flag are cleared by the end of the contact, which takes a physics step to
  // arrive, so they are not checked straight after SetActive.
  steps(2);
  EXPECT_EQ(h->transform().parent(), nullptr);
  EXPECT_FALSE(hero->isChildOfOtherObject);
  // Input state outlives the world, so it is cleared here as well as at the start to keep the jump
  // out of other tests.
  Input::reset();
}

}  // namespace
}  // namespace leap
