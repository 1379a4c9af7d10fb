#pragma once
// The level's opening banner: black bars with the level number and the hearts left, shown for a moment of real
// time, then slid away while the game starts.
#include "engine/ui/Widgets.hpp"

namespace leap {

class LevelManager;
class LevelInformation;

class OpeningManager : public Component {
  LEAP_COMPONENT(OpeningManager)
 public:
  float openingTime = 2;  // real seconds before the banner leaves and the game starts
  Ref<RectTransform> blackTop, blackBottom, levelName, remainingLives;
  float blackTopEndY = 0, blackBottomEndY = 0, levelNameEndX = 0, remainingEndX = 0;  // where they leave to
  float smoothLevelNameEndX = 0, smootremainingLivesEndX = 0;  // where the texts drift while shown
  Ref<Image> image;  // full screen; catches touches while the banner is up
  Ref<LevelManager> levelManager;
  Ref<GameObject> openingPanel;
  Ref<Text> remainingLivesText, levelText;
  Ref<LevelInformation> levelInformation;

  // Fills and shows the banner (unless it is already up), starts the drift and the routine RemoveOpening.
  void Start() override;

  // Waits the opening time (real), slides the banner off, starts the game, hides the panel 4 s later.
  Routine RemoveOpening();
  Routine HidePanelLater();

  // The banner's title: "Level - " world + 1 " - " level + 1.
  static std::string levelTitle(int worldNr, int levelNr);
};

}  // namespace leap
