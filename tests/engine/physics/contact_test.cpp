/*
 * Runs small scenes through the physics step and checks which collision and trigger callbacks
 * reach which object and how often, then checks ray and overlap queries against boxes at known
 * places. Tests build objects, step, read the counts from the ContactLog on an object, change
 * something and read again. Tags such as CE or TX join C for collision or T for trigger with E, S
 * or X for enter, stay or exit. Table-driven callback tests build a local World per case and call
 * frame() themselves, while the others share the fixture's w. Physics2D settings are static calls
 * that take no world.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.hpp"
#include "engine/physics/Physics2D.hpp"
#include "tests/engine/physics/PhysicsTestKit.hpp"

namespace leap {
namespace {

using testkit::ContactLog;
using testkit::PhysicsWorld;

class Contacts : public PhysicsWorld {};

TEST_F(Contacts, LandingReportsEnterStayAndNormalsToBothSides) {
  GameObject* ground = staticBox("Ground", {0, 0}, {20, 1});
  GameObject* crate = dynamicBox("Crate", {0, 3});
  steps(80);
  ContactLog& c = log(crate);
  ContactLog& g = log(ground);
  EXPECT_EQ(c.count("CE", "Ground"), 1);
  EXPECT_EQ(g.count("CE", "Crate"), 1);
  EXPECT_GT(c.count("CS", "Ground"), 10);
  EXPECT_EQ(c.count("CX"), 0);
  // Each side gets the normal pointing towards itself, so the two logs hold opposite signs for the
  // same contact.
  EXPECT_NEAR(c.lastNormal.y, 1.0f, 1e-3f);  // away from the ground, towards the crate
  EXPECT_NEAR(g.lastNormal.y, -1.0f, 1e-3f);
  EXPECT_GE(c.lastContactCount, 1);
  // The listener's start has to run before its first contact callback, so a script can set itself
  // up there.
  EXPECT_TRUE(c.startBeforeFirstContact);
  // The ground has no Rigidbody2D, so the crate hears a null body while the ground hears the
  // crate's. Callbacks that use the other body have to allow for null.
  EXPECT_EQ(g.lastOtherBody, crate->GetComponent<Rigidbody2D>());
  EXPECT_EQ(c.lastOtherBody, nullptr);
  // Lift the crate off: exit on both sides.
  crate->GetComponent<Rigidbody2D>()->setVelocity({0, 8});
  steps(5);
  EXPECT_EQ(c.count("CX", "Ground"), 1);
  EXPECT_EQ(g.count("CX", "Crate"), 1);
}

TEST_F(Contacts, RelativeVelocityOnImpact) {
  staticBox("Ground", {0, 0}, {20, 1});
  GameObject* crate = dynamicBox("Crate", {0, 5.5f});
  Vec2 rel;
  // The lambda writes to a local by reference, so it may only fire while this test is still
  // running.
  log(crate).onCollisionEnter = [&](const Collision2D& col) { rel = col.relativeVelocity; };
  steps(100);
  // The centre falls from 5.5 to 1.0, where the box rests on the ground's top at 0.5, so the speed
  // is sqrt(2 * 9.81 * 4.5), about 9.4. The sign is positive because the value is the other's
  // velocity minus the hearer's: 0 - (-9.4).
  EXPECT_NEAR(rel.y, 9.4f, 0.3f);  // sqrt(2 g h) for the 4.5 drop
  EXPECT_NEAR(rel.x, 0.0f, 1e-3f);
}

TEST_F(Contacts, LayerMatrixAndIgnoredPairs) {
  struct Case { const char* what; bool ignoreLayers; bool ignorePair; bool fallsThrough; };
  const Case cases[] = {
      {"collide", false, false, false},
      {"layers ignored", true, false, true},
      {"pair ignored", false, true, true},
  };
  for (const Case& k : cases) {
    World local;
    GameObject* ground = local.createObject("Ground");
    ground->setLayer(20);
    auto* gc = ground->AddComponent<BoxCollider2D>();
    gc->size = {20, 1};
    GameObject* crate = local.createObject("Crate");
    crate->setLayer(21);
    crate->transform().setPosition({0, 2});
    crate->AddComponent<Rigidbody2D>();
    auto* cc = crate->AddComponent<BoxCollider2D>();
    // Set in every case, with false as well as true, so that a case does not depend on the one
    // before it.
    Physics2D::IgnoreLayerCollision(20, 21, k.ignoreLayers);
    if (k.ignorePair) Physics2D::IgnoreCollision(*gc, *cc, true);
    // Both getters are asked with the arguments swapped, which shows that an ignored pair has no
    // order.
    EXPECT_EQ(Physics2D::GetIgnoreLayerCollision(21, 20), k.ignoreLayers) << k.what;
    EXPECT_EQ(Physics2D::GetIgnoreCollision(*cc, *gc), k.ignorePair) << k.what;
    // 100 frames of 0.02 are 2 seconds, enough for a free fall of almost 20 units. A crate that is
    // held stays above 0, so the sign of y tells the cases apart.
    for (int i = 0; i < 100; ++i) local.frame(0.02f);
    EXPECT_EQ(crate->transform().position().y < 0, k.fallsThrough) << k.what;
  }
}

TEST_F(Contacts, TurningTheMatrixOffEndsAContact) {
  GameObject* ground = staticBox("Ground", {0, 0}, {20, 1});
  ground->setLayer(20);
  GameObject* crate = dynamicBox("Crate", {0, 1});
  crate->setLayer(21);
  steps(10);
  EXPECT_EQ(log(crate).count("CE", "Ground"), 1);
  // The boxes are touching when the pair is switched off. The contact has to end with an exit, and
  // the crate then sinks through the ground instead of staying on an old contact.
  Physics2D::IgnoreLayerCollision(20, 21, true);
  steps(2);
  EXPECT_EQ(log(crate).count("CX", "Ground"), 1);
  steps(50);
  EXPECT_LT(crate->transform().position().y, 0.0f);
}

TEST_F(Contacts, LayerSettingsFileNamesPairs) {
  // Zeroes the counter so that the two errors expected below come from this load.
  Log::resetCounts();
  json settings = json::parse(R"({"layers": {"20": "Ghost", "21": "Wall"},
      "ignore": [["Ghost", "Wall"], ["Ghost", "NoSuchLayer"], "junk", [3, 4]]})");
  // Two of the four entries take effect: the pair of known names and the pair of plain numbers.
  // The unknown name and the entry that is no pair are skipped with one error each, and they do
  // not stop the entries after them.
  EXPECT_EQ(Physics2D::loadLayerCollisionSettings(settings), 2);
  EXPECT_TRUE(Physics2D::GetIgnoreLayerCollision(21, 20));
  EXPECT_TRUE(Physics2D::GetIgnoreLayerCollision(3, 4));
  EXPECT_FALSE(Physics2D::GetIgnoreLayerCollision(20, 20));
  EXPECT_EQ(Log::errorCount(), 2);
  // A value that is not a list sets no pairs and returns 0 instead of throwing.
  EXPECT_EQ(Physics2D::loadLayerCollisionSettings(json::parse(R"({"ignore": 5})")), 0);
}

TEST_F(Contacts, CallbackDestroyingTheOtherObject) {
  staticBox("Ground", {0, 0}, {20, 1});
  // Held through a Ref because the object is destroyed during the run; a raw pointer could not be
  // asked afterwards whether it is alive.
  Ref<GameObject> heart(dynamicBox("Heart", {3, 2}));
  GameObject* hero = dynamicBox("Hero", {3, 4});
  log(hero).onCollisionEnter = [&](const Collision2D& c) {
    // Destroys an object in the middle of contact reporting. The name check matters because the
    // hero later lands on the ground, which also calls this and has to survive.
    if (c.gameObject->name() == "Heart") Destroy(c.gameObject);
  };
  steps(120);
  EXPECT_EQ(log(hero).count("CE", "Heart"), 1);
  EXPECT_FALSE(heart.alive());
  EXPECT_EQ(w.find("Heart"), nullptr);
  EXPECT_EQ(log(hero).count("CX", "Heart"), 1);  // the exit reaches the survivor
  EXPECT_NEAR(hero->transform().position().y, 1.0f, 0.03f);  // fell on to the ground afterwards
}

TEST_F(Contacts, CallbackSwitchingABodyToDynamic) {
  staticBox("Ground", {0, 0}, {20, 1});
  GameObject* coin = kinematicBox("Coin", {0, 3}, {0.5f, 0.5f});
  GameObject* sensor = w.createObject("Sensor", &coin->transform());
  auto* trig = sensor->AddComponent<CircleCollider2D>();
  trig->radius = 0.8f;
  trig->isTrigger = true;
  sensor->AddComponent<ContactLog>();
  GameObject* hero = dynamicBox("Hero", {0, 6});
  // Without gravity the hero comes down at a steady 2 units per second, and once the callback sets
  // its velocity to 0 it hangs there and does not push the coin.
  hero->GetComponent<Rigidbody2D>()->setGravityScale(0);
  hero->GetComponent<Rigidbody2D>()->setVelocity({0, -2});
  log(sensor).onTriggerEnter = [&](Collider2D& other) {
    if (other.gameObject().name() == "Hero") {
      // Changes the type of a body that takes part in the very overlap being reported, so the
      // system has to cope with such a change during its callbacks.
      coin->GetComponent<Rigidbody2D>()->setBodyType(RigidbodyType2D::Dynamic);
      hero->GetComponent<Rigidbody2D>()->setVelocity({0, 0});
    }
  };
  steps(150);
  EXPECT_EQ(log(sensor).count("TE", "Hero"), 1);
  EXPECT_EQ(log(coin).count("TE", "Hero"), 1);  // the body's object hears its child trigger
  EXPECT_EQ(coin->GetComponent<Rigidbody2D>()->getBodyType(), RigidbodyType2D::Dynamic);
  // Ground top 0.5 plus half the coin's height, 0.25.
  EXPECT_NEAR(coin->transform().position().y, 0.75f, 0.03f);  // fell on to the ground
}

// ---- triggers ----

class Triggers : public PhysicsWorld {};

// Counts into an int owned by the test, so the result outlives the component. n has to be set
// before an exit can arrive, as the callback does not check it.
struct ExitCounter : Component {
  LEAP_COMPONENT(ExitCounter)
  int* n = nullptr;
  void OnTriggerExit2D(Collider2D&) override { ++*n; }
};

TEST_F(Triggers, MeetWhateverMovesThem) {
  enum class Mover { KinematicMovePosition, StaticScriptMoved, KinematicScriptMoved };
  enum class Target { StaticWall, DynamicHero, StaticTrigger };
  struct Case { const char* what; Mover mover; Target target; };
  const Case cases[] = {
      {"kinematic trigger into a static wall", Mover::KinematicMovePosition, Target::StaticWall},
      {"script-moved static trigger into a wall", Mover::StaticScriptMoved, Target::StaticWall},
      {"script-moved static trigger into a sleeping hero", Mover::StaticScriptMoved, Target::DynamicHero},
      {"kinematic trigger into another trigger", Mover::KinematicScriptMoved, Target::StaticTrigger},
      {"static trigger into another trigger", Mover::StaticScriptMoved, Target::StaticTrigger},
  };
  for (const Case& k : cases) {
    World local;
    // With gravity off, the dynamic target stays at x = 5 and can fall asleep there.
    Physics2D::setGravity({0, 0});
    auto make = [&](const char* name, Vec2 pos, bool trigger, const RigidbodyType2D* type) {
      GameObject* g = local.createObject(name);
      g->transform().setPosition(pos);
      if (type) g->AddComponent<Rigidbody2D>()->bodyType = *type;
      g->AddComponent<BoxCollider2D>()->isTrigger = trigger;
      return g->AddComponent<ContactLog>();
    };
    const RigidbodyType2D kin = RigidbodyType2D::Kinematic, dyn = RigidbodyType2D::Dynamic;
    // A null type gives the mover no Rigidbody2D, so the static cases are moved through the
    // transform alone.
    ContactLog* mover = make("Mover", {0, 0}, true, k.mover == Mover::StaticScriptMoved ? nullptr : &kin);
    ContactLog* target = make("Target", {5, 0}, k.target == Target::StaticTrigger,
                              k.target == Target::DynamicHero ? &dyn : nullptr);
    auto moveTo = [&](float x) {
      if (k.mover == Mover::KinematicMovePosition) mover->GetComponent<Rigidbody2D>()->MovePosition({x, 0});
      else mover->transform().setPosition({x, 0});
    };
    for (int i = 0; i < 60; ++i) local.frame(0.02f);  // the hero falls asleep
    // Ten moves of 0.5 bring the mover from 0 to 5, right on top of the target. The overlap starts
    // on the way and lasts over several moves, yet the enter may come only once.
    for (int i = 1; i <= 10; ++i) {
      moveTo(0.5f * i);
      local.frame(0.02f);
    }
    EXPECT_EQ(mover->count("TE", "Target"), 1) << k.what;
    EXPECT_EQ(target->count("TE", "Mover"), 1) << k.what;
    const int stays = target->count("TS");
    for (int i = 0; i < 5; ++i) local.frame(0.02f);
    // One stay per frame, although neither side moves during these five frames.
    EXPECT_EQ(target->count("TS"), stays + 5) << k.what;
    EXPECT_EQ(mover->count("TX"), 0) << k.what;
    for (int i = 1; i <= 10; ++i) {
      moveTo(5.0f - 0.5f * i);
      local.frame(0.02f);
    }
    EXPECT_EQ(mover->count("TX", "Target"), 1) << k.what;
    EXPECT_EQ(target->count("TX", "Mover"), 1) << k.what;
    // A trigger overlap must not show up as a collision, even against a solid wall.
    EXPECT_EQ(mover->count("CE"), 0) << k.what;
  }
}

TEST_F(Triggers, StayKeepsReportingWhileTheBodySleeps) {
  staticBox("Ground", {0, 0}, {20, 1});
  // The zone spans y from 0.7 to 2.7. That covers part of the crate resting between 0.5 and 1.5
  // but leaves a gap of 0.2 above the ground, so Ground must not enter.
  GameObject* zone = staticBox("Zone", {0, 1.7f}, {3, 2}, true);
  GameObject* crate = dynamicBox("Crate", {0, 1.1f});
  steps(200);
  // An assert, since the stay count below proves nothing about sleeping bodies if the crate is
  // still awake.
  ASSERT_TRUE(crate->GetComponent<Rigidbody2D>()->IsSleeping());
  const int stays = log(zone).count("TS", "Crate");
  steps(10);
  EXPECT_EQ(log(zone).count("TS", "Crate"), stays + 10);
  EXPECT_EQ(log(crate).count("TE", "Zone"), 1);
  EXPECT_EQ(log(zone).count("TE", "Ground"), 0);  // the zone does not reach the ground
}

TEST_F(Triggers, EnableOverOverlapEntersAndDisableExitsBothSides) {
  GameObject* zone = staticBox("Zone", {0, 0}, {2, 2}, true);
  GameObject* hero = kinematicBox("Hero", {0.5f, 0});
  auto* trig = zone->GetComponent<BoxCollider2D>();
  trig->setEnabled(false);
  steps(3);
  EXPECT_EQ(log(hero).count("TE"), 0);
  trig->setEnabled(true);
  steps(1);
  EXPECT_EQ(log(hero).count("TE", "Zone"), 1);
  EXPECT_EQ(log(zone).count("TE", "Hero"), 1);
  // No step runs between this call and the checks: disabling delivers the exits to both sides
  // before it returns. Enabling is different, as its enter is read after a step.
  trig->setEnabled(false);
  EXPECT_EQ(log(hero).count("TX", "Zone"), 1);
  EXPECT_EQ(log(zone).count("TX", "Hero"), 1);
  steps(2);
  EXPECT_EQ(log(hero).count("TX"), 1);  // and only once
}

TEST_F(Triggers, DeactivatingOrDestroyingEitherSideExits) {
  enum class End { DeactivateTrigger, DeactivateOther, DestroyTrigger, DestroyOther };
  for (End end : {End::DeactivateTrigger, End::DeactivateOther, End::DestroyTrigger, End::DestroyOther}) {
    World local;
    auto make = [&](const char* name, Vec2 pos, bool trigger) {
      GameObject* g = local.createObject(name);
      g->transform().setPosition(pos);
      g->AddComponent<BoxCollider2D>()->isTrigger = trigger;
      return g;
    };
    GameObject* zone = make("Zone", {0, 0}, true);
    GameObject* hero = make("Hero", {0.5f, 0}, false);
    ContactLog* zl = zone->AddComponent<ContactLog>();
    ContactLog* hl = hero->AddComponent<ContactLog>();
    local.frame(0.02f);
    ASSERT_EQ(zl->count("TE", "Hero"), 1);
    switch (end) {
      case End::DeactivateTrigger: zone->SetActive(false); break;
      case End::DeactivateOther: hero->SetActive(false); break;
      case End::DestroyTrigger: Destroy(zone); break;
      case End::DestroyOther: Destroy(hero); break;
    }
    const bool zoneGoes = end == End::DestroyTrigger, heroGoes = end == End::DestroyOther;
    // The log of a destroyed object can't be read any more, so the checks go through the side that
    // remains. For DestroyTrigger that is the hero's log with Zone gone; in the other three cases
    // it is the zone's log with Hero gone.
    auto* survivor = zoneGoes ? hl : zl;
    const char* gone = zoneGoes ? "Zone" : "Hero";
    local.frame(0.02f);
    EXPECT_EQ(survivor->count("TX", gone), 1) << static_cast<int>(end);
    if (!zoneGoes && !heroGoes) {
      // After a deactivation both logs still exist, so the second side is checked as well.
      EXPECT_EQ((survivor == zl ? hl : zl)->count("TX"), 1) << static_cast<int>(end);
    }
    // One more frame shows that the exit isn't repeated and the pair isn't entered again.
    local.frame(0.02f);
    EXPECT_EQ(survivor->count("TX"), 1) << static_cast<int>(end);
    EXPECT_EQ(survivor->count("TE"), 1) << static_cast<int>(end);
  }
}

TEST_F(Triggers, DestroyedSideHearsItsOwnExitBeforeItGoes) {
  GameObject* zone = staticBox("Zone", {0, 0}, {2, 2}, true);
  GameObject* hero = kinematicBox("Hero", {0.5f, 0});
  steps(1);
  int exitsHeard = 0;
  hero->AddComponent<ExitCounter>()->n = &exitsHeard;
  // The exits have to be delivered inside this call, because no step follows. ExitCounter joined
  // after the overlap began and still hears its end.
  w.destroyImmediate(hero);
  EXPECT_EQ(exitsHeard, 1);
  EXPECT_EQ(log(zone).count("TX", "Hero"), 1);
}

TEST_F(Triggers, DestroyingOnlyTheColliderExitsAndTheObjectStays) {
  GameObject* zone = staticBox("Zone", {0, 0}, {2, 2}, true);
  GameObject* hero = kinematicBox("Hero", {0.5f, 0});
  steps(1);
  ASSERT_EQ(log(hero).count("TE", "Zone"), 1);
  Destroy(zone->GetComponent<BoxCollider2D>());
  steps(1);
  EXPECT_EQ(log(hero).count("TX", "Zone"), 1);
  EXPECT_EQ(log(zone).count("TX", "Hero"), 1);
  EXPECT_EQ(zone->GetComponent<BoxCollider2D>(), nullptr);
  steps(2);
  EXPECT_EQ(log(hero).count("TE"), 1);
  // The circle near y = 0.9 lies inside the zone's old area but above the hero, whose top is at
  // 0.5, so a hit could only be the removed collider.
  EXPECT_EQ(Physics2D::OverlapCircle({0, 0.9f}, 0.05f), nullptr);
}

// The two boxes overlap completely, but both belong to the hero's body, and colliders of one body
// don't meet.
TEST_F(Triggers, ChildTriggerOfABodyDoesNotMeetItsOwnBody) {
  GameObject* hero = kinematicBox("Hero", {0, 0});
  GameObject* feet = w.createObject("Feet", &hero->transform());
  auto* t = feet->AddComponent<BoxCollider2D>();
  t->isTrigger = true;
  feet->AddComponent<ContactLog>();
  steps(3);
  EXPECT_EQ(log(feet).count("TE"), 0);
  EXPECT_EQ(log(hero).count("TE"), 0);
}

TEST_F(Triggers, ListenersJoiningMidOverlapHearTheStays) {
  // A resting overlap carries over from step to step; who listens still follows components coming and going.
  GameObject* wall = w.createObject("Wall");
  wall->AddComponent<BoxCollider2D>()->size = {4, 1};
  GameObject* lift = w.createObject("Lift");
  lift->transform().setPosition({0, 0.5f});
  lift->AddComponent<Rigidbody2D>()->bodyType = RigidbodyType2D::Kinematic;
  GameObject* sensor = w.createObject("Sensor", &lift->transform());
  sensor->AddComponent<BoxCollider2D>()->isTrigger = true;
  steps(5);
  auto* onBody = lift->AddComponent<ContactLog>();  // heard through the sensor's body
  steps(3);
  EXPECT_EQ(onBody->count("TS", "Wall"), 3);
  auto* onWall = wall->AddComponent<ContactLog>();
  steps(2);
  EXPECT_EQ(onWall->count("TS", "Sensor"), 2);
  EXPECT_EQ(onBody->count("TS", "Wall"), 5);
  // Takes away the listener on the body while the overlap goes on. The wall's count must keep
  // growing, from 2 to 5, and onBody must not be read after this.
  w.destroy(onBody);
  steps(3);
  EXPECT_EQ(onWall->count("TS", "Sensor"), 5);
  EXPECT_EQ(onWall->count("TX"), 0);
}

TEST_F(Triggers, LayerChangeAfterQuietStepsIsSeen) {
  GameObject* zone = staticBox("Zone", {0, 0}, {2, 2}, true);
  zone->setLayer(22);
  GameObject* post = staticBox("Post", {0.5f, 0});
  // Post is not on layer 23 yet, so this has no effect on the overlap. The later setLayer is then
  // the one change the system has to notice after the quiet steps.
  Physics2D::IgnoreLayerCollision(22, 23, true);
  steps(10);  // nothing moves or changes
  EXPECT_EQ(log(zone).count("TE", "Post"), 1);
  post->setLayer(23);
  steps(1);
  EXPECT_EQ(log(zone).count("TX", "Post"), 1);
  steps(5);
  post->setLayer(0);
  steps(1);
  // Two in total: the first overlap and the one that begins again when the layer is set back.
  EXPECT_EQ(log(zone).count("TE", "Post"), 2);
}

TEST_F(Triggers, MatrixAppliesToTriggers) {
  GameObject* zone = staticBox("Zone", {0, 0}, {2, 2}, true);
  zone->setLayer(22);
  GameObject* hero = kinematicBox("Hero", {0.5f, 0});
  hero->setLayer(23);
  Physics2D::IgnoreLayerCollision(22, 23, true);
  steps(3);
  EXPECT_EQ(log(zone).count("TE"), 0);
  // Neither object moves; lifting the ban is enough for the overlap to enter at the next step.
  Physics2D::IgnoreLayerCollision(22, 23, false);
  steps(1);
  EXPECT_EQ(log(zone).count("TE", "Hero"), 1);
}

// ---- queries ----

class Queries : public PhysicsWorld {};

TEST_F(Queries, RaycastFirstHitAndFromInside) {
  GameObject* wall = staticBox("Wall", {5, 0}, {1, 4});
  GameObject* far = staticBox("Far", {9, 0}, {1, 4});
  wall->setLayer(7);
  far->setLayer(8);
  // Expected distances run to the near face: Wall spans x from 4.5 to 5.5 and Far starts at 8.5,
  // so a ray from 5.2 reaches Far after 3.3. A ray starting inside a collider hits it at distance
  // 0.
  struct Case { const char* what; Vec2 origin; Vec2 dir; float dist; uint32_t mask; const char* hit; float distance; };
  const Case cases[] = {
      {"first of two", {0, 0}, {1, 0}, 20, Physics2D::AllLayers, "Wall", 4.5f},
      {"mask skips the nearer", {0, 0}, {1, 0}, 20, 1u << 8, "Far", 8.5f},
      {"too short", {0, 0}, {1, 0}, 4, Physics2D::AllLayers, nullptr, 0},
      {"away from both", {0, 0}, {-1, 0}, 20, Physics2D::AllLayers, nullptr, 0},
      {"starting inside", {5.2f, 0}, {1, 0}, 20, Physics2D::AllLayers, "Wall", 0},
      {"inside but masked out", {5.2f, 0}, {1, 0}, 20, 1u << 8, "Far", 3.3f},
  };
  for (const Case& c : cases) {
    RaycastHit2D h = Physics2D::Raycast(c.origin, c.dir, c.dist, c.mask);
    if (!c.hit) {
      EXPECT_FALSE(h) << c.what;
      continue;
    }
    ASSERT_TRUE(h) << c.what;
    EXPECT_EQ(h.collider->gameObject().name(), c.hit) << c.what;
    EXPECT_NEAR(h.distance, c.distance, 0.02f) << c.what;
    // A hit at distance 0 started inside the box, so the normal of the left face isn't expected
    // there.
    if (c.distance > 0) {
      EXPECT_NEAR(h.normal.x, -1.0f, 1e-3f) << c.what;
    }
  }
  // Now the collider around the origin is passed over, and the same ray that hit Wall at 0 goes on
  // to Far.
  Physics2D::setQueriesStartInColliders(false);
  RaycastHit2D h = Physics2D::Raycast({5.2f, 0}, {1, 0}, 20);
  ASSERT_TRUE(h);
  EXPECT_EQ(h.collider->gameObject().name(), "Far");
}

TEST_F(Queries, RaycastAllNearestFirst) {
  staticBox("A", {3, 0});
  staticBox("B", {6, 0});
  staticBox("C", {9, 0});
  staticBox("Zone", {6, 0}, {3, 3}, true);
  auto hits = Physics2D::RaycastAll({0, 0}, {1, 0}, 20);
  std::vector<std::string> names;
  for (auto& h : hits) names.push_back(h.collider->gameObject().name());
  // Order goes by where the ray enters, not by centres: Zone and B share x = 6, but Zone is 3 wide
  // and begins at 4.5, B at 5.5.
  EXPECT_EQ(names, (std::vector<std::string>{"A", "Zone", "B", "C"}));
  Physics2D::setQueriesHitTriggers(false);
  EXPECT_EQ(Physics2D::RaycastAll({0, 0}, {1, 0}, 20).size(), 3u);
}

TEST_F(Queries, OverlapCircleWithAndWithoutTriggers) {
  GameObject* wall = staticBox("Wall", {0, 0});
  GameObject* zone = staticBox("Zone", {3, 0}, {1, 1}, true);
  struct Case { Vec2 at; float r; bool triggers; std::vector<std::string> expected; };
  // A circle at 1.2 with radius 0.8 spans 0.4 to 2.0 and touches Wall, which ends at 0.5, but not
  // Zone, which starts at 2.5. At 1.5 with radius 1.2 it spans 0.3 to 2.7 and reaches both.
  const Case cases[] = {
      {{1.2f, 0}, 0.8f, true, {"Wall"}},
      {{1.5f, 0}, 1.2f, true, {"Wall", "Zone"}},
      {{1.5f, 0}, 1.2f, false, {"Wall"}},
      {{3, 0}, 0.2f, false, {}},
      {{0, 5}, 1, true, {}},
  };
  for (const Case& c : cases) {
    Physics2D::setQueriesHitTriggers(c.triggers);
    std::vector<std::string> names;
    for (Collider2D* col : Physics2D::OverlapCircleAll(c.at, c.r)) names.push_back(col->gameObject().name());
    // Sorted because the test does not rely on the order in which overlaps are returned.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, c.expected);
    Collider2D* one = Physics2D::OverlapCircle(c.at, c.r);
    // The single form has to agree with the list on whether there is a hit; which collider it
    // returns is left open.
    EXPECT_EQ(one != nullptr, !c.expected.empty());
  }
  Physics2D::setQueriesHitTriggers(true);
  EXPECT_EQ(Physics2D::OverlapCircle({0, 0}, 0.2f, 1u << 5), nullptr);  // wrong layer
  EXPECT_EQ(Physics2D::OverlapBox({3, 1}, {0.5f, 1.2f}, 0), zone->GetComponent<Collider2D>());
  EXPECT_EQ(Physics2D::OverlapBox({0, 2}, {4, 1}, 0), nullptr);
  // Unturned, the box covers y from 1.5 to 2.5 and misses the wall. Turned by 90 degrees it is 4
  // high, covers 0 to 4 and reaches the wall's top at 0.5.
  EXPECT_EQ(Physics2D::OverlapBox({0, 2}, {4, 1}, 90), wall->GetComponent<Collider2D>());
}

}  // namespace
}  // namespace leap
