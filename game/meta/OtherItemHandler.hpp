#pragma once
// The shop's others panel: free coins, a free diamond and a free heart for a rewarded video, three uses each per
// six-hour window. A window opens with the first use after the previous one ended; the uses come back at the
// panel's first frame once its end has passed.
#include <string>

#include "engine/core/Component.hpp"
#include "engine/core/Ref.hpp"
#include "game/core/SavedDate.hpp"

namespace leap {

class Text;
class Button;
class ShopManager;

class OtherItemHandler : public Component {
  LEAP_COMPONENT(OtherItemHandler)
 public:
  Ref<ShopManager> shopManager;
  Ref<Text> coinsLeftText, diamondsLeftText, heartsLeftText;
  Ref<GameObject> videoCancelledPopup, noVideoAvaivaiblePopup;
  Ref<Button> freeCoinsButton, freeDiamondsButton, freeHeartsButton;

  static constexpr int kUses = 3;

  void Start() override;
  void SetTexts(int coinsLeft, int diamondsLeft, int heartsLeft);
  void UpdateTexts();
  void OnFreeCoinsButtonClicked();
  void OnFreeDiamondButtonClicked();
  void OnFreeHeartButtonClicked();
  void OnCompleteVideoCoins(bool completed, const std::string& advertiser);
  void OnCompleteVideoDiamond(bool completed, const std::string& advertiser);
  void OnCompleteVideoHeart(bool completed, const std::string& advertiser);
  void AfterItemBought();
  // The popups' OK buttons.
  void CloseVideoCancelledPopup();
  void CloseNoVideoPopup();

  // A window end as the label shows it: the local time, 24-hour "HH:mm".
  static std::string ShortTime(SavedDate date);

 private:
  enum class Offer { Coins, Diamond, Heart };
  void Click(Offer offer);
  void Complete(Offer offer, bool completed);
};

}  // namespace leap
