#pragma once
// Path movers: BezierFollow carries its object along a chain of cubic curves ("routes"), one route per two seconds
// of game time and round to the first again; BezierRoute is a route's preview, drawn only for debugging.
#include <array>
#include <vector>

#include "engine/core/Component.hpp"
#include "engine/core/Math.hpp"
#include "engine/core/Ref.hpp"
#include "engine/core/Registry.hpp"

namespace leap {

// The cubic curve through four control points at t (not clamped: t past 1 lies past p3).
Vec2 CubicBezier(Vec2 p0, Vec2 p1, Vec2 p2, Vec2 p3, float t);

class BezierFollow : public Component {
  LEAP_COMPONENT(BezierFollow)
 public:
  // The routes in travel order; children 0 to 3 of each are its control points P0..P3.
  std::vector<Ref<GameObject>> routes;
  int routeToGo = 0;
  float tParam = 0;
  float speedModifier = 0.5f;  // growth of t a second; the first frame sets it to 0.5
  bool coroutineAllowed = true;
  Vec2 bezierFollowScriptHoldersPosition;
  bool stop = false;
  // A level editor's polyline of 3k + 1 points, in world units: made into k chained route objects on the first
  // frame (points 3i .. 3i + 3 are route i's control points). Unused when empty.
  std::vector<Vec2> routePoints;

  // First frame: the routes from routePoints, then route 0 from t = 0 at 0.5 a second.
  void Start() override;
  // Starts the next route when none runs and the follower is not stopped.
  void FixedUpdate() override;

  void Stop() { stop = true; }
  void Resume() { stop = false; }
  bool IsStopped() const { return stop; }

  // Travels one route: at the end of every rendered frame t grows by the scaled frame time × speedModifier (not
  // while stopped) and the object goes to B(t); at t ≥ 1 the next route is due. A missing route or one with
  // fewer than four control points is a content error: the follower stays where it is.
  Routine GoByTheRoute(int routeNumber);

  // True once a content error has halted the follower for good.
  bool halted() const { return halted_; }

 private:
  bool routeUsable(int routeNumber) const;
  void buildRoutesFromPoints();
  bool halted_ = false;
};

// A route: four control points and the preview a debug drawing shows (never used in play).
class BezierRoute : public Component {
  LEAP_COMPONENT(BezierRoute)
 public:
  static constexpr int kPreviewPoints = 21;  // t from 0 to 1 in steps of 0.05

  std::vector<Ref<GameObject>> controlPoints;  // unset: the route's first four children
  Vec2 gizmosPosition;                          // the last previewed point

  // The points of the curve every 0.05 of t and the two control lines (P0-P1, P2-P3); false without four points.
  bool Preview(std::array<Vec2, kPreviewPoints>& curve, std::array<Vec2, 4>& lines);

  void Awake() override;
  // With LEAPLING_PHYSICS_DEBUG set, the routes are drawn over the world with the physics outlines.
  void Start() override;
};

}  // namespace leap
