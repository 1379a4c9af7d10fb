// The real binary through a short scripted stretch of the first level, its whole sound mix recorded: nothing in
// it reaches full scale, and the effects sit within a few dB of the music instead of over it.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "engine/audio/AudioClip.hpp"
#include "engine/services/Preferences.hpp"
#include "tests/TestFolders.hpp"

namespace leap {
namespace {

namespace fs = std::filesystem;

// RMS in dBFS of each 50 ms of the left channel (the mix is centred: both channels carry the same).
std::vector<double> windowLevels(const AudioClip& clip) {
  const size_t n = size_t(clip.sampleRate()) / 20, ch = size_t(clip.channels());
  std::vector<double> out;
  const std::vector<float>& s = clip.samples();
  for (size_t at = 0; (at + n) * ch <= s.size(); at += n) {
    double sum = 0;
    for (size_t i = at; i < at + n; ++i) sum += double(s[i * ch]) * s[i * ch];
    out.push_back(10 * std::log10(std::max(sum / double(n), 1e-12)));
  }
  return out;
}

TEST(LevelMix, ARecordedRunHasNoFullScaleSampleAndEffectsSitNearTheMusic) {
  const fs::path dir = freshTempFolder("leapling_levelmix_");
  fs::remove_all(dir);
  fs::create_directories(dir);
  // "full" plays as a new game sounds; "effects" is the same run with the music turned all the way down.
  {
    auto prefs = Preferences::open((dir / "effects").string());
    ASSERT_TRUE(prefs);
    prefs->setFloat("music_volume", -80.0f);
  }
  auto run = [&](const std::string& name) {
    const std::string cmd = std::string("SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy LEAPLING_QUIET=1 '") +
                            LEAPLING_BINARY + "' --headless --scene Level_1_1 --frames 600 --seed 5 --input '" +
                            LEAPLING_FIXTURE_DIR + "/level_1_1_mix.txt' --data-dir '" + (dir / name).string() +
                            "' --audio-out '" + (dir / (name + ".wav")).string() + "' --log-level error";
    return std::system(cmd.c_str());
  };
  int rcFull = -1, rcEffects = -1;
  {
    std::thread a([&] { rcFull = run("full"); });
    std::thread b([&] { rcEffects = run("effects"); });
    a.join();
    b.join();
  }
  ASSERT_EQ(rcFull, 0);
  ASSERT_EQ(rcEffects, 0);
  const ClipLoadResult full = loadClip((dir / "full.wav").string());
  const ClipLoadResult effects = loadClip((dir / "effects.wav").string());
  ASSERT_TRUE(full) << full.error;
  ASSERT_TRUE(effects) << effects.error;

  int atFullScale = 0;
  for (float s : full.clip->samples()) atFullScale += std::fabs(s) * 32768.0f >= 32767.0f;
  EXPECT_EQ(atFullScale, 0);

  // Both runs are the same frames, so where the effects run is silent the full run holds only music (or nothing,
  // once a death's panel has stopped the music).
  const std::vector<double> mix = windowLevels(*full.clip), fx = windowLevels(*effects.clip);
  ASSERT_EQ(mix.size(), fx.size());
  std::vector<double> music;
  double loudestEffect = -120;
  int effectWindows = 0;
  for (size_t i = 0; i < mix.size(); ++i) {
    if (fx[i] < -60) {
      if (mix[i] > -60) music.push_back(mix[i]);
    } else {
      loudestEffect = std::max(loudestEffect, fx[i]);
      ++effectWindows;
    }
  }
  ASSERT_GT(music.size(), mix.size() / 8) << "the run is too busy to hear the music alone";
  ASSERT_GT(effectWindows, 20) << "the run made hardly any sound";
  std::sort(music.begin(), music.end());
  const double musicLevel = music[music.size() / 2];
  EXPECT_GT(musicLevel, -40.0) << "no music in the run";
  EXPECT_LE(loudestEffect, musicLevel + 6.0) << "effects stand out over the music";
  EXPECT_GE(loudestEffect, musicLevel - 6.0) << "effects are lost under the music";
  fs::remove_all(dir);
}

}  // namespace
}  // namespace leap
