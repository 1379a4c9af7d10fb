#pragma once
// The hearts refill of the currency header: one heart every `rewardMinutes` up to `maxHearts`, counted on the
// device's clock and saved in "last_heart_reward", so it keeps counting while the game is closed. The header's
// `text` counts down to the next heart in minutes and seconds, or shows "FULL". Inert on a level's header.
#include <chrono>
#include <string>

#include "engine/core/Component.hpp"
#include "engine/core/Ref.hpp"
#include "engine/core/Routine.hpp"
#include "game/core/SavedDate.hpp"

namespace leap {

class Text;
class ShopManager;

class HealthHeartManager : public Component {
  LEAP_COMPONENT(HealthHeartManager)
 public:
  static int maxHearts;
  Ref<ShopManager> shopManager;
  Ref<Text> text;
  Ref<Text> heartAmount;
  std::string format = "mm\\:ss";
  int rewardMinutes = 30;
  SavedDate lastReward;
  SavedDate nextReward;

  void Start() override;
  // Grants what was earned since the saved refill time, never past the cap.
  void HandleStart();
  void HandleTaskStart();
  Routine UpdateDisplayText();
  // A heart spent from a full stock: its refill counts from now.
  static void HandleAfterHeartDecrease();

  // What is left shown as the countdown: whole minutes (never hours) and seconds, rounded up to the second.
  static std::string FormatRemaining(std::chrono::system_clock::duration remaining);

 private:
  std::chrono::system_clock::duration step() const { return std::chrono::minutes(rewardMinutes); }
};

}  // namespace leap
