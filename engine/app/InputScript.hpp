#pragma once
// Timed input for headless play: one event a line, "<frame> <action> down|up", "<frame> click <x> <y>",
// "<frame> wheel <x> <y> <steps>" (the mouse wheel with the pointer there: up for positive steps, down for
// negative) or "<frame> type <text>" (the rest of the line, into the focused field). Frame 0 is the first frame of
// the run; '#' starts a comment, except inside typed text.
#include <map>
#include <string>
#include <vector>

#include "engine/core/Math.hpp"
#include "engine/input/Input.hpp"

namespace leap {

struct ScriptedInput {
  enum class Kind { Button, Click, Wheel, Type };
  Kind kind = Kind::Button;
  Action action = Action::Left;
  bool down = false;
  Vec2 position{};
  float steps = 0;   // Wheel
  std::string text;  // Type
};

class InputScript {
 public:
  // Parses a script; false with a message naming the line on a malformed one.
  bool parse(const std::string& text, std::string& error);
  bool load(const std::string& path, std::string& error);
  // Feeds the events of this frame into the input layer.
  void apply(uint64_t frame) const;
  // The last frame that has an event (-1 when empty).
  long long lastFrame() const;

 private:
  std::map<uint64_t, std::vector<ScriptedInput>> events_;
};

}  // namespace leap
