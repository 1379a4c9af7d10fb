/*
 * Checks the device that takes sound out of a Mixer in the ways it can be driven: by SDL's dummy
 * driver in real time, or by pump with a frame time, either for a WAV capture or for headless
 * playback. Each test builds its own mixer and device. The capture is read back twice, as raw
 * header bytes and through loadClip. The failure tests expect a logged problem and a device that
 * can still be called.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <fstream>

#include "engine/audio/AudioDevice.hpp"
#include "engine/core/Log.hpp"
#include "tests/engine/audio/AudioTestSupport.hpp"

namespace leap {
namespace {

using namespace audiotest;

// Binary mode keeps the bytes unchanged, so the size can be compared exactly. A file that can't be
// opened gives an empty vector.
std::vector<uint8_t> readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Reads four bytes, lowest first: 80 BB 00 00 gives 0xBB80 = 48000. The caller must make sure that
// at + 3 is inside the vector.
uint32_t le32(const std::vector<uint8_t>& b, size_t at) {
  return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
}

TEST(AudioDevice, CaptureWritesAValidWavOfEveryPumpedFrame) {
  TempDir dir("capture");
  const std::string path = (dir.path / "out.wav").string();
  Mixer mixer;
  VoiceDef def;
  def.clip = constantClip(0.5f, 0.25);
  mixer.play(def);
  AudioDevice device(mixer);
  ASSERT_TRUE(device.startCapture(path));
  // Uneven frame times: the fractions of a frame carry over instead of being lost each call.
  double seconds = 0.0;
  for (int i = 0; i < 37; ++i) {
    const double dt = i % 3 == 0 ? 1.0 / 60.0 : 0.0171;
    device.pump(dt);
    seconds += dt;
  }
  // 13 steps of 1/60 s and 24 of 0.0171 s come to about 0.627 s, or 30099 frames. A 0.0171 s step
  // is 820.8 frames, so dropping the fraction each time would lose about 19 frames, far beyond the
  // tolerance of 1.
  const int64_t expected = std::llround(seconds * Mixer::kSampleRate);
  EXPECT_NEAR(double(device.capturedFrames()), double(expected), 1.0);
  const int64_t frames = device.capturedFrames();
  ASSERT_TRUE(device.finishCapture());
  EXPECT_FALSE(device.capturing());

  const std::vector<uint8_t> bytes = readFile(path);
  // A 44-byte header, then two channels of two bytes for each frame. The size at offset 4 leaves
  // out the first 8 bytes of the file.
  ASSERT_EQ(bytes.size(), 44 + size_t(frames) * 4);
  EXPECT_EQ(le32(bytes, 4), bytes.size() - 8);
  EXPECT_EQ(le32(bytes, 40), size_t(frames) * 4);
  const ClipLoadResult r = loadClip(path);
  ASSERT_TRUE(r) << r.error;
  EXPECT_EQ(r.clip->channels(), 2);
  EXPECT_EQ(r.clip->sampleRate(), Mixer::kSampleRate);
  EXPECT_EQ(r.clip->frames(), frames);
  EXPECT_NEAR(r.clip->samples()[0], 0.5f, 1e-3f);                          // the sound, while it lasts
  // Left sample of frame 24000, at 0.5 s, well after the 0.25 s clip has ended.
  EXPECT_EQ(r.clip->samples()[size_t(Mixer::kSampleRate) / 2 * 2], 0.0f);  // then silence
}

TEST(AudioDevice, CaptureToAnUnwritablePathFailsCleanly) {
  Mixer mixer;
  AudioDevice device(mixer);
  const LogLevel before = Log::level();
  Log::setLevel(LogLevel::Off);
  Log::resetCounts();
  EXPECT_FALSE(device.startCapture("/nonexistent/leapling/out.wav"));
  Log::setLevel(before);
  EXPECT_EQ(Log::errorCount(), 1);
  EXPECT_FALSE(device.capturing());
  device.pump(0.5);  // harmless
  EXPECT_FALSE(device.finishCapture());
}

// The 0 passed to setenv keeps a driver already chosen in the environment; dummy is only the
// default.
TEST(AudioDevice, OpensOnTheDummyDriverAndPlaysFromTheMixer) {
  ::setenv("SDL_AUDIODRIVER", "dummy", 0);
  Mixer mixer;
  AudioDevice device(mixer);
  ASSERT_TRUE(device.open());
  EXPECT_TRUE(device.isOpen());
  VoiceDef def;
  def.clip = constantClip(0.5f, 0.05);
  const VoiceId id = mixer.play(def);
  // The dummy driver pulls samples in real time, so the short clip ends on its own.
  for (int i = 0; i < 400 && mixer.isValid(id); ++i) SDL_Delay(5);
  // The wait is bounded at 400 * 5 ms = 2 s, so a driver that pulls nothing fails here instead of
  // hanging the run.
  EXPECT_FALSE(mixer.isValid(id));
  device.close();
  EXPECT_FALSE(device.isOpen());
}

// Headless runs advance the mixer by frame time alone: a 0.05 s clip still plays after two 60 Hz frames and has
// ended after four, with no device or audio thread.
TEST(AudioDevice, DrivenFromFramesPlaysByFrameTime) {
  Mixer mixer;
  AudioDevice device(mixer);
  device.driveFromFrames();
  VoiceDef def;
  def.clip = constantClip(0.5f, 0.05);
  const VoiceId id = mixer.play(def);
  // The clip is 2400 frames and each pump 800. Three pumps would land exactly on its end, so the
  // checks come after two (1600) and four (3200).
  device.pump(1.0 / 60);
  device.pump(1.0 / 60);
  EXPECT_TRUE(mixer.isValid(id));
  device.pump(1.0 / 60);
  device.pump(1.0 / 60);
  EXPECT_FALSE(mixer.isValid(id));
  EXPECT_FALSE(device.isOpen());
  EXPECT_FALSE(device.capturing());
}

TEST(AudioDevice, WithoutAnyDeviceWarnsOnceAndRunsSilent) {
  const char* old = std::getenv("SDL_AUDIODRIVER");
  // Copied because the setenv below may invalidate the pointer that getenv returned.
  const std::string saved = old ? old : "";
  ::setenv("SDL_AUDIODRIVER", "no_such_driver", 1);
  Mixer mixer;
  AudioDevice device(mixer);
  const LogLevel before = Log::level();
  Log::setLevel(LogLevel::Off);
  Log::resetCounts();
  const bool opened = device.open();
  // The log level and the driver are process-wide, so both are put back before any check, and
  // later tests don't inherit them.
  Log::setLevel(before);
  if (old) ::setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
  else ::unsetenv("SDL_AUDIODRIVER");
  EXPECT_FALSE(opened);
  EXPECT_FALSE(device.isOpen());
  EXPECT_EQ(Log::warningCount(), 1);
  EXPECT_EQ(Log::errorCount(), 0);
  // The mixer still works for the capture.
  TempDir dir("silent");
  ASSERT_TRUE(device.startCapture((dir.path / "a.wav").string()));
  device.pump(0.1);
  EXPECT_EQ(device.capturedFrames(), 4800);
  EXPECT_TRUE(device.finishCapture());
}

}  // namespace
}  // namespace leap
