// The interface wears the world's pixel art: every button and panel of the level frame, the menu and the level selection is
// a nine-slice frame from the art generator's sheet, at a border scale that lands on whole screen pixels.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/render/Sprite.hpp"

namespace leap {
namespace {

using nlohmann::json;

const json* component(const json& object, const std::string& type) {
  if (!object.contains("components")) return nullptr;
  for (const json& c : object["components"])
    if (c.value("type", "") == type) return &c;
  return nullptr;
}

// Calls f(name, object) for every object of a scene or prefab tree.
template <class F>
void eachObject(const json& j, F&& f) {
  if (j.is_object()) {
    if (j.contains("name") && j.contains("components")) f(j.value("name", ""), j);
    for (const auto& [k, v] : j.items()) eachObject(v, f);
  } else if (j.is_array()) {
    for (const auto& v : j) eachObject(v, f);
  }
}

TEST(InterfaceFrames, ButtonsAndPanelsAreNineSliceFramesAtWholePixelScales) {
  const struct {
    const char* file;
    std::vector<std::string> panels;  // framed backgrounds that are not buttons
  } files[] = {
      {"prefabs/LevelFrame.json",
       {"HealthPanel", "HeartsPanel", "CoinsPanel", "DiamondsPanel", "ScoreArea", "Box", "NotEnoughPanel",
        "NotEnoughDiamondsPanel", "LootboxPanel", "AllStarsNotice", "HeaderBand"}},
      {"scenes/Menu.json", {"Box"}},
      {"scenes/LevelSelection.json", {"Box"}},
  };
  int framed = 0;
  for (const auto& f : files) {
    std::ifstream in(std::string(LEAPLING_CONTENT_DIR) + "/" + f.file);
    const json j = json::parse(in, nullptr, false);
    ASSERT_FALSE(j.is_discarded()) << f.file;
    eachObject(j, [&](const std::string& name, const json& o) {
      const bool panel = std::find(f.panels.begin(), f.panels.end(), name) != f.panels.end();
      if (!panel && !component(o, "Button")) return;
      SCOPED_TRACE(std::string(f.file) + " " + name);
      const json* image = component(o, "Image");
      ASSERT_NE(image, nullptr);
      if (component(o, "Level")) {
        // A map button is a pixel sprite of its own, drawn whole: every sprite pixel a whole number of screen pixels.
        const std::string sprite = image->value("sprite", "");
        EXPECT_EQ(sprite.rfind("sprites/ui/level_map.json#", 0), 0u);
        const auto look = loadSprite(sprite);
        ASSERT_NE(look, nullptr);
        const json* rect = component(o, "RectTransform");
        ASSERT_NE(rect, nullptr);
        const double perPixel = rect->at("sizeDelta")[0].get<double>() / look->w;
        for (double k : {1280.0 / 1920.0, 1.0}) EXPECT_NEAR(std::fmod(perPixel * k, 1.0), 0.0, 1e-6) << perPixel * k;
        return;
      }
      const std::string sprite = image->value("sprite", "");
      EXPECT_EQ(sprite.rfind("sprites/ui/frames.json#", 0), 0u) << "drawn as a flat box";
      EXPECT_NE(loadSprite(sprite), nullptr);
      EXPECT_EQ(image->value("imageType", 0), 1) << "not sliced";
      EXPECT_GT(image->value("border", 0.0), 0.0);
      // The canvas is laid out for 1920x1080; windows of 1280x720 and 1920x1080 must both get whole pixels.
      const double scale = image->value("borderScale", 1.0);
      for (double k : {1280.0 / 1920.0, 1.0}) EXPECT_NEAR(std::fmod(scale * k, 1.0), 0.0, 1e-6) << scale * k;
      ++framed;
    });
  }
  EXPECT_GE(framed, 10);
}

}  // namespace
}  // namespace leap
