/*
 * Checks the object tree and the transforms that hang on it: names, tags and activity, look-ups by
 * name, tag, path and component type, and how a child's placement follows from its ancestors. Each
 * test builds a small hierarchy in its own World and queries it directly, mostly without running
 * frames. Two rules recur: an object counts as active only if its ancestors are too, and a half
 * turn about y mirrors x, so two nested half turns cancel. Positions are compared with a tolerance
 * because turns go through floating-point maths.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Log.hpp"
#include "engine/core/World.hpp"

namespace leap {
namespace {

struct Coin : Component {
  LEAP_COMPONENT(Coin)
};
// Derives from Coin so that queries for Coin must also return it, which an exact type match would
// miss.
struct GoldCoin : Coin {
  LEAP_COMPONENT(GoldCoin)
};
// Unrelated to Coin, for look-ups that must pass over coins or find nothing.
struct Spike : Component {
  LEAP_COMPONENT(Spike)
};

// The tolerance is absolute, which suits the small coordinates used here; `what` tells which of a
// test's checks failed.
void expectNear(Vec3 got, Vec3 want, const char* what) {
  EXPECT_NEAR(got.x, want.x, 1e-4f) << what;
  EXPECT_NEAR(got.y, want.y, 1e-4f) << what;
  EXPECT_NEAR(got.z, want.z, 1e-4f) << what;
}
void expectNear(Vec2 got, Vec2 want, const char* what) {
  EXPECT_NEAR(got.x, want.x, 1e-4f) << what;
  EXPECT_NEAR(got.y, want.y, 1e-4f) << what;
}

TEST(Objects, CarryNameTagLayerActiveAndChildren) {
  World w;
  GameObject* level = w.createObject("Level");
  EXPECT_EQ(level->name(), "Level");
  EXPECT_EQ(level->tag(), "Untagged");
  EXPECT_EQ(level->layer(), 0);
  EXPECT_TRUE(level->activeSelf());
  level->setTag("Ground");
  level->setLayer(8);
  EXPECT_TRUE(level->CompareTag("Ground"));
  EXPECT_EQ(level->layer(), 8);

  GameObject* hero = w.createObject("Hero", &level->transform());
  GameObject* feet = w.createObject("Feet", &hero->transform());
  EXPECT_EQ(hero->transform().parent(), &level->transform());
  ASSERT_EQ(level->transform().childCount(), 1);
  EXPECT_EQ(level->transform().child(0), &hero->transform());
  // The path starts below the object searched from, so "Level" itself is not part of it.
  EXPECT_EQ(level->transform().find("Hero/Feet"), &feet->transform());
  EXPECT_EQ(level->transform().find("Hero/Hands"), nullptr);
  EXPECT_EQ(&feet->transform().root(), &level->transform());
  EXPECT_EQ(feet->scene(), level->scene());

  level->SetActive(false);
  // Deactivating the top leaves the own flag of the grandchild alone and changes only its
  // effective state.
  EXPECT_TRUE(feet->activeSelf());
  EXPECT_FALSE(feet->activeInHierarchy());
}

TEST(Objects, FindSkipsInactiveObjects) {
  World w;
  GameObject* awake = w.createObject("Enemy");
  awake->setTag("Enemy");
  GameObject* sleeping = w.createObject("Sleeper");
  sleeping->setTag("Enemy");
  sleeping->SetActive(false);
  GameObject* hidden = w.createObject("Hidden");
  GameObject* underHidden = w.createObject("UnderHidden", &hidden->transform());
  underHidden->setTag("Enemy");
  // Done last and on the parent only: UnderHidden keeps its own active flag, so the look-ups below
  // must heed its ancestors to skip it.
  hidden->SetActive(false);

  EXPECT_EQ(GameObject::Find("Enemy"), awake);
  EXPECT_EQ(GameObject::Find("Sleeper"), nullptr);
  EXPECT_EQ(GameObject::Find("UnderHidden"), nullptr);
  EXPECT_EQ(GameObject::Find("Nobody"), nullptr);
  EXPECT_EQ(GameObject::FindWithTag("Enemy"), awake);
  EXPECT_EQ(GameObject::FindGameObjectsWithTag("Enemy"), std::vector<GameObject*>{awake});

  // By type: inactive objects are found only when asked for.
  Coin* sleepingCoin = sleeping->AddComponent<Coin>();
  GoldCoin* gold = w.createObject("Gold")->AddComponent<GoldCoin>();
  // The coin on the inactive Sleeper is passed over, and the GoldCoin answers because it is a
  // Coin.
  EXPECT_EQ(FindObjectOfType<Coin>(), gold);
  // With inactive objects included, the coin on Sleeper comes first; that object was created
  // before Gold.
  EXPECT_EQ(FindObjectOfType<Coin>(true), sleepingCoin);
  EXPECT_EQ(FindObjectsOfType<Coin>(), std::vector<Coin*>{gold});
  EXPECT_EQ(FindObjectsOfType<Coin>(true).size(), 2u);
  EXPECT_EQ(FindObjectOfType<Spike>(), nullptr);
}

// The tree is Root with children A and B, and A1 under A. The coins sit on A1 and B, so the
// results show whether A's branch is finished before B is visited.
TEST(Objects, ComponentLookUpOnSelfChildrenAndParent) {
  World w;
  GameObject* root = w.createObject("Root");
  GameObject* a = w.createObject("A", &root->transform());
  GameObject* a1 = w.createObject("A1", &a->transform());
  GameObject* b = w.createObject("B", &root->transform());
  Spike* rootSpike = root->AddComponent<Spike>();
  Coin* coinA1 = a1->AddComponent<Coin>();
  Coin* coinB = b->AddComponent<Coin>();
  GoldCoin* goldB = b->AddComponent<GoldCoin>();

  EXPECT_EQ(root->GetComponent<Coin>(), nullptr);
  EXPECT_EQ(b->GetComponent<Coin>(), coinB);  // first matching in order
  EXPECT_EQ(b->GetComponents<Coin>(), (std::vector<Coin*>{coinB, goldB}));
  EXPECT_EQ(root->GetComponentInChildren<Coin>(), coinA1);  // depth-first
  EXPECT_EQ(root->GetComponentsInChildren<Coin>(), (std::vector<Coin*>{coinA1, coinB, goldB}));
  EXPECT_EQ(a1->GetComponentInParent<Spike>(), rootSpike);
  EXPECT_EQ(coinA1->GetComponentInParent<Coin>(), coinA1);  // self first

  // Switching off A hides the coin on A1 as well, though A1's own flag is still set. The search
  // moves on to B unless inactive objects are asked for.
  a->SetActive(false);
  EXPECT_EQ(root->GetComponentInChildren<Coin>(), coinB);
  EXPECT_EQ(root->GetComponentInChildren<Coin>(true), coinA1);
}

struct TransformCase {
  const char* name;
  Vec3 parentPosition, parentEuler, parentScale;
  Vec3 childLocal, childEuler;
  Vec3 world;     // the child's world position
  Vec2 right;     // the child's right in the world
  bool mirrored;  // the child's
};

TEST(Transforms, ChildPointsThroughTheParent) {
  // Scale applies first, then the turn, then the parent's position. Scaled parent: 10 + 2*1 = 12
  // and 3*2 = 6. Turned parent: 90 degrees about z takes (1, 0) to (0, 1), giving (10, 1). Facing
  // left: x is negated, 10 - 1 = 9. In the fifth case the child's own turn brings its right to (0,
  // 1), which the mirror leaves as it is. In the last, both objects are turned about y: the
  // position is 5 - 1 = 4, while right is negated twice and ends at (1, 0).
  const TransformCase cases[] = {
      {"moved parent", {10, 0, 0}, {0, 0, 0}, {1, 1, 1}, {1, 2, 0}, {}, {11, 2, 0}, {1, 0}, false},
      {"turned parent", {10, 0, 0}, {0, 0, 90}, {1, 1, 1}, {1, 0, 0}, {}, {10, 1, 0}, {0, 1}, false},
      {"scaled parent", {10, 0, 0}, {0, 0, 0}, {2, 3, 1}, {1, 2, 0}, {}, {12, 6, 0}, {1, 0}, false},
      {"parent facing left", {10, 0, 0}, {0, 180, 0}, {1, 1, 1}, {1, 2, 0}, {}, {9, 2, 0}, {-1, 0}, true},
      {"facing left, child turned", {0, 0, 0}, {0, 180, 0}, {1, 1, 1}, {0, 0, 0}, {0, 0, 90}, {0, 0, 0}, {0, 1}, true},
      {"mirrors cancel", {5, 0, 0}, {0, 180, 0}, {1, 1, 1}, {1, 0, 0}, {0, 180, 0}, {4, 0, 0}, {1, 0}, false},
  };
  for (const TransformCase& c : cases) {
    SCOPED_TRACE(c.name);
    World w;
    GameObject* parent = w.createObject("Parent");
    parent->transform().setLocalPosition(c.parentPosition);
    parent->transform().setLocalEulerAngles(c.parentEuler);
    parent->transform().setLocalScale(c.parentScale);
    GameObject* child = w.createObject("Child", &parent->transform());
    child->transform().setLocalPosition(c.childLocal);
    child->transform().setLocalEulerAngles(c.childEuler);
    expectNear(child->transform().position(), c.world, "world position");
    expectNear(child->transform().localPosition(), c.childLocal, "local position kept");
    expectNear(child->transform().right(), c.right, "right");
    EXPECT_EQ(child->transform().mirrored(), c.mirrored);
    // right() is where the child's local x axis goes.
    const Vec3 axis = child->transform().transformPoint({1, 0, 0}) - child->transform().position();
    // Brought to length 1 because the parent's scale stretches the axis: under the scaled parent
    // it is (2, 0), while right() is expected as a unit vector.
    expectNear(axis.xy() * (1.0f / axis.xy().length()), c.right, "x axis");
    // And back again.
    const Vec3 p{0.5f, -2, 0};
    // Run for each case, so the inverse has to undo uneven scale and mirroring as well as plain
    // moves.
    expectNear(child->transform().inverseTransformPoint(child->transform().transformPoint(p)), p, "round trip");
  }
}

TEST(Transforms, NestedHalfTurnsMirrorThenCancel) {
  World w;
  GameObject* a = w.createObject("A");
  GameObject* b = w.createObject("B", &a->transform());
  GameObject* c = w.createObject("C", &b->transform());
  c->transform().setLocalPosition({1, 1, 0});
  // Turned after the children are in place, so C's world position has to follow a change two
  // levels up: (1, 1) becomes (-1, 1).
  a->transform().setLocalEulerAngles({0, 180, 0});
  expectNear(c->transform().position(), {-1, 1, 0}, "one mirror");
  EXPECT_TRUE(c->transform().mirrored());
  EXPECT_FLOAT_EQ(c->transform().eulerAngles().y, 180.0f);
  // B's half turn negates x a second time, which brings C back to (1, 1) and clears the mirrored
  // flag.
  b->transform().setLocalEulerAngles({0, 180, 0});
  expectNear(c->transform().position(), {1, 1, 0}, "two mirrors");
  EXPECT_FALSE(c->transform().mirrored());
  expectNear(c->transform().right(), {1, 0}, "right after two mirrors");
}

TEST(Transforms, SetParentKeepsOrDropsTheWorldPlacement) {
  World w;
  GameObject* parent = w.createObject("Platform");
  parent->transform().setLocalPosition({10, 0, 0});
  parent->transform().setLocalEulerAngles({0, 180, 0});
  parent->transform().setLocalScale({2, 2, 1});

  GameObject* kept = w.createObject("Kept");
  kept->transform().setLocalPosition({5, 5, 0});
  kept->transform().setLocalEulerAngles({0, 0, 30});
  // Keeping the world placement means solving for new local values. The parent maps x to 10 - 2x
  // and y to 2y, so (5, 5) needs local (2.5, 2.5), and world scale 1 needs local 0.5. Kept must
  // also turn itself to cancel the parent's mirror.
  kept->transform().setParent(&parent->transform(), true);
  expectNear(kept->transform().position(), {5, 5, 0}, "world position kept");
  EXPECT_FALSE(kept->transform().mirrored());
  EXPECT_NEAR(kept->transform().angle(), 30.0f, 1e-4f);
  expectNear(kept->transform().lossyScale(), {1, 1, 1}, "world scale kept");
  expectNear(kept->transform().localScale(), {0.5f, 0.5f, 1}, "local scale");

  GameObject* moved = w.createObject("Moved");
  moved->transform().setLocalPosition({1, 1, 0});
  // Here the local values stay and the world position follows: 10 - 2*1 = 8 and 2*1 = 2.
  moved->transform().setParent(&parent->transform(), false);
  expectNear(moved->transform().localPosition(), {1, 1, 0}, "local kept");
  expectNear(moved->transform().position(), {8, 2, 0}, "world follows parent");

  kept->transform().setParent(nullptr, true);
  expectNear(kept->transform().position(), {5, 5, 0}, "back to root");
  EXPECT_EQ(kept->transform().parent(), nullptr);
  // Only Moved is left, so going back to the root also removes Kept from the old parent's list.
  EXPECT_EQ(parent->transform().childCount(), 1);
}

TEST(Transforms, RefusesToParentUnderItsOwnDescendant) {
  World w;
  GameObject* a = w.createObject("A");
  GameObject* b = w.createObject("B", &a->transform());
  GameObject* c = w.createObject("C", &b->transform());
  const int errors = Log::errorCount();
  // Either call would close a loop in the tree, and a walk up to the root would then never end.
  // Both are refused with one logged error each, and the links stay as they were.
  a->transform().setParent(&c->transform());
  a->transform().setParent(&a->transform());
  EXPECT_EQ(Log::errorCount(), errors + 2);
  EXPECT_EQ(a->transform().parent(), nullptr);
  EXPECT_EQ(c->transform().parent(), &b->transform());
  EXPECT_EQ(c->transform().childCount(), 0);
}

TEST(Transforms, SetPositionUnderATurnedParent) {
  World w;
  GameObject* parent = w.createObject("P");
  parent->transform().setLocalPosition({3, 4, 0});
  parent->transform().setLocalEulerAngles({0, 0, 90});
  GameObject* child = w.createObject("C", &parent->transform());
  child->transform().setPosition({3, 6, 0});
  // The child is (0, 2) away from the parent at (3, 4); undoing the 90-degree turn makes that (2,
  // 0).
  expectNear(child->transform().localPosition(), {2, 0, 0}, "local");
  // The step is along the world axes: x goes from 3 to 4. Along the turned parent's axes it would
  // have ended at (3, 7).
  child->transform().translate({1, 0, 0});
  expectNear(child->transform().position(), {4, 6, 0}, "translated");
  const uint64_t before = child->transform().version();
  parent->transform().setLocalPosition({0, 0, 0});
  // The child's own local values did not change here, so the version must also count moves
  // inherited from an ancestor.
  EXPECT_GT(child->transform().version(), before);  // physics sees the child move with its parent
}

}  // namespace
}  // namespace leap
