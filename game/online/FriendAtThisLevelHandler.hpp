#pragma once
// The friends box of the level map's ready and lock panels: which friends reached the chosen level. The map
// writes the level and itself here; the rows come from the social side, so for now the box stays empty.
#include "engine/core/Component.hpp"
#include "engine/core/Ref.hpp"

namespace leap {

class LevelSelectionManager;

class FriendAtThisLevelHandler : public Component {
  LEAP_COMPONENT(FriendAtThisLevelHandler)
 public:
  int levelNr = 0;  // the map's level number, from 0
  Ref<LevelSelectionManager> levelSelectionManager;
};

}  // namespace leap
