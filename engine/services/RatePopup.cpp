/*
 * Decides whether to ask the player the rating question, and draws the modal sheet that asks it.
 * showIfRulesAllow counts the run's play start in the preferences, compares the total with rules
 * read from JSON or set by a caller, records that the question was asked and then raises the
 * sheet. The sheet is a System of the current World, drawn through a RenderSystem overlay and
 * closed by a click found among the modal pointer events. The rules and the counted flag live in a
 * process-wide RunState instead, until resetRun clears them.
 */
#include "engine/services/RatePopup.hpp"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <limits>
#include <optional>

#include "engine/content/Paths.hpp"
#include "engine/content/SceneFile.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/World.hpp"
#include "engine/input/Input.hpp"
#include "engine/render/Graphics.hpp"
#include "engine/render/RenderSystem.hpp"
#include "engine/services/Preferences.hpp"

namespace leap {

// Fields gather in a local copy that reaches out only when the whole object passes, so one bad
// field leaves out as it was, even if the other field was valid. An absent field keeps its
// default.
bool parseRatePopupRules(const nlohmann::json& j, RatePopupRules& out, std::string& problem) {
  if (!j.is_object()) {
    problem = "expected an object";
    return false;
  }
  RatePopupRules r;
  if (j.contains("enabled")) {
    if (!j["enabled"].is_boolean()) {
      problem = "/enabled: expected true or false";
      return false;
    }
    r.enabled = j["enabled"].get<bool>();
  }
  if (j.contains("afterPlayStarts")) {
    const nlohmann::json& n = j["afterPlayStarts"];
    // The range is tested as long long before the cast to int, so a huge value is refused instead
    // of narrowed. 5.0 is refused too, because the JSON library holds it as a float.
    if (!n.is_number_integer() || n.get<long long>() < 1 || n.get<long long>() > 1000000) {
      problem = "/afterPlayStarts: expected a whole number from 1 to 1000000";
      return false;
    }
    r.afterPlayStarts = static_cast<int>(n.get<long long>());
  }
  out = r;
  return true;
}

namespace {

// The sheet: the question and Close over a dimmed screen. While it shows it takes every pointer event and button.
class RateSheet : public System {
 public:
  void show() {
    // The overlay is added on the first show only and stays registered afterwards; draw returns
    // early while the sheet is down.
    if (!hooked_) {
      hooked_ = true;
      World::current().system<RenderSystem>().addOverlay(18000, [this](Graphics& g) { draw(g); });
    }
    showing_ = true;
    Input::setModalCapture(true);
  }
  bool showing() const { return showing_; }
  void close() {
    // Modal capture is shared input state, so closing a sheet that is not up must neither release
    // it nor consume pointer events.
    if (!showing_) return;
    showing_ = false;
    Input::setModalCapture(false);
    Input::consumePointerEvents();
  }
  void input() override {
    if (!showing_) return;
    layout();
    for (const PointerEvent& e : Input::modalPointerEvents()) {
      if (e.type == PointerEvent::Type::Click && inside(closeRect_, e.position)) {
        close();
        break;
      }
    }
  }
  ~RateSheet() override {
    if (showing_) Input::setModalCapture(false);
    if (font_) TTF_CloseFont(font_);
  }

 private:
  struct Rect {
    float x, y, w, h;
  };
  static bool inside(const Rect& r, Vec2 p) { return p.x >= r.x && p.x <= r.x + r.w && p.y >= r.y && p.y <= r.y + r.h; }
  // Both input and draw call this, so the clickable area follows the drawn button when the window
  // size changes. At 1280 by 720 the button is 256 by 79.2 with its corner at (512, 403.2).
  void layout() {
    const Graphics* g = Graphics::current();
    w_ = g ? static_cast<float>(g->width()) : 1280;
    h_ = g ? static_cast<float>(g->height()) : 720;
    closeRect_ = {w_ * 0.5f - w_ * 0.1f, h_ * 0.56f, w_ * 0.2f, h_ * 0.11f};
  }
  void label(Graphics& g, const std::string& s, float cx, float cy, int size) {
    if (!TTF_WasInit() && TTF_Init() != 0) return;
    if (!font_ || fontSize_ != size) {
      if (font_) TTF_CloseFont(font_);
      const std::string path = Paths::content("fonts/DotGothic16-Regular.ttf").value_or("");
      font_ = TTF_OpenFont(path.c_str(), size);
      fontSize_ = size;
      if (!font_) return;
    }
    SDL_Surface* surf = TTF_RenderUTF8_Solid(font_, s.c_str(), SDL_Color{255, 255, 255, 255});
    if (!surf) return;
    SDL_Texture* tex = SDL_CreateTextureFromSurface(g.renderer(), surf);
    const SDL_Rect dst{static_cast<int>(cx - surf->w / 2.0f), static_cast<int>(cy - surf->h / 2.0f), surf->w, surf->h};
    if (tex) SDL_RenderCopy(g.renderer(), tex, nullptr, &dst);
    SDL_DestroyTexture(tex);
    SDL_FreeSurface(surf);
  }
  void draw(Graphics& g) {
    if (!showing_) return;
    layout();
    // The pixel font only at whole multiples of its 16-pixel grid.
    const int k = std::max(1, static_cast<int>(h_ / 360 + 0.5f));
    g.fillRect(0, 0, w_, h_, Color{0, 0, 0, 0.55f});
    // At a height of 720, k is 2: a 4-pixel edge, the question at size 48 and Close at size 32.
    const float bx = w_ * 0.25f, by = h_ * 0.3f, bw = w_ * 0.5f, bh = h_ * 0.42f, edge = 2.0f * k;
    g.fillRect(bx - edge, by - edge, bw + 2 * edge, bh + 2 * edge, Color{0.05f, 0.05f, 0.09f, 1});
    g.fillRect(bx, by, bw, bh, Color{0.12f, 0.14f, 0.22f, 1});
    label(g, RatePopup::kQuestion, w_ / 2, h_ * 0.42f, 16 * (k + 1));
    g.fillRect(closeRect_.x - edge, closeRect_.y - edge, closeRect_.w + 2 * edge, closeRect_.h + 2 * edge,
               Color{0.05f, 0.05f, 0.09f, 1});
    g.fillRect(closeRect_.x, closeRect_.y, closeRect_.w, closeRect_.h, Color{0.29f, 0.33f, 0.39f, 1});
    label(g, "Close", closeRect_.x + closeRect_.w / 2, closeRect_.y + closeRect_.h / 2, 16 * k);
  }

  bool showing_ = false;
  bool hooked_ = false;
  float w_ = 1280, h_ = 720;
  Rect closeRect_{};
  TTF_Font* font_ = nullptr;
  int fontSize_ = 0;
};

struct RunState {
  std::optional<RatePopupRules> rules;
  bool counted = false;
};
RunState& run() {
  static RunState s;
  return s;
}

RateSheet* sheet() { return World::hasCurrent() ? World::current().findSystem<RateSheet>() : nullptr; }
}  // namespace

namespace RatePopup {

const RatePopupRules& rules() {
  RunState& s = run();
  if (!s.rules) {
    RatePopupRules r;
    ContentError err;
    auto doc = ContentCache::loadJson("settings/rate_popup.json", &err);
    std::string problem;
    if (!doc) logWarning("rate popup: ", err.message(), "; using its defaults");
    else if (!parseRatePopupRules(*doc, r, problem))
      logWarning("rate popup: settings/rate_popup.json at ", problem, "; using its defaults");
    // The defaults are stored after a failure too, so the file is read and the warning logged once
    // per run.
    s.rules = r;
  }
  return *s.rules;
}

void setRules(const RatePopupRules& r) { run().rules = r; }

void resetRun() {
  // The sheet belongs to the World and not to RunState, so it needs its own close. The stored
  // count and shown flag stay in the preferences.
  if (RateSheet* s = sheet()) s->close();
  run() = RunState{};
}

bool showIfRulesAllow(Preferences& prefs) {
  RunState& s = run();
  int starts = prefs.getInt(kPlayStartsKey, 0);
  if (!s.counted) {
    s.counted = true;
    // The increment also updates the local count, so this run is included in the test below: with
    // afterPlayStarts at 5, a stored 4 becomes 5 and the popup shows now. At the largest int the
    // count stops instead of overflowing.
    if (starts < std::numeric_limits<int>::max()) prefs.setInt(kPlayStartsKey, ++starts);
  }
  const RatePopupRules& r = rules();
  if (!r.enabled || starts < r.afterPlayStarts || prefs.getInt(kShownKey, 0) != 0 || showing()) return false;
  // Remembered before it shows: whatever happens next, the player is asked once.
  prefs.setInt(kShownKey, 1);
  World::current().system<RateSheet>().show();
  logInfo("rate popup: asked after ", starts, " play starts");
  return true;
}

bool showing() {
  const RateSheet* s = sheet();
  return s && s->showing();
}

void close() {
  if (RateSheet* s = sheet()) s->close();
}

}  // namespace RatePopup

}  // namespace leap
