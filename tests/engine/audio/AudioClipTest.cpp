/*
 * Feeds WAV bytes built in memory to the clip decoder and checks both what it yields and how it
 * refuses. The layout tables go through a temp folder and loadClip, which also covers the clip's
 * name and the path in the error text; chunk order and cut-off prefixes go straight to decodeClip,
 * which needs no file. Either way the result tests true with a clip or false with an error string.
 * The cache test then checks that clips and failures alike are remembered until clear.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/audio/AudioClip.hpp"
#include "engine/core/Log.hpp"
#include "tests/engine/audio/AudioTestSupport.hpp"

namespace leap {
namespace {

using namespace audiotest;

// One layout and what it must decode to. A frame is one sample per channel, so four stereo samples
// make two frames, while firstSamples lists single samples, left before right.
struct WavCase {
  const char* name;
  std::vector<uint8_t> bytes;
  int channels;
  int rate;
  int64_t frames;
  std::vector<float> firstSamples;  // interleaved, checked against the decoded clip
};

TEST(AudioClip, DecodesEverySupportedWavLayout) {
  // Integer samples are scaled by their half range. 8-bit is unsigned around 128, so 192 gives
  // (192 - 128) / 128 = 0.5; 16-bit gives 16384 / 32768 = 0.5; the 24-bit bytes 00 00 40 read low
  // byte first as 0x400000, and 0x400000 / 0x800000 = 0.5.
  const std::vector<WavCase> cases = {
      {"pcm8_mono", wavBytes(1, 1, 22050, 8, {128, 255, 0, 192}), 1, 22050, 4, {0.0f, 127 / 128.0f, -1.0f, 0.5f}},
      {"pcm16_mono", wavBytes(1, 1, 48000, 16, pcm16({0, 16384, -32768})), 1, 48000, 3, {0.0f, 0.5f, -1.0f}},
      {"pcm16_stereo", wavBytes(1, 2, 44100, 16, pcm16({16384, -16384, 8192, 0})), 2, 44100, 2,
       {0.5f, -0.5f, 0.25f, 0.0f}},
      {"pcm24_mono", wavBytes(1, 1, 48000, 24, {0x00, 0x00, 0x40, 0x00, 0x00, 0xC0}), 1, 48000, 2, {0.5f, -0.5f}},
      {"float_mono", wavBytes(3, 1, 32000, 32, float32({0.25f, -0.75f})), 1, 32000, 2, {0.25f, -0.75f}},
      {"float_stereo", wavBytes(3, 2, 48000, 32, float32({0.1f, 0.2f, 0.3f, 0.4f})), 2, 48000, 2,
       {0.1f, 0.2f, 0.3f, 0.4f}},
      // NaN and out-of-range floats must not reach the mix.
      {"float_bad_values", wavBytes(3, 1, 48000, 32, float32({NAN, 4.0f})), 1, 48000, 2, {0.0f, 1.0f}},
      // A trailing half frame is dropped, not an error.
      {"pcm16_stereo_partial_frame", wavBytes(1, 2, 48000, 16, pcm16({1, 2, 3})), 2, 48000, 1,
       {1 / 32768.0f, 2 / 32768.0f}},
  };
  TempDir dir("wav_ok");
  for (const WavCase& c : cases) {
    SCOPED_TRACE(c.name);
    const ClipLoadResult r = loadClip(dir.write(std::string(c.name) + ".wav", c.bytes));
    ASSERT_TRUE(r) << r.error;
    EXPECT_EQ(r.clip->name(), c.name);
    EXPECT_EQ(r.clip->channels(), c.channels);
    EXPECT_EQ(r.clip->sampleRate(), c.rate);
    EXPECT_EQ(r.clip->frames(), c.frames);
    // Length comes from frames, not samples, so a stereo clip must not report twice its time.
    EXPECT_DOUBLE_EQ(r.clip->length(), double(c.frames) / c.rate);
    for (size_t i = 0; i < c.firstSamples.size(); ++i) EXPECT_NEAR(r.clip->samples()[i], c.firstSamples[i], 1e-6f);
  }
}

TEST(AudioClip, ReadsChunksInAnyOrderAndSkipsUnknownOnes) {
  // LIST chunk with an odd size (padded), then data before fmt.
  std::vector<uint8_t> b;
  putTag(b, "RIFF");
  // The RIFF size stays 0 although chunks follow, so decoding must not depend on that field.
  put32(b, 0);
  putTag(b, "WAVE");
  putTag(b, "LIST");
  // The size counts the three letters but not the pad. putTag copies four characters, so the
  // literal's closing zero becomes the pad byte; a reader skipping only 3 bytes would look for the
  // next tag one byte early.
  put32(b, 3);
  putTag(b, "abc");  // three bytes and the pad
  putTag(b, "data");
  put32(b, 4);
  for (uint8_t v : pcm16({16384, -16384})) b.push_back(v);
  // Without samples this is 44 bytes: 12 of RIFF header, 8 + 16 = 24 of "fmt " chunk and 8 of data
  // header, hence the cut from 12 to 36.
  const std::vector<uint8_t> fmt = wavBytes(1, 1, 8000, 16, {});
  b.insert(b.end(), fmt.begin() + 12, fmt.begin() + 36);  // just the "fmt " chunk
  const ClipLoadResult r = decodeClip(b, "ordered.wav");
  ASSERT_TRUE(r) << r.error;
  EXPECT_EQ(r.clip->frames(), 2);
  EXPECT_EQ(r.clip->sampleRate(), 8000);
  EXPECT_FLOAT_EQ(r.clip->samples()[1], -0.5f);
}

struct BadCase {
  const char* name;
  std::vector<uint8_t> bytes;
  const char* reason;  // a piece of the error text
};

TEST(AudioClip, RejectsMalformedFilesWithAClearError) {
  // Four stereo frames: 16 data bytes after a 44-byte header, 60 in all. The variants patch fixed
  // offsets of this layout: 16 holds the fmt size, 32 the block size, 40 to 43 the data size.
  const std::vector<uint8_t> good = wavBytes(1, 2, 48000, 16, pcm16({1, 2, 3, 4, 5, 6, 7, 8}));
  std::vector<uint8_t> wrongMagic = good;
  std::memcpy(wrongMagic.data(), "RIFX", 4);
  std::vector<uint8_t> notWave = good;
  std::memcpy(notWave.data() + 8, "AVI ", 4);
  std::vector<uint8_t> hugeChunk = good;
  // A data size of 0xFFFFFFFF would wrap if added to an offset in 32 bits, and so could slip past
  // a bounds check.
  hugeChunk[40] = 0xFF, hugeChunk[41] = 0xFF, hugeChunk[42] = 0xFF, hugeChunk[43] = 0xFF;
  std::vector<uint8_t> noData(good.begin(), good.begin() + 36);
  std::vector<uint8_t> noFmt;
  putTag(noFmt, "RIFF");
  put32(noFmt, 12);
  putTag(noFmt, "WAVE");
  putTag(noFmt, "data");
  put32(noFmt, 2);
  put16(noFmt, 7);
  std::vector<uint8_t> shortFmt = good;
  shortFmt[16] = 8;  // the fmt chunk claims 8 bytes, then the rest reads as garbage chunks
  std::vector<uint8_t> badAlign = good;
  // Two 16-bit channels take 2 * 16 / 8 = 4 bytes per frame, so 3 contradicts the other fields.
  badAlign[32] = 3;
  std::vector<uint8_t> oggGarbage = {'O', 'g', 'g', 'S', 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8};

  const std::vector<BadCase> cases = {
      {"empty", {}, "no RIFF/WAVE header"},
      {"wrong_magic", wrongMagic, "no RIFF/WAVE header"},
      {"not_wave", notWave, "no RIFF/WAVE header"},
      {"truncated_data", std::vector<uint8_t>(good.begin(), good.end() - 3), "truncated 'data' chunk"},
      {"truncated_in_fmt", std::vector<uint8_t>(good.begin(), good.begin() + 24), "truncated 'fmt ' chunk"},
      {"huge_chunk_size", hugeChunk, "truncated 'data' chunk"},
      {"zero_length_data", wavBytes(1, 1, 48000, 16, {}), "no samples"},
      {"only_half_a_frame", wavBytes(1, 2, 48000, 16, pcm16({1})), "no samples"},
      {"no_data_chunk", noData, "no 'data' chunk"},
      {"no_fmt_chunk", noFmt, "no 'fmt ' chunk"},
      {"fmt_too_short", shortFmt, "'fmt ' chunk too short"},
      {"three_channels", wavBytes(1, 3, 48000, 16, pcm16({1, 2, 3})), "channel count 3"},
      {"zero_channels", wavBytes(1, 0, 48000, 16, pcm16({1})), "channel count 0"},
      {"zero_rate", wavBytes(1, 1, 0, 16, pcm16({1})), "sample rate 0"},
      {"pcm12", wavBytes(1, 1, 48000, 12, pcm16({1})), "unsupported sample format"},
      {"float64", wavBytes(3, 1, 48000, 64, std::vector<uint8_t>(16, 0)), "unsupported sample format"},
      {"adpcm", wavBytes(2, 1, 48000, 16, pcm16({1})), "unsupported sample format"},
      {"block_align_mismatch", badAlign, "block size 3"},
      {"ogg_garbage", oggGarbage, "OGG"},
  };
  TempDir dir("wav_bad");
  for (const BadCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir.write(std::string(c.name) + ".wav", c.bytes);
    const ClipLoadResult r = loadClip(path);
    EXPECT_FALSE(r);
    EXPECT_NE(r.error.find(path), std::string::npos) << r.error;
    EXPECT_NE(r.error.find(c.reason), std::string::npos) << r.error;
  }
  // Every prefix of a good file is either refused or (past the header) a shorter clip; none crashes.
  for (size_t n = 0; n < good.size(); ++n) {
    // n stops short of the full 60 bytes, so even a prefix with a whole header lacks some of the
    // 16 data bytes it promises.
    const ClipLoadResult r = decodeClip(std::vector<uint8_t>(good.begin(), good.begin() + n), "prefix.wav");
    EXPECT_FALSE(r) << n;
  }
}

TEST(AudioClip, MissingFileIsAnError) {
  const ClipLoadResult r = loadClip("/nonexistent/leapling/nothing.wav");
  EXPECT_FALSE(r);
  EXPECT_NE(r.error.find("cannot open"), std::string::npos);
}

TEST(ClipCache, LoadsOnceAndLogsAFailureOnce) {
  TempDir dir("cache");
  const std::string path = dir.write("coin.wav", wavBytes(1, 1, 48000, 16, pcm16({100, 200})));
  const std::string bad = dir.write("broken.wav", {'R', 'I', 'F', 'F'});
  ClipCache cache;
  const auto first = cache.get(path);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->name(), "coin");
  EXPECT_EQ(cache.get(path), first);

  Log::resetCounts();
  const LogLevel before = Log::level();
  // Off keeps the expected failure out of the test output; the error count and the last problem
  // must still be recorded.
  Log::setLevel(LogLevel::Off);
  EXPECT_EQ(cache.get(bad), nullptr);
  EXPECT_EQ(cache.get(bad), nullptr);
  Log::setLevel(before);
  EXPECT_EQ(Log::errorCount(), 1);
  EXPECT_NE(Log::lastProblem().find("broken.wav"), std::string::npos);
  // The failed path holds an entry too, which is why the second get of it logs nothing.
  EXPECT_EQ(cache.size(), 2u);

  cache.clear();
  EXPECT_EQ(cache.size(), 0u);
  EXPECT_NE(cache.get(path), first);  // reloaded
}

}  // namespace
}  // namespace leap
