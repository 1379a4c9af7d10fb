/*
 * Answers video requests from one shared slot that holds the platform in use. The local platform
 * either posts a fixed outcome to the main thread or hands the request to a modal overlay system
 * in the current world, depending on its mode. The overlay holds one request at a time, and its
 * input and draw steps both compare the same real-time clock with the stored end time. A startup
 * hook sets the analytics file, applies the command-line mode and adds a report section. The
 * scripted platform counts requests and can hold their callbacks until they are released.
 */
#include "engine/services/Advertising.hpp"

#include <SDL.h>

#include <algorithm>
#include <optional>

#include "engine/app/App.hpp"
#include "engine/app/Report.hpp"
#include "engine/content/Paths.hpp"
#include "engine/services/Analytics.hpp"
#include "engine/content/SceneFile.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Services.hpp"
#include "engine/core/World.hpp"
#include "engine/input/Input.hpp"
#include "engine/render/Graphics.hpp"
#include "engine/render/OverlayText.hpp"
#include "engine/render/RenderSystem.hpp"

namespace leap {
namespace {

// The full-screen video: "Video" and a countdown, then Close (completed); Skip ends it early as not completed.
// While it shows it takes every pointer event and every button, so nothing beneath it can be pressed.
class AdOverlay : public System {
 public:
  struct Pending {
    bool rewarded;
    double endsAt;
    RewardedVideoCallback onDone;
  };
  void show(bool rewarded, double seconds, RewardedVideoCallback onDone) {
    // The draw hook is added on the first show and stays; draw returns at once while no video is
    // active.
    if (!hooked_) {
      hooked_ = true;
      World::current().system<RenderSystem>().addOverlay(20000, [this](Graphics& g) { draw(g); });
    }
    if (active_) {
      // One video at a time: a second request is answered as not completed at once.
      if (onDone) MainThread::post([onDone] { onDone(false, ""); });
      return;
    }
    // The end is stored as an instant, not a remaining time: a 5 second video shown at 12.0 ends
    // at 17.0, with nothing to count down per frame.
    active_ = Pending{rewarded, World::current().time().realtimeSinceStartup + seconds, std::move(onDone)};
    Input::setModalCapture(true);
  }
  bool showing() const { return active_.has_value(); }

  // Both buttons scale with the screen. At 1280 by 720 each is 204.8 by 64.8, with Skip starting
  // at x 76.8 and Close at x 998.4, both at y 590.4. Input and draw share this layout so the
  // pressed areas match the drawn ones.
  void layout(float w, float h) {
    const float bw = w * 0.16f, bh = h * 0.09f;
    skipRect_ = {w * 0.06f, h * 0.82f, bw, bh};
    closeRect_ = {w * 0.94f - bw, h * 0.82f, bw, bh};
  }

  void input() override {
    if (!active_) return;
    // The layout is computed again before hit testing, so clicks work before the first draw and
    // after a size change. Without graphics a 1280 by 720 screen is assumed.
    if (Graphics* g = Graphics::current()) layout(static_cast<float>(g->width()), static_cast<float>(g->height()));
    else layout(1280, 720);
    const bool done = World::current().time().realtimeSinceStartup >= active_->endsAt;
    const std::vector<PointerEvent> events = Input::modalPointerEvents();
    for (const PointerEvent& e : events) {
      if (e.type != PointerEvent::Type::Click) continue;
      // Close counts only once the countdown is over, which is also when draw starts to show it.
      // An earlier click there falls to the Skip test and misses, as the two areas do not overlap.
      if (inside(closeRect_, e.position) && done) finish(true);
      else if (inside(skipRect_, e.position)) finish(false);
      // finish empties the request and must not run again without one, so clicks left in this
      // batch are ignored.
      if (!active_) break;
    }
  }

 private:
  struct Rect {
    float x, y, w, h;
  };
  static bool inside(const Rect& r, Vec2 p) { return p.x >= r.x && p.x <= r.x + r.w && p.y >= r.y && p.y <= r.y + r.h; }

  void finish(bool completed) {
    // The request is moved out and cleared before its callback runs. A callback that asks for
    // another video then finds the overlay free instead of being refused.
    Pending p = std::move(*active_);
    active_.reset();
    Input::setModalCapture(false);
    Input::consumePointerEvents();  // the tap that ended the video presses nothing beneath it
    if (p.onDone) p.onDone(completed, advertiser_);
  }

  void text(Graphics& g, const std::string& s, float cx, float cy, int size) { text_.draw(g, s, cx, cy, size); }

  void draw(Graphics& g) {
    if (!active_) return;
    const float w = static_cast<float>(g.width()), h = static_cast<float>(g.height());
    g.fillRect(0, 0, w, h, Color{0.02f, 0.02f, 0.05f, 0.96f});
    const double left = active_->endsAt - World::current().time().realtimeSinceStartup;
    text(g, active_->rewarded ? "Video" : "Advertisement", w / 2, h * 0.4f, static_cast<int>(h / 12));
    layout(w, h);
    const float bw = skipRect_.w, bh = skipRect_.h;
    g.fillRect(skipRect_.x, skipRect_.y, bw, bh, Color{0.35f, 0.35f, 0.4f, 1});
    text(g, "Skip", skipRect_.x + bw / 2, skipRect_.y + bh / 2, static_cast<int>(h / 24));
    if (left > 0) {
      // The cast drops the fraction and one is added, so 4.3 seconds left shows 5 and 0.2 shows 1;
      // the countdown does not reach 0 before Close replaces it.
      text(g, std::to_string(static_cast<int>(left) + 1), w / 2, h * 0.55f, static_cast<int>(h / 16));
    } else {
      g.fillRect(closeRect_.x, closeRect_.y, bw, bh, Color{0.2f, 0.6f, 0.3f, 1});
      text(g, "Close", closeRect_.x + bw / 2, closeRect_.y + bh / 2, static_cast<int>(h / 24));
    }
  }

 public:
  std::string advertiser_;
  // An overlay destroyed during a video gives the modal capture back, or input would stay captured
  // with nothing on screen to end it.
  ~AdOverlay() override {
    if (active_) Input::setModalCapture(false);
  }

 private:
  std::optional<Pending> active_;
  bool hooked_ = false;
  Rect skipRect_{}, closeRect_{};
  OverlayText text_;
};

class LocalAdvertising : public AdvertisingPlatform {
 public:
  void initialize() override {
    if (initialized_) return;
    initialized_ = true;
    ContentError err;
    auto s = ContentCache::loadJson("settings/advertising.json", &err);
    // A document of the wrong shape is treated like one that failed to load, so both cases end in
    // the same warning and keep the defaults.
    if (s && !s->is_object()) {
      s = nullptr;
      err = {"settings/advertising.json", "", "expected an object"};
    }
    if (s) {
      if (s->contains("advertisers") && (*s)["advertisers"].is_array())
        for (auto& a : (*s)["advertisers"])
          if (a.is_string()) advertisers_.push_back(a.get<std::string>());
      if (s->contains("videoSeconds")) {
        const json& v = (*s)["videoSeconds"];
        // Both limits are excluded: 0 and 3600 are refused and the current value, 5 unless
        // changed, stays.
        if (v.is_number() && v.get<double>() > 0 && v.get<double>() < 3600) videoSeconds_ = v.get<double>();
        else logWarning("advertising: settings/advertising.json at /videoSeconds: expected seconds; using ", videoSeconds_);
      }
      VideoMode m;
      // A forced mode wins whether it was set before or after this runs. An unknown word in the
      // file leaves the mode as it is.
      if (!modeForced_ && s->contains("mode") && (*s)["mode"].is_string() &&
          Advertising::parseVideoMode((*s)["mode"].get<std::string>(), m))
        mode_ = m;
    } else {
      logWarning("advertising: ", err.message(), "; using defaults");
    }
  }
  bool isRewardedVideoAvailable() override { return mode_ != VideoMode::Unavailable; }
  void showRewardedVideo(RewardedVideoCallback onDone) override {
    const std::string name = advertisers_.empty() ? "" : advertisers_.front();
    switch (mode_) {
      case VideoMode::Unavailable:
        if (onDone) MainThread::post([onDone] { onDone(false, ""); });
        return;
      case VideoMode::AutoComplete:
      case VideoMode::AutoSkip: {
        // The outcome and name are captured by value, so a mode change before the posted call runs
        // does not alter this answer.
        const bool completed = mode_ == VideoMode::AutoComplete;
        if (onDone) MainThread::post([onDone, completed, name] { onDone(completed, name); });
        return;
      }
      case VideoMode::Interactive: {
        AdOverlay& overlay = World::current().system<AdOverlay>();
        overlay.advertiser_ = name;
        overlay.show(true, videoSeconds_, std::move(onDone));
        return;
      }
    }
  }
  void showInterstitial() override {
    // An interstitial lasts 0.6 of a rewarded video, 3 seconds at the default 5. It has no
    // callback, and the other modes show nothing.
    if (mode_ == VideoMode::Interactive) World::current().system<AdOverlay>().show(false, videoSeconds_ * 0.6, nullptr);
  }
  std::vector<std::string> rewardedAdvertiserNames() override { return advertisers_; }
  bool initialized() const override { return initialized_; }
  void forceMode(VideoMode m) {
    mode_ = m;
    modeForced_ = true;
  }

 private:
  bool initialized_ = false;
  bool modeForced_ = false;
  VideoMode mode_ = VideoMode::Interactive;
  double videoSeconds_ = 5;
  std::vector<std::string> advertisers_;
};

// The constant exists for its initialiser, which registers the startup hook during static
// initialisation.
[[maybe_unused]] const bool kAdvertisingHooks = [] {
  App::addStartupHook([](World&, const AppOptions& o) {
    Analytics::setFile(Paths::dataDir() + "/analytics.jsonl");
    VideoMode m;
    if (!o.videos.empty() && Advertising::parseVideoMode(o.videos, m)) Advertising::forceLocalMode(m);
    // Whether the game brought the package up, and what it offers.
    Report::addSection("advertising", [] {
      // The platform is looked up when the section is built, so one set after startup is the one
      // reported. Availability is asked only of an initialised platform and otherwise reads false.
      AdvertisingPlatform& p = Advertising::platform();
      return nlohmann::json{{"initialized", p.initialized()},
                            {"rewarded_available", p.initialized() && p.isRewardedVideoAvailable()},
                            {"advertisers", p.rewardedAdvertiserNames()}};
    });
  });
  return true;
}();

// A function-local static is built on first use, so callers do not depend on the order of static
// initialisation.
std::shared_ptr<AdvertisingPlatform>& slot() {
  static std::shared_ptr<AdvertisingPlatform> p = std::make_shared<LocalAdvertising>();
  return p;
}
}  // namespace

namespace Advertising {
AdvertisingPlatform& platform() { return *slot(); }
// Null puts back a new local platform, which has neither read its settings nor kept a forced mode.
// References from an earlier platform() call may dangle after the swap.
void setPlatform(std::shared_ptr<AdvertisingPlatform> p) { slot() = p ? std::move(p) : std::make_shared<LocalAdvertising>(); }
// On an unknown word the result is false and out keeps its value. Matching is exact, so "On" is
// unknown.
bool parseVideoMode(const std::string& text, VideoMode& out) {
  if (text == "on" || text == "interactive") out = VideoMode::Interactive;
  else if (text == "off" || text == "unavailable") out = VideoMode::Unavailable;
  else if (text == "complete") out = VideoMode::AutoComplete;
  else if (text == "skip") out = VideoMode::AutoSkip;
  else return false;
  return true;
}
void forceLocalMode(VideoMode m) {
  auto local = std::dynamic_pointer_cast<LocalAdvertising>(slot());
  // If another kind of platform is in the slot, a new local one replaces it so that the mode has
  // something to act on.
  if (!local) {
    local = std::make_shared<LocalAdvertising>();
    slot() = local;
  }
  local->forceMode(m);
}
}  // namespace Advertising

void ScriptedAdvertising::showRewardedVideo(RewardedVideoCallback onDone) {
  ++rewardedShown;
  if (holdCallbacks) {
    held_.push_back(std::move(onDone));
    return;
  }
  const std::string name = advertisers.empty() ? "" : advertisers.front();
  const bool c = completes;
  if (onDone) MainThread::post([onDone, c, name] { onDone(c, name); });
}

void ScriptedAdvertising::release(bool completed) {
  // The list is taken out before any callback runs, so a callback that requests another held video
  // adds to the new list and not to the one being walked. These callbacks run directly, before
  // release returns.
  auto held = std::move(held_);
  held_.clear();
  for (auto& cb : held)
    if (cb) cb(completed, advertisers.empty() ? "" : advertisers.front());
}

}  // namespace leap
