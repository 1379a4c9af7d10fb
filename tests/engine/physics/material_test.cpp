#include <algorithm>
#include <cmath>

#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include "engine/content/SceneFile.hpp"
#include "engine/physics/Physics2D.hpp"
#include "tests/engine/physics/PhysicsTestKit.hpp"

namespace leap {
namespace {

using testkit::PhysicsWorld;

// Friction and bounciness of colliders, as bodies feel them. Each case runs on its own stretch of ground, far
// enough from the others that they never meet.
class Materials : public PhysicsWorld {
 protected:
  static constexpr float kApart = 100;

  GameObject* ground(int lane, PhysicsMaterial2D m) {
    GameObject* g = staticBox("Ground", {lane * kApart, 0}, {60, 1});  // top at y = 0.5
    g->GetComponent<BoxCollider2D>()->material = m;
    return g;
  }
  GameObject* crate(int lane, Vec2 at, PhysicsMaterial2D m) {
    GameObject* c = dynamicBox("Crate", {lane * kApart + at.x, at.y});
    c->GetComponent<BoxCollider2D>()->material = m;
    c->GetComponent<Rigidbody2D>()->freezeRotation = true;  // slides flat, never tips over its front edge
    return c;
  }
};

// Dropped from 4 units above the ground: the bounce keeps that share of the landing speed, so the crate rises
// again to bounciness² of the drop. Where two colliders meet, the bouncier one counts.
TEST_F(Materials, BouncinessSetsTheReboundHeight) {
  struct Case {
    float crate, ground;
    float rise;  // above the resting height, after the first landing
  };
  const Case cases[] = {
      {0, 0, 0},
      {0.8f, 0, 0.64f * 4},
      {0, 0.8f, 0.64f * 4},
      {0.5f, 0.8f, 0.64f * 4},
      {0.5f, 0, 0.25f * 4},
  };
  std::vector<GameObject*> crates;
  for (int i = 0; i < std::ssize(cases); ++i) {
    ground(i, {0.4f, cases[i].ground});
    crates.push_back(crate(i, {0, 5}, {0.4f, cases[i].crate}));  // rests at y = 1
  }
  std::vector<float> peak(crates.size(), 0);
  for (int step = 0; step < 120; ++step) {  // 2.4 s: the landing at 0.9 s and the first rise, the highest
    steps(1);
    for (size_t i = 0; i < crates.size(); ++i)
      if (log(crates[i]).count("CE", "Ground") > 0)  // only after it reached the ground
        peak[i] = std::max(peak[i], crates[i]->transform().position().y);
  }
  for (size_t i = 0; i < crates.size(); ++i) {
    const Case& k = cases[i];
    SCOPED_TRACE(testing::Message() << "crate " << k.crate << " on ground " << k.ground);
    EXPECT_GE(log(crates[i]).count("CE", "Ground"), 1) << "it landed";
    EXPECT_NEAR(peak[i] - 1, k.rise, 0.1f * k.rise + 0.05f);
  }
}

// A crate sent sliding at 5 units per second stops after v² / (2 μ g); without friction it keeps its speed.
// Where two colliders meet, the friction is the geometric mean of theirs: one frictionless side makes it slide.
TEST_F(Materials, FrictionSetsTheDistanceSlid) {
  struct Case {
    float crate, ground;
    float mu;  // what the pair grips with
  };
  const Case cases[] = {
      {0, 0, 0}, {1, 1, 1}, {1, 0, 0}, {0, 1, 0}, {1, 0.25f, 0.5f},
  };
  const float speed = 5, g = 9.81f;
  std::vector<GameObject*> crates;
  for (int i = 0; i < std::ssize(cases); ++i) {
    ground(i, {cases[i].ground, 0});
    GameObject* c = crate(i, {-20, 1}, {cases[i].crate, 0});  // standing on the ground
    c->GetComponent<Rigidbody2D>()->setVelocity({speed, 0});
    crates.push_back(c);
  }
  steps(100);  // 2 s: long enough for the slowest grip to stop (1.02 s at μ 0.5)
  for (size_t i = 0; i < crates.size(); ++i) {
    const Case& k = cases[i];
    SCOPED_TRACE(testing::Message() << "crate " << k.crate << " on ground " << k.ground);
    const float slid = crates[i]->transform().position().x - (static_cast<float>(i) * kApart - 20);
    const Vec2 v = crates[i]->GetComponent<Rigidbody2D>()->velocity();
    EXPECT_NEAR(crates[i]->transform().position().y, 1, 0.02f) << "it stayed on the ground";
    if (k.mu == 0) {
      EXPECT_NEAR(v.x, speed, 0.01f);
      EXPECT_NEAR(slid, speed * 2, 0.05f);
    } else {
      EXPECT_NEAR(v.x, 0, 0.01f);
      const float expected = speed * speed / (2 * k.mu * g);
      EXPECT_NEAR(slid, expected, 0.08f * expected);
    }
  }
}

// What content writes reaches the Box2D fixtures, on every piece of a shape, and run-time changes follow.
TEST_F(Materials, SceneFieldsReachTheFixtures) {
  json doc = json::parse(R"({"objects": [
    {"name": "Ice", "components": [{"type": "BoxCollider2D", "size": [4, 1], "friction": 0.05, "bounciness": 0.3}]},
    {"name": "Ball", "position": [0, 3], "components": [{"type": "Rigidbody2D"},
      {"type": "CapsuleCollider2D", "size": [0.5, 1.5], "material": {"friction": 0.9, "bounciness": 0.6}}]},
    {"name": "Plain", "position": [10, 0], "components": [{"type": "BoxCollider2D"}]}]})");
  ASSERT_TRUE(buildSceneJson(w, *w.activeScene(), doc, "test.json"));
  for (GameObject* root : w.activeScene()->rootObjects()) w.goLive(*root);
  steps(1);
  struct Case {
    const char* object;
    float friction, bounciness;
  };
  const Case cases[] = {{"Ice", 0.05f, 0.3f}, {"Ball", 0.9f, 0.6f}, {"Plain", 0.4f, 0}};
  for (const Case& k : cases) {
    GameObject* g = w.find(k.object);
    ASSERT_NE(g, nullptr) << k.object;
    auto* c = g->GetComponent<Collider2D>();
    ASSERT_FALSE(c->fixtures().empty()) << k.object;
    for (const b2Fixture* f : c->fixtures()) {
      EXPECT_FLOAT_EQ(f->GetFriction(), k.friction) << k.object;
      EXPECT_FLOAT_EQ(f->GetRestitution(), k.bounciness) << k.object;
    }
  }
  EXPECT_EQ(w.find("Ball")->GetComponent<Collider2D>()->fixtures().size(), 3u) << "a capsule is a box and two circles";

  // Changed at run time, and kept when the shape is rebuilt.
  auto* ice = w.find("Ice")->GetComponent<BoxCollider2D>();
  ice->setMaterial({0.7f, 0.1f});
  EXPECT_FLOAT_EQ(ice->fixtures()[0]->GetFriction(), 0.7f);
  EXPECT_FLOAT_EQ(ice->fixtures()[0]->GetRestitution(), 0.1f);
  ice->setSize({6, 1});
  steps(1);
  ASSERT_FALSE(ice->fixtures().empty());
  EXPECT_FLOAT_EQ(ice->fixtures()[0]->GetFriction(), 0.7f);
  EXPECT_FLOAT_EQ(ice->fixtures()[0]->GetRestitution(), 0.1f);
}

}  // namespace
}  // namespace leap
