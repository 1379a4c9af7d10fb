#pragma once
// A development stand-in for the menu and pause panel: declares the scene state when the scene starts, and an
// action key (or a bound button calling Go) loads a scene through the scene's loader. Standing in for the level
// map, it checks for a heart before it loads a level, as the map does.
#include <string>

#include "engine/input/Input.hpp"
#include "game/core/CurrentScene.hpp"
#include "game/core/LevelLoader.hpp"

namespace leap {

class Button;

class SceneShortcut : public Component {
  LEAP_COMPONENT(SceneShortcut)
 public:
  Ref<LevelLoader> levelLoader;   // the scene's loader when empty
  std::string action = "jump";    // "left", "right", "jump", "fire", "back"; empty for none
  std::string sceneName;          // the scene to load; empty: sceneIndex
  int sceneIndex = 0;
  bool declareState = true;
  CurrentScene sceneState = CurrentScene::Menu;  // declared at the scene's first frame unless already so
  // The target is a level, which takes a heart when it starts: with none saved, Go shows notEnoughHeartsPanel
  // (which says why) instead of loading, and its video button offers a heart.
  bool heartsNeeded = false;
  Ref<GameObject> notEnoughHeartsPanel;
  Ref<Button> notEnoughHeartsAdButton;

  static constexpr const char* kVideoPlace = "level_selection_not_enough_hearts";

  void Start() override;
  void Update() override;
  // Loads the scene through the loader; a refused load changes nothing.
  void Go();
  // The not-enough-hearts panel's buttons: a heart for a rewarded video (none available: the button goes off),
  // and closing the panel.
  void OnVideoAd();
  void HideNotEnoughHeartsPanel();

 private:
  Action action_ = Action::Jump;
  bool hasAction_ = false;
};

}  // namespace leap
