/*
 * Turns a text script of timed input into events keyed by frame and replays them through the Input
 * calls that live events use. A file is read whole and then parsed, and the first bad line leaves
 * the script empty with a message. Replaying only looks events up by frame number and changes
 * nothing, so a script can be run again.
 */
#include "engine/app/InputScript.hpp"

#include <cmath>
#include <fstream>
#include <sstream>

namespace leap {

bool InputScript::parse(const std::string& text, std::string& error) {
  events_.clear();
  std::istringstream in(text);
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    std::istringstream words(line);
    std::string frameText, what;
    // Blank lines and comments are skipped after being counted, so the number in a message matches
    // the line in the file.
    if (!(words >> frameText) || frameText[0] == '#') continue;
    auto bad = [&](const std::string& why) {
      error = "input script line " + std::to_string(number) + ": " + why;
      events_.clear();
      return false;
    };
    // Only digits pass, which shuts out signs, and at most 12 of them, so stoull cannot overflow
    // or throw.
    if (frameText.find_first_not_of("0123456789") != std::string::npos || frameText.size() > 12)
      return bad("expected a frame number, got '" + frameText + "'");
    const uint64_t frame = std::stoull(frameText);
    if (!(words >> what)) return bad("missing action");
    ScriptedInput e;
    if (what == "type") {
      // The rest of the line after one space, as typed ('#' included: an address or a password may hold one).
      std::string rest;
      std::getline(words, rest);
      if (!rest.empty() && rest[0] == ' ') rest.erase(0, 1);
      while (!rest.empty() && (rest.back() == '\r' || rest.back() == '\n')) rest.pop_back();
      if (rest.empty()) return bad("type needs <text>");
      e.kind = ScriptedInput::Kind::Type;
      e.text = rest;
      events_[frame].push_back(e);
      continue;
    }
    if (auto hash = line.find('#'); hash != std::string::npos) {
      // A comment after the action.
      std::string head = line.substr(0, hash);
      // The stream is rebuilt from the text before the '#' and read past the frame and action
      // again, so the arguments come next: '30 jump down # hop' leaves 'down'.
      words = std::istringstream(head);
      words >> frameText >> what;
    }
    if (what == "click") {
      float x = 0, y = 0;
      if (!(words >> x >> y)) return bad("click needs <x> <y>");
      e.kind = ScriptedInput::Kind::Click;
      e.position = {x, y};
    } else if (what == "wheel") {
      float x = 0, y = 0, steps = 0;
      if (!(words >> x >> y >> steps)) return bad("wheel needs <x> <y> <steps>");
      if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(steps) || std::fabs(steps) > 1000)
        return bad("wheel needs a position and from -1000 to 1000 steps");
      e.kind = ScriptedInput::Kind::Wheel;
      e.position = {x, y};
      e.steps = steps;
    } else {
      if (!Input::parseAction(what, e.action) || e.action == Action::Count)
        return bad("unknown action '" + what + "' (left, right, jump, fire, back, click, wheel, type)");
      std::string state;
      if (!(words >> state) || (state != "down" && state != "up")) return bad("expected down or up");
      e.down = state == "down";
    }
    std::string extra;
    // Leftover words are an error, so 'click 10 20 30' is refused rather than read as a click at
    // (10, 20).
    if (words >> extra) return bad("unexpected '" + extra + "'");
    events_[frame].push_back(e);
  }
  return true;
}

bool InputScript::load(const std::string& path, std::string& error) {
  std::ifstream in(path);
  if (!in) {
    error = "cannot read input script '" + path + "'";
    return false;
  }
  std::stringstream buffer;
  buffer << in.rdbuf();
  return parse(buffer.str(), error);
}

void InputScript::apply(uint64_t frame) const {
  auto it = events_.find(frame);
  if (it == events_.end()) return;
  for (const ScriptedInput& e : it->second) {
    if (e.kind == ScriptedInput::Kind::Type) {
      Input::feedText({TextEvent::Kind::Text, e.text});
    } else if (e.kind == ScriptedInput::Kind::Click) {
      // A scripted click sends the same three events, in the same order, as a real press and
      // release, all in one frame.
      Input::feedPointer({PointerEvent::Type::Down, e.position});
      Input::feedPointer({PointerEvent::Type::Up, e.position});
      Input::feedPointer({PointerEvent::Type::Click, e.position});
    } else if (e.kind == ScriptedInput::Kind::Wheel) {
      Input::feedPointer({PointerEvent::Type::Scroll, e.position, {0, e.steps}});
    } else {
      Input::feed(e.action, e.down);
    }
  }
}

long long InputScript::lastFrame() const {
  // The map is sorted by frame, so its last key is the highest whatever the order of the lines.
  return events_.empty() ? -1 : static_cast<long long>(events_.rbegin()->first);
}

}  // namespace leap
