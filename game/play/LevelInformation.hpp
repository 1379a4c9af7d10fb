#pragma once
// Which level this scene is: world and level, both counted from 0. Players see both plus one; analytics the
// level alone. A level built from a map takes them from the map's "world" and "level" properties, so the map is
// the one place they are set; the fields only serve scenes without a map.
#include "engine/core/World.hpp"

namespace leap {

class LevelInformation : public Component {
  LEAP_COMPONENT(LevelInformation)
 public:
  int levelNr = 0;
  int worldNr = 0;

  // Takes the numbers from the level's map (a LevelMapInfo in the scene), when there is one.
  void Awake() override;

  // The level in its world, from 0.
  int GetLevelNr() const { return levelNr; }
  // The world, from 0.
  int GetWorldNr() const { return worldNr; }
};

}  // namespace leap
