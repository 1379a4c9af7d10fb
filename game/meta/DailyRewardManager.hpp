#pragma once
// The menu's daily reward: at the menu's first frame it initialises the calendar popup, listens to its claims and,
// when a reward is due, shows the button's notification dot and (once a run) opens the popup half a second later.
// A claim is credited by the reward sprite's name: coins (also counted as collected), diamonds or hearts.
//
// DailyRewardPopup is the calendar popup with the game's doubling: after a claim, while a rewarded video is
// available, a panel offers the same reward once more for a watched video.
#include <string>

#include "engine/audio/AudioSource.hpp"
#include "engine/core/Component.hpp"
#include "engine/core/Ref.hpp"
#include "engine/core/Routine.hpp"
#include "engine/render/Sprite.hpp"
#include "engine/services/DailyRewardCalendar.hpp"

namespace leap {

class ShopManager;

class DailyRewardPopup : public DailyRewardCalendar {
  LEAP_COMPONENT(DailyRewardPopup)
 public:
  static constexpr const char* kPlace = "daily_reward_x2";
  Ref<GameObject> doubleRewardPanel;
  int lastRewardValue = 0;
  int lastRewardDayNumber = 0;
  SpriteRef lastRewardSprite;  // the claim a video may double; null once doubled

  void OpenDoubleReward(int rewardValue, int dayNumber, SpriteRef sprite) override;
  // The panel's video button.
  void ShowRewardVideo();
  // The panel's close button.
  void CloseDoubleReward();
  void OnCompleteVideo(bool completed, const std::string& advertiser);
};

class DailyRewardManager : public Component {
  LEAP_COMPONENT(DailyRewardManager)
 public:
  Ref<GameObject> notification;
  SpriteRef coinsSprite, diamondSprite, heartSprite;
  AudioClipRef rewardSound;
  Ref<GameObject> doubleRewardPanel;  // held; the popup drives it
  Ref<ShopManager> shopManager;
  Ref<DailyRewardCalendar> calendar;  // the popup the package shows
  // The popup opened by itself in this run.
  static bool alreadyShown;

  void Start() override;
  // The menu's daily-reward button.
  void OpenDailyReward();
  void CalendarRewardButtonClicked(int dayNumber, int rewardValue, SpriteRef rewardSprite);
  void HandleReward(int rewardValue, const SpriteRef& rewardSprite);
  void InitNotification();

  static DailyRewardManager* current();

 private:
  Routine OpenPopupDelayed();
};

}  // namespace leap
