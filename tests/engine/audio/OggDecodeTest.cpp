// OGG Vorbis clips: real files decode to the sound they hold, and damaged ones (among them files that once
// crashed or stalled the decoder) are refused with the file's name, never a crash.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/audio/AudioClip.hpp"
#include "engine/audio/VorbisDecode.hpp"

namespace leap {
namespace {

const std::string kFixtures = LEAPLING_FIXTURE_DIR;

std::vector<uint8_t> readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  EXPECT_TRUE(in) << path;
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(OggClip, DecodesMonoAndStereoTones) {
  struct Case {
    const char* file;
    int channels, rate;
    int64_t frames;
  };
  // Made by the reference encoder from sines: mono 440 Hz for 0.25 s; stereo 440/660 Hz for 0.1 s.
  const Case cases[] = {{"tone_mono.ogg", 1, 22050, 5512}, {"tone_stereo.ogg", 2, 44100, 4410}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const ClipLoadResult r = loadClip(kFixtures + "/audio/" + c.file);
    ASSERT_TRUE(r) << r.error;
    EXPECT_EQ(r.clip->name(), std::filesystem::path(c.file).stem().string());
    EXPECT_EQ(r.clip->channels(), c.channels);
    EXPECT_EQ(r.clip->sampleRate(), c.rate);
    EXPECT_EQ(r.clip->frames(), c.frames);
    // A half-loud sine: loud in the middle, never past full scale.
    float peak = 0;
    for (float s : r.clip->samples()) {
      ASSERT_LE(std::fabs(s), 1.0f);
      peak = std::max(peak, std::fabs(s));
    }
    EXPECT_GT(peak, 0.35f);
    EXPECT_LT(peak, 0.7f);
  }
}

TEST(OggClip, DamagedFilesAreRefusedNamingTheFile) {
  std::vector<uint8_t> good = readFile(kFixtures + "/audio/tone_stereo.ogg");
  std::vector<uint8_t> flipped = good;
  for (size_t i = 200; i < flipped.size(); i += 97) flipped[i] ^= 0x5A;
  std::vector<std::pair<std::string, std::vector<uint8_t>>> inputs = {
      {"only_the_magic", {'O', 'g', 'g', 'S'}},
      {"headers_only", std::vector<uint8_t>(good.begin(), good.begin() + 58)},
      {"bits_flipped", flipped},
  };
  // Files that once made the decoder crash, free twice, take seconds and a gigabyte to give up, or leak (a tone
  // chained to a part with broken headers).
  const char* regressions[] = {"ogg_segv.ogg", "ogg_double_free.ogg", "ogg_slow.ogg", "ogg_chain_leak.ogg"};
  for (const char* name : regressions) inputs.push_back({name, readFile(kFixtures + "/regressions/ogg/" + name)});
  for (const auto& [name, bytes] : inputs) {
    SCOPED_TRACE(name);
    const ClipLoadResult r = decodeClip(bytes, name);
    if (r) {
      // Damage past the headers may still leave a playable clip; then it is a sane one.
      EXPECT_GT(r.clip->frames(), 0);
      for (float s : r.clip->samples()) ASSERT_TRUE(std::isfinite(s) && std::fabs(s) <= 1.0f);
      continue;
    }
    EXPECT_EQ(r.error.rfind(name + ": ", 0), 0u) << r.error;
  }
  for (const char* name : regressions)
    EXPECT_FALSE(decodeClip(readFile(kFixtures + "/regressions/ogg/" + name), name)) << name;
  // Every prefix of a good file is refused or a shorter clip.
  for (size_t n = 0; n < good.size(); n += 7) {
    const ClipLoadResult r = decodeClip(std::vector<uint8_t>(good.begin(), good.begin() + n), "prefix.ogg");
    if (r) {
      EXPECT_LE(r.clip->frames(), 4410) << n;
    }
  }
}

TEST(OggClip, AStreamLongerThanTheCapIsRefusedNotCut) {
  const std::vector<uint8_t> bytes = readFile(kFixtures + "/audio/tone_mono.ogg");
  for (int64_t cap : {int64_t(0), int64_t(1000), int64_t(5511)}) {
    int channels = 0, rate = 0;
    std::vector<float> samples;
    std::string error;
    EXPECT_FALSE(detail::decodeVorbis(bytes.data(), bytes.size(), cap, channels, rate, samples, error)) << cap;
    EXPECT_NE(error.find("longer than the " + std::to_string(cap) + " frames"), std::string::npos) << error;
  }
  int channels = 0, rate = 0;
  std::vector<float> samples;
  std::string error;
  EXPECT_TRUE(detail::decodeVorbis(bytes.data(), bytes.size(), 5512, channels, rate, samples, error)) << error;
  EXPECT_EQ(samples.size(), 5512u);
}

}  // namespace
}  // namespace leap
