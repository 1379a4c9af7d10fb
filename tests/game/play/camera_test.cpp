// The level camera's shake and lower-left limit, and the scenery that follows it.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/core/World.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "engine/render/VirtualCamera.hpp"
#include "game/play/CameraShake.hpp"
#include "game/play/LockCamera.hpp"
#include "game/play/Scenery.hpp"

namespace leap {
namespace {

TEST(CameraShakeTest, OverlappingShakesStopWithTheFirst) {
  World w;
  GameObject* cam = w.createObject("CM vcam1");
  auto* vcam = cam->AddComponent<VirtualCamera>();
  auto* shake = w.createObject("LevelManager")->AddComponent<CameraShake>();
  w.frame(0.02f);
  ASSERT_TRUE(shake->virtualCamera);

  const float step = 1.0f / 64;  // exact in floats: 0.1 s is not, 6.4 steps of it are avoided by counting time
  shake->ShakeCamera();
  EXPECT_EQ(vcam->noiseStage().amplitudeGain, 5);
  EXPECT_EQ(vcam->noiseStage().frequencyGain, 5);
  double t = 0;
  bool second = false;
  while (t < 0.3) {
    w.frame(step);
    t += step;
    if (!second && t >= 0.1) {
      shake->ShakeCamera();
      second = true;
    }
    const bool shaking = vcam->noiseStage().amplitudeGain > 0;
    if (t < 0.2 - 1e-9) ASSERT_TRUE(shaking) << t;
    else ASSERT_FALSE(shaking) << "the first shake's end stills the camera, at " << t;
  }
  EXPECT_EQ(vcam->noiseStage().frequencyGain, 0);
}

TEST(CameraShakeTest, ACameraOfAnotherNameIsNotShaken) {
  World w;
  auto* vcam = w.createObject("Other camera")->AddComponent<VirtualCamera>();
  auto* shake = w.createObject("LevelManager")->AddComponent<CameraShake>();
  w.frame(0.02f);
  shake->ShakeCamera();
  EXPECT_EQ(vcam->noiseStage().amplitudeGain, 0);
}

TEST(LockCameraTest, ClampsTheFollowedViewToTheLowerLeftLimit) {
  struct Row {
    bool lockX, lockY;
    Vec2 target, expected;
  };
  const Row rows[] = {
      {true, true, {3, -5}, {10, -0.8f}},
      {false, true, {3, -5}, {3, -0.8f}},
      {true, false, {3, -5}, {10, -5}},
      {true, true, {30, 4}, {30, 4}},  // inside the level nothing changes
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << r.target.x << "," << r.target.y << " lock " << r.lockX << r.lockY);
    World w;
    GameObject* camObj = w.createObject("Main Camera");
    auto* camera = camObj->AddComponent<Camera>();
    camObj->AddComponent<VirtualCameraBrain>();
    GameObject* target = w.createObject("Hero");
    target->transform().setPosition({r.target.x, r.target.y, 0});
    GameObject* v = w.createObject("CM vcam1");
    auto* vcam = v->AddComponent<VirtualCamera>();
    vcam->follow = Ref<GameObject>(target);
    vcam->damping = {0, 0};
    auto* lock = v->AddComponent<LockCamera>();
    lock->lockCameraX = r.lockX;
    lock->lockCameraY = r.lockY;
    w.frame(0.02f);
    w.frame(0.02f);
    EXPECT_NEAR(vcam->state().rawPosition.x, r.expected.x, 1e-4);
    EXPECT_NEAR(vcam->state().rawPosition.y, r.expected.y, 1e-4);
    EXPECT_NEAR(camera->transform().position().x, r.expected.x, 1e-4);
    // Switched off, the limit lets go.
    lock->setEnabled(false);
    w.frame(0.02f);
    EXPECT_NEAR(vcam->state().rawPosition.x, r.target.x, 1e-4);
  }
}

// A camera moved by hand and one layer of a 20-unit-wide sprite (320 pixels at 16 per unit).
class ParallaxTest : public ::testing::Test {
 protected:
  std::unique_ptr<World> world = std::make_unique<World>();
  GameObject* cam = nullptr;
  Parallax* layer = nullptr;
  SpriteRef sprite = std::make_shared<Sprite>(Sprite{"bg", nullptr, 0, 0, 320, 180, {0.5f, 0.5f}, 16});

  void make(Vec2 multiplier, bool repeatX, bool repeatY, Vec3 start = {10, 5, 0}) {
    World& w = *world;
    cam = w.createObject("Main Camera");
    cam->setTag("MainCamera");
    cam->AddComponent<Camera>();
    cam->transform().setPosition({10, 5, -10});
    GameObject* o = w.createObject("Far");
    o->transform().setPosition(start);
    o->AddComponent<SpriteRenderer>()->sprite = sprite;
    layer = o->AddComponent<Parallax>();
    layer->parallaxEffectMultiplier = multiplier;
    layer->infiniteHorizontal = repeatX;
    layer->infiniteVertical = repeatY;
    w.frame(1.0f / 60);
  }
  void moveCamera(Vec2 d) {
    cam->transform().translate({d.x, d.y, 0});
    world->frame(1.0f / 60);
  }
  Vec3 pos() const { return layer->transform().position(); }
};

TEST_F(ParallaxTest, LayersFollowTheirShareOfTheCamerasMovement) {
  for (Vec2 m : {Vec2{1, 1}, Vec2{0, 0}, Vec2{0.5f, 0.25f}, Vec2{0.9f, 1}}) {
    SCOPED_TRACE(testing::Message() << m.x << "," << m.y);
    world.reset();
    world = std::make_unique<World>();  // each row in a world of its own
    make(m, false, false);
    EXPECT_FLOAT_EQ(layer->textureUnitSizeX, 20);
    EXPECT_FLOAT_EQ(layer->textureUnitSizeY, 11.25f);
    moveCamera({3, -2});
    moveCamera({4, 1});
    EXPECT_NEAR(pos().x, 10 + 7 * m.x, 1e-4);
    EXPECT_NEAR(pos().y, 5 - 1 * m.y, 1e-4);
  }
}

TEST_F(ParallaxTest, RepeatingLayerKeepsTheViewCoveredAndInPhaseOverManyWidths) {
  // Three copies side by side cover a 20-unit view as long as the layer stays within one width of the camera.
  const float m = 0.5f;
  make({m, 1}, true, false);
  const float startX = pos().x;
  double travel = 0;
  const float step = 0.375f;  // the following is exact in floats, so any drift would be the wrap's
  for (int i = 0; i < 20 * 1000 / 0.375; ++i) {
    moveCamera({step, 0});
    travel += step;
    const float camX = cam->transform().position().x;
    ASSERT_LT(std::abs(camX - pos().x), 20.0f) << "uncovered after " << travel << " units";
  }
  // Wherever the wraps left it, the layer sits a whole number of widths from where pure following would put it.
  const double drift = std::fmod(pos().x - (startX + m * travel), 20.0);
  const double off = std::min(std::abs(drift), 20 - std::abs(drift));
  EXPECT_LT(off, 1e-3) << "the pattern drifted by " << drift;
}

TEST(ParallaxWrap, MovesByWholeWidthsOnly) {
  EXPECT_FLOAT_EQ(parallax::wrap(0, 19.9f, 20), 0);     // within a width: untouched
  EXPECT_FLOAT_EQ(parallax::wrap(0, 21, 20), 20);       // one width on
  EXPECT_FLOAT_EQ(parallax::wrap(0, 65, 20), 60);       // a long frame: three at once
  EXPECT_FLOAT_EQ(parallax::wrap(0, -41, 20), -40);     // and back
  EXPECT_FLOAT_EQ(parallax::wrap(3, 100, 0), 3);        // no sprite: no wrap
}

TEST(BackgroundTest, RowsDriftDownAndLeapfrogEveryTileHeightWithTheCameraStill) {
  World w;
  GameObject* cam = w.createObject("Main Camera");
  cam->setTag("MainCamera");
  cam->AddComponent<Camera>();
  GameObject* root = w.createObject("Backdrop");
  auto tile = [&](const char* name, Vec2 at) {
    GameObject* t = w.createObject(name, &root->transform());
    t->transform().setLocalPosition({at.x, at.y, 10});
    return t;
  };
  GameObject* l1 = tile("Background1Left", {32, 24});
  GameObject* r1 = tile("Background1Right", {96, 24});
  GameObject* l2 = tile("Background2Left", {32, 72});
  GameObject* r2 = tile("Background2Right", {96, 72});
  auto* bg = root->AddComponent<Background>();
  bg->Background1Left = Ref<GameObject>(l1);
  bg->Background1Right = Ref<GameObject>(r1);
  bg->Background2Left = Ref<GameObject>(l2);
  bg->Background2Right = Ref<GameObject>(r2);
  cam->transform().setPosition({40, 0, -10});

  std::vector<double> jumps;
  const float dt = 1.0f / 8;  // exact steps
  double t = 0;
  float lastY = l1->transform().localPosition().y;
  for (int i = 0; i < 8 * 100; ++i) {
    w.frame(dt);
    t += dt;
    const float y = l1->transform().localPosition().y;
    if (y > lastY + 1) jumps.push_back(t);
    lastY = y;
    // Drift: both rows move down together, one unit a second, and keep their columns.
    ASSERT_EQ(l1->transform().localPosition().y, r1->transform().localPosition().y);
    ASSERT_EQ(l1->transform().localPosition().x, 32);
  }
  // Row 1 jumps over row 2 at 48 s; at 96 s it is row 2's turn.
  ASSERT_EQ(jumps.size(), 1u);
  EXPECT_NEAR(jumps[0], 48.125, 0.2);
  EXPECT_NEAR(l2->transform().localPosition().y, 72 - 100 + 96, 1e-3);
  EXPECT_NEAR(l1->transform().localPosition().y, 24 - 100 + 96, 1e-3);
  EXPECT_EQ(l1->transform().localPosition().z, 10);
}

}  // namespace
}  // namespace leap
