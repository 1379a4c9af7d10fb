/*
 * Shows a timed warning band at most once per run. A process-wide flag guards raise, while each
 * world's SaveNotice holds its own start time, so the flag outlives a change of world but the band
 * does not follow into the new one. The render overlay calls back on drawing and asks visible each
 * time, so the band ends by the clock without being removed.
 */
#include "game/core/SaveNotice.hpp"

#include <algorithm>
#include <cmath>

#include "engine/render/Graphics.hpp"
#include "engine/render/RenderSystem.hpp"
#include "engine/ui/Text.hpp"

namespace leap {

namespace {
// A function-local static shared by the static methods; it belongs to no world.
bool& raisedThisRun() {
  static bool raised = false;
  return raised;
}
}  // namespace

void SaveNotice::raise() {
  if (raisedThisRun()) return;
  raisedThisRun() = true;
  if (World::hasCurrent()) World::current().system<SaveNotice>().start();
}

bool SaveNotice::raised() { return raisedThisRun(); }

bool SaveNotice::showing() {
  if (!raisedThisRun() || !World::hasCurrent()) return false;
  const SaveNotice* notice = World::current().findSystem<SaveNotice>();
  return notice && notice->visible();
}

void SaveNotice::reset() {
  raisedThisRun() = false;
  if (World::hasCurrent()) {
    // A negative start time means not shown, so a band still up vanishes at once. The overlay hook
    // stays for the next raise.
    if (SaveNotice* notice = World::current().findSystem<SaveNotice>()) notice->shownAt_ = -1;
  }
}

void SaveNotice::start() {
  shownAt_ = World::current().time().realtimeSinceStartup;
  // After a reset, start can run again on the same system; a second hook would draw the
  // translucent band twice.
  if (hooked_) return;
  hooked_ = true;
  // Above the world and the UI, below the video overlay and the frame counter.
  World::current().system<RenderSystem>().addOverlay(15000, [this](Graphics& g) {
    if (visible()) draw(g);
  });
}

bool SaveNotice::visible() const {
  // Real time keeps the six seconds independent of game time. Started at 10, the band shows up to
  // but not including 16.
  return shownAt_ >= 0 && World::current().time().realtimeSinceStartup - shownAt_ < kSeconds;
}

void SaveNotice::draw(Graphics& g) const {
  const float w = static_cast<float>(g.width()), h = static_cast<float>(g.height());
  // Low and narrow, clear of the menu's buttons and the touch controls in the corners.
  const float bandH = std::round(h * 0.06f), bandW = std::round(w * 0.5f);
  const float x = std::floor((w - bandW) / 2), y = std::floor(h - bandH - h * 0.01f);
  g.fillRect(x, y, bandW, bandH, {0.08f, 0.05f, 0.05f, 0.82f});
  g.fillRect(x, y, bandW, std::max(2.0f, std::round(h * 0.005f)), {0.95f, 0.55f, 0.2f, 1});
  Text label;
  label.text = kText;
  label.font = Fonts::kBold;
  label.color = Color::white();
  label.fontSize = bandH * 0.42f;
  label.alignment = TextAnchor::MiddleCenter;
  label.wrap = false;
  UiFrame f;
  f.canvasScale = 1;
  f.screenHeight = h;
  // The fills measure y from the top, the text frame from the bottom. With h = 1000, bandH is 60
  // and y is 930, so the text runs from 10 to 70.
  f.rectMin = {x, h - y - bandH};
  f.rectMax = {x + bandW, h - y};
  label.draw(g, f, 1);
}

}  // namespace leap
