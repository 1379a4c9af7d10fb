#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/World.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/VirtualCamera.hpp"

namespace leap {

// Moves its object in LateUpdate: the camera must still see the new place in the same frame.
class RenderLateMover : public Component {
  LEAP_COMPONENT(RenderLateMover)
 public:
  Vec3 to;
  void LateUpdate() override { transform().setPosition(to); }
};
LEAP_REGISTER(RenderLateMover) {}

// A camera limit as game code writes it: after the body stage, keep x at 10 or more.
class RenderLockX : public VirtualCameraExtension {
  LEAP_COMPONENT(RenderLockX)
 public:
  void PostPipelineStage(VirtualCamera&, CameraStage stage, CameraState& s, float) override {
    if (stage == CameraStage::Body) s.rawPosition.x = std::max(s.rawPosition.x, 10.0f);
  }
};
LEAP_REGISTER(RenderLockX) {}

namespace {

constexpr float kFrame = 1.0f / 60;

class VirtualCameraTest : public ::testing::Test {
 protected:
  World w;
  Camera* camera = nullptr;
  GameObject* target = nullptr;
  VirtualCamera* vcam = nullptr;
  void SetUp() override {
    GameObject* c = w.createObject("Main Camera");
    c->transform().setPosition({0, 0, -10});
    camera = c->AddComponent<Camera>();
    c->AddComponent<VirtualCameraBrain>();
    target = w.createObject("Hero");
    vcam = w.createObject("CM vcam")->AddComponent<VirtualCamera>();
    vcam->follow = Ref<GameObject>(target);
  }
  Vec3 eye() const { return camera->transform().position(); }
};

TEST_F(VirtualCameraTest, FollowsWithDamping) {
  vcam->damping = {1, 0.5f};
  w.frame(kFrame);
  EXPECT_EQ(eye(), (Vec3{0, 0, -10})) << "the first frame is a cut to the target; depth stays";
  target->transform().setPosition({10, 10, 0});
  w.frame(kFrame);
  const float kx = 1 - std::exp(-kFrame * 4.60517f / 1.0f), ky = 1 - std::exp(-kFrame * 4.60517f / 0.5f);
  EXPECT_NEAR(eye().x, 10 * kx, 1e-4f);
  EXPECT_NEAR(eye().y, 10 * ky, 1e-4f);
  for (int i = 1; i < 60; ++i) w.frame(kFrame);  // one second of damping on x: 99% of the way
  EXPECT_NEAR(eye().x, 9.9f, 0.01f);
  EXPECT_NEAR(eye().y, 10.0f, 0.01f);
  vcam->damping = {0, 0};
  vcam->followOffset = {0, 2};
  w.frame(kFrame);
  EXPECT_NEAR(eye().x, 10, 1e-5f);
  EXPECT_NEAR(eye().y, 12, 1e-5f);
  Time::setTimeScale(0);
  target->transform().setPosition({0, 0, 0});
  vcam->damping = {1, 1};
  w.frame(kFrame);
  EXPECT_NEAR(eye().x, 10, 1e-5f) << "a frozen game holds a damped camera";
}

TEST_F(VirtualCameraTest, DeadZoneLetsTheTargetWander) {
  vcam->damping = {0, 0};
  vcam->deadZone = {2, 1};
  w.frame(kFrame);
  struct Step {
    Vec2 target;
    Vec2 expect;
  };
  const Step steps[] = {
      {{0.9f, 0.4f}, {0, 0}},       // inside: still
      {{3, 0}, {2, 0}},             // past the right edge by 2
      {{1.5f, 0}, {2, 0}},          // back inside the zone round the new centre
      {{-1, -2}, {0, -1.5f}},       // past the left and bottom edges
  };
  for (const Step& s : steps) {
    target->transform().setPosition(s.target);
    w.frame(kFrame);
    EXPECT_NEAR(eye().x, s.expect.x, 1e-5f) << s.target.x;
    EXPECT_NEAR(eye().y, s.expect.y, 1e-5f) << s.target.y;
  }
}

// A platformer's vertical zone: tall above the target, short below it, closed once the target holds its height.
TEST_F(VirtualCameraTest, VerticalZoneHoldsThroughAJumpAndSettlesWhereTheTargetRests) {
  struct Case {
    const char* name;
    float apex;      // highest point of the flight above the start
    float land;      // where it ends, from the start
    float flight;    // seconds in the air
    float heldMax;   // the camera may move at most this far while the target is in the air
    float settled;   // where the camera ends up, from its start, after resting
  };
  const Case cases[] = {
      {"jump back to the same ground", 3.3f, 0, 0.8f, 1e-4f, 0},
      {"jump onto a higher ledge", 3.0f, 2.5f, 0.8f, 1e-4f, 2.5f},
      {"fall into a lower place", 0, -6, 1.0f, 6, -6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    target->transform().setPosition({0, 0, 0});
    vcam->damping = {0, 0.6f};
    vcam->deadZone = {0, 4.5f};
    vcam->deadZoneCentre = {0, 1.75f};  // rises up to 4, drops up to 0.5 unseen
    vcam->recenterAfterRest = 0.2f;
    vcam->snap();
    w.frame(kFrame);
    const float start = eye().y;
    float lowest = start, highest = start;
    const int n = int(c.flight / kFrame);
    for (int i = 1; i <= n; ++i) {
      // Up and over the apex, then straight to the landing height: a parabola through both.
      const float t = float(i) / float(n);
      const float rise = c.apex > 0 ? 4 * c.apex * t * (1 - t) : 0;
      target->transform().setPosition({0, rise + c.land * t * t, 0});
      w.frame(kFrame);
      lowest = std::min(lowest, eye().y);
      highest = std::max(highest, eye().y);
    }
    EXPECT_LE(highest - start, c.heldMax) << "the camera rose with the jump";
    EXPECT_LE(start - lowest, c.heldMax) << "the camera dipped with the jump";
    for (int i = 0; i < 180; ++i) w.frame(kFrame);
    EXPECT_NEAR(eye().y - start, c.settled, 0.05f);
  }
}

TEST_F(VirtualCameraTest, BoundsKeepTheWholeViewInside) {
  vcam->damping = {0, 0};
  vcam->useBounds = true;
  vcam->boundsMin = {-20, -10};
  vcam->boundsMax = {40, 30};
  camera->orthographicSize = 5;  // no graphics: a 16:9 view, 17.78 × 10 units
  const float hw = 5 * 16.0f / 9.0f;
  struct Case {
    Vec2 target, expect;
  };
  const Case cases[] = {
      {{0, 0}, {0, 0}},
      {{-100, 0}, {-20 + hw, 0}},
      {{100, 100}, {40 - hw, 25}},
      {{0, -9}, {0, -5}},
  };
  for (const Case& c : cases) {
    target->transform().setPosition(c.target);
    w.frame(kFrame);
    EXPECT_NEAR(eye().x, c.expect.x, 1e-4f);
    EXPECT_NEAR(eye().y, c.expect.y, 1e-4f);
  }
  vcam->boundsMax = {-10, 30};  // narrower than the view: centred
  w.frame(kFrame);
  EXPECT_NEAR(eye().x, -15, 1e-4f);
}

TEST_F(VirtualCameraTest, NoiseShakesWithoutDrifting) {
  vcam->damping = {0, 0};
  target->transform().setPosition({5, 5, 0});
  w.frame(kFrame);
  EXPECT_EQ(eye(), (Vec3{5, 5, -10})) << "no gain, no shake";
  NoiseSettings& n = VirtualCamera::find("CM vcam")->noiseStage();
  n.amplitudeGain = 5;
  n.frequencyGain = 5;
  float largest = 0, moved = 0;
  Vec3 last = eye();
  for (int i = 0; i < 12; ++i) {  // 0.2 s of shake
    w.frame(kFrame);
    const Vec3 e = eye();
    largest = std::max({largest, std::fabs(e.x - 5), std::fabs(e.y - 5)});
    moved += std::fabs(e.x - last.x) + std::fabs(e.y - last.y);
    last = e;
    EXPECT_EQ(vcam->state().rawPosition, (Vec2{5, 5})) << "noise never feeds the follow";
  }
  EXPECT_GT(moved, 0.05f);
  EXPECT_LE(largest, n.amplitude.x * 5 + 1e-5f);
  n.amplitudeGain = 0;
  n.frequencyGain = 0;
  w.frame(kFrame);
  EXPECT_EQ(eye(), (Vec3{5, 5, -10}));
  // The curve itself: bounded, continuous, zero on the lattice.
  EXPECT_EQ(smoothNoise(3.0, 1), 0.0f);
  for (double t = 0; t < 8; t += 0.01) {
    EXPECT_LE(std::fabs(smoothNoise(t, 1)), 1.0f);
    EXPECT_LT(std::fabs(smoothNoise(t + 0.001, 1) - smoothNoise(t, 1)), 0.02f);
  }
}

TEST_F(VirtualCameraTest, ExtensionsRunAfterTheBodyStage) {
  vcam->damping = {0, 0};
  auto* lock = vcam->gameObject().AddComponent<RenderLockX>();
  target->transform().setPosition({3, 1, 0});
  w.frame(kFrame);
  EXPECT_NEAR(eye().x, 10, 1e-5f) << "the limit holds the camera at x 10";
  EXPECT_NEAR(eye().y, 1, 1e-5f);
  lock->setEnabled(false);
  w.frame(kFrame);
  EXPECT_NEAR(eye().x, 3, 1e-5f);
  std::vector<CameraStage> seen;
  const int id = vcam->addExtension([&](VirtualCamera&, CameraStage s, CameraState& st, float) {
    seen.push_back(s);
    if (s == CameraStage::Noise) st.correction = {0, 0.5f};
  });
  w.frame(kFrame);
  EXPECT_EQ(seen, (std::vector<CameraStage>{CameraStage::Body, CameraStage::Noise}));
  EXPECT_NEAR(eye().y, 1.5f, 1e-5f);
  vcam->removeExtension(id);
  w.frame(kFrame);
  EXPECT_NEAR(eye().y, 1, 1e-5f);
}

TEST_F(VirtualCameraTest, HighestPriorityLiveCameraWins) {
  vcam->damping = {0, 0};
  target->transform().setPosition({1, 0, 0});
  GameObject* other = w.createObject("Boss Cam");
  other->transform().setPosition({50, 50, 0});  // no follow: the view sits at the camera's own place
  auto* boss = other->AddComponent<VirtualCamera>();
  boss->priority = 5;
  w.frame(kFrame);
  auto* brain = camera->GetComponent<VirtualCameraBrain>();
  EXPECT_EQ(brain->liveCamera(), vcam);
  boss->priority = 20;
  w.frame(kFrame);
  EXPECT_EQ(brain->liveCamera(), boss);
  EXPECT_EQ(eye(), (Vec3{50, 50, -10}));
  other->SetActive(false);
  w.frame(kFrame);
  EXPECT_EQ(brain->liveCamera(), vcam);
  EXPECT_NEAR(eye().x, 1, 1e-5f);
  boss->priority = 10;  // a tie: the most recently enabled one
  other->SetActive(true);
  w.frame(kFrame);
  EXPECT_EQ(brain->liveCamera(), boss);
  EXPECT_EQ(VirtualCamera::find("Boss Cam"), boss);
  EXPECT_EQ(VirtualCamera::find("Nobody"), nullptr);
}

TEST_F(VirtualCameraTest, SeesMovesMadeInLateUpdate) {
  vcam->damping = {0, 0};
  target->AddComponent<RenderLateMover>()->to = {7, -3, 0};
  w.frame(kFrame);
  EXPECT_NEAR(eye().x, 7, 1e-5f);
  EXPECT_NEAR(eye().y, -3, 1e-5f);
}

}  // namespace
}  // namespace leap
