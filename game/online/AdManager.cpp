/*
 * Counts level ends and losses in one static counter and asks the advertising platform for an
 * interstitial when the count reaches the component's limit.
 */
#include "game/online/AdManager.hpp"

#include "engine/services/Advertising.hpp"

namespace leap {

int AdManager::winOrLoseCountForAds = 0;

LEAP_REGISTER(AdManager) {
  AdManager::registerBaseFields(r);
  r.field("amountOfGameSessions", &AdManager::amountOfGameSessions);
}

void AdManager::OnInitialize() { Advertising::platform().initialize(); }

std::string AdManager::GetRewardedAdvertiserNames() {
  std::string names;
  for (const std::string& n : Advertising::platform().rewardedAdvertiserNames()) names += n;
  return names;
}

void AdManager::IncrementWinOrLoseCountForAds() { ++winOrLoseCountForAds; }
void AdManager::ResetWinOrLoseCountForAds() { winOrLoseCountForAds = 0; }

bool AdManager::ShouldShowAd() {
  // With the default limit of 5, the fifth counted end passes this equality test, and the reset
  // makes the next one count as 1 again.
  if (winOrLoseCountForAds != amountOfGameSessions) return false;
  winOrLoseCountForAds = 0;
  return true;
}

void AdManager::CountLevelEndOrLossAndMaybeShowInterstitial() {
  IncrementWinOrLoseCountForAds();
  if (ShouldShowAd()) Advertising::platform().showInterstitial();
}

}  // namespace leap
