#pragma once
// Volume sliders (0..1) against the mixer's decibels. The saved volumes are decibels; a slider at 0 stores the
// lowest finite level, never minus infinity, so a saved value always reads back as a number.

namespace leap {

// The quietest level a volume is stored or applied at; the mixer treats it as silence.
constexpr float kLowestVolumeDb = -80.0f;
// The loudest level a saved volume is applied at (a corrupt save cannot blow up the mix).
constexpr float kHighestVolumeDb = 20.0f;

// 20 log10(slider), never below kLowestVolumeDb (0, negative or NaN positions give it).
float sliderToDecibels(float slider);
// 10^(dB/20); 0 at kLowestVolumeDb and below (and for NaN), so a slider stored at 0 reads back at 0.
float decibelsToSlider(float dB);
// A saved volume made safe for the mixer: NaN and anything below the floor give kLowestVolumeDb, anything above
// kHighestVolumeDb gives that.
float finiteVolumeDb(float dB);

}  // namespace leap
