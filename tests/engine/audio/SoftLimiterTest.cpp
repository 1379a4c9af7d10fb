#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/audio/AudioDevice.hpp"
#include "engine/audio/SoftLimiter.hpp"
#include "tests/engine/audio/AudioTestSupport.hpp"

namespace leap {
namespace {

using namespace audiotest;

TEST(SoftLimiter, PassesOrdinaryLevelsAndBendsPeaksUnderTheCeiling) {
  struct Case {
    float in;
    float lo, hi;  // the output lies in [lo, hi]
  };
  const float inf = std::numeric_limits<float>::infinity();
  const float top = SoftLimiter::kCeiling;
  const Case cases[] = {
      {0.0f, 0.0f, 0.0f},         {0.3f, 0.3f, 0.3f},   {0.6f, 0.6f, 0.6f},  // under the knee: untouched
      {0.7f, 0.69f, 0.7f},                                                    // just over: barely bent
      {1.0f, 0.85f, top},         {2.0f, 0.9f, top},    {100.0f, 0.94f, top}, {inf, 0.94f, top},
      {-1.0f, -top, -0.85f},      {-inf, -top, -0.94f},
  };
  for (const Case& c : cases) {
    const float out = SoftLimiter::apply(c.in);
    EXPECT_GE(out, c.lo) << c.in;
    EXPECT_LE(out, c.hi) << c.in;
    EXPECT_LT(std::fabs(out), top) << c.in;
  }
  EXPECT_EQ(SoftLimiter::apply(std::nanf("")), 0.0f);
  // Louder in, louder (or as loud) out: the curve never folds back.
  float last = 0.0f;
  for (float x = 0.0f; x < 4.0f; x += 0.01f) {
    const float out = SoftLimiter::apply(x);
    EXPECT_GE(out, last) << x;
    EXPECT_FLOAT_EQ(SoftLimiter::apply(-x), -out);
    last = out;
  }
}

// Four loud sounds at once sum far over full scale; the capture holds them under it, with no sample clipped.
TEST(SoftLimiter, ACaptureOfSoundsPilingUpHasNoSampleAtFullScale) {
  TempDir dir("limiter");
  const std::string path = (dir.path / "pile.wav").string();
  Mixer mixer;
  for (int i = 0; i < 4; ++i) {
    VoiceDef def;
    def.clip = constantClip(0.9f, 0.1);
    def.delay = 0.02 * i;
    mixer.play(def);
  }
  AudioDevice device(mixer);
  ASSERT_TRUE(device.startCapture(path));
  device.pump(0.2);
  ASSERT_TRUE(device.finishCapture());
  const ClipLoadResult r = loadClip(path);
  ASSERT_TRUE(r) << r.error;
  float peak = 0.0f;
  for (float s : r.clip->samples()) peak = std::max(peak, std::fabs(s));
  EXPECT_GT(peak, 0.85f);  // the pile-up is still loud
  EXPECT_LT(peak * 32768.0f, 32767.0f);
}

}  // namespace
}  // namespace leap
