/*
 * Renders short stretches of known clips through a Mixer and compares the output samples with
 * hand-worked values. Constant clips make each sample show the gain applied to it, so group
 * volume, distance, panning and summing can be read straight from the buffer. Timing is checked by
 * counting rendered frames, since here the mixer's clock moves only when render is called. Voices
 * are reached by the id that play returns, and several tests follow such an id past its voice's
 * end.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/audio/Mixer.hpp"
#include "engine/core/Log.hpp"
#include "tests/engine/audio/AudioTestSupport.hpp"

namespace leap {
namespace {

using namespace audiotest;

constexpr int kRate = Mixer::kSampleRate;

// Output is interleaved stereo: frame i has its left sample at 2 * i and its right at 2 * i + 1.
// The -99 fill makes samples that render fails to write stand out, silence included.
std::vector<float> render(Mixer& m, int frames) {
  std::vector<float> out(size_t(frames) * 2, -99.0f);
  m.render(out.data(), frames);
  return out;
}

// Frames rendered up to the voice's last audible sample, rendering 10 ms blocks until the voice is gone.
int framesUntilSilent(Mixer& m, VoiceId id, int limit) {
  // Counting starts at this call, so callers add the frames they rendered before it. Only the left
  // channel is looked at. The limit stops the loop for a voice that never ends, though it is
  // checked once per block of 480.
  int rendered = 0;
  int lastAudible = 0;
  while (m.isValid(id) && rendered < limit) {
    const std::vector<float> out = render(m, 480);
    for (int i = 0; i < 480; ++i)
      if (out[2 * size_t(i)] != 0.0f) lastAudible = rendered + i + 1;
    rendered += 480;
  }
  return lastAudible;
}

TEST(Mixer, GroupGainFollowsTheExposedParameters) {
  struct Case {
    const char* parameter;
    float dB;
    MixerGroup group;
    // Linear factor on the clip's 0.8, from 10^(dB / 20): -20 dB gives 0.1 and -6.0206 dB gives
    // 0.5. At -80 dB that formula gives 0.0001, and 0.8 * 0.0001 still lies within the tolerance
    // around 0.
    float expected;
  };
  const std::vector<Case> cases = {
      {"MusicVolume", 0.0f, MixerGroup::Music, 1.0f},
      {"MusicVolume", -6.0206f, MixerGroup::Music, 0.5f},
      {"MusicVolume", -20.0f, MixerGroup::Music, 0.1f},
      {"MusicVolume", -80.0f, MixerGroup::Music, 0.0f},
      {"MusicVolume", -120.0f, MixerGroup::Music, 0.0f},
      {"MusicVolume", -80.0f, MixerGroup::Effect, 1.0f},  // music volume leaves effects alone
      {"SoundVolume", -6.0206f, MixerGroup::Effect, 0.5f},
      {"SoundVolume", -6.0206f, MixerGroup::Ambient, 0.5f},
      {"SoundVolume", -80.0f, MixerGroup::Ambient, 0.0f},
      {"SoundVolume", -80.0f, MixerGroup::Music, 1.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.parameter << " " << c.dB << " on " << mixerGroupName(c.group));
    Mixer m;
    ASSERT_TRUE(m.setFloat(c.parameter, c.dB));
    // No case uses 1 dB, so a getter that reports success without writing the value is caught.
    float back = 1.0f;
    ASSERT_TRUE(m.getFloat(c.parameter, back));
    EXPECT_FLOAT_EQ(back, c.dB);
    VoiceDef def;
    def.clip = constantClip(0.8f, 0.1);
    def.group = c.group;
    m.play(def);
    const std::vector<float> out = render(m, 256);
    // Samples 200 and 201 are the left and right of frame 100; a voice that isn't spatial must
    // reach both alike.
    EXPECT_NEAR(out[200], 0.8f * c.expected, 1e-4f);
    EXPECT_NEAR(out[201], 0.8f * c.expected, 1e-4f);
  }
}

TEST(Mixer, UnknownParameterIsRefusedAndLeavesTheMixAlone) {
  Mixer m;
  EXPECT_FALSE(m.setFloat("MasterVolume", -80.0f));
  // An arbitrary mark that shows a refused read leaves the caller's variable untouched.
  float value = 42.0f;
  EXPECT_FALSE(m.getFloat("MasterVolume", value));
  EXPECT_EQ(value, 42.0f);
  for (int g = 0; g < kMixerGroupCount; ++g) EXPECT_EQ(m.groupGainDb(MixerGroup(g)), 0.0f);
  MixerGroup group{};
  EXPECT_TRUE(findMixerGroup("Ambient", group));
  EXPECT_EQ(group, MixerGroup::Ambient);
  EXPECT_FALSE(findMixerGroup("Master", group));
}

TEST(Mixer, SpatialVoiceRollsOffLinearlyToMaxDistance) {
  struct Case {
    float distance;
    float expected;
  };
  // min 1, max 21: half way between them is 11.
  const std::vector<Case> cases = {{0.0f, 1.0f}, {1.0f, 1.0f}, {6.0f, 0.75f}, {11.0f, 0.5f},
                                   {21.0f, 0.0f}, {40.0f, 0.0f}};
  // Between the two distances the gain is 1 - (d - 1) / (21 - 1), so d = 6 gives 1 - 5 / 20 =
  // 0.75. Nearer than 1 it stays at 1, and beyond 21 it stays at 0 rather than turning negative.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.distance);
    Mixer m;
    m.setListener(3.0f, -2.0f);
    VoiceDef def;
    def.clip = constantClip(0.5f, 0.1);
    def.spatial = true;
    def.maxDistance = 21.0f;
    def.x = 3.0f;  // straight above or below the listener: no pan
    def.y = -2.0f + c.distance;
    m.play(def);
    const std::vector<float> out = render(m, 64);
    EXPECT_NEAR(out[10], 0.5f * c.expected, 1e-5f);
    EXPECT_NEAR(out[11], 0.5f * c.expected, 1e-5f);
  }
}

TEST(Mixer, SpatialVoiceFollowsItsEmitterAndPansToItsSide) {
  Mixer m;
  VoiceDef def;
  def.clip = constantClip(1.0f, 1.0);
  def.loop = true;
  def.spatial = true;
  def.maxDistance = 20.0f;
  def.x = 50.0f;  // out of range
  const VoiceId id = m.play(def);
  // Out of range is silent but not finished: the voice must stay alive so that moving it closer
  // makes it heard.
  EXPECT_EQ(render(m, 16)[0], 0.0f);
  m.setPosition(id, 10.0f, 0.0f);  // right of the listener, half way in x
  std::vector<float> out = render(m, 16);
  // The right side is louder, yet the left must not drop out altogether.
  EXPECT_GT(out[1], out[0]);
  EXPECT_GT(out[0], 0.0f);
  // A 2D voice ignores where the listener is.
  Mixer flat;
  VoiceDef def2d;
  def2d.clip = constantClip(1.0f, 1.0);
  def2d.x = 400.0f;
  flat.setListener(-400.0f, 0.0f);
  flat.play(def2d);
  out = render(flat, 16);
  EXPECT_FLOAT_EQ(out[0], 1.0f);
  EXPECT_FLOAT_EQ(out[1], 1.0f);
}

TEST(Mixer, PitchShortensPlaybackAndAdvancesClipTime) {
  Mixer m;
  VoiceDef def;
  def.clip = constantClip(0.5f, 1.0);
  def.pitch = 1.08f;
  const VoiceId id = m.play(def);
  // Half a second of output at pitch 1.08 uses up 0.5 * 1.08 = 0.54 s of the clip.
  render(m, kRate / 2);
  EXPECT_NEAR(m.time(id), 0.54, 1e-4);
  const int frames = kRate / 2 + framesUntilSilent(m, id, kRate);
  EXPECT_NEAR(double(frames) / kRate, 1.0 / 1.08, 1e-4);  // ~0.926 s
  EXPECT_FALSE(m.isValid(id));
}

TEST(Mixer, ResamplesOtherRatesWithLinearInterpolation) {
  // A 24 kHz ramp played at 48 kHz lasts as long and puts the mean of neighbours between them.
  std::vector<float> ramp(24000);
  // Neighbours differ by 0.01 except where the ramp wraps every 100 samples. The last sample is
  // 0.99, not 0, so the audible end is also the clip's end.
  for (size_t i = 0; i < ramp.size(); ++i) ramp[i] = float(i % 100) / 100.0f;
  Mixer m;
  VoiceDef def;
  def.clip = std::make_shared<const AudioClip>("ramp", 24000, 1, ramp);
  const VoiceId id = m.play(def);
  // Each output frame advances half a source sample, so frame 1 lies between 0.00 and 0.01 and
  // gives 0.005. The even indices checked below are left samples.
  const std::vector<float> out = render(m, 8);
  EXPECT_FLOAT_EQ(out[0], 0.0f);
  EXPECT_FLOAT_EQ(out[2], 0.005f);
  EXPECT_FLOAT_EQ(out[4], 0.01f);
  EXPECT_FLOAT_EQ(out[6], 0.015f);
  EXPECT_NEAR(double(8 + framesUntilSilent(m, id, 2 * kRate)) / kRate, 1.0, 1e-4);
}

TEST(Mixer, StereoClipKeepsItsChannelsApart) {
  Mixer m;
  VoiceDef def;
  def.clip = std::make_shared<const AudioClip>("lr", kRate, 2, std::vector<float>{0.25f, -0.5f, 0.25f, -0.5f});
  m.play(def);
  const std::vector<float> out = render(m, 4);
  EXPECT_FLOAT_EQ(out[0], 0.25f);
  EXPECT_FLOAT_EQ(out[1], -0.5f);
  EXPECT_FLOAT_EQ(out[4], 0.0f);  // ended after two frames
}

TEST(Mixer, LoopKeepsPlayingPastTheClipLength) {
  Mixer m;
  VoiceDef def;
  def.clip = constantClip(0.5f, 0.1);
  def.loop = true;
  const VoiceId id = m.play(def);
  // 0.35 s is three passes of 0.1 s and half of a fourth, so the clip time wraps to 0.05 instead
  // of growing to 0.35.
  const std::vector<float> out = render(m, int(0.35 * kRate));
  EXPECT_TRUE(m.isPlaying(id));
  EXPECT_FLOAT_EQ(out[out.size() - 2], 0.5f);
  EXPECT_NEAR(m.time(id), 0.05, 1e-3);
  m.setLoop(id, false);  // the current pass is the last
  // About 0.05 s of the pass remains, so 0.06 s is enough to end it.
  render(m, int(0.06 * kRate));
  EXPECT_FALSE(m.isValid(id));
}

TEST(Mixer, DelayedVoiceStartsSilentThenPlays) {
  Mixer m;
  VoiceDef def;
  def.clip = constantClip(0.5f, 1.0);
  def.delay = 0.25;
  const VoiceId id = m.play(def);
  // A voice waiting out its delay already counts as playing.
  EXPECT_TRUE(m.isPlaying(id));
  const std::vector<float> out = render(m, kRate / 2);
  // 0.25 s is frame 12000: frame 11999 must be silent and 12000 at full level, so the start is
  // exact to the frame, not to the block.
  const int start = kRate / 4;
  EXPECT_FLOAT_EQ(out[2 * size_t(start - 1)], 0.0f);
  EXPECT_FLOAT_EQ(out[2 * size_t(start)], 0.5f);
  EXPECT_FLOAT_EQ(out[2 * size_t(start) + 1], 0.5f);
  EXPECT_TRUE(m.isPlaying(id));
  EXPECT_NEAR(m.time(id), 0.25, 1e-9);  // clip time counts from the end of the delay
}

TEST(Mixer, StoppedOrFinishedVoiceIdIsInvalidAndNeverReused) {
  Mixer m;
  VoiceDef def;
  def.clip = constantClip(0.5f, 0.01);
  const VoiceId stopped = m.play(def);
  const VoiceId finishing = m.play(def);
  ASSERT_TRUE(stopped && finishing);
  EXPECT_NE(stopped, finishing);
  // Stopping takes effect at once; no render is needed before the id turns invalid.
  m.stop(stopped);
  EXPECT_FALSE(m.isValid(stopped));
  EXPECT_FALSE(m.isPlaying(stopped));
  EXPECT_EQ(m.time(stopped), 0.0);
  // 960 frames are 20 ms, twice the clip's length, so the other voice runs out by itself.
  render(m, kRate / 50);
  EXPECT_FALSE(m.isValid(finishing));
  EXPECT_EQ(m.voiceCount(), 0);
  const VoiceId next = m.play(def);
  EXPECT_NE(next, stopped);
  EXPECT_NE(next, finishing);
  // Calls on dead ids change nothing.
  m.stop(stopped);
  m.setPitch(finishing, 2.0f);
  m.setPaused(stopped, true);
  EXPECT_TRUE(m.isPlaying(next));
  EXPECT_EQ(m.voiceCount(), 1);

  Log::resetCounts();
  const LogLevel before = Log::level();
  Log::setLevel(LogLevel::Off);
  // A definition without a clip gives an id that tests false, with one warning and no error.
  EXPECT_FALSE(m.play(VoiceDef{}));
  Log::setLevel(before);
  EXPECT_EQ(Log::warningCount(), 1);
}

TEST(Mixer, PausedVoiceIsSilentAndHoldsItsPlace) {
  Mixer m;
  VoiceDef def;
  def.clip = constantClip(0.5f, 1.0);
  const VoiceId id = m.play(def);
  render(m, kRate / 10);
  m.setPaused(id, true);
  EXPECT_FALSE(m.isPlaying(id));
  EXPECT_TRUE(m.isValid(id));
  // Only 0.9 s of the clip is left, so a paused voice that still advanced would end within this 1
  // s render.
  std::vector<float> out = render(m, kRate);  // longer than what is left
  EXPECT_EQ(out[0], 0.0f);
  EXPECT_TRUE(m.isValid(id));
  EXPECT_NEAR(m.time(id), 0.1, 1e-9);
  m.setPaused(id, false);
  out = render(m, 16);
  EXPECT_FLOAT_EQ(out[0], 0.5f);
}

TEST(Mixer, VoicesSumAndVolumeScales) {
  Mixer m;
  VoiceDef a;
  a.clip = constantClip(0.5f, 0.1);
  a.volume = 0.5f;
  // Same clip and volume in another group: each voice adds 0.5 * 0.5 = 0.25, and the two sum to
  // 0.5 across groups. Muting one leaves 0.25.
  VoiceDef b = a;
  b.group = MixerGroup::Music;
  const VoiceId idB = m.play(b);
  m.play(a);
  EXPECT_FLOAT_EQ(render(m, 4)[0], 0.5f);
  m.setVolume(idB, 0.0f);
  EXPECT_FLOAT_EQ(render(m, 4)[0], 0.25f);
  m.stopAll();
  EXPECT_EQ(m.voiceCount(), 0);
  // With no voices left, render must still write zeros over the -99 fill.
  EXPECT_FLOAT_EQ(render(m, 4)[0], 0.0f);
}

}  // namespace
}  // namespace leap
