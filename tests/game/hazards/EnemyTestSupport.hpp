#pragma once
// A level for the enemies' tests: the hero's level (health, camera shake, sound) with the enemy registry and the
// kill counter on its manager object, an ice display that records what it is told, and the game's mushroom
// prefab placed on demand.
#include <gtest/gtest.h>

#include <vector>

#include "engine/content/SceneFile.hpp"
#include "engine/core/World.hpp"
#include "engine/physics/PhysicsSystem.hpp"
#include "engine/render/Animator.hpp"
#include "game/hazards/EnemyDustHandler.hpp"
#include "game/hazards/EnemyKillManager.hpp"
#include "game/hazards/EnemyManager.hpp"
#include "game/hazards/MushroomEnemy.hpp"
#include "tests/game/play/PlayTestSupport.hpp"

namespace leap::enemytest {

// The item bar's ice display as the registry drives it.
class IceDisplayProbe : public Component, public IceItemDisplay {
  LEAP_COMPONENT(IceDisplayProbe)
 public:
  std::vector<float> shown;
  int hidden = 0;
  void ActivateIceItemDisplay(float time) override { shown.push_back(time); }
  void DeActivateIceItemDisplay() override { ++hidden; }
};

class EnemyLevel : public playtest::Level {
 protected:
  EnemyManager* registry = nullptr;
  EnemyKillManager* kills = nullptr;
  IceDisplayProbe* ice = nullptr;
  GameObject* managerObject = nullptr;

  void SetUp() override {
    Level::SetUp();
    ASSERT_TRUE(installContent(*world));  // layer names and the prefabs
    world->system<PhysicsSystem>();
  }

  // The hero's level with a body on the hero, then the registry and the counter beside the camera shake.
  void buildEnemyLevel() {
    buildLevel(true);
    managerObject = &shake->gameObject();
    registry = managerObject->AddComponent<EnemyManager>();
    kills = managerObject->AddComponent<EnemyKillManager>();
    ice = managerObject->AddComponent<IceDisplayProbe>();
    registry->activatedItemsDisplayManager = Ref<Component>(ice);
  }

  // A new level in a new world, for cases that must not share the registry's state.
  void rebuildEnemyLevel() {
    freshWorld();
    ASSERT_TRUE(installContent(*world));
    world->system<PhysicsSystem>();
    buildEnemyLevel();
  }

  // The game's mushroom standing at `at`; its first frame has not run yet.
  MushroomEnemy* mushroom(Vec3 at) {
    GameObject* o = Instantiate("MushroomEnemy", at);
    EXPECT_NE(o, nullptr);
    return o ? o->GetComponent<MushroomEnemy>() : nullptr;
  }

  // Frames of `dt` seconds until `seconds` of game time have passed.
  void run(double seconds, float dt = 1.0f / 60) {
    const double end = world->time().time + seconds - 1e-6;
    while (world->time().time < end) world->frame(dt);
  }

  static bool tinted(const AbstractEnemy& e) {
    return e.spriteRenderer && e.spriteRenderer->color == Color{0, AbstractEnemy::kFrozenGreen, 1, 1};
  }
  static bool white(const AbstractEnemy& e) { return e.spriteRenderer && e.spriteRenderer->color == Color::white(); }
};

}  // namespace leap::enemytest
