#pragma once
// The advertising package: rewarded videos and interstitials. Offline and local: a video is a modal overlay that
// completes after its countdown, can be skipped, or is unavailable. Tests and the headless driver script it.
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace leap {

using RewardedVideoCallback = std::function<void(bool completed, const std::string& advertiser)>;

class AdvertisingPlatform {
 public:
  virtual ~AdvertisingPlatform() = default;
  virtual void initialize() = 0;
  virtual bool isRewardedVideoAvailable() = 0;
  // Shows a rewarded video; the callback comes exactly once, on the main thread (possibly at once).
  virtual void showRewardedVideo(RewardedVideoCallback onDone) = 0;
  virtual void showInterstitial() = 0;
  // The rewarded advertisers' names, in list order.
  virtual std::vector<std::string> rewardedAdvertiserNames() = 0;
  virtual bool initialized() const = 0;
};

// How the local package behaves (settings file content/settings/advertising.json, or --videos on the command line).
enum class VideoMode { Interactive, Unavailable, AutoComplete, AutoSkip };

namespace Advertising {
// The platform in use (the local one unless a test set another).
AdvertisingPlatform& platform();
void setPlatform(std::shared_ptr<AdvertisingPlatform> p);
// Parses "on"/"interactive", "off"/"unavailable", "complete", "skip".
bool parseVideoMode(const std::string& text, VideoMode& out);
// Makes the local package behave this way whatever its settings file says (the --videos option).
void forceLocalMode(VideoMode m);
}  // namespace Advertising

// A scripted platform for tests: availability and the outcome are set; videos answer at once unless held.
class ScriptedAdvertising : public AdvertisingPlatform {
 public:
  bool available = true;
  bool completes = true;
  bool holdCallbacks = false;  // keep callbacks until release() (to test late answers)
  std::vector<std::string> advertisers;
  int rewardedShown = 0;
  int interstitialsShown = 0;
  bool initCalled = false;

  void initialize() override { initCalled = true; }
  bool isRewardedVideoAvailable() override { return available; }
  void showRewardedVideo(RewardedVideoCallback onDone) override;
  void showInterstitial() override { ++interstitialsShown; }
  std::vector<std::string> rewardedAdvertiserNames() override { return advertisers; }
  bool initialized() const override { return initCalled; }
  // Answers every held video with this outcome.
  void release(bool completed);

 private:
  std::vector<RewardedVideoCallback> held_;
};

}  // namespace leap
