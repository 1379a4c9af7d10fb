#pragma once
// The level selection until the level map exists: one button for each level in the build list, in list order,
// so a level gets its button by being listed. A button asks the scene's shortcut to start its level, which
// checks for a heart first.
#include <string>
#include <vector>

#include "engine/core/Component.hpp"
#include "engine/core/Ref.hpp"

namespace leap {

class SceneShortcut;

class LevelSelectionStandIn : public Component {
  LEAP_COMPONENT(LevelSelectionStandIn)
 public:
  Ref<SceneShortcut> shortcut;     // starts the chosen level (hearts checked)
  Ref<GameObject> buttonTemplate;  // an inactive button with a child "Text"; copied once per level
  Ref<GameObject> holder;          // where the copies go (a grid)

  void Start() override;
  // Starts the level of that name through the shortcut.
  void Select(const std::string& sceneName);
  // The levels shown, in order (the build list's Tiled maps).
  const std::vector<std::string>& levels() const { return levels_; }
  // "Level_1_3" is shown as "1-3"; other names as they are.
  static std::string label(const std::string& sceneName);

 private:
  std::vector<std::string> levels_;
};

}  // namespace leap
