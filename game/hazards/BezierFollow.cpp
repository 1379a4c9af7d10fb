/*
 * Moves an object round a loop of cubic curves, and can draw those curves for debugging. Start
 * turns a polyline, if there is one, into route objects. FixedUpdate starts a coroutine for one
 * route; this lowers `coroutineAllowed`, moves the object at frame ends, then picks the next route
 * and raises the flag again. `stop` merely holds the travel, while an unusable route sets
 * `halted_`, which nothing here clears.
 */
#include "game/hazards/BezierFollow.hpp"

#include <cstdlib>
#include <string>

#include "engine/core/Log.hpp"
#include "engine/core/World.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/Graphics.hpp"
#include "engine/render/RenderSystem.hpp"

namespace leap {

LEAP_REGISTER(BezierFollow) {
  r.field("routes", &BezierFollow::routes);
  r.field("routeToGo", &BezierFollow::routeToGo);
  r.field("tParam", &BezierFollow::tParam);
  r.field("speedModifier", &BezierFollow::speedModifier);
  r.field("coroutineAllowed", &BezierFollow::coroutineAllowed);
  r.field("stop", &BezierFollow::stop);
  r.field("routePoints", &BezierFollow::routePoints);
  r.method("Stop", &BezierFollow::Stop);
  r.method("Resume", &BezierFollow::Resume);
}

LEAP_REGISTER(BezierRoute) { r.field("controlPoints", &BezierRoute::controlPoints); }

// The four weights add up to 1 for any t. At t = 0.5 they are 0.125, 0.375, 0.375 and 0.125, so x
// values 0, 0, 4, 4 give 1.5 + 0.5 = 2.
Vec2 CubicBezier(Vec2 p0, Vec2 p1, Vec2 p2, Vec2 p3, float t) {
  const float u = 1 - t;
  const float a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
  return {a * p0.x + b * p1.x + c * p2.x + d * p3.x, a * p0.y + b * p1.y + c * p2.y + d * p3.y};
}

void BezierFollow::Start() {
  if (!routePoints.empty()) buildRoutesFromPoints();
  routeToGo = 0;
  tParam = 0;
  speedModifier = 0.5f;
  coroutineAllowed = true;
}

void BezierFollow::buildRoutesFromPoints() {
  const size_t n = routePoints.size();
  if (n < 4 || (n - 1) % 3 != 0)
    logError("content: path follower '", gameObject().name(), "' has a route polyline of ", n,
             " points; it needs 3k + 1 (4, 7, 10, ...)", n >= 4 ? ", the points past the last whole route are unused"
                                                               : "");
  // The polyline replaces any routes listed in the scene, even when it is too short to make one;
  // the follower then halts on its first route.
  routes.clear();
  World& world = World::current();
  // Neighbouring routes share a point, so the object passes from one to the next without a jump: 7
  // points give 0..3 and 3..6. With 8 points the last is left over. Writing `i + 3 < n` rather
  // than `i < n - 3` matters, because the unsigned difference would wrap for n below 3.
  for (size_t i = 0; i + 3 < n; i += 3) {
    const std::string name = gameObject().name() + "Route" + std::to_string(i / 3);
    GameObject* route = world.createObject(name);
    for (size_t k = 0; k < 4; ++k) {
      GameObject* p = world.createObject("P" + std::to_string(k), &route->transform());
      p->transform().setPosition({routePoints[i + k].x, routePoints[i + k].y, 0});
    }
    route->AddComponent<BezierRoute>();
    routes.emplace_back(route);
  }
}

bool BezierFollow::routeUsable(int routeNumber) const {
  if (routeNumber < 0 || routeNumber >= static_cast<int>(routes.size())) return false;
  const GameObject* route = routes[static_cast<size_t>(routeNumber)].get();
  return route && route->transform().childCount() >= 4;
}

void BezierFollow::FixedUpdate() {
  if (coroutineAllowed && !stop && !halted_) StartCoroutine("GoByTheRoute", GoByTheRoute(routeToGo));
}

Routine BezierFollow::GoByTheRoute(int routeNumber) {
  // Lowered before the route is checked and left low on failure, so with `halted_` the error is
  // logged once and not in every physics step.
  coroutineAllowed = false;
  if (!routeUsable(routeNumber)) {
    halted_ = true;
    if (routes.empty())
      logError("content: path follower '", gameObject().name(), "' has no routes; it stays where it is");
    else
      logError("content: path follower '", gameObject().name(), "' route ", routeNumber, " of ", routes.size(),
               " is missing or has fewer than four control points; it stays where it is");
    co_return;
  }
  // The control points are copied once, before the travel. Moving them during a route has no
  // effect until the route is next started.
  const Transform& route = routes[static_cast<size_t>(routeNumber)]->transform();
  Vec2 p[4];
  for (int i = 0; i < 4; ++i) {
    const Vec3 at = route.child(i)->position();
    p[i] = {at.x, at.y};
  }
  while (tParam < 1) {
    // The wait comes before the `stop` test, so a stopped follower still yields once a frame;
    // testing first would loop here without end.
    co_await WaitForEndOfFrame();
    if (stop) continue;
    tParam += Time::deltaTime() * speedModifier;
    bezierFollowScriptHoldersPosition = CubicBezier(p[0], p[1], p[2], p[3], tParam);
    transform().setPosition({bezierFollowScriptHoldersPosition.x, bezierFollowScriptHoldersPosition.y, 0});
  }
  // What t has gained past 1 is dropped: a last step from 0.99 to 1.01 still starts the next route
  // at 0. With three routes, `routeToGo` runs 0, 1, 2 and then 0 again.
  tParam = 0;
  routeToGo += 1;
  if (routeToGo > static_cast<int>(routes.size()) - 1) routeToGo = 0;
  coroutineAllowed = true;
}

void BezierRoute::Awake() {
  // A list set in the scene wins. A route with too few children gets a short list, which Preview
  // turns down.
  if (!controlPoints.empty()) return;
  for (int i = 0; i < transform().childCount() && i < 4; ++i) controlPoints.emplace_back(&transform().child(i)->gameObject());
}

// All four points are checked before anything is written, so on false both output arrays keep
// their old contents.
bool BezierRoute::Preview(std::array<Vec2, kPreviewPoints>& curve, std::array<Vec2, 4>& lines) {
  if (controlPoints.size() < 4) return false;
  Vec2 p[4];
  for (int i = 0; i < 4; ++i) {
    const GameObject* o = controlPoints[static_cast<size_t>(i)].get();
    if (!o) return false;
    const Vec3 at = o->transform().position();
    p[i] = {at.x, at.y};
  }
  for (int i = 0; i < kPreviewPoints; ++i) {
    gizmosPosition = CubicBezier(p[0], p[1], p[2], p[3], static_cast<float>(i) * 0.05f);
    curve[static_cast<size_t>(i)] = gizmosPosition;
  }
  lines = {p[0], p[1], p[2], p[3]};
  return true;
}

void BezierRoute::Start() {
  if (!std::getenv("LEAPLING_PHYSICS_DEBUG")) return;
  RenderSystem& render = World::current().system<RenderSystem>();
  // One overlay draws the routes of the whole world, so only the first route to start adds it.
  // Remembering the render system, not just a flag, lets a different one get its own overlay.
  static const RenderSystem* drawnBy = nullptr;
  if (drawnBy == &render) return;
  drawnBy = &render;
  render.addOverlay(-999, [](Graphics& g) {
    const Camera* cam = Camera::main();
    if (!cam || !World::hasCurrent()) return;
    const int w = g.width(), h = g.height();
    auto screen = [&](Vec2 p) { return cam->worldToScreen({p.x, p.y, 0}, w, h); };
    std::array<Vec2, kPreviewPoints> curve;
    std::array<Vec2, 4> lines;
    for (BezierRoute* route : World::current().findObjectsOfType<BezierRoute>()) {
      if (!route->Preview(curve, lines)) continue;
      for (size_t i = 0; i + 1 < curve.size(); ++i) g.drawLine(screen(curve[i]), screen(curve[i + 1]), {1, 0.5f, 1, 1});
      g.drawLine(screen(lines[0]), screen(lines[1]), {0.6f, 0.6f, 0.6f, 1});
      g.drawLine(screen(lines[2]), screen(lines[3]), {0.6f, 0.6f, 0.6f, 1});
    }
  });
}

}  // namespace leap
