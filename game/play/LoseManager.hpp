#pragma once
// What a death turns into: the hero vanishes, the clock stops, and the respawn panel offers to play on for
// diamonds (dearer with each paid respawn of the attempt), once for a video, or to give up. Giving up shows the
// lose panel: the attempt counts as lost, the lost heart slides away, and the player restarts or leaves.
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/audio/AudioSource.hpp"
#include "engine/ui/Widgets.hpp"

namespace leap {

class HealthManager;
class LevelInformation;
class LevelManager;
class LevelProgress;
class StartPoint;

// A point on the ground just before a gap where a hero that fell in may be put back. Draws nothing.
class RespawnPoint : public Component {
  LEAP_COMPONENT(RespawnPoint)
};

class LoseManager : public Component {
  LEAP_COMPONENT(LoseManager)
 public:
  static constexpr const char* kRespawnPlace = "level_respawn";
  static constexpr const char* kHeartPlace = "panel_lose_not_enough_hearts";
  static constexpr const char* kNotEnoughHearts = "Du hast leider nicht genügend Herzen um noch einmal zu spawnen";

  Ref<LevelManager> levelManager;          // none: the level's
  Ref<LevelInformation> levelInformation;  // none: the level's
  Ref<GameObject> losePanel;
  Ref<GameObject> respawnPanel;
  Ref<Text> diamondsCostText;             // the price in the row without the video
  Ref<Text> diamondsCostTextAdvertising;  // the price in the row with it
  Ref<GameObject> respawnWithAdButtons;
  Ref<GameObject> respawnWithoutAdButtons;
  Ref<GameObject> desappearEffect;
  Ref<GameObject> player;  // none: the object tagged "Player"
  Ref<GameObject> notEnoughDiamondsPanel;
  AudioClipRef gameOverSound;
  AudioClipRef showRespawnSound;
  Ref<Text> amountOfHeartsTextPrevious;
  Ref<Text> amountOfHeartsTextNew;
  Ref<GameObject> amountOfHeartsNew;
  Ref<Text> decrementText;
  Ref<RectTransform> decrementRectTransform;
  Ref<GameObject> decrement;
  float endForDecrement = 0;  // the local x the "-1" slides to
  Ref<Text> coinsCollectedInTheGameText;
  Ref<HealthManager> healthManager;  // none: the level's
  Ref<LevelProgress> levelProgress;  // none: the level's
  std::vector<int32_t> diamondCosts;  // one price per paid respawn; the last one repeats
  std::vector<Ref<GameObject>> respawnPoints;  // none: the level's RespawnPoints in map order
  Ref<GameObject> notEnoughPanel;
  Ref<Text> notEnoughText;
  Ref<Button> notEnoughHeartsAdButton;
  Ref<Button> restartButton;
  Ref<StartPoint> startPoint;  // none: the level's
  // The diamond buttons of the two rows: without a price list they cannot be pressed.
  Ref<Button> diamondsButton;
  Ref<Button> diamondsButtonAdvertising;

  bool gameLosed = false;          // a death is being handled (cleared by playing on)
  int32_t advertisementIndex = 0;  // video respawns used in this attempt
  int32_t diamondIndex = 0;        // index into diamondCosts of the next price
  int32_t diamondCostsRespawn = 0;  // the price of this respawn, fixed at death
  bool killedThroughKillZone = false;

  void Start() override;
  // The hero's death and the clock at 0 come here while the manager is enabled.
  void OnEnable() override;
  void OnDisable() override;

  // The death report (true: put the hero back at a respawn point). A report while a death is handled, or after
  // the level end was reached, changes nothing.
  void GameLosed(bool killedThroughKillZone);

  // Respawn panel buttons.
  void PlayOn();
  void PlayOnAdvertising();
  void SwitchFromRespawnToLosePanel();
  void CloseNotEnoughDiamondsPanel();
  // Lose panel buttons (leaving is the level manager's QuitGame).
  void RestartButtonClicked();
  void OnVideoAd();
  // The videos' answers.
  void OnCompleteVideo(bool completed, const std::string& advertiser);
  void OnCompleteVideoRestart(bool completed, const std::string& advertiser);

  void ShowRespawnPanel();
  void ShowLosePanel();
  Routine ShowRespawnPanelEnumarator();
  Routine ShowLevelEndPanel();
  // The respawn point closest to the hero and at most one unit ahead of it; the start marker if none is.
  Transform* GetClosestSpawnPoint();
  // The price at diamondIndex (0 without a price list).
  int32_t GetDiamondCostsIndex() const;
  void IncrementDiamondCostsIndex();
  void UpdateNewAmountOfHearts();

  // Which panel is up: "none", "respawn" or "lose".
  std::string panelShown() const;
  // Whether the respawn panel offers the video.
  bool videoRowShown() const;
  // The run report's view of this manager.
  nlohmann::json report() const;

 private:
  void findLevelParts();
  void respawnCommon();
  void sendRespawnEvent(const char* paymentType, int32_t costs);
  nlohmann::json attemptData() const;
  void showPriceOn(Text* label);
};

}  // namespace leap
