#pragma once
// The game's four action buttons, the back key and pointer events, from whatever device was used.
#include <string>
#include <vector>

#include "engine/core/Math.hpp"
#include "engine/core/World.hpp"

namespace leap {

enum class Action { Left = 0, Right, Jump, Fire, Back, Count };

struct PointerEvent {
  // Move: the pointer moved while held (drags); Scroll: the mouse wheel turned with the pointer at `position`.
  enum class Type { Down, Up, Click, Move, Scroll };
  Type type;
  Vec2 position;  // screen pixels, origin top-left
  Vec2 wheel{};   // Scroll: steps, x to the right, y away from the player (a wheel turned up)
};

// The kind of device that gave the latest input.
enum class InputDevice { Touch, Keyboard, Gamepad };

// Typed text and editing keys for text fields.
struct TextEvent {
  enum class Kind { Text, Backspace, Delete, Left, Right, Home, End, Submit, Copy, Paste };
  Kind kind = Kind::Text;
  std::string text;  // UTF-8, for Text
};

namespace Input {
// Held down now.
bool getButton(Action a);
// Went down / up this frame.
bool getButtonDown(Action a);
bool getButtonUp(Action a);
// Keeps the button released until it is pressed again (holding jump then asks for one jump).
void clearButton(Action a);
// Raw feed from devices and input scripts; takes effect at the next frame's input phase. The device becomes the
// active one.
void feed(Action a, bool down, InputDevice from = InputDevice::Keyboard);
// The device used last (touch until anything else is used).
InputDevice activeDevice();
// The on-screen touch buttons: drawn and pressable only while enabled. A touch of the screen enables them again.
bool touchControlsEnabled();
void setTouchControlsEnabled(bool enabled);
void feedPointer(PointerEvent e);
// This frame's pointer events, in order.
const std::vector<PointerEvent>& pointerEvents();
// Takes this frame's pointer events away from everything that reads them later.
void consumePointerEvents();
// While a modal overlay is up, pointerEvents() is empty for everyone else (the overlay reads modalPointerEvents()
// instead) and every button reads as not held, not down and not up. When it ends, buttons still held stay released
// until they are pressed again.
void setModalCapture(bool captured);
bool modalCapture();
const std::vector<PointerEvent>& modalPointerEvents();
Vec2 pointerPosition();
// Raw text feed (the window's text input and editing keys); takes effect at the next frame's input phase.
void feedText(TextEvent e);
// This frame's text events, in order.
const std::vector<TextEvent>& textEvents();
// "left", "right", "jump", "fire", "back".
bool parseAction(const std::string& name, Action& out);
const char* actionName(Action a);
// Forgets every state (tests, scene tools).
void reset();
// Turns the fed events into this frame's states; the input system calls it once per frame.
void newFrame();
}  // namespace Input

// Runs Input::newFrame in the frame's input phase.
class InputSystem : public System {
 public:
  void input() override { Input::newFrame(); }
};

}  // namespace leap
