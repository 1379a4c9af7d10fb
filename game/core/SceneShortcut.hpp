#pragma once
// A development stand-in for the menu and pause panel: declares the scene state when the scene starts, and an
// action key (or a bound button calling Go) loads a scene through the scene's loader.
#include <string>

#include "engine/input/Input.hpp"
#include "game/core/CurrentScene.hpp"
#include "game/core/LevelLoader.hpp"

namespace leap {

class SceneShortcut : public Component {
  LEAP_COMPONENT(SceneShortcut)
 public:
  Ref<LevelLoader> levelLoader;   // the scene's loader when empty
  std::string action = "jump";    // "left", "right", "jump", "fire", "back"; empty for none
  std::string sceneName;          // the scene to load; empty: sceneIndex
  int sceneIndex = 0;
  bool declareState = true;
  CurrentScene sceneState = CurrentScene::Menu;  // declared at the scene's first frame unless already so

  void Start() override;
  void Update() override;
  // Loads the scene through the loader; a refused load changes nothing.
  void Go();

 private:
  Action action_ = Action::Jump;
  bool hasAction_ = false;
};

}  // namespace leap
