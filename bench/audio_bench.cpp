// Mixing cost of a busy level: 32 voices at mixed pitches and rates, a third of them 3D, one second of audio
// per iteration. The "core_fraction" counter is CPU seconds spent per second of audio.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/audio/Mixer.hpp"

namespace {

std::shared_ptr<const leap::AudioClip> tone(int rate, int channels, double seconds, double hz) {
  std::vector<float> s(size_t(rate * seconds) * size_t(channels));
  for (size_t i = 0; i < s.size(); ++i)
    s[i] = 0.2f * float(std::sin(6.283185307 * hz * double(i / size_t(channels)) / rate));
  return std::make_shared<const leap::AudioClip>("tone", rate, channels, std::move(s));
}

void BM_Mix32Voices(benchmark::State& state) {
  const int block = int(state.range(0));
  leap::Mixer mixer;
  const auto clips = std::vector{tone(48000, 1, 0.7, 440), tone(44100, 2, 1.3, 220), tone(22050, 1, 0.4, 880)};
  mixer.setListener(0.0f, 0.0f);
  for (int i = 0; i < 32; ++i) {
    leap::VoiceDef def;
    def.clip = clips[size_t(i) % clips.size()];
    def.loop = true;  // keeps all 32 alive for the whole run
    def.pitch = 0.8f + 0.4f * float(i) / 31.0f;
    def.group = leap::MixerGroup(i % leap::kMixerGroupCount);
    def.volume = 0.5f;
    if (i % 3 == 0) {
      def.spatial = true;
      def.maxDistance = 20.0f;
      def.x = float(i % 7) - 3.0f;
      def.y = float(i % 5);
    }
    mixer.play(def);
  }
  std::vector<float> out(size_t(block) * 2);
  for (auto _ : state) {
    for (int done = 0; done < leap::Mixer::kSampleRate; done += block) {
      mixer.render(out.data(), block);
      benchmark::DoNotOptimize(out.data());
    }
  }
  state.counters["core_fraction"] =
      benchmark::Counter(1.0, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.counters["voices"] = mixer.voiceCount();
}
BENCHMARK(BM_Mix32Voices)->Arg(256)->Arg(1024)->Unit(benchmark::kMillisecond);

}  // namespace
