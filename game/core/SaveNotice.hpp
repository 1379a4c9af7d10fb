#pragma once
// The line that tells the player their progress is not being saved (a full disk, a data folder the game may not
// write): a small band at the foot of the screen for a few seconds, the first time it happens in a run, and never
// again in that run, however many sets fail after it. It takes no input and stops nothing.
#include "engine/core/World.hpp"

namespace leap {

class Graphics;

class SaveNotice : public System {
 public:
  static constexpr const char* kText = "Your progress cannot be saved right now.";
  // Real seconds the band stays up.
  static constexpr double kSeconds = 6;

  // The first call in a run puts the band up in the current world; later calls change nothing.
  static void raise();
  // Whether the band went up in this run.
  static bool raised();
  // Whether the band is on screen now.
  static bool showing();
  // A new run: the next raise shows the band again (tests).
  static void reset();

  void draw(Graphics& g) const;

 private:
  void start();
  bool visible() const;
  double shownAt_ = -1;
  bool hooked_ = false;
};

}  // namespace leap
