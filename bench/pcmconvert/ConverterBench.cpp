// The PCM converter's direct 16-bit path beside its general float path, on the same 60 seconds of
// music-like input, converted in 4608-byte blocks as the mix builder feeds it.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

#include "pcmconvert/PcmConverter.h"

namespace {

constexpr int kSeconds = 60;
constexpr int kBlockBytes = 4608;

std::vector<std::int16_t> Music(int rate, int channels) {
  const long frames = static_cast<long>(rate) * kSeconds;
  std::vector<std::int16_t> pcm(static_cast<size_t>(frames * channels));
  for (long i = 0; i < frames; ++i) {
    const double t = static_cast<double>(i) / rate;
    for (int c = 0; c < channels; ++c)
      pcm[static_cast<size_t>(i * channels + c)] =
          static_cast<std::int16_t>(8000 * std::sin(2 * std::numbers::pi * 220 * (c + 1) * t) +
                                    3000 * std::sin(2 * std::numbers::pi * 3300 * t));
  }
  return pcm;
}

void Convert(benchmark::State& state, PcmConverter::Path path, int inRate, int inChannels, int outRate,
             int outChannels) {
  const std::vector<std::int16_t> music = Music(inRate, inChannels);
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(music.data());
  const long total = static_cast<long>(music.size() * 2);
  std::vector<std::uint8_t> out(static_cast<size_t>(kBlockBytes) * 16);
  PcmConverter conv;
  for (auto _ : state) {
    conv.Start(static_cast<double>(outRate) / inRate, inChannels, 16, path);
    conv.SetOutputChannels(outChannels);
    conv.SetOutputBits(16);
    long made = 0;
    for (long at = 0; at < total; at += kBlockBytes) {
      const int n = static_cast<int>(std::min<long>(kBlockBytes, total - at));
      for (int r = conv.Convert(bytes + at, n, out.data(), static_cast<int>(out.size())); r > 0;
           r = conv.Convert(nullptr, 0, out.data(), static_cast<int>(out.size())))
        made += r;
    }
    for (int r; (r = conv.Flush(out.data(), static_cast<int>(out.size()))) > 0;) made += r;
    benchmark::DoNotOptimize(made);
    conv.Stop();
  }
  state.counters["x_realtime"] =
      benchmark::Counter(static_cast<double>(kSeconds) * state.iterations(), benchmark::Counter::kIsRate);
}

struct Case {
  const char* name;
  int inRate, inChannels, outRate, outChannels;
};

// The first is the mix builder's case: music at 22050 Hz mono into 44100 Hz stereo.
const Case kCases[] = {{"22050MonoTo44100Stereo", 22050, 1, 44100, 2},
                       {"44100StereoTo22050Mono", 44100, 2, 22050, 1},
                       {"44100MonoTo44100Stereo", 44100, 1, 44100, 2}};

int Register() {
  for (const Case& c : kCases) {
    for (auto [label, path] : {std::pair{"Direct16/", PcmConverter::Path::kAuto},
                               std::pair{"General/", PcmConverter::Path::kGeneral}}) {
      benchmark::RegisterBenchmark((std::string(label) + c.name).c_str(), Convert, path, c.inRate,
                                   c.inChannels, c.outRate, c.outChannels)
          ->Unit(benchmark::kMillisecond)
          ->UseRealTime();
    }
  }
  return 0;
}

const int kRegistered = Register();

}  // namespace

BENCHMARK_MAIN();
