/*
 * Plays a generated sine through AudioSource components and judges them by the peak of what the
 * world's mixer renders as well as by isPlaying. The tests reach that mixer through the world's
 * AudioSystem, and every loudness reading renders a further block from it. Destruction and
 * movement are followed by a world frame before the output is read.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/audio/AudioSource.hpp"
#include "engine/core/World.hpp"

namespace leap {
namespace {

// Steps 0.05 radians a sample, so a period is about 126 samples and a 4800-frame reading spans
// many peaks of 0.5.
std::shared_ptr<const AudioClip> tone(float seconds) {
  const int rate = 48000;
  std::vector<float> s(static_cast<size_t>(seconds * rate));
  for (size_t i = 0; i < s.size(); ++i) s[i] = 0.5f * std::sin(static_cast<float>(i) * 0.05f);
  return std::make_shared<AudioClip>("tone", rate, 1, std::move(s));
}

float loudness(Mixer& m, int frames = 4800) {
  std::vector<float> out(static_cast<size_t>(frames) * 2);
  m.render(out.data(), frames);
  float peak = 0;
  for (float v : out) peak = std::max(peak, std::fabs(v));
  return peak;
}

TEST(AudioSource, PlaysOnItsGroupAndStopsWhenItsObjectGoes) {
  World w;
  Mixer& m = w.system<AudioSystem>().mixer();
  GameObject* o = w.createObject("Speaker");
  auto* s = o->AddComponent<AudioSource>();
  s->clip = tone(1.0f);
  s->outputAudioMixerGroup = MixerGroup::Music;
  s->Play();
  EXPECT_TRUE(s->isPlaying());
  EXPECT_GT(loudness(m), 0.1f);
  // Taken as decibels, -80 scales by 0.0001: a 0.5 peak falls to 0.00005, under the bound.
  m.setFloat("MusicVolume", -80.0f);
  EXPECT_LT(loudness(m), 1e-4f);
  // Volume returns first, or the silence below would prove nothing about SetActive.
  m.setFloat("MusicVolume", 0.0f);
  o->SetActive(false);
  EXPECT_FALSE(s->isPlaying());
  EXPECT_LT(loudness(m), 1e-4f);
}

TEST(AudioSource, PlayOnAwakeStartsWithTheObjectAndDestroyStops) {
  World w;
  Mixer& m = w.system<AudioSystem>().mixer();
  GameObject* o = w.createObject("Loop");
  // Inactive while the fields are set, so waking finds them ready.
  o->SetActive(false);
  auto* s = o->AddComponent<AudioSource>();
  s->clip = tone(0.2f);
  s->loop = true;
  s->playOnAwake = true;
  EXPECT_FALSE(s->isPlaying());
  o->SetActive(true);
  EXPECT_TRUE(s->isPlaying());
  Destroy(o);
  w.frame(1.0f / 60);
  EXPECT_LT(loudness(m), 1e-4f);
  EXPECT_EQ(m.voiceCount(), 0);
}

TEST(AudioSource, SpatialSourceFollowsItsObjectAwayFromTheListener) {
  World w;
  Mixer& m = w.system<AudioSystem>().mixer();
  GameObject* o = w.createObject("Far");
  auto* s = o->AddComponent<AudioSource>();
  s->clip = tone(1.0f);
  s->loop = true;
  s->spatialBlend = 1;
  s->maxDistance = 10;
  s->Play();
  w.frame(1.0f / 60);
  const float near = loudness(m);
  o->transform().setPosition({20, 0, 0});
  w.frame(1.0f / 60);
  EXPECT_GT(near, 0.1f);
  EXPECT_LT(loudness(m), 1e-4f);
}

}  // namespace
}  // namespace leap
