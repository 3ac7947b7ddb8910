// A 60-second mix at 44100 Hz stereo built by the mix builder, beside the same mix made by sox:
// music faded in, a 3-second voice placed every 13 seconds from second 6 with gains, faded out.
// The builder works in memory; sox reads and writes WAV files, as a user of sox would.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <numbers>
#include <string>
#include <vector>

#include "bench/audio_mix/MixBenchSources.h"
#include "pcmconvert/vemopcmchange.h"

namespace {

using mixbench::Layout;

std::vector<std::uint8_t> Tone(int rate, int channels, double seconds, double hz, double amplitude) {
  const long frames = static_cast<long>(rate * seconds);
  std::vector<std::uint8_t> pcm(static_cast<size_t>(frames * channels * 2));
  auto* s = reinterpret_cast<std::int16_t*>(pcm.data());
  for (long i = 0; i < frames; ++i)
    for (int c = 0; c < channels; ++c)
      s[i * channels + c] =
          static_cast<std::int16_t>(amplitude * std::sin(2 * std::numbers::pi * hz * (c + 1) * i / rate));
  return pcm;
}

void RunBuilder(benchmark::State& state, int musicRate, int musicChannels) {
  mixbench::Sources src(Tone(musicRate, musicChannels, 60, 220, 8000), musicRate, musicChannels,
                        Tone(44100, 2, 3, 440, 12000));
  Cvemopcmchange converter;
  for (auto _ : state) {
    MixBuildResult r =
        BuildMix(src.musicSel, &src.voiceSel, OutputFormat{44100, 2, 0}, Layout(), converter, nullptr, {});
    PcmEnvelope env = BuildPcmEnvelope(r.pcm, r.samplesPerBlock, 2);
    benchmark::DoNotOptimize(env.blocks);
  }
}

// sox: voice with 10 s of silence after it, repeated, delayed by 6 s; mixed over the music with
// the gains; faded in over 1 s and out over the last 5 s of 60 s.
void RunSox(benchmark::State& state, int musicRate, int musicChannels) {
  mixbench::Sources src(Tone(musicRate, musicChannels, 60, 220, 8000), musicRate, musicChannels,
                        Tone(44100, 2, 3, 440, 12000));
  const std::string music = src.folder + "/music.wav";
  const std::string convert = musicRate == 44100 && musicChannels == 2 ? "" : " -r 44100 -c 2";
  const std::string command = "sox -m -v 0.5 \"|sox '" + music + "'" + convert + " -p\" -v 2 \"|sox '" +
                              src.folder + "/voice.wav' -p pad 0 10 repeat 3 pad 6\" '" + src.folder +
                              "/out.wav' trim 0 60 fade t 1 60 5 2>/dev/null";
  for (auto _ : state) {
    if (std::system(command.c_str()) != 0) state.SkipWithError("sox failed");
  }
}

void BM_MixBuilder_SameFormat(benchmark::State& state) {
  RunBuilder(state, 44100, 2);
}
void BM_Sox_SameFormat(benchmark::State& state) {
  RunSox(state, 44100, 2);
}
void BM_MixBuilder_Music22050Mono(benchmark::State& state) {
  RunBuilder(state, 22050, 1);
}
void BM_Sox_Music22050Mono(benchmark::State& state) {
  RunSox(state, 22050, 1);
}

BENCHMARK(BM_MixBuilder_SameFormat)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Sox_SameFormat)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MixBuilder_Music22050Mono)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Sox_Music22050Mono)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
