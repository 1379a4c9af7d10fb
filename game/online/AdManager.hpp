#pragma once
// The game's layer over the advertising package: one initialisation, the interstitial cadence, and the
// advertiser names every advertising analytics event carries.
#include <string>

#include "game/core/SingletonBehaviour.hpp"

namespace leap {

class AdManager : public SingletonBehaviour<AdManager> {
  LEAP_COMPONENT(AdManager)
 public:
  // Level ends and losses since the last interstitial; for the run only.
  static int winOrLoseCountForAds;
  // The count at which an interstitial is due.
  int amountOfGameSessions = 5;

  // Every rewarded advertiser's name joined in list order without a separator; "" when there are none.
  static std::string GetRewardedAdvertiserNames();
  static void IncrementWinOrLoseCountForAds();
  static void ResetWinOrLoseCountForAds();
  // True exactly when the count equals amountOfGameSessions; then the count goes back to 0 first.
  bool ShouldShowAd();
  // The cadence step of a level end or a loss: count it, and show an interstitial when one is due.
  void CountLevelEndOrLossAndMaybeShowInterstitial();

 protected:
  void OnInitialize() override;
};

}  // namespace leap
