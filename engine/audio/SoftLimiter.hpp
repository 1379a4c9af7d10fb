#pragma once
// The master bus's last stage: leaves ordinary levels untouched and bends peaks smoothly under a ceiling, so a
// pile-up of sounds never reaches full scale (no hard clipping on the sound card or in a capture).
namespace leap {

struct SoftLimiter {
  static constexpr float kKnee = 0.6f;      // below this a sample passes unchanged
  static constexpr float kCeiling = 0.95f;  // no output ever reaches it

  // One sample through the curve: odd, monotonic, continuous with slope 1 at the knee.
  static float apply(float sample);
  // Every sample of `count` in place.
  static void process(float* samples, int count);
};

}  // namespace leap
