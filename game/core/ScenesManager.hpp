#pragma once
// Which scene the game is in: the scene state, the music playlist that follows it, the frame-rate cap.
#include <string>

#include "game/core/CurrentScene.hpp"
#include "game/core/SingletonBehaviour.hpp"

namespace leap {

class ScenesManager : public SingletonBehaviour<ScenesManager> {
  LEAP_COMPONENT(ScenesManager)
 public:
  CurrentScene currentScene = CurrentScene::Menu;

  // Stores the state; the menu starts a new random menu song, a level a new random game song (also on a
  // restart); the level map and loading keep what plays.
  void SwitchScene(CurrentScene value);
  // True exactly while the state is Menu (false during a load, whatever its target).
  bool IsInMenu() const { return currentScene == CurrentScene::Menu; }

 protected:
  // Caps the frame rate at 300.
  void OnInitialize() override;
};

// The fixed scene names callers load by.
struct Scenes {
  static inline const std::string Menu = "Menu";
  static inline const std::string LevelSelection = "LevelSelection";
  static inline const std::string Level_1_1 = "Level_1_1";
};

}  // namespace leap
