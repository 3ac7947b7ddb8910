// Throughput of the voice chain as a multiple of real time, at the voice's usual formats.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "voiceadjust/engine/VoiceEngine.h"

namespace {

constexpr int kSeconds = 10;

// Ten seconds of a 180 Hz tone swelling at 3 Hz plus a weaker 2300 Hz tone. Peaks stay within
// ±12000, inside a short, and every channel gets the same sample.
std::vector<short> Voice(int rate, int channels) {
  std::vector<short> s(static_cast<size_t>(rate) * kSeconds * channels);
  for (size_t i = 0; i < s.size() / channels; ++i) {
    const double t = static_cast<double>(i) / rate;
    const double v = 9000 * std::sin(2 * M_PI * 180 * t) * (0.6 + 0.4 * std::sin(2 * M_PI * 3 * t)) +
                     3000 * std::sin(2 * M_PI * 2300 * t);
    for (int c = 0; c < channels; ++c) s[i * channels + c] = static_cast<short>(v);
  }
  return s;
}

// stages: bit 0 equaliser, bit 1 reverb, bit 2 compressor.
void BM_VoiceChain(benchmark::State& state) {
  const int rate = static_cast<int>(state.range(0));
  const int channels = static_cast<int>(state.range(1));
  const int stages = static_cast<int>(state.range(2));
  VoiceEngine engine;
  engine.Begin(0, "/tmp");
  engine.Init(rate, channels, 0);
  engine.SetEqualizerSwitch(stages & 1);
  engine.SetEqGain(6, 3);
  engine.SetReverbOn(stages & 2);
  engine.SetCompressorOn(stages & 4);
  const std::vector<short> input = Voice(rate, channels);
  std::vector<short> work(input.size());
  // The host's blocks: a twentieth of a second.
  const size_t block = static_cast<size_t>(rate / 20) * channels;
  // With 22050 mono a block is 1102 samples, so the 220500 samples take 200 full blocks and one of
  // 100.
  for (auto _ : state) {
    // The chain changes work in place, so the input is restored each iteration, and the copy is
    // timed too.
    work = input;
    for (size_t at = 0; at < work.size(); at += block)
      engine.Change(work.data() + at, static_cast<int>(std::min(block, work.size() - at) * 2), 0);
    benchmark::DoNotOptimize(work.data());
  }
  // kIsRate divides the seconds of audio processed by the elapsed time (wall time under
  // UseRealTime), giving seconds of voice per second.
  state.counters["x_realtime"] =
      benchmark::Counter(static_cast<double>(kSeconds) * state.iterations(), benchmark::Counter::kIsRate);
}

BENCHMARK(BM_VoiceChain)
    ->ArgNames({"rate", "channels", "stages"})
    ->Args({22050, 1, 7})
    ->Args({44100, 2, 7})
    ->Args({22050, 1, 1})
    ->Args({22050, 1, 2})
    ->Args({22050, 1, 4})
    ->Args({44100, 2, 1})
    ->Args({44100, 2, 2})
    ->Args({44100, 2, 4})
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
