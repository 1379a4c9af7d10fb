// The effects are levelled for the mix: every one about as loud as the others and far below full scale, the
// footstep a soft low step under them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.hpp"

namespace leap {
namespace {

namespace fs = std::filesystem;
const fs::path kContent = LEAPLING_CONTENT_DIR;

// RMS in dBFS of the loudest 50 ms of the clip (what a listener hears as its level).
double loudestWindowDb(const std::vector<float>& s, int rate) {
  const size_t n = size_t(rate) / 20;
  double best = 0;
  for (size_t at = 0; at + n <= std::max(s.size(), n); at += n / 2) {
    double sum = 0;
    for (size_t i = at; i < std::min(s.size(), at + n); ++i) sum += double(s[i]) * s[i];
    best = std::max(best, sum / double(n));
  }
  return 10 * std::log10(std::max(best, 1e-12));
}

float peakOf(const std::vector<float>& s) {
  float p = 0;
  for (float v : s) p = std::max(p, std::fabs(v));
  return p;
}

// How much of the clip's energy sits in its sample-to-sample changes: a click or hiss is mostly that, a thump
// hardly any.
double brightness(const std::vector<float>& s) {
  double e = 0, d = 0;
  for (size_t i = 1; i < s.size(); ++i) {
    e += double(s[i]) * s[i];
    d += double(s[i] - s[i - 1]) * (s[i] - s[i - 1]);
  }
  return e > 0 ? std::sqrt(d / e) : 0;
}

TEST(SoundLevels, EffectsShareOneLoudnessFarBelowFullScaleAndTheFootstepIsASoftStep) {
  std::vector<std::pair<std::string, double>> levels, grounds;
  double footstep = 0;
  for (const auto& e : fs::directory_iterator(kContent / "sounds")) {
    if (e.path().extension() != ".wav") continue;
    const std::string name = e.path().stem().string();
    SCOPED_TRACE(name);
    const ClipLoadResult r = loadClip(e.path().string());
    ASSERT_TRUE(r) << r.error;
    const std::vector<float>& s = r.clip->samples();
    EXPECT_LE(peakOf(s), 0.5f) << "an effect peaks over -6 dBFS";
    const double db = loudestWindowDb(s, r.clip->sampleRate());
    if (name == "footstep") {
      footstep = db;
      EXPECT_LT(brightness(s), 0.15) << "the footstep is a click, not a step";
    } else if (name.size() > 5 && name.compare(name.size() - 5, 5, "_step") == 0) {
      grounds.emplace_back(name, db);  // the steps special ground plays instead: as soft as the footstep
    } else {
      levels.emplace_back(name, db);
    }
  }
  ASSERT_GE(levels.size(), 10u);
  std::vector<double> sorted;
  for (const auto& [name, db] : levels) sorted.push_back(db);
  std::sort(sorted.begin(), sorted.end());
  const double common = sorted[sorted.size() / 2];
  EXPECT_LE(common, -14.0) << "effects are levelled near full scale";
  EXPECT_GE(common, -24.0) << "effects are levelled too quietly to hear over the music";
  for (const auto& [name, db] : levels) EXPECT_NEAR(db, common, 1.5) << name;
  EXPECT_LT(footstep, common - 8.0) << "the footstep repeats under everything and must sit well below it";
  for (const auto& [name, db] : grounds) EXPECT_NEAR(db, footstep, 1.5) << name;
}

}  // namespace
}  // namespace leap
