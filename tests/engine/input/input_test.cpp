#include <gtest/gtest.h>

#include "engine/app/InputScript.hpp"
#include "engine/core/World.hpp"
#include "engine/input/Input.hpp"
#include "engine/input/TouchControls.hpp"

namespace leap {
namespace {

class InputTest : public ::testing::Test {
 protected:
  void SetUp() override { Input::reset(); }
  void TearDown() override { Input::reset(); }
};

TEST_F(InputTest, EdgesLastOneFrameAndHoldingKeepsTheButton) {
  Input::feed(Action::Jump, true);
  Input::newFrame();
  EXPECT_TRUE(Input::getButtonDown(Action::Jump));
  EXPECT_TRUE(Input::getButton(Action::Jump));
  Input::newFrame();
  EXPECT_FALSE(Input::getButtonDown(Action::Jump));
  EXPECT_TRUE(Input::getButton(Action::Jump));
  Input::feed(Action::Jump, false);
  Input::newFrame();
  EXPECT_TRUE(Input::getButtonUp(Action::Jump));
  EXPECT_FALSE(Input::getButton(Action::Jump));
}

TEST_F(InputTest, PressAndReleaseInsideOneFrameStillCounts) {
  Input::feed(Action::Fire, true);
  Input::feed(Action::Fire, false);
  Input::newFrame();
  EXPECT_TRUE(Input::getButtonDown(Action::Fire));
  EXPECT_TRUE(Input::getButton(Action::Fire));
  Input::newFrame();
  EXPECT_TRUE(Input::getButtonUp(Action::Fire));
  EXPECT_FALSE(Input::getButton(Action::Fire));
}

TEST_F(InputTest, ClearedButtonStaysReleasedUntilPressedAgain) {
  Input::feed(Action::Jump, true);
  Input::newFrame();
  Input::clearButton(Action::Jump);
  EXPECT_FALSE(Input::getButton(Action::Jump));
  Input::newFrame();  // still physically held
  EXPECT_FALSE(Input::getButton(Action::Jump));
  EXPECT_FALSE(Input::getButtonDown(Action::Jump));
  Input::feed(Action::Jump, false);
  Input::newFrame();
  Input::feed(Action::Jump, true);
  Input::newFrame();
  EXPECT_TRUE(Input::getButtonDown(Action::Jump));
  EXPECT_TRUE(Input::getButton(Action::Jump));
}

TEST_F(InputTest, ActiveDeviceIsTheOneUsedLastAndATouchBringsTheControlsBack) {
  EXPECT_EQ(Input::activeDevice(), InputDevice::Touch);
  Input::feed(Action::Left, true, InputDevice::Gamepad);
  EXPECT_EQ(Input::activeDevice(), InputDevice::Gamepad);
  Input::setTouchControlsEnabled(false);
  Input::feed(Action::Left, false, InputDevice::Keyboard);
  EXPECT_EQ(Input::activeDevice(), InputDevice::Keyboard);
  EXPECT_FALSE(Input::touchControlsEnabled());
  Input::feedPointer({PointerEvent::Type::Down, {10, 10}});
  EXPECT_EQ(Input::activeDevice(), InputDevice::Touch);
  EXPECT_TRUE(Input::touchControlsEnabled());
}

TEST_F(InputTest, TouchButtonHeldWhilePointerRestsOnIt) {
  World w;
  w.system<InputSystem>();
  TouchControls& touch = w.system<TouchControls>();
  touch.layout(1280, 720);
  const auto& jump = touch.buttons()[2];
  ASSERT_EQ(jump.action, Action::Jump);
  Input::feedPointer({PointerEvent::Type::Down, {jump.x, jump.y}});
  w.frame(1.0f / 60);  // the touch device feeds the press
  w.frame(1.0f / 60);  // the press reaches the buttons
  EXPECT_TRUE(Input::getButton(Action::Jump));
  EXPECT_TRUE(touch.shownPressed(Action::Jump));
  Input::feedPointer({PointerEvent::Type::Up, {jump.x, jump.y}});
  w.frame(1.0f / 60);
  w.frame(1.0f / 60);
  EXPECT_FALSE(Input::getButton(Action::Jump));
  EXPECT_EQ(touch.hit({0, 0}), nullptr);
}

TEST(InputScriptTest, ParsesEventsAndRejectsBadLinesNamingThem) {
  struct Case {
    const char* text;
    bool ok;
    const char* errorPart;
  };
  const Case cases[] = {
      {"0 right down\n30 right up\n# comment\n\n40 jump down # trailing\n45 click 100 200\n", true, ""},
      {"x right down\n", false, "line 1"},
      {"0 right\n", false, "down or up"},
      {"0 dance down\n", false, "unknown action"},
      {"0 jump down\n5 click 10\n", false, "line 2"},
      {"0 jump down now\n", false, "unexpected"},
  };
  for (const Case& c : cases) {
    InputScript s;
    std::string error;
    EXPECT_EQ(s.parse(c.text, error), c.ok) << c.text;
    if (!c.ok) {
      EXPECT_NE(error.find(c.errorPart), std::string::npos) << error;
    }
  }
  InputScript s;
  std::string error;
  ASSERT_TRUE(s.parse("2 left down\n4 left up\n", error));
  EXPECT_EQ(s.lastFrame(), 4);
  Input::reset();
  s.apply(2);
  Input::newFrame();
  EXPECT_TRUE(Input::getButton(Action::Left));
  Input::reset();
}

}  // namespace
}  // namespace leap
