/*
 * Gives level-flow tests a fresh world over an empty data store in a temporary directory. SetUp
 * installs the store, scripted advertising and reset hooks before it makes the world; TearDown
 * undoes this, world first. The store, advertising, input and seams are static, so both ends reset
 * them.
 */
#pragma once
// A world on a throwaway saved-data store with scripted videos and cleared hooks, for the level-flow tests.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include <unistd.h>

#include "engine/core/World.hpp"
#include "engine/input/Input.hpp"
#include "engine/services/Advertising.hpp"
#include "engine/services/Analytics.hpp"
#include "engine/services/Preferences.hpp"
#include "game/core/PlayerPrefsHandler.hpp"
#include "game/play/FlowSeams.hpp"
#include "game/play/PlaySeams.hpp"

namespace leap::flowtest {

class FlowWorld : public ::testing::Test {
 public:
  // The process id keeps test processes running at the same time out of each other's data.
  std::filesystem::path dataDir =
      std::filesystem::temp_directory_path() / ("leapling_flow_" + std::to_string(::getpid()));
  std::shared_ptr<ScriptedAdvertising> ads = std::make_shared<ScriptedAdvertising>();
  std::unique_ptr<World> world;

  void SetUp() override {
    // Removes what an aborted run with the same process id may have left.
    std::filesystem::remove_all(dataDir);
    PlayerPrefsHandler::setBackend(std::shared_ptr<Preferences>(Preferences::open(dataDir.string())));
    Advertising::setPlatform(ads);
    Analytics::setFile("");
    Analytics::clearRecorded();
    Input::reset();
    PlaySeams::reset();
    FlowSeams::reset();
    world = std::make_unique<World>();
    world->system<InputSystem>();
  }
  void TearDown() override {
    // The world goes first, so its objects are destroyed while the store and advertising are still
    // set.
    world.reset();
    PlaySeams::reset();
    FlowSeams::reset();
    Input::reset();
    Advertising::setPlatform(nullptr);
    Analytics::clearRecorded();
    PlayerPrefsHandler::setBackend(nullptr);
    std::filesystem::remove_all(dataDir);
  }
  void frames(int n, float dt = 1.0f / 60) {
    for (int i = 0; i < n; ++i) world->frame(dt);
  }
  // Frames for this many seconds at 60 per second.
  void seconds(double s) { frames(static_cast<int>(s * 60 + 0.5)); }
  int hearts() { return PlayerPrefsHandler::Instance().GetHearts(); }
};

}  // namespace leap::flowtest
