#include "engine/input/Input.hpp"

#include <array>

namespace leap::Input {
namespace {
constexpr size_t kCount = static_cast<size_t>(Action::Count);
struct State {
  std::array<bool, kCount> raw{};       // device state
  std::array<bool, kCount> pressed{};   // went down since the last frame
  std::array<bool, kCount> released{};  // went up since the last frame
  std::array<bool, kCount> held{};
  std::array<bool, kCount> down{};
  std::array<bool, kCount> up{};
  std::array<bool, kCount> cleared{};
  std::vector<PointerEvent> queued, frame;
  std::vector<TextEvent> queuedText, frameText;
  Vec2 pointer{};
  InputDevice device = InputDevice::Touch;
  bool touchControls = true;
  bool modal = false;
};
State& s() {
  static State st;
  return st;
}
size_t idx(Action a) { return static_cast<size_t>(a); }
constexpr const char* kNames[] = {"left", "right", "jump", "fire", "back"};
}  // namespace

// Nothing beneath a modal overlay sees the buttons.
bool getButton(Action a) { return !s().modal && s().held[idx(a)]; }
bool getButtonDown(Action a) { return !s().modal && s().down[idx(a)]; }
bool getButtonUp(Action a) { return !s().modal && s().up[idx(a)]; }

void clearButton(Action a) {
  const size_t i = idx(a);
  s().cleared[i] = true;
  s().held[i] = s().down[i] = false;
}

void feed(Action a, bool down, InputDevice from) {
  const size_t i = idx(a);
  s().device = from;
  if (down && !s().raw[i]) s().pressed[i] = true;
  if (!down && s().raw[i]) s().released[i] = true;
  s().raw[i] = down;
}

void feedPointer(PointerEvent e) {
  s().queued.push_back(e);
  s().pointer = e.position;
  if (e.type == PointerEvent::Type::Down) {
    s().device = InputDevice::Touch;
    s().touchControls = true;
  }
}

InputDevice activeDevice() { return s().device; }
bool touchControlsEnabled() { return s().touchControls; }
void setTouchControlsEnabled(bool enabled) { s().touchControls = enabled; }

const std::vector<PointerEvent>& pointerEvents() {
  static const std::vector<PointerEvent> none;
  return s().modal ? none : s().frame;
}
void setModalCapture(bool captured) {
  State& st = s();
  if (st.modal && !captured) {
    // What was pressed under the overlay stays with it: buttons still held read as released until pressed again,
    // and nothing goes down or up on the way out.
    for (size_t i = 0; i < kCount; ++i) {
      st.cleared[i] = true;
      st.held[i] = st.down[i] = st.up[i] = st.pressed[i] = false;
    }
  }
  st.modal = captured;
}
bool modalCapture() { return s().modal; }
const std::vector<PointerEvent>& modalPointerEvents() { return s().frame; }
void consumePointerEvents() { s().frame.clear(); }
Vec2 pointerPosition() { return s().pointer; }

void feedText(TextEvent e) { s().queuedText.push_back(std::move(e)); }
const std::vector<TextEvent>& textEvents() { return s().frameText; }

bool parseAction(const std::string& name, Action& out) {
  for (size_t i = 0; i < kCount; ++i)
    if (name == kNames[i]) {
      out = static_cast<Action>(i);
      return true;
    }
  return false;
}
const char* actionName(Action a) { return kNames[idx(a)]; }

void reset() { s() = State{}; }

void newFrame() {
  State& st = s();
  for (size_t i = 0; i < kCount; ++i) {
    const bool wasHeld = st.held[i];
    if (st.pressed[i]) st.cleared[i] = false;  // a new press lifts a clear
    // A press and release inside one frame still reads as held for that frame.
    st.held[i] = (st.raw[i] || st.pressed[i]) && !st.cleared[i];
    st.down[i] = st.pressed[i];
    st.up[i] = wasHeld && !st.held[i];
    st.pressed[i] = st.released[i] = false;
  }
  st.frame.swap(st.queued);
  st.queued.clear();
  st.frameText.swap(st.queuedText);
  st.queuedText.clear();
}

}  // namespace leap::Input
