#pragma once
// How far the hero has come towards the end line: the HUD bar while playing, and the bar and percentage on the
// respawn panel.
#include "engine/ui/Widgets.hpp"

namespace leap {

class LevelProgress : public Component {
  LEAP_COMPONENT(LevelProgress)
 public:
  Ref<GameObject> Player;   // the hero; found by the tag "Player" when empty
  Ref<GameObject> EndLine;  // found by the tag "EndLine" (the level's end marker) when empty
  Ref<Slider> slider;      // the HUD bar
  Ref<Slider> respawnLevelProgressslider;
  Ref<Text> respawnProgressText;
  float maxDistance = 0;   // the distance at the start

  // Finds the hero and the end line, and measures the distance at the start.
  void Start() override;
  // The HUD bar follows the hero until it passes the end line.
  void Update() override;

  // Horizontal distance between the hero and the end line; 0 while either is missing.
  float GetDistance() const;
  // 1 − distance ÷ distance at the start, not clamped (0 when the start distance is 0).
  float CalculateProgress() const;
  // Sets the HUD bar.
  void SetProgress(float progress);
  // The respawn panel's bar and label: the progress clamped to 0..1, the label its truncated percentage ("87%").
  void UpdateRespawnSlider();

  // The label UpdateRespawnSlider writes for a progress.
  static std::string percentText(float progress);
};

}  // namespace leap
