/*
 * Builds small scenes, runs them in fixed steps of 0.02 s and checks how bodies move, what space
 * colliders cover and how both load from scene data. Transforms and bodies are kept in line by the
 * step: a script's move reaches the body when the next step begins, and the body's motion comes
 * back to the transform. That is why many tests step between a change and a query. The last part
 * is apart from the physics world: it checks that solid tile cells are merged into rectangles that
 * cover each cell once.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "engine/content/SceneFile.hpp"
#include "engine/core/Log.hpp"
#include "engine/physics/Physics2D.hpp"
#include "tests/engine/physics/PhysicsTestKit.hpp"

namespace leap {
namespace {

using testkit::PhysicsWorld;

class Bodies : public PhysicsWorld {};

TEST_F(Bodies, FallOntoGroundAndRest) {
  staticBox("Ground", {0, 0}, {20, 1});  // top at y = 0.5
  GameObject* crate = dynamicBox("Crate", {0, 5});
  // Three seconds, while the fall of 4 units takes about 0.9. The crate comes to rest at 1.0, the
  // ground's top at 0.5 plus half its own height.
  steps(150);
  EXPECT_EQ(physics().steps(), 150u);
  EXPECT_NEAR(crate->transform().position().y, 1.0f, 0.02f);
  EXPECT_NEAR(crate->transform().position().x, 0.0f, 1e-3f);
  EXPECT_NEAR(crate->GetComponent<Rigidbody2D>()->velocity().length(), 0.0f, 0.05f);
  // Resting bodies go to sleep.
  steps(100);
  EXPECT_TRUE(crate->GetComponent<Rigidbody2D>()->IsSleeping());
}

TEST_F(Bodies, FreeFallMatchesGravityAndScale) {
  struct Case { float gravityScale; Vec2 gravity; };
  for (Case c : {Case{1, {0, -9.81f}}, Case{0.5f, {0, -9.81f}}, Case{1, {0, -20}}, Case{0, {0, -9.81f}}}) {
    // A world for each case, so every ball starts at rest and alone.
    World local;
    Physics2D::setGravity(c.gravity);
    GameObject* g = local.createObject("Ball");
    auto* rb = g->AddComponent<Rigidbody2D>();
    rb->setGravityScale(c.gravityScale);
    g->AddComponent<CircleCollider2D>();
    for (int i = 0; i < 50; ++i) local.frame(0.02f);  // one second
    // After one second the speed equals gravity times scale, so half scale gives 9.81 * 0.5 = 4.9
    // downwards.
    EXPECT_NEAR(rb->velocity().y, c.gravity.y * c.gravityScale, 0.05f) << "scale " << c.gravityScale;
    EXPECT_EQ(Physics2D::gravity(), c.gravity);
  }
}

TEST_F(Bodies, ImpulsesAndForcesRespectMass) {
  struct Case { float mass; ForceMode2D mode; Vec2 push; Vec2 expected; };
  const Case cases[] = {
      {1, ForceMode2D::Impulse, {0, 5}, {0, 5}},
      {2, ForceMode2D::Impulse, {4, 0}, {2, 0}},
      {2, ForceMode2D::Force, {100, 0}, {1, 0}},  // 100 N over one 0.02 s step on 2 kg
  };
  // Without gravity the push is the only thing that changes the velocity.
  Physics2D::setGravity({0, 0});
  int i = 0;
  for (const Case& c : cases) {
    // Bodies of earlier cases stay in the world, so each new one is placed 10 units on, out of
    // their reach.
    GameObject* g = dynamicBox("Body" + std::to_string(i), {i * 10.0f, 0}, {1, 2});
    auto* rb = g->GetComponent<Rigidbody2D>();
    rb->setMass(c.mass);
    steps(1);
    rb->AddForce(c.push, c.mode);
    // A single step, so the force acts once. An impulse does not depend on the step length: 4 on a
    // mass of 2 gives a speed of 2.
    steps(1);
    EXPECT_NEAR(rb->velocity().x, c.expected.x, 1e-3f) << "case " << i;
    EXPECT_NEAR(rb->velocity().y, c.expected.y, 1e-3f) << "case " << i;
    ++i;
  }
}

TEST_F(Bodies, BodyTypeSwitchesAtRunTime) {
  staticBox("Ground", {0, -5}, {20, 1});
  GameObject* coin = kinematicBox("Coin", {0, 2});
  auto* rb = coin->GetComponent<Rigidbody2D>();
  steps(20);
  EXPECT_FLOAT_EQ(coin->transform().position().y, 2.0f);  // kinematic: gravity has no hold
  rb->setBodyType(RigidbodyType2D::Dynamic);
  // In 0.6 s the coin falls about 1.8 units, from 2 to near 0.2, still far above the ground's top
  // at -4.5.
  steps(30);
  EXPECT_LT(coin->transform().position().y, 1.0f);
  rb->setBodyType(RigidbodyType2D::Static);
  // Read after the switch to static, so the comparison shows that the leftover falling speed no
  // longer moves it.
  const float y = coin->transform().position().y;
  steps(10);
  EXPECT_FLOAT_EQ(coin->transform().position().y, y);
}

TEST_F(Bodies, FreezeRotationKeepsAngle) {
  for (bool freeze : {false, true}) {
    World local;
    Physics2D::setGravity({0, 0});
    GameObject* g = local.createObject("Spinner");
    auto* rb = g->AddComponent<Rigidbody2D>();
    rb->freezeRotation = freeze;
    g->AddComponent<BoxCollider2D>();
    // The push acts half a unit right of the centre, so it turns the body as well as lifting it.
    // The run without the freeze proves that it does, or the frozen run would show nothing.
    rb->AddForceAtPosition({0, 10}, {0.5f, 0}, ForceMode2D::Impulse);
    for (int i = 0; i < 10; ++i) local.frame(0.02f);
    if (freeze) {
      EXPECT_FLOAT_EQ(g->transform().angle(), 0.0f);
    } else {
      EXPECT_GT(std::fabs(g->transform().angle()), 1.0f);
    }
  }
}

TEST_F(Bodies, ScriptMovesReachTheBodyBeforeTheStep) {
  Physics2D::setGravity({0, 0});
  GameObject* g = dynamicBox("Hero", {0, 0});
  steps(1);
  g->transform().setPosition({5, 3});
  EXPECT_EQ(Physics2D::OverlapCircle({5, 3}, 0.1f), nullptr);  // not yet synced: the next step does it
  steps(1);
  EXPECT_NEAR(g->GetComponent<Rigidbody2D>()->position().x, 5, 1e-4f);
  EXPECT_EQ(Physics2D::OverlapCircle({5, 3}, 0.1f), g->GetComponent<Collider2D>());
}

TEST_F(Bodies, KinematicMovePositionArrivesInOneStep) {
  GameObject* p = kinematicBox("Platform", {0, 0}, {3, 0.5f});
  auto* rb = p->GetComponent<Rigidbody2D>();
  rb->MovePosition({1, 0});
  steps(1);
  EXPECT_NEAR(p->transform().position().x, 1.0f, 1e-4f);
  EXPECT_NEAR(rb->velocity().x, 0.0f, 1e-4f);  // the move's speed does not linger
  // Covering 1 unit in one step takes a speed of 50; if that were kept, three more steps would
  // bring the platform to 4.
  steps(3);
  EXPECT_NEAR(p->transform().position().x, 1.0f, 1e-4f);
}

TEST_F(Bodies, ChildBodyIsCarriedByMovingParentAndLeavesCleanly) {
  Physics2D::setGravity({0, 0});
  GameObject* platform = kinematicBox("Platform", {0, 0}, {4, 0.5f});
  GameObject* hero = dynamicBox("Hero", {0, 2}, {0.8f, 1.2f});
  // The hero's lower edge is at 1.4 and the platform's top at 0.25, so they never touch: what
  // carries the hero is the parent link, not friction. Passing true keeps its place in the world.
  hero->transform().setParent(&platform->transform(), true);
  auto* heroBody = hero->GetComponent<Rigidbody2D>();
  heroBody->setVelocity({0.5f, 0});
  auto* pb = platform->GetComponent<Rigidbody2D>();
  for (int i = 1; i <= 25; ++i) {
    // The target is an absolute place, 0.1 further each step, not an offset from where the
    // platform is.
    pb->MovePosition({0.1f * i, 0});
    steps(1);
  }
  // 2.5 carried plus 25 steps of its own 0.5 per second.
  EXPECT_NEAR(hero->transform().position().x, 2.5f + 0.25f, 0.02f);
  // The wider tolerance leaves room for the body to be one platform step of 0.1 behind its
  // transform.
  EXPECT_NEAR(heroBody->position().x, hero->transform().position().x, 0.15f);
  hero->transform().setParent(nullptr, true);
  const float x = hero->transform().position().x;
  // The platform goes on for another 2.5 units, but the hero may gain only its own 0.5 * 0.5 s =
  // 0.25.
  for (int i = 26; i <= 50; ++i) {
    pb->MovePosition({0.1f * i, 0});
    steps(1);
  }
  EXPECT_NEAR(hero->transform().position().x, x + 0.25f, 0.02f);  // only its own speed now
  EXPECT_NEAR(hero->transform().position().y, 2.0f, 1e-3f);
}

TEST_F(Bodies, ScriptMovedParentCarriesChildBody) {
  Physics2D::setGravity({0, 0});
  // The parent has no body, so only its transform moves; the next step has to carry that over to
  // the child's body.
  GameObject* parent = w.createObject("Mover");
  GameObject* child = dynamicBox("Rider", {0, 1});
  child->transform().setParent(&parent->transform(), true);
  steps(1);
  parent->transform().setPosition({3, 0});
  steps(1);
  EXPECT_NEAR(child->GetComponent<Rigidbody2D>()->position().x, 3.0f, 1e-4f);
  EXPECT_NEAR(child->transform().position().x, 3.0f, 1e-4f);
}

TEST_F(Bodies, NothingStepsAtTimeScaleZero) {
  GameObject* crate = dynamicBox("Crate", {0, 5});
  steps(2);
  const uint64_t before = physics().steps();
  const Vec3 pos = crate->transform().position();
  Time::setTimeScale(0);
  // Half a second of frames, which at normal speed would hold 25 steps.
  for (int i = 0; i < 30; ++i) w.frame(1.0f / 60);
  EXPECT_EQ(physics().steps(), before);
  EXPECT_EQ(crate->transform().position(), pos);
  Time::setTimeScale(1);
  // The stopped time is not made up for: one step's worth of time gives one step.
  steps(1);
  EXPECT_EQ(physics().steps(), before + 1);
}

TEST_F(Bodies, NotSimulatedBodyNeitherFallsNorTouches) {
  GameObject* crate = dynamicBox("Crate", {0, 5});
  auto* rb = crate->GetComponent<Rigidbody2D>();
  // Takes the body out of the queries as well as the motion, as the overlap check at its place
  // shows.
  rb->setSimulated(false);
  steps(20);
  EXPECT_FLOAT_EQ(crate->transform().position().y, 5.0f);
  EXPECT_EQ(Physics2D::OverlapCircle({0, 5}, 0.1f), nullptr);
  rb->setSimulated(true);
  steps(20);
  EXPECT_LT(crate->transform().position().y, 5.0f);
}

TEST_F(Bodies, NeverSleepKeepsBodyAwake) {
  staticBox("Ground", {0, 0}, {20, 1});
  // Starts at its rest height, 0.5 + 0.5, so nearly all of the 200 steps are spent lying still,
  // long enough for an ordinary body to fall asleep.
  GameObject* crate = dynamicBox("Crate", {0, 1});
  crate->GetComponent<Rigidbody2D>()->setSleepMode(RigidbodySleepMode2D::NeverSleep);
  steps(200);
  EXPECT_TRUE(crate->GetComponent<Rigidbody2D>()->IsAwake());
}

// ---- colliders ----

class Colliders : public PhysicsWorld {};

TEST_F(Colliders, MirroredObjectMirrorsOffsetAndPolygon) {
  GameObject* g = w.createObject("Enemy");
  auto* box = g->AddComponent<BoxCollider2D>();
  box->size = {0.5f, 0.5f};
  box->offset = {1, 0};
  auto* tri = g->AddComponent<PolygonCollider2D>();
  tri->points = {{0, 2}, {2, 2}, {0, 3}};  // a wedge pointing right at height 2
  EXPECT_EQ(Physics2D::OverlapCircle({1, 0}, 0.05f), box);
  EXPECT_EQ(Physics2D::OverlapCircle({1.2f, 2.2f}, 0.05f), tri);
  // A half turn about the y axis flips x, which is how an object is made to face the other way.
  // The flat shapes have to follow: what was at x = 1 is now at x = -1.
  g->transform().setEulerAngles({0, 180, 0});
  // New colliders can be found at once, but a turned transform reaches them only with a step.
  steps(1);
  EXPECT_EQ(Physics2D::OverlapCircle({1, 0}, 0.05f), nullptr);
  EXPECT_EQ(Physics2D::OverlapCircle({-1, 0}, 0.05f), box);
  EXPECT_EQ(Physics2D::OverlapCircle({1.2f, 2.2f}, 0.05f), nullptr);
  EXPECT_EQ(Physics2D::OverlapCircle({-1.2f, 2.2f}, 0.05f), tri);
}

TEST_F(Colliders, ShapesCoverWhatTheySay) {
  struct Case { const char* what; Vec2 inside; Vec2 outside; };
  GameObject* a = w.createObject("Circle");
  a->AddComponent<CircleCollider2D>()->radius = 1;
  GameObject* b = w.createObject("Capsule");
  b->transform().setPosition({10, 0});
  b->AddComponent<CapsuleCollider2D>()->size = {1, 3};
  GameObject* c = w.createObject("Concave");
  c->transform().setPosition({20, 0});
  // An L: the notch at (1.5, 1.5) is empty.
  c->AddComponent<PolygonCollider2D>()->points = {{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}};
  GameObject* d = w.createObject("Scaled");
  d->transform().setPosition({30, 0});
  d->transform().setLocalScale({2, 2, 1});
  d->AddComponent<BoxCollider2D>();
  // The outside points are picked to fail a rougher shape. (0.8, 0.8) is within the circle's
  // bounding box but 1.13 from its centre. The capsule's point at (0.45, 1.4) would be in a 1 by 3
  // box, yet lies 0.6 from the cap's centre at (0, 1), beyond its radius of 0.5. The default box
  // at scale 2 reaches 1 unit each way.
  const Case cases[] = {
      {"circle", {0.9f, 0}, {0.8f, 0.8f}},       {"capsule end", {10, 1.4f}, {10.45f, 1.4f}},
      {"capsule side", {10.45f, 0}, {10.6f, 0}}, {"concave arm", {20.5f, 1.5f}, {21.5f, 1.5f}},
      {"scaled box", {30.9f, 0.9f}, {31.1f, 0}},
  };
  for (const Case& k : cases) {
    // With a radius of 0.01 the query is close to a test of a single point.
    EXPECT_NE(Physics2D::OverlapCircle(k.inside, 0.01f), nullptr) << k.what;
    EXPECT_EQ(Physics2D::OverlapCircle(k.outside, 0.01f), nullptr) << k.what;
  }
}

TEST_F(Colliders, EdgeChainHoldsABody) {
  GameObject* slope = w.createObject("Slope");
  // The crate comes down right over the middle point, so the joint between two edges must hold it
  // as well as the edges do.
  slope->AddComponent<EdgeCollider2D>()->points = {{-5, 0}, {0, 0}, {5, 0}};
  GameObject* crate = dynamicBox("Crate", {0, 3});
  steps(150);
  EXPECT_NEAR(crate->transform().position().y, 0.5f, 0.03f);
}

TEST_F(Colliders, ChildColliderMovesWithParentBody) {
  GameObject* hero = dynamicBox("Hero", {0, 5});
  // The feet have no body of their own, so their collider joins that of the parent.
  GameObject* feet = w.createObject("Feet", &hero->transform());
  feet->transform().setLocalPosition({0, -0.6f});
  auto* trigger = feet->AddComponent<BoxCollider2D>();
  trigger->size = {0.5f, 0.2f};
  trigger->isTrigger = true;
  steps(10);
  EXPECT_EQ(trigger->attachedRigidbody(), hero->GetComponent<Rigidbody2D>());
  // Read after the fall, so the query follows the hero down. It spans 0.55 to 0.65 below the
  // hero's centre and so misses the hero's own box, which ends at 0.5. Queries find triggers too.
  const Vec2 at = feet->transform().position().xy();
  EXPECT_EQ(Physics2D::OverlapCircle(at, 0.05f), trigger);
}

TEST_F(Colliders, DisabledColliderIsGoneAndComesBack) {
  GameObject* wall = staticBox("Wall", {0, 0});
  auto* c = wall->GetComponent<BoxCollider2D>();
  EXPECT_EQ(Physics2D::OverlapCircle({0, 0}, 0.1f), c);
  // No step is run in this test: switching a collider or its object off or on shows in queries at
  // once, unlike a moved transform.
  c->setEnabled(false);
  EXPECT_EQ(Physics2D::OverlapCircle({0, 0}, 0.1f), nullptr);
  c->setEnabled(true);
  EXPECT_EQ(Physics2D::OverlapCircle({0, 0}, 0.1f), c);
  wall->SetActive(false);
  EXPECT_EQ(Physics2D::OverlapCircle({0, 0}, 0.1f), nullptr);
}

TEST_F(Colliders, SceneFilesSetPhysicsFields) {
  json doc = json::parse(R"({"objects": [
    {"name": "Crate", "position": [0, 2], "components": [
      {"type": "Rigidbody2D", "bodyType": "Kinematic", "gravityScale": 0.5, "mass": 3, "freezeRotation": true},
      {"type": "BoxCollider2D", "size": [2, 1], "offset": [0, 0.5], "isTrigger": true, "friction": 0.1,
       "material": {"bounciness": 0.7}}]}]})");
  ASSERT_TRUE(buildSceneJson(w, *w.activeScene(), doc, "test.json"));
  // The built objects are brought live by hand before physics is asked about them.
  for (GameObject* root : w.activeScene()->rootObjects()) w.goLive(*root);
  GameObject* g = w.find("Crate");
  ASSERT_NE(g, nullptr);
  auto* rb = g->GetComponent<Rigidbody2D>();
  auto* box = g->GetComponent<BoxCollider2D>();
  EXPECT_EQ(rb->getBodyType(), RigidbodyType2D::Kinematic);
  EXPECT_FLOAT_EQ(rb->getGravityScale(), 0.5f);
  EXPECT_TRUE(rb->freezeRotation);
  EXPECT_EQ(box->size, (Vec2{2, 1}));
  EXPECT_TRUE(box->isTrigger);
  // Friction was written on the collider itself and bounciness inside its material; both end up in
  // the same material.
  EXPECT_FLOAT_EQ(box->material.friction, 0.1f);
  EXPECT_FLOAT_EQ(box->material.bounciness, 0.7f);
  // Tests that the offset was read: the box spans y 2 to 3 with it, but would end at 2.5 without.
  EXPECT_EQ(Physics2D::OverlapCircle({0, 2.9f}, 0.05f), box);
}

TEST_F(Colliders, BadPhysicsFieldsFailTheFile) {
  // One of each kind of mistake: an unknown enum name, an unknown key in a nested object and a
  // value of the wrong type.
  for (const char* comp : {R"({"type": "Rigidbody2D", "bodyType": "Floaty"})",
                           R"({"type": "BoxCollider2D", "material": {"grip": 1}})",
                           R"({"type": "CircleCollider2D", "radius": "big"})"}) {
    World local;
    json doc = json::parse(std::string(R"({"objects": [{"name": "X", "components": [)") + comp + "]}]}");
    Log::resetCounts();
    EXPECT_FALSE(buildSceneJson(local, *local.activeScene(), doc, "bad.json")) << comp;
    EXPECT_GE(Log::errorCount(), 1) << comp;
    // A failed build leaves nothing behind that can be found by name.
    EXPECT_EQ(local.find("X"), nullptr);
  }
}

// ---- tile merging ----

TEST(MergeSolidCells, CoversSolidCellsWithFewRectangles) {
  struct Case { const char* what; std::vector<std::string> rows; size_t rects; };  // rows[0] is y = 0
  // Runs in neighbouring rows join only when they start and end at the same columns. The floor and
  // pillar case needs 3: the full bottom row, then each side column as one piece two cells high.
  // Cells that touch only at a corner stay apart.
  const Case cases[] = {
      {"empty", {"....", "...."}, 0},
      {"full", {"####", "####", "####"}, 1},
      {"floor and pillar", {"######", "#....#", "#....#"}, 3},
      {"runs of unequal width stay apart", {"####", "###."}, 2},
      {"gap splits a row", {"##.##", "##.##"}, 2},
      {"single cells", {"#.#", ".#."}, 3},
  };
  for (const Case& c : cases) {
    const int h = static_cast<int>(c.rows.size()), wd = static_cast<int>(c.rows[0].size());
    auto solid = [&](int x, int y) { return c.rows[static_cast<size_t>(y)][static_cast<size_t>(x)] == '#'; };
    std::vector<IntRect> rects = mergeSolidCells(wd, h, solid);
    EXPECT_EQ(rects.size(), c.rects) << c.what;
    // Every solid cell exactly once, no empty cell.
    std::vector<int> hits(static_cast<size_t>(wd * h), 0);
    // Counts how often each cell is covered, with x + w and y + h just outside the rectangle. A
    // bare count of rectangles would miss overlaps and gaps.
    for (const IntRect& r : rects)
      for (int y = r.y; y < r.y + r.h; ++y)
        for (int x = r.x; x < r.x + r.w; ++x) ++hits[static_cast<size_t>(y * wd + x)];
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < wd; ++x) EXPECT_EQ(hits[static_cast<size_t>(y * wd + x)], solid(x, y) ? 1 : 0) << c.what;
  }
}

TEST(MergeSolidCells, RandomGridsAreCoveredExactly) {
  uint32_t seed = 12345;
  // The start value is fixed, so a failing grid comes up again on the next run. Unsigned overflow
  // wraps by definition, and the upper half is used because the low bits of such a generator
  // repeat quickly.
  auto rnd = [&] { return (seed = seed * 1664525u + 1013904223u) >> 16; };
  for (int round = 0; round < 20; ++round) {
    // Both sides are at least 1, so the grid is never empty.
    const int wd = 1 + static_cast<int>(rnd() % 40), h = 1 + static_cast<int>(rnd() % 30);
    std::vector<bool> grid(static_cast<size_t>(wd * h));
    // Leaves about two cells in three solid, which gives many broken runs.
    for (size_t i = 0; i < grid.size(); ++i) grid[i] = rnd() % 3 != 0;
    // The cast is needed because indexing a vector of bool gives a proxy object, which the lambda
    // would otherwise return.
    auto solid = [&](int x, int y) { return bool(grid[static_cast<size_t>(y * wd + x)]); };
    std::vector<int> hits(grid.size(), 0);
    for (const IntRect& r : mergeSolidCells(wd, h, solid)) {
      // The bounds are asserted before any counting, since a rectangle outside the grid would
      // write past the end of hits.
      ASSERT_GE(r.x, 0);
      ASSERT_LE(r.x + r.w, wd);
      ASSERT_GE(r.y, 0);
      ASSERT_LE(r.y + r.h, h);
      for (int y = r.y; y < r.y + r.h; ++y)
        for (int x = r.x; x < r.x + r.w; ++x) ++hits[static_cast<size_t>(y * wd + x)];
    }
    for (size_t i = 0; i < grid.size(); ++i) ASSERT_EQ(hits[i], grid[i] ? 1 : 0) << "round " << round;
  }
}

}  // namespace
}  // namespace leap
