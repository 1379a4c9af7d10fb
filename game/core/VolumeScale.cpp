/*
 * Converts between slider positions and decibels and limits saved levels to the mixer's range.
 */
#include "game/core/VolumeScale.hpp"

#include <cmath>

namespace leap {

float sliderToDecibels(float slider) {
  if (!(slider > 0.0f)) return kLowestVolumeDb;  // also catches NaN
  // A slider at 0.5 gives about -6 dB; 0.00001 would give -100 and is raised to -80.
  const float dB = 20.0f * std::log10(slider);
  return dB < kLowestVolumeDb ? kLowestVolumeDb : dB;
}

float decibelsToSlider(float dB) {
  if (!(dB > kLowestVolumeDb)) return 0.0f;
  return std::pow(10.0f, dB / 20.0f);
}

float finiteVolumeDb(float dB) {
  if (!(dB > kLowestVolumeDb)) return kLowestVolumeDb;
  return dB > kHighestVolumeDb ? kHighestVolumeDb : dB;
}

}  // namespace leap
