/*
 * Runs a rewarded video from offer to answer and reports each step to analytics under the same
 * place. Press owns the checks and the start event, and PressAndGrant builds on it by adding the
 * reward and the closing event.
 */
#include "game/online/RewardedVideo.hpp"

#include <memory>

#include "engine/services/Advertising.hpp"
#include "engine/services/Analytics.hpp"
#include "game/online/AdManager.hpp"

namespace leap::RewardedVideo {
namespace {
nlohmann::json data(const std::string& place) { return {{"place", place}}; }
}  // namespace

bool Offer(const std::string& place) {
  if (!Advertising::platform().isRewardedVideoAvailable()) return false;
  Analytics::adOffer(true, AdManager::GetRewardedAdvertiserNames(), "", data(place));
  return true;
}

void SendAdStart(const std::string& place) {
  Analytics::adStart(true, AdManager::GetRewardedAdvertiserNames(), "", data(place));
}
void SendAdComplete(const std::string& place) {
  Analytics::adComplete(true, AdManager::GetRewardedAdvertiserNames(), "", data(place));
}
void SendAdSkip(const std::string& place) {
  Analytics::adSkip(true, AdManager::GetRewardedAdvertiserNames(), "", data(place));
}

void Press(Component& owner, const std::string& place, Handlers handlers) {
  // Asked again at the press, because the availability may have changed since the offer.
  if (!Advertising::platform().isRewardedVideoAvailable()) {
    if (handlers.onUnavailable) handlers.onUnavailable();
    return;
  }
  SendAdStart(place);
  // Shared, so all copies of the callback see the same flag; a plain captured bool would be
  // separate in each copy.
  auto answered = std::make_shared<bool>(false);
  Ref<Component> screen(&owner);
  auto onAnswer = std::move(handlers.onAnswer);
  Advertising::platform().showRewardedVideo([answered, screen, onAnswer](bool completed, const std::string&) {
    // One answer per press, and none for a screen that has gone meanwhile.
    if (*answered || !screen) return;
    *answered = true;
    if (onAnswer) onAnswer(completed);
  });
}

void PressAndGrant(Component& owner, const std::string& place, std::function<void()> grant,
                   std::function<void()> onUnavailable) {
  // Place and grant are captured by value, since the answer may come after this function has
  // returned.
  Press(owner, place,
        {std::move(onUnavailable), [place, grant](bool completed) {
           if (completed) {
             if (grant) grant();
             SendAdComplete(place);
           } else {
             SendAdSkip(place);
           }
         }});
}

}  // namespace leap::RewardedVideo
