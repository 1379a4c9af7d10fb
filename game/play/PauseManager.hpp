#pragma once
// The pause panel: the HUD's pause button, Back/Escape, and the application going to the background or coming
// back all freeze the game behind it; continue, restart and quit are its buttons.
#include <string>

#include "engine/ui/Widgets.hpp"

namespace leap {

class LevelManager;

class PauseManager : public Component {
  LEAP_COMPONENT(PauseManager)
 public:
  static constexpr const char* kVideoPlace = "pause_menu_not_enough_hearts";
  static constexpr const char* kNotEnoughHearts = "Du hast leider nicht genügend Herzen um noch einmal zu spawnen";

  Ref<GameObject> PausePanel;
  Ref<LevelManager> levelManager;  // none: the level's
  Ref<GameObject> notEnoughPanel;
  Ref<Text> notEnoughText;
  Ref<Button> notEnoughHeartsAdButton;
  bool gamePaused = false;
  // The time scale in force when the pause began; resuming puts it back, so a panel that had frozen the game
  // (respawn, lose, level end) stays frozen behind the pause panel.
  float timeScaleBeforePause = 1;

  void Start() override;
  // Back/Escape: pauses while playing, continues while paused.
  void Update() override;
  // Going to the background or coming back (either way) pauses, unless already paused.
  void OnApplicationPause(bool paused) override;

  // Shows the panel and freezes the game, unless already paused.
  void PauseGame();
  // Hides the panel and restores the time scale from before the pause, if paused.
  void ResumeGame();
  // The pause button's click sound (bound beside PauseGame).
  void OpenPauseButtonSound();
  void ContinueButtonClicked();
  // Restarts the level, or without hearts shows the not-enough-hearts panel (the game stays paused).
  void RestartButtonClicked();
  // The not-enough panel's video: a heart for a watched video; no video disables the button.
  void OnVideoAd();
  // The video's answer: completed → a heart, the panel hidden, the header refreshed, then ad complete;
  // skipped → ad skip only.
  void OnCompleteVideo(bool completed, const std::string& advertiser);
  void QuitButtonClicked();

 private:
  LevelManager* manager();
};

}  // namespace leap
