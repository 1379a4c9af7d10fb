#pragma once
// The diamonds of a level attempt: won by the coin rule and the star set, shown on the HUD over the saved
// balance, added to the saved "diamonds" once, when the end or the lose panel opens.
#include <cstdint>

#include "engine/core/World.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Text.hpp"

namespace leap {

// Grows a HUD label and its icon to their end scales over scaleTime, waits scaleTime of game time ("ScaleBack"),
// then shrinks both back to 1 over a second. Each call starts its own, beside any still running.
void PunchCounter(Component& owner, RectTransform* label, RectTransform* icon, Vec3 labelEndScale, Vec3 iconEndScale,
                  float scaleTime);

class DiamondsManager : public Component {
  LEAP_COMPONENT(DiamondsManager)
 public:
  Ref<RectTransform> currentDiamondsText;  // the label's rectangle, punched on change
  Ref<RectTransform> diamondsImage;        // the HUD icon, punched on change
  Ref<Text> currentDiamondsLabel;
  float scaleTime = 0.25f;
  Vec3 currentDiamondsTextEndScale{1.3f, 1.3f, 1};
  Vec3 diamondsImageEndScale{1.3f, 1.3f, 1};
  int32_t diamondsCollectedInGame = 0;
  int32_t diamondsAtStart = 0;  // the saved balance as last read

  void Start() override;
  // While enabled it answers the lose flow's diamond calls (FlowSeams: saveCollectedDiamonds,
  // updateDiamondsAtStart).
  void OnEnable() override;
  void OnDisable() override;

  // Reads the saved balance again and shows it plus this attempt's diamonds (also after a paid respawn).
  void UpdateDiamondsAtStart();
  // One diamond won in this attempt (the coin rule, the star set); the HUD shows it with a punch.
  void DiamondCollected();
  // Saved "diamonds" + diamonds, at once.
  void AddAndSaveDiamonds(int diamonds);
  // Adds this attempt's diamonds to the saved balance; only the first call of the scene counts.
  void SaveCollectedDiamonds();
  int32_t GetDiamonds() const { return diamondsAtStart + diamondsCollectedInGame; }
  int32_t GetDiamondsCollectedInGame() const { return diamondsCollectedInGame; }

  bool diamondsSaved() const { return saved_; }

 private:
  void show(int32_t value);
  bool saved_ = false;
};

}  // namespace leap
