#pragma once
// A frame-rate readout in the top-left corner, kept for the whole run (one, however often its scene loads).
#include <string>

#include "engine/core/World.hpp"

namespace leap {

class Graphics;

class FPSDisplay : public Component {
  LEAP_COMPONENT(FPSDisplay)
 public:
  std::string formatedString = "{value} FPS";
  std::string txtFps;             // what is drawn
  float updateRateSeconds = 4;    // readout refreshes per second
  int frameCount = 0;             // frames since the last refresh
  float dt = 0;                   // their real duration
  float fps = 0;

  // The first readout is kept across scene loads; a later one (its scene loaded again) removes its object, so
  // give it an object of its own.
  void Awake() override;
  // Counts the frame; every 1/updateRateSeconds the readout becomes those frames over their time.
  void Update() override;
  // Draws txtFps, bold and white, at a size of 2% of the screen height.
  void draw(Graphics& g) const;
  // The readout for a rate: formatedString with "{value}" as the rate to one decimal (ties to even).
  std::string format(float rate) const;
};

}  // namespace leap
