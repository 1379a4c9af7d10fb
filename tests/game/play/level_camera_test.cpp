// The first level's camera as a player sees it: still through an ordinary jump on flat ground; a wider level's
// camera goes all the way to its far end, and every level's camera keeps to its own map.
#include <algorithm>

#include "engine/content/SceneFile.hpp"
#include "engine/content/TileLayerData.hpp"
#include "engine/render/VirtualCamera.hpp"
#include "engine/input/Input.hpp"
#include "engine/render/VirtualCamera.hpp"
#include "game/play/CharacterController2D.hpp"
#include "tests/game/play/FlowTestSupport.hpp"

namespace leap {
namespace {

class LevelCamera : public flowtest::FlowWorld {
 public:
  void SetUp() override {
    FlowWorld::SetUp();
    ASSERT_TRUE(installContent(*world));
    const int index = world->buildIndexOf("Level_1_1");
    ASSERT_GE(index, 0);
    ASSERT_TRUE(world->loadSceneNow(index));
    frames(1);
  }
};

TEST_F(LevelCamera, HoldsItsHeightWhileTheHeroJumpsOnFlatGround) {
  seconds(3.5);  // the opening and the hero's arrival
  GameObject* hero = world->find("Hero");
  GameObject* eye = world->find("Main Camera");
  ASSERT_NE(hero, nullptr);
  ASSERT_NE(eye, nullptr);
  auto* controller = hero->GetComponent<CharacterController2D>();
  ASSERT_NE(controller, nullptr);
  ASSERT_TRUE(controller->enabled());
  ASSERT_TRUE(controller->IsOnGround());
  const float ground = hero->transform().position().y;
  const float start = eye->transform().position().y;
  float apex = ground, lowest = start, highest = start;
  Input::feed(Action::Jump, true, InputDevice::Keyboard);
  frames(2);
  Input::feed(Action::Jump, false, InputDevice::Keyboard);
  for (int i = 0; i < 90; ++i) {
    frames(1);
    apex = std::max(apex, hero->transform().position().y);
    lowest = std::min(lowest, eye->transform().position().y);
    highest = std::max(highest, eye->transform().position().y);
  }
  EXPECT_GT(apex - ground, 2.5f) << "the hero did not jump";
  EXPECT_NEAR(hero->transform().position().y, ground, 0.05f) << "the hero did not land where it left";
  EXPECT_LT(highest - start, 0.05f) << "the camera rose with the jump";
  EXPECT_LT(start - lowest, 0.05f) << "the camera dipped with the jump";
}


// The frame's camera bounds were drawn for a 64-unit level; a 96-unit one shows its far end too.
class WideLevelCamera : public flowtest::FlowWorld {};

TEST_F(WideLevelCamera, FollowsTheHeroToTheFarEndOfAMapWiderThanTheFramesBounds) {
  ASSERT_TRUE(installContent(*world));
  const int index = world->buildIndexOf("Level_1_14");
  ASSERT_GE(index, 0);
  ASSERT_TRUE(world->loadSceneNow(index));
  seconds(3.5);  // the opening and the hero's arrival
  GameObject* hero = world->find("Hero");
  GameObject* eye = world->find("Main Camera");
  ASSERT_NE(hero, nullptr);
  ASSERT_NE(eye, nullptr);
  const VirtualCamera* vcam = world->findObjectOfType<VirtualCamera>();
  ASSERT_NE(vcam, nullptr);
  EXPECT_EQ(vcam->boundsMax.x, 96);
  EXPECT_EQ(vcam->boundsMax.y, 18);
  hero->transform().setPosition({88, 6, 0});  // over the ground before the trophy
  seconds(2);
  EXPECT_GT(eye->transform().position().x, 80) << "the camera stopped short of the hero";
  EXPECT_LE(eye->transform().position().x, 86.01f) << "the view left the map";
}

// The level frame is shared; its camera's bounds come from each map, whatever its width.
TEST_F(LevelCamera, EveryLevelsCameraKeepsToItsOwnMap) {
  int levels = 0;
  for (const SceneInfo& scene : world->buildList()) {
    if (scene.path.find(".tmj") == std::string::npos) continue;
    SCOPED_TRACE(scene.name);
    ++levels;
    ASSERT_TRUE(world->loadSceneNow(world->buildIndexOf(scene.name)));
    frames(1);
    const auto* info = world->findObjectOfType<LevelMapInfo>(true);
    const auto* cam = world->findObjectOfType<VirtualCamera>();
    ASSERT_NE(info, nullptr);
    ASSERT_NE(cam, nullptr);
    EXPECT_TRUE(cam->useBounds);
    EXPECT_EQ(cam->boundsMax.x - cam->boundsMin.x, static_cast<float>(info->width));
    EXPECT_EQ(cam->boundsMax.y - cam->boundsMin.y, static_cast<float>(info->height));
  }
  EXPECT_GE(levels, 2);
}

}  // namespace
}  // namespace leap
