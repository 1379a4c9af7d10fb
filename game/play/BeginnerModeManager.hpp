#pragma once
// Beginner mode: after the fifth death of one attempt every hit costs only a few hit points, and the HUD note
// tagged "BeginnerModeActivated" says so. One service for the whole run; leaving a level starts the count again.
#include <optional>

#include "engine/ui/Text.hpp"
#include "game/core/SingletonBehaviour.hpp"

namespace leap {

class BeginnerModeManager : public SingletonBehaviour<BeginnerModeManager> {
  LEAP_COMPONENT(BeginnerModeManager)
 public:
  static constexpr const char* kLabelTag = "BeginnerModeActivated";

  int amountOfDeathsForBeginnerMode = 5;
  float newDamageValue = 5;  // what every hit costs while the mode is on
  int diedCounter = 0;
  bool beginnerModeActivated = false;
  Ref<Text> beginnerModeText;  // the HUD note, remembered (may belong to an earlier scene)

  // One more death of this attempt; the mode turns on at the limit and the HUD note shows.
  void IncrementDiedCounter();
  // The attempt is over: the mode off, the count at 0, the HUD note hidden.
  void ResetDiedCounter();
  bool IsBeginnerModeActivated() const { return beginnerModeActivated; }
  float GetNewDamageValue() const { return newDamageValue; }

  // The damage that replaces a hit while the mode is on (the hero's damage rule reads it); nothing while off.
  // Never creates the service.
  static std::optional<float> currentDamage();

 protected:
  // Its own object kept across scene loads (even with DoNotDestroyOnLoad false), the count at 0, the hero's
  // damage rule pointed here.
  void OnInitialize() override;
  // The service gone: the damage rule back to normal hits.
  void OnDestroy() override;

 private:
  // The first label in the tagged object or its children; null when there is none.
  static Text* findLabel();
};

}  // namespace leap
