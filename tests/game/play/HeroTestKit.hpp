#pragma once
// A level-sized world for the hero: a temporary saved-data store, the real hero prefab, ground boxes and input.
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "engine/content/SceneFile.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Layers.hpp"
#include "engine/core/World.hpp"
#include "engine/input/Input.hpp"
#include "engine/physics/Collider2D.hpp"
#include "engine/physics/PhysicsSystem.hpp"
#include "engine/physics/Rigidbody2D.hpp"
#include "engine/physics/TileColliders.hpp"
#include "engine/services/Preferences.hpp"
#include "game/core/PlayerPrefsHandler.hpp"
#include "game/play/CharacterController2D.hpp"
#include "game/play/PlayerDustHandler.hpp"

namespace leap::herokit {

// How far the hero prefab's colliders reach to either side of its position: the drawn body's half width.
constexpr float kHeroHalfWidth = 0.5f;

class HeroWorld : public ::testing::Test {
 protected:
  std::filesystem::path dir_;
  std::unique_ptr<World> w_;

  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "leapling-hero-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    PlayerPrefsHandler::setBackend(std::shared_ptr<Preferences>(Preferences::open(dir_.string())));
    Input::reset();
    w_ = std::make_unique<World>();
    ASSERT_TRUE(installContent(*w_));  // the layer names the prefabs use
    w_->system<PhysicsSystem>();
  }
  void TearDown() override {
    w_.reset();
    Input::reset();
    PlayerPrefsHandler::setBackend(nullptr);
    std::filesystem::remove_all(dir_);
  }

  World& w() { return *w_; }
  PlayerPrefsHandler& store() { return PlayerPrefsHandler::Instance(); }

  // A static box on the layer "Ground"; a kind other than plain marks it as TileColliders does.
  GameObject* ground(const std::string& name, Vec2 centre, Vec2 size, const std::string& kind = "plain") {
    GameObject* g = w().createObject(name);
    g->setLayer(Layers::index("Ground"));
    g->transform().setPosition(centre);
    auto* box = g->AddComponent<BoxCollider2D>();
    box->setSize(size);
    box->oneWay = kind == "one_way";
    if (kind != "plain") g->AddComponent<TileGround>()->kind = kind;
    return g;
  }
  // The game's hero prefab with its feet at `feet`, its controller switched on as the appear effect does.
  CharacterController2D* spawnHero(Vec2 feet) {
    GameObject* h = Instantiate("Hero", Vec3{feet.x, feet.y, 0});
    EXPECT_NE(h, nullptr);
    auto* controller = h ? h->GetComponent<CharacterController2D>() : nullptr;
    if (controller) controller->setEnabled(true);
    return controller;
  }
  // Frames at 50 a second, so every frame has exactly one physics step.
  void frames(int n) {
    for (int i = 0; i < n; ++i) w().frame(0.02f);
  }
  // Holds or releases a button from the keyboard; takes effect at the next frame.
  static void hold(Action a, bool down = true) { Input::feed(a, down, InputDevice::Keyboard); }
};

}  // namespace leap::herokit
