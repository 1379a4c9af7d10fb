// The rate-the-game popup asks once, at the play start its rules name, counts one play start per run, stays away
// while turned off, and while it shows nothing beneath takes clicks or the back key.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "engine/core/World.hpp"
#include "engine/input/Input.hpp"
#include "engine/services/Preferences.hpp"
#include "engine/services/RatePopup.hpp"
#include "tests/TestFolders.hpp"

namespace leap {
namespace {

class RatePopupRuns : public ::testing::Test {
 public:
  std::filesystem::path dir = freshTempFolder("leapling_rate_");
  std::unique_ptr<Preferences> prefs = Preferences::open(dir.string());
  std::unique_ptr<World> world;

  void SetUp() override { newRun(); }
  void TearDown() override {
    RatePopup::resetRun();
    world.reset();
    Input::reset();
    prefs.reset();
    std::filesystem::remove_all(dir);
  }
  // A new run of the game on the same saved data.
  void newRun(const RatePopupRules& rules = {}) {
    RatePopup::resetRun();
    world.reset();
    Input::reset();
    world = std::make_unique<World>();
    world->system<InputSystem>();
    RatePopup::setRules(rules);
  }
  void frame() { world->frame(1.0f / 60); }
};

TEST_F(RatePopupRuns, AsksOnceAtTheStartItsRulesNameAndCountsOneStartPerRun) {
  struct Case {
    const char* what;
    RatePopupRules rules;
    int runs;
    int askedAt;  // 0: never
  };
  const Case cases[] = {
      {"the defaults: after the fifth play start", {}, 8, 5},
      {"after the first", {true, 1}, 3, 1},
      {"turned off", {false, 5}, 8, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    dir = freshTempFolder("leapling_rate_");
    prefs = Preferences::open(dir.string());
    for (int run = 1; run <= c.runs; ++run) {
      SCOPED_TRACE(run);
      newRun(c.rules);
      const bool asked = RatePopup::showIfRulesAllow(*prefs);
      EXPECT_EQ(asked, run == c.askedAt);
      EXPECT_EQ(RatePopup::showing(), run == c.askedAt);
      // A second ask in the run (the menu again, back from a level) neither counts nor asks.
      if (asked) RatePopup::close();
      EXPECT_FALSE(RatePopup::showIfRulesAllow(*prefs));
      EXPECT_EQ(prefs->getInt(RatePopup::kPlayStartsKey, -1), run);
    }
    EXPECT_EQ(prefs->getInt(RatePopup::kShownKey, 0), c.askedAt > 0 ? 1 : 0);
  }
}

TEST_F(RatePopupRuns, TheSheetTakesTheInputUntilClose) {
  newRun({true, 1});
  ASSERT_TRUE(RatePopup::showIfRulesAllow(*prefs));
  frame();
  EXPECT_TRUE(Input::modalCapture());
  Input::feed(Action::Back, true);
  frame();
  EXPECT_FALSE(Input::getButtonDown(Action::Back)) << "the menu beneath would offer to leave";
  Input::feed(Action::Back, false);
  // 1280x720 without a screen: Close is the button in the middle under the question.
  Input::feedPointer({PointerEvent::Type::Click, {200, 100}});
  frame();
  EXPECT_TRUE(RatePopup::showing());
  Input::feedPointer({PointerEvent::Type::Click, {640, 443}});
  frame();
  EXPECT_FALSE(RatePopup::showing());
  EXPECT_FALSE(Input::modalCapture());
  EXPECT_TRUE(Input::pointerEvents().empty()) << "the closing click went on to the menu";
}

TEST(RatePopupRules, ReadsTheSettingsAndRefusesWrongShapes) {
  struct Case {
    const char* json;
    bool ok;
    bool enabled;
    int after;
  };
  const Case cases[] = {
      {R"({"enabled": true, "afterPlayStarts": 5})", true, true, 5},
      {R"({"enabled": false})", true, false, 5},
      {R"({})", true, true, 5},
      {R"({"afterPlayStarts": 1})", true, true, 1},
      {R"({"afterPlayStarts": 0})", false, true, 5},
      {R"({"afterPlayStarts": 2.5})", false, true, 5},
      {R"({"afterPlayStarts": 1e12})", false, true, 5},
      {R"({"enabled": "no"})", false, true, 5},
      {R"([true])", false, true, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    RatePopupRules r;
    std::string problem;
    EXPECT_EQ(parseRatePopupRules(nlohmann::json::parse(c.json), r, problem), c.ok);
    EXPECT_EQ(problem.empty(), c.ok);
    EXPECT_EQ(r.enabled, c.enabled);
    EXPECT_EQ(r.afterPlayStarts, c.after);
  }
}

}  // namespace
}  // namespace leap
