#pragma once
// The rewarded-video steps every screen repeats: offer, press, and the one answer (completed or skipped), each
// with its analytics event carrying the placement's "place".
#include <functional>
#include <string>

#include "engine/core/Component.hpp"

namespace leap {

namespace RewardedVideo {
// Asks whether a video is available; if so sends the ad-offer event for `place`. Returns the availability.
bool Offer(const std::string& place);
// Sends the advertising events of a placement: rewarded, the advertiser names as the network, no placement id.
void SendAdStart(const std::string& place);
void SendAdComplete(const std::string& place);
void SendAdSkip(const std::string& place);

struct Handlers {
  // No video at the press: the placement's fallback. The ad-start event is not sent.
  std::function<void()> onUnavailable;
  // The answer. The screen sends ad complete / ad skip itself, in the order its placement wants
  // (SendAdComplete / SendAdSkip), or uses the default order below.
  std::function<void(bool completed)> onAnswer;
};
// The press: if no video is available, onUnavailable; else ad start and the video. The answer reaches onAnswer
// exactly once, on the main thread, and never after `owner` was destroyed.
void Press(Component& owner, const std::string& place, Handlers handlers);
// The common case: completed → grant, then ad complete; skipped → ad skip only.
void PressAndGrant(Component& owner, const std::string& place, std::function<void()> grant,
                   std::function<void()> onUnavailable = {});
}  // namespace RewardedVideo

}  // namespace leap
