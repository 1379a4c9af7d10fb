#pragma once
// One line of the end panel's count-up: the line's name and its value gliding down to 0 while the total glides up,
// then the pop-up grows, fades and goes, all in real time.
#include <string>

#include "engine/core/World.hpp"
#include "engine/ui/Text.hpp"
#include "game/play/SlidingNumber.hpp"

namespace leap {

class ScoreAmount : public Component {
  LEAP_COMPONENT(ScoreAmount)
 public:
  Ref<Text> scoreAddText;             // the line's name
  Ref<SlidingNumber> scoreAddNumber;  // the line's value

  // Shows the line and starts "Handle": grow to 1.5 in 0.25 s, then fade out over 2 s while shrinking back, then
  // the pop-up is removed.
  void Display(const std::string& scoreName, int score);
  Routine Handle();
};

}  // namespace leap
