/*
 * Feeds button, pointer and text events into the static Input state and checks what each frame
 * then sees of them. Events are fed first, and newFrame turns them into held, down and up states
 * that last until the next call. TouchControls stands between the two: it turns a resting pointer
 * into a button press while someone asks for the buttons, which takes a frame longer. InputScript
 * feeds the same events from lines of text, by frame number. A modal capture cuts the game off
 * from the buttons, whatever fed them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include <memory>

#include "engine/app/InputScript.hpp"
#include "engine/core/World.hpp"
#include "engine/input/Input.hpp"
#include "engine/input/TouchControls.hpp"
#include "engine/render/Graphics.hpp"

namespace leap {
namespace {

// Input is static, so a held button or a modal capture would leak from one test into the next.
// Resetting on both sides also shields these tests from others that use Input.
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
  // With nothing new fed, the down edge ends but the held state carries over.
  Input::newFrame();
  EXPECT_FALSE(Input::getButtonDown(Action::Jump));
  EXPECT_TRUE(Input::getButton(Action::Jump));
  Input::feed(Action::Jump, false);
  Input::newFrame();
  EXPECT_TRUE(Input::getButtonUp(Action::Jump));
  EXPECT_FALSE(Input::getButton(Action::Jump));
}

// A tap shorter than a frame is stretched over two: the first reads as down and held, the second
// as up. Without that, code that looks once a frame would miss it.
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
  // The release gets a frame of its own, so the next press starts from a button that is up and
  // makes a fresh down edge.
  Input::feed(Action::Jump, false);
  Input::newFrame();
  Input::feed(Action::Jump, true);
  Input::newFrame();
  EXPECT_TRUE(Input::getButtonDown(Action::Jump));
  EXPECT_TRUE(Input::getButton(Action::Jump));
}

TEST_F(InputTest, ActiveDeviceIsTheOneUsedLastAndATouchBringsTheControlsBack) {
  EXPECT_EQ(Input::activeDevice(), InputDevice::Touch);
  // The active device changes in the feed itself, with no newFrame needed.
  Input::feed(Action::Left, true, InputDevice::Gamepad);
  EXPECT_EQ(Input::activeDevice(), InputDevice::Gamepad);
  Input::setTouchControlsEnabled(false);
  // A release counts as use of the device just as a press does.
  Input::feed(Action::Left, false, InputDevice::Keyboard);
  EXPECT_EQ(Input::activeDevice(), InputDevice::Keyboard);
  EXPECT_FALSE(Input::touchControlsEnabled());
  // A touch turns the controls on again by itself, so a player who puts the keyboard away need not
  // look for a setting.
  Input::feedPointer({PointerEvent::Type::Down, {10, 10}});
  EXPECT_EQ(Input::activeDevice(), InputDevice::Touch);
  EXPECT_TRUE(Input::touchControlsEnabled());
}

// Under a modal overlay nothing reads a button; when it ends, what is still held waits for a fresh press.
TEST_F(InputTest, ModalCaptureHidesEveryButtonAndLeavesHeldOnesClearedAfterwards) {
  Input::feed(Action::Right, true);
  Input::newFrame();
  ASSERT_TRUE(Input::getButton(Action::Right));
  // Takes effect at once: the button held since the last frame already reads as up on the next
  // line.
  Input::setModalCapture(true);
  EXPECT_FALSE(Input::getButton(Action::Right)) << "held before the overlay came up";
  EXPECT_FALSE(Input::getButtonDown(Action::Right));
  Input::feed(Action::Jump, true);
  // Back is a full tap within one frame, which would otherwise read as a down edge now and an up
  // edge one frame later.
  Input::feed(Action::Back, true);
  Input::feed(Action::Back, false);
  Input::feed(Action::Fire, true);
  Input::newFrame();
  for (Action a : {Action::Left, Action::Right, Action::Jump, Action::Fire, Action::Back}) {
    EXPECT_FALSE(Input::getButton(a)) << Input::actionName(a);
    EXPECT_FALSE(Input::getButtonDown(a)) << Input::actionName(a);
    EXPECT_FALSE(Input::getButtonUp(a)) << Input::actionName(a);
  }
  Input::feed(Action::Fire, false);
  Input::newFrame();
  EXPECT_FALSE(Input::getButtonUp(Action::Fire));
  // A press fed in the frame the overlay goes away still belongs to it.
  Input::feed(Action::Left, true);
  Input::setModalCapture(false);
  // Two frames, because an edge put off by one frame would slip past a single check.
  for (int frame = 0; frame < 2; ++frame) {
    Input::newFrame();
    for (Action a : {Action::Left, Action::Right, Action::Jump}) {
      EXPECT_FALSE(Input::getButton(a)) << Input::actionName(a) << " is still held, frame " << frame;
      EXPECT_FALSE(Input::getButtonDown(a)) << Input::actionName(a) << " frame " << frame;
      EXPECT_FALSE(Input::getButtonUp(a)) << Input::actionName(a) << " frame " << frame;
    }
  }
  // Let go and pressed again, or pressed for the first time since: the game has it.
  Input::feed(Action::Jump, false);
  Input::newFrame();
  Input::feed(Action::Jump, true);
  // Fire was let go under the overlay, so its first press counts straight away, while Jump needed
  // a release first. Right was never released and stays hidden.
  Input::feed(Action::Fire, true);
  Input::newFrame();
  EXPECT_TRUE(Input::getButtonDown(Action::Jump));
  EXPECT_TRUE(Input::getButton(Action::Jump));
  EXPECT_TRUE(Input::getButtonDown(Action::Fire));
  EXPECT_FALSE(Input::getButton(Action::Right));
}

// Gives each test a world with the input and touch systems already in it. Members are built in the
// order they are declared, and that order is also the one in which the systems join the world, so
// a new system member has its place to consider.
class TouchControlsTest : public InputTest {
 protected:
  World w;
  InputSystem& inputSystem = w.system<InputSystem>();  // first, as in the game: the frame's events, then the buttons
  TouchControls& touch = w.system<TouchControls>();
  void SetUp() override {
    InputTest::SetUp();
    // Lays the buttons out for the same 1280 by 720 that the offscreen targets use, so a button's
    // position is also its pixel position.
    touch.layout(1280, 720);
  }
  // Finds the button for an action and falls back to the first one, so the list must not be empty.
  // The result refers into the controls' own list.
  const TouchControls::Button& button(Action a) const {
    for (const auto& b : touch.buttons())
      if (b.action == a) return b;
    return touch.buttons()[0];
  }
  // Puts a pointer down in the middle of a button. No Up follows, so the pointer goes on resting
  // there until a test lifts it.
  void touchDown(Action a) { Input::feedPointer({PointerEvent::Type::Down, {button(a).x, button(a).y}}); }
  // The touch device feeds in the input phase, the press reaches the buttons at the next one.
  void frames(int n = 2) {
    for (int i = 0; i < n; ++i) w.frame(1.0f / 60);
  }
};

TEST_F(TouchControlsTest, ButtonHeldWhilePointerRestsOnIt) {
  // An asker is known by its address, and the same address has to be given to drop.
  touch.request(this);
  const auto& jump = touch.buttons()[2];
  ASSERT_EQ(jump.action, Action::Jump);
  Input::feedPointer({PointerEvent::Type::Down, {jump.x, jump.y}});
  frames();
  EXPECT_TRUE(Input::getButton(Action::Jump));
  EXPECT_TRUE(touch.shownPressed(Action::Jump));
  Input::feedPointer({PointerEvent::Type::Up, {jump.x, jump.y}});
  frames();
  EXPECT_FALSE(Input::getButton(Action::Jump));
  EXPECT_EQ(touch.hit({0, 0}), nullptr);
}

// Nothing on screen and nothing pressed unless something asks; the last asker going lets go of a held button.
TEST_F(TouchControlsTest, UpOnlyWhileAskedFor) {
  std::unique_ptr<Graphics> g(Graphics::createOffscreen(1280, 720));
  ASSERT_TRUE(g);
  const auto& right = button(Action::Right);
  // A spot of the button's fill away from its glyph.
  auto drawn = [&] {
    // Cleared to black first, so red above 20 can only come from what the controls draw.
    g->clear(Color{0, 0, 0, 1});
    touch.draw(*g);
    return g->readPixel(static_cast<int>(right.x - right.size * 0.4f), static_cast<int>(right.y)).r8() > 20;
  };
  EXPECT_FALSE(touch.requested());
  EXPECT_FALSE(drawn());
  touchDown(Action::Right);
  frames();
  EXPECT_FALSE(Input::getButton(Action::Right)) << "no one asked for the buttons";

  int a = 0, b = 0;
  touch.request(&a);
  touch.request(&b);
  // Asking twice counts once: a single drop of a and one of b are enough to end the request below.
  touch.request(&a);
  frames();  // the pointer still rests on the button
  EXPECT_TRUE(Input::getButton(Action::Right));
  EXPECT_TRUE(drawn());
  touch.drop(&a);
  frames();
  EXPECT_TRUE(Input::getButton(Action::Right)) << "one asker is left";
  // Left gets a pressed look with no touch behind it, to show that the look goes away with the
  // last asker.
  touch.showPressed(Action::Left, true);
  touch.drop(&b);
  // Dropping an asker that has already gone changes nothing.
  touch.drop(&b);
  frames();
  // The first of the two frames feeds the release and the second makes it an up edge, so the edge
  // is readable just now and over after the next frames call.
  EXPECT_TRUE(Input::getButtonUp(Action::Right));
  EXPECT_FALSE(touch.shownPressed(Action::Right));
  EXPECT_FALSE(touch.shownPressed(Action::Left)) << "a pressed look is not kept for the next asker";
  frames();
  EXPECT_FALSE(Input::getButton(Action::Right));
  EXPECT_FALSE(drawn());

  // The pointer was never lifted, so the press comes back without a new touch.
  touch.request(&a);
  frames();
  EXPECT_TRUE(Input::getButton(Action::Right)) << "back with the next asker";
  EXPECT_TRUE(drawn());
  // A keyboard hides them (and lets go) until the next touch.
  Input::setTouchControlsEnabled(false);
  frames();
  EXPECT_FALSE(Input::getButton(Action::Right));
  EXPECT_FALSE(drawn());
  // The asker is still there, so the new touch only has to turn the controls back on.
  touchDown(Action::Right);
  frames();
  EXPECT_TRUE(Input::getButton(Action::Right));
  EXPECT_TRUE(drawn());
}

// The keys are the content's pixel art at the largest whole scale that fits: every texel a square of screen
// pixels, and a pressed key looks different from one at rest.
TEST_F(TouchControlsTest, KeysAreDrawnAsPixelArtAtAWholeScale) {
  std::unique_ptr<Graphics> g(Graphics::createOffscreen(1280, 720));
  ASSERT_TRUE(g);
  touch.request(this);
  frames();
  const auto& left = button(Action::Left);
  // The division is cut to a whole number: a button 100 pixels wide would get keys at scale 3,
  // which is 96 pixels.
  const int scale = static_cast<int>(left.size / 32);  // the sheet's keys are 32 pixels wide
  ASSERT_GE(scale, 2);
  // The key is centred on the button, so its corner lies half of 32 texels away, rounded to a
  // whole pixel.
  const int x0 = static_cast<int>(std::lround(left.x - 16 * scale)), y0 = static_cast<int>(std::lround(left.y - 16 * scale));
  // Draws the controls and copies the key's square row by row, one packed colour per pixel, so
  // pixel (x, y) of the key is at y * side + x.
  auto snapshot = [&] {
    g->clear(Color{0, 0, 0, 1});
    touch.draw(*g);
    std::vector<uint32_t> px;
    for (int y = y0; y < y0 + 32 * scale; ++y)
      for (int x = x0; x < x0 + 32 * scale; ++x) {
        const Color c = g->readPixel(x, y);
        px.push_back(uint32_t(c.r8()) << 16 | uint32_t(c.g8()) << 8 | c.b8());
      }
    return px;
  };
  const std::vector<uint32_t> up = snapshot();
  const int side = 32 * scale;
  int runs = 0, broken = 0;
  for (int y = 0; y < side; ++y) {
    int run = 1;
    // Measures runs of equal colour along a row; x goes one past the end to close the last run.
    // Neighbouring texels of one colour merge, but the length stays a multiple of the scale: at
    // scale 3, runs of 3 or 6 pass and a run of 4 is broken.
    for (int x = 1; x <= side; ++x) {
      if (x < side && up[size_t(y * side + x)] == up[size_t(y * side + x - 1)]) {
        ++run;
        continue;
      }
      ++runs;
      broken += run % scale != 0;
      run = 1;
    }
  }
  // Asks for more than three runs a row on average, since a plain square would have one and pass
  // the next check too.
  EXPECT_GT(runs, side * 3) << "the key is a flat square, not pixel art";
  EXPECT_EQ(broken, 0) << "texels are not whole " << scale << "x" << scale << " squares";
  touch.showPressed(Action::Left, true);
  const std::vector<uint32_t> down = snapshot();
  int changed = 0;
  for (size_t i = 0; i < up.size(); ++i) changed += up[i] != down[i];
  EXPECT_GT(changed, side * side / 4) << "the pressed key looks like the one at rest";
}

// A modal overlay takes the pointer: a touch held on a button lets go, and lifting it under the overlay is not
// missed afterwards.
TEST_F(TouchControlsTest, ModalOverlayLetsGoOfTheButtons) {
  touch.request(this);
  touchDown(Action::Fire);
  frames();
  ASSERT_TRUE(Input::getButton(Action::Fire));
  Input::setModalCapture(true);
  frames();
  EXPECT_FALSE(touch.shownPressed(Action::Fire));
  // The overlay hides this Up from the game, but the controls must still take note of it.
  // Otherwise the pointer would seem to rest on the button and press it again once the overlay
  // ends.
  Input::feedPointer({PointerEvent::Type::Up, {button(Action::Fire).x, button(Action::Fire).y}});
  frames();
  Input::setModalCapture(false);
  frames();
  EXPECT_FALSE(Input::getButton(Action::Fire));
  EXPECT_FALSE(touch.shownPressed(Action::Fire));
  touchDown(Action::Fire);
  frames();
  EXPECT_TRUE(Input::getButton(Action::Fire)) << "a new touch presses again";
}

TEST(InputScriptTest, ParsesEventsAndRejectsBadLinesNamingThem) {
  struct Case {
    const char* text;
    bool ok;
    const char* errorPart;
  };
  // Comments and blank lines are skipped but still count towards the line number in an error.
  // Wheel steps may be fractions but not beyond 1000 either way, and type wants text after its
  // space.
  const Case cases[] = {
      {"0 right down\n30 right up\n# comment\n\n40 jump down # trailing\n45 click 100 200\n", true, ""},
      {"x right down\n", false, "line 1"},
      {"0 right\n", false, "down or up"},
      {"0 dance down\n", false, "unknown action"},
      {"0 jump down\n5 click 10\n", false, "line 2"},
      {"0 jump down now\n", false, "unexpected"},
      {"3 type me@example.org\n4 type  two  spaces # kept\n", true, ""},
      {"0 jump down\n3 type\n", false, "line 2"},
      {"3 type \n", false, "type needs"},
      {"5 wheel 640 360 -3\n6 wheel 640 360 0.5 # a touchpad's half step\n", true, ""},
      {"5 wheel 640 360\n", false, "wheel needs <x> <y> <steps>"},
      {"5 wheel 640 360 down\n", false, "wheel needs"},
      {"5 wheel 640 360 -2 4\n", false, "unexpected '4'"},
      {"5 wheel 640 360 1e9\n", false, "-1000 to 1000 steps"},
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
  // These tests do without the fixture, so they reset the shared state themselves, before and
  // after.
  Input::reset();
  // Feeds the events of frame 2 alone, so the release at frame 4 has not happened and the button
  // reads as held.
  s.apply(2);
  Input::newFrame();
  EXPECT_TRUE(Input::getButton(Action::Left));
  Input::reset();
}

// A wheel line is one scroll event at its frame, at its place, up for positive steps.
TEST(InputScriptTest, AWheelLineIsOneScrollEventAtThePointer) {
  InputScript s;
  std::string error;
  ASSERT_TRUE(s.parse("3 wheel 100 200 -2.5\n", error)) << error;
  Input::reset();
  s.apply(2);
  Input::newFrame();
  EXPECT_TRUE(Input::pointerEvents().empty());
  s.apply(3);
  Input::newFrame();
  ASSERT_EQ(Input::pointerEvents().size(), 1u);
  const PointerEvent& e = Input::pointerEvents()[0];
  EXPECT_EQ(e.type, PointerEvent::Type::Scroll);
  EXPECT_EQ(e.position, (Vec2{100, 200}));
  EXPECT_EQ(e.wheel, (Vec2{0, -2.5f}));
  // The wheel line also moves the pointer, with no pointer event besides the scroll.
  EXPECT_EQ(Input::pointerPosition(), (Vec2{100, 200}));
  Input::reset();
}

TEST(InputScriptTest, TypedTextIsTheRestOfTheLineHashesAndSpacesIncluded) {
  InputScript s;
  std::string error;
  // The carriage return belongs to the line ending and is dropped, while the space before it is
  // part of the text.
  ASSERT_TRUE(s.parse("1 type p#ss word 1 \r\n2 type x\n", error)) << error;
  Input::reset();
  s.apply(1);
  Input::newFrame();
  // The whole text comes as one event, not one for each character.
  ASSERT_EQ(Input::textEvents().size(), 1u);
  EXPECT_EQ(Input::textEvents()[0].kind, TextEvent::Kind::Text);
  EXPECT_EQ(Input::textEvents()[0].text, "p#ss word 1 ");
  Input::newFrame();
  EXPECT_TRUE(Input::textEvents().empty());
  Input::reset();
}

}  // namespace
}  // namespace leap
