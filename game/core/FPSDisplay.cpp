#include "game/core/FPSDisplay.hpp"

#include <cmath>
#include <cstdio>

#include "engine/render/Graphics.hpp"
#include "engine/render/RenderSystem.hpp"
#include "engine/ui/Text.hpp"

namespace leap {

namespace {
Ref<FPSDisplay>& kept() {
  static Ref<FPSDisplay> display;
  return display;
}
}  // namespace

void FPSDisplay::Awake() {
  if (kept() && kept().get() != this) {
    Destroy(&gameObject());
    return;
  }
  kept() = Ref<FPSDisplay>(this);
  DontDestroyOnLoad(gameObject());
  Ref<FPSDisplay> self(this);
  World::current().system<RenderSystem>().addOverlay(30000, [self](Graphics& g) {
    if (const FPSDisplay* d = self.get(); d && d->isActiveAndEnabled()) d->draw(g);
  });
}

std::string FPSDisplay::format(float rate) const {
  // nearbyint rounds to even under the default rounding mode.
  char value[32];
  std::snprintf(value, sizeof value, "%.1f", std::nearbyint(static_cast<double>(rate) * 10.0) / 10.0);
  std::string out = formatedString;
  const std::string key = "{value}";
  for (size_t at = out.find(key); at != std::string::npos; at = out.find(key, at + 1)) out.replace(at, key.size(), value);
  return out;
}

void FPSDisplay::Update() {
  ++frameCount;
  dt += Time::unscaledDeltaTime();
  const float interval = updateRateSeconds > 0 ? 1.0f / updateRateSeconds : 0.25f;
  // The readout is the frames over exactly the time they took; a microsecond of slack keeps float sums of a
  // steady frame time from slipping a refresh by one frame.
  if (dt >= interval - 1e-6f) {
    fps = static_cast<float>(frameCount) / dt;
    frameCount = 0;
    dt = 0;
  }
  txtFps = format(fps);
}

void FPSDisplay::draw(Graphics& g) const {
  if (txtFps.empty()) return;
  const int h = g.height();
  // In the bottom right corner, under the touch buttons and clear of every screen's titles and HUD.
  const float margin = 6, w = 300, lineH = 24;
  const float x = static_cast<float>(g.width()) - margin - w;
  Text label;
  label.text = txtFps;
  label.font = Fonts::kPixel;
  label.color = Color::white();
  label.fontSize = static_cast<float>((2 * h) / 100);
  label.alignment = TextAnchor::LowerRight;
  label.wrap = false;
  UiFrame f;
  f.canvasScale = 1;
  f.screenHeight = static_cast<float>(h);
  f.rectMin = {x, margin / 2};
  f.rectMax = {x + w, margin / 2 + lineH};
  label.draw(g, f, 1);
}

LEAP_REGISTER(FPSDisplay) {
  r.field("formatedString", &FPSDisplay::formatedString);
  r.field("updateRateSeconds", &FPSDisplay::updateRateSeconds);
}

}  // namespace leap
