// The interface's pixel font: with its fallbacks it has every glyph the game shows, opens only at whole multiples of its grid, and
// draws hard-edged, each of its pixels a whole square of screen pixels in the ink colour.
#include <gtest/gtest.h>

#include <SDL_ttf.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/World.hpp"
#include "engine/input/Input.hpp"
#include "engine/render/Graphics.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/UiSystem.hpp"
#include "game/play/PauseManager.hpp"

namespace leap {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Code points of UTF-8 text.
std::vector<uint32_t> codePoints(const std::string& s) {
  std::vector<uint32_t> out;
  for (size_t i = 0; i < s.size();) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    const int n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    uint32_t cp = n == 1 ? c : c & (0xFF >> (n + 1));
    for (int k = 1; k < n && i + k < s.size(); ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    out.push_back(cp);
    i += size_t(n);
  }
  return out;
}

// Every Text component of a scene or prefab file: its text and its font ("" when it keeps the default).
void collectTexts(const json& j, std::vector<std::pair<std::string, std::string>>& out) {
  if (j.is_object()) {
    if (j.value("type", "") == "Text") out.emplace_back(j.value("text", ""), j.value("font", ""));
    for (const auto& [k, v] : j.items()) collectTexts(v, out);
  } else if (j.is_array()) {
    for (const auto& v : j) collectTexts(v, out);
  }
}

TEST(PixelFont, EveryLabelUsesItAndItHasEveryGlyphTheGameShows) {
  std::vector<std::pair<std::string, std::string>> texts;
  for (const char* dir : {"scenes", "prefabs"})
    for (const auto& e : fs::directory_iterator(fs::path(LEAPLING_CONTENT_DIR) / dir)) {
      if (e.path().extension() != ".json") continue;
      std::ifstream in(e.path());
      const json j = json::parse(in, nullptr, false);
      ASSERT_FALSE(j.is_discarded()) << e.path();
      collectTexts(j, texts);
    }
  ASSERT_GT(texts.size(), 10u);
  // Texts the game writes into labels from code.
  texts.emplace_back(PauseManager::kNotEnoughHearts, "");
  texts.emplace_back("0123456789 / X- %", "");
  std::set<uint32_t> needed;
  for (const auto& [text, font] : texts) {
    EXPECT_TRUE(font.empty() || font == Fonts::kPixel) << "'" << text << "' is drawn in " << font;
    for (uint32_t cp : codePoints(text)) needed.insert(cp);
  }
  EXPECT_TRUE(needed.count(0xFC)) << "the German message's u-umlaut is among the glyphs";
  TTF_Font* f = Fonts::get(Fonts::kPixel, 32);
  ASSERT_NE(f, nullptr);
  ASSERT_STREQ(TTF_FontFaceFamilyName(f), "DotGothic16") << "the pixel font itself did not open";
  // What the pixel font lacks (the Korean language name) its labels draw from the fallback fonts.
  for (uint32_t cp : needed) {
    if (cp >= 0x20) {
      EXPECT_TRUE(Fonts::provides(Fonts::fontFor(f, cp), cp)) << "no glyph for U+" << std::hex << cp;
    }
  }
}

TEST(PixelFont, OpensAtWholeMultiplesOfItsGrid) {
  const struct {
    const char* font;
    int want, opened;
  } cases[] = {
      {Fonts::kPixel, 16, 16}, {Fonts::kPixel, 23, 16}, {Fonts::kPixel, 24, 32}, {Fonts::kPixel, 5, 16},
      {Fonts::kPixel, 40, 48}, {Fonts::kPixel, 64, 64}, {Fonts::kDefault, 23, 23}, {Fonts::kBold, 5, 5},
  };
  for (const auto& c : cases) EXPECT_EQ(Fonts::openedSize(c.font, c.want), c.opened) << c.font << " " << c.want;
}

TEST(PixelFont, DrawsOnlyTheInkInWholeSquaresOfPixels) {
  World w;
  Input::reset();
  UiSystem::get().setScreenSize(1920, 1080);
  Graphics* g = Graphics::createOffscreen(480, 270);
  ASSERT_NE(g, nullptr);
  Graphics::setCurrent(g);
  Fonts::clear();
  GameObject* c = w.createObject("Canvas");
  c->AddComponent<Canvas>();
  c->AddComponent<CanvasScaler>();  // a quarter of the reference size: 132 units are 33 pixels, drawn at 32
  GameObject* o = w.createObject("Label", &c->transform());
  auto* rt = o->AddComponent<RectTransform>();
  rt->sizeDelta = {1800, 400};
  auto* t = o->AddComponent<Text>();
  t->text = "Grüße, Herzen!";
  t->fontSize = 132;
  t->alignment = TextAnchor::MiddleCenter;
  t->color = {1, 1, 0, 1};
  w.frame(1.0f / 60);
  // Every pixel is the ink or the untouched background: no smoothed edge anywhere.
  std::vector<std::vector<bool>> ink(270, std::vector<bool>(480, false));
  int inked = 0, other = 0;
  const Color bg = g->readPixel(0, 0);
  for (int y = 0; y < 270; ++y)
    for (int x = 0; x < 480; ++x) {
      const Color p = g->readPixel(x, y);
      if (p.r8() == 255 && p.g8() == 255 && p.b8() == 0) {
        ink[size_t(y)][size_t(x)] = true;
        ++inked;
      } else if (!(p == bg)) {
        ++other;
      }
    }
  EXPECT_GT(inked, 200) << "the label drew nothing";
  EXPECT_EQ(other, 0) << "pixels between the ink and the background: the text was smoothed";
  // At twice its grid every font pixel is a 2x2 square: every run of ink, across or down, is an even length.
  int oddRuns = 0, runs = 0;
  auto walk = [&](int outer, int inner, auto at) {
    for (int a = 0; a < outer; ++a) {
      int run = 0;
      for (int b = 0; b <= inner; ++b) {
        if (b < inner && at(a, b)) {
          ++run;
        } else if (run > 0) {
          ++runs;
          oddRuns += run % 2;
          run = 0;
        }
      }
    }
  };
  walk(270, 480, [&](int y, int x) { return bool(ink[size_t(y)][size_t(x)]); });
  walk(480, 270, [&](int x, int y) { return bool(ink[size_t(y)][size_t(x)]); });
  EXPECT_GT(runs, 50);
  EXPECT_EQ(oddRuns, 0) << "the font's pixels are not whole 2x2 squares";
  Graphics::setCurrent(nullptr);
  Fonts::clear();
  delete g;
  Input::reset();
}

}  // namespace
}  // namespace leap
