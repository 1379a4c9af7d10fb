// The path follower: the curve, a route's two seconds whatever its length, the jump back at the end of an open
// route, stopping and resuming, the time scale, and routes it cannot travel.
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Log.hpp"
#include "game/hazards/BezierFollow.hpp"
#include "tests/game/hazards/EnemyTestSupport.hpp"

namespace leap {
namespace {

class PathMovers : public enemytest::EnemyLevel {
 protected:
  // A follower standing at `at` that makes its routes from `points` on its first frame.
  BezierFollow* follower(std::vector<Vec2> points, Vec3 at = {}) {
    GameObject* o = world->createObject("Follower");
    o->transform().setPosition(at);
    auto* f = o->AddComponent<BezierFollow>();
    f->routePoints = std::move(points);
    return f;
  }
  static Vec2 at(const Component* c) {
    const Vec3 p = c->transform().position();
    return {p.x, p.y};
  }
  static float distance(Vec2 a, Vec2 b) { return std::hypot(a.x - b.x, a.y - b.y); }
  void frames(int n) {
    for (int i = 0; i < n; ++i) world->frame(1.0f / 60);
  }
};

TEST_F(PathMovers, TheCurveThroughItsControlPointsAndTheRoutesPreview) {
  struct Row {
    Vec2 p0, p1, p2, p3;
    float t;
    Vec2 want;
  };
  const Row rows[] = {
      {{0, 0}, {1, 2}, {3, 2}, {4, 0}, 0, {0, 0}},
      {{0, 0}, {1, 2}, {3, 2}, {4, 0}, 1, {4, 0}},
      {{0, 0}, {1, 2}, {3, 2}, {4, 0}, 0.5f, {2, 1.5f}},
      {{1, 1}, {2, 5}, {7, -3}, {4, 2}, 0.5f, {4, 1.125f}},
      {{0, 0}, {1, 2}, {3, 2}, {4, 0}, 1.1f, {4.268f, -0.66f}},  // not clamped: a hair past P3
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.t);
    const Vec2 b = CubicBezier(r.p0, r.p1, r.p2, r.p3, r.t);
    EXPECT_NEAR(b.x, r.want.x, 1e-4f);
    EXPECT_NEAR(b.y, r.want.y, 1e-4f);
  }
  // The preview: 21 points from P0 to P3, B(0.5) in the middle, and the two control lines.
  GameObject* route = world->createObject("Route");
  const Vec2 p[4] = {{1, 1}, {2, 5}, {7, -3}, {4, 2}};
  for (const Vec2& q : p) world->createObject("P", &route->transform())->transform().setPosition({q.x, q.y, 0});
  auto* preview = route->AddComponent<BezierRoute>();
  std::array<Vec2, BezierRoute::kPreviewPoints> curve;
  std::array<Vec2, 4> lines;
  ASSERT_TRUE(preview->Preview(curve, lines));
  EXPECT_NEAR(distance(curve.front(), p[0]), 0, 1e-5f);
  EXPECT_NEAR(distance(curve[10], {4, 1.125f}), 0, 1e-4f);
  EXPECT_NEAR(distance(curve.back(), p[3]), 0, 1e-4f);
  EXPECT_NEAR(distance(preview->gizmosPosition, p[3]), 0, 1e-4f);
  EXPECT_EQ(lines[1].x, 2);
  EXPECT_EQ(lines[2].x, 7);
  preview->controlPoints.pop_back();
  EXPECT_FALSE(preview->Preview(curve, lines));
}

TEST_F(PathMovers, EachRouteTakesTwoSecondsShortOrLong) {
  struct Row {
    const char* what;
    float span;
  };
  for (const Row& r : {Row{"short", 1}, Row{"long", 40}}) {
    SCOPED_TRACE(r.what);
    const float s = r.span;
    // Two chained routes: out along x, back along a curve below.
    BezierFollow* f = follower({{0, 0}, {s / 3, 1}, {2 * s / 3, 1}, {s, 0}, {2 * s / 3, -1}, {s / 3, -1}, {0, 0}});
    const double start = world->time().time;
    frames(1);
    ASSERT_EQ(f->routes.size(), 2u);
    EXPECT_EQ(f->routes[1]->transform().child(0)->position(), (Vec3{s, 0, 0}));  // route 1 starts where 0 ends
    EXPECT_FLOAT_EQ(f->speedModifier, 0.5f);
    double handedOver = -1;
    float lastX = at(f).x, fastest = 0;
    while (world->time().time - start < 3 && handedOver < 0) {
      world->frame(1.0f / 60);
      fastest = std::max(fastest, std::abs(at(f).x - lastX));
      lastX = at(f).x;
      if (f->routeToGo == 1) handedOver = world->time().time - start;
    }
    // A route starts on a physics step, which a 60 Hz frame may lack: up to two frames late.
    EXPECT_GE(handedOver, 2.0);
    EXPECT_LE(handedOver, 2.0 + 2.5 / 60);
    EXPECT_GE(lastX, s - 1e-3f);  // ended on P3 (or a hair past it)
    // The same two seconds over a longer curve: the object moves faster.
    EXPECT_LT(fastest, s / 60);
    EXPECT_GT(fastest, s / 150);
    world->destroyImmediate(&f->gameObject());
  }
}

TEST_F(PathMovers, AnOpenRouteJumpsBackToItsStartAndAFarFollowerToItsFirstRoute) {
  BezierFollow* f = follower({{0, 0}, {3, 2}, {7, 2}, {10, 0}}, {50, 50, 0});
  frames(2);  // the first physics step starts the route, its frame's end moves it
  // The first frame of travel takes it from where it stood to just past P0.
  EXPECT_LT(distance(at(f), {0, 0}), 0.2f);
  Vec2 before = at(f);
  float jump = 0;
  Vec2 afterJump;
  for (int i = 0; i < 150; ++i) {
    world->frame(1.0f / 60);
    if (distance(at(f), before) > jump) {
      jump = distance(at(f), before);
      afterJump = at(f);
    }
    before = at(f);
  }
  EXPECT_GT(jump, 9.5f);  // P3 → P0 in one frame
  EXPECT_LT(distance(afterJump, {0, 0}), 0.2f);
  EXPECT_EQ(f->routeToGo, 0);
}

TEST_F(PathMovers, StoppingMidRouteHoldsItAndResumingGoesOnFromThere) {
  BezierFollow* f = follower({{0, 0}, {3, 4}, {7, 4}, {10, 0}});
  frames(30);
  f->Stop();
  EXPECT_TRUE(f->IsStopped());
  frames(1);  // the frame in which it stops
  const Vec2 held = at(f);
  const float t = f->tParam;
  frames(60);
  EXPECT_EQ(at(f).x, held.x);
  EXPECT_EQ(at(f).y, held.y);
  EXPECT_EQ(f->tParam, t);
  f->Resume();
  frames(1);
  EXPECT_NEAR(f->tParam, t + 0.5f / 60, 1e-4f);
  EXPECT_LT(distance(at(f), held), 0.2f);  // a frame's step, not a jump
  EXPECT_GT(distance(at(f), held), 0.0f);
}

TEST_F(PathMovers, StoppedAsItsRouteEndsItTakesTheNextOnceResumed) {
  BezierFollow* f = follower({{0, 0}, {1, 1}, {2, 1}, {3, 0}, {4, -1}, {5, -1}, {6, 0}});
  for (int i = 0; i < 200 && f->routeToGo == 0; ++i) frames(1);
  ASSERT_EQ(f->routeToGo, 1);  // the route ended in this frame
  f->Stop();
  const Vec2 held = at(f);
  frames(60);
  EXPECT_EQ(f->routeToGo, 1);
  EXPECT_EQ(f->tParam, 0);
  EXPECT_TRUE(f->coroutineAllowed);
  EXPECT_EQ(at(f).x, held.x);
  f->Resume();
  frames(2);
  EXPECT_GT(f->tParam, 0);
  EXPECT_LT(distance(at(f), {3, 0}), 0.2f);  // on route 1, just past its P0
}

TEST_F(PathMovers, AtTimeScaleZeroNothingMoves) {
  BezierFollow* f = follower({{0, 0}, {3, 4}, {7, 4}, {10, 0}});
  frames(20);
  const Vec2 held = at(f);
  const float t = f->tParam;
  world->time().timeScale = 0;
  frames(60);
  EXPECT_EQ(f->tParam, t);
  EXPECT_EQ(at(f).x, held.x);
  world->time().timeScale = 1;
  frames(1);
  EXPECT_GT(f->tParam, t);
}

TEST_F(PathMovers, AFollowerWithoutAUsableRouteStaysWhereItIsAndSaysSoOnce) {
  struct Row {
    const char* what;
    std::vector<Vec2> points;
    int routeChildren;  // a route object made by hand with this many control points; -1: none
    bool travels;
    int errors;
  };
  const Row rows[] = {
      {"no routes", {}, -1, false, 1},
      {"a route of three control points", {}, 3, false, 1},
      {"a polyline of three points", {{0, 0}, {1, 1}, {2, 0}}, -1, false, 2},
      {"a polyline of five points: one route, the rest unused", {{0, 0}, {1, 1}, {2, 1}, {3, 0}, {4, 4}}, -1, true, 1},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    Log::resetCounts();
    BezierFollow* f = follower(r.points, {20, 20, 0});
    if (r.routeChildren >= 0) {
      GameObject* route = world->createObject("HandRoute");
      for (int i = 0; i < r.routeChildren; ++i) world->createObject("P", &route->transform());
      f->routes.emplace_back(route);
    }
    frames(90);
    if (r.travels) {
      EXPECT_FALSE(f->halted());
      EXPECT_LT(at(f).x, 10);
    } else {
      EXPECT_TRUE(f->halted());
      EXPECT_EQ(at(f).x, 20);
      EXPECT_EQ(at(f).y, 20);
    }
    EXPECT_EQ(Log::errorCount(), r.errors);
    world->destroyImmediate(&f->gameObject());
  }
}

}  // namespace
}  // namespace leap
