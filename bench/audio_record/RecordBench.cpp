// The recorder's work on each captured block, ten seconds of 44100 Hz stereo in 4096-byte blocks
// (noise filter, scope ring, level meter, MP3 encoding at 128 kbit/s through the encoder library),
// beside the reference: LAME encoding the same blocks directly with nothing else. Both report how
// many times faster than real time they run; the capture needs at least 1.
#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <lame/lame.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <numbers>
#include <vector>

#include "audio/RecordPipeline.h"

namespace {

constexpr int kRate = 44100;
constexpr int kChannels = 2;
constexpr double kSeconds = 10;
// One block is 1024 stereo 16-bit frames, about 23 ms at 44100 Hz.
constexpr int kBlock = 4096;

std::vector<std::int16_t> Voice() {
  // Ten seconds is 441000 frames, or 882000 samples.
  std::vector<std::int16_t> pcm(static_cast<size_t>(kRate * kSeconds) * kChannels);
  for (size_t i = 0; i < pcm.size() / kChannels; ++i) {
    const double t = static_cast<double>(i) / kRate;
    const double v = 6000 * std::sin(2 * std::numbers::pi * 180 * t) + 3000 * std::sin(2 * std::numbers::pi * 1250 * t) +
                     1500 * std::sin(2 * std::numbers::pi * 5200 * t);
    // Both channels get the same value, and the three tones together peak at 10500, well within
    // int16.
    pcm[i * 2] = pcm[i * 2 + 1] = static_cast<std::int16_t>(v);
  }
  return pcm;
}

Mp3EncoderPort Library() {
  // Because the handle is static, the library is opened once per process. If dlopen fails, the
  // port is returned as default-constructed; a missing symbol leaves its pointer null from dlsym.
  static void* handle = dlopen(ORV_BIN_DIR "/libquorbel.so", RTLD_NOW | RTLD_LOCAL);
  Mp3EncoderPort port;
  if (handle == nullptr) return port;
  port.init_new = reinterpret_cast<decltype(port.init_new)>(dlsym(handle, "quorbelinit_new"));
  port.init_vbr = reinterpret_cast<decltype(port.init_vbr)>(dlsym(handle, "quorbelinit_vbr"));
  port.init_abr = reinterpret_cast<decltype(port.init_abr)>(dlsym(handle, "quorbelinit_abr"));
  port.code = reinterpret_cast<decltype(port.code)>(dlsym(handle, "quorbelcode"));
  port.end = reinterpret_cast<decltype(port.end)>(dlsym(handle, "quorbelend"));
  return port;
}

void RealTime(benchmark::State& state) {
  // kIsRate divides by elapsed seconds, so the counter is seconds of audio per second of run; 50
  // means fifty times faster than real time.
  state.counters["x_real_time"] =
      benchmark::Counter(kSeconds * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

RecordOptions PipelineOptions() {
  RecordOptions options;
  options.encoder = Library();
  options.settings.sampleRate = kRate;
  options.settings.channels = kChannels;
  options.settings.cbrKbps = 128;
  options.noiseFilter = true;
  return options;
}

// The recorder's work on every block of the voice, as the capture hands them over.
void RunPipeline(const RecordOptions& options, const std::vector<std::int16_t>& voice) {
  std::vector<std::uint8_t> block(kBlock);
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(voice.data());
  // The 1764000 bytes hold 430 whole blocks (1761280 bytes), and the loop's test leaves the last
  // 2720 bytes out.
  const size_t total = voice.size() * 2;
  RecordPipeline pipeline;
  pipeline.Begin(options);
  for (size_t at = 0; at + kBlock <= total; at += kBlock) {
    // Each block is a copy, so nothing Process does with its buffer reaches voice, which later
    // iterations reuse.
    std::memcpy(block.data(), bytes + at, kBlock);
    pipeline.Process(block.data(), kBlock);
    int got = 0;
    // Stands in for the scope display by releasing each block the ring offers.
    if (pipeline.ScopeRing().Peek(&got) != nullptr) pipeline.ScopeRing().Release();
  }
  pipeline.Finish();
  // Keeps the encoded output observed so that the encoding is not optimised away.
  benchmark::DoNotOptimize(pipeline.Encoder().Mp3().data());
}

void BM_RecordPipeline(benchmark::State& state) {
  const std::vector<std::int16_t> voice = Voice();
  const RecordOptions options = PipelineOptions();
  // Without every encoder entry point, the benchmark is skipped rather than timed.
  if (!options.encoder.Complete()) {
    state.SkipWithError("libquorbel.so not found");
    return;
  }
  for (auto _ : state) RunPipeline(options, voice);
  RealTime(state);
}
BENCHMARK(BM_RecordPipeline)->Unit(benchmark::kMillisecond);

// LAME alone on the same blocks.
void RunLame(const std::vector<std::int16_t>& voice) {
  std::vector<unsigned char> out(1 << 16);
  std::vector<unsigned char> mp3;
  // 1024 frames per call, the same amount the pipeline gets per block.
  const int frames = kBlock / (2 * kChannels);
  lame_global_flags* lame = lame_init();
  lame_set_in_samplerate(lame, kRate);
  lame_set_num_channels(lame, kChannels);
  lame_set_brate(lame, 128);
  lame_init_params(lame);
  // at counts samples and steps by 2048, so this covers the same 430 blocks as the pipeline, with
  // the tail dropped the same way.
  for (size_t at = 0; at + frames * kChannels <= voice.size(); at += frames * kChannels) {
    const int n = lame_encode_buffer_interleaved(lame, const_cast<short*>(voice.data() + at), frames, out.data(),
                                                 static_cast<int>(out.size()));
    if (n > 0) mp3.insert(mp3.end(), out.begin(), out.begin() + n);
  }
  // The flush emits what LAME still holds, so both sides end with a whole stream.
  const int n = lame_encode_flush(lame, out.data(), static_cast<int>(out.size()));
  if (n > 0) mp3.insert(mp3.end(), out.begin(), out.begin() + n);
  lame_close(lame);
  benchmark::DoNotOptimize(mp3.data());
}

void BM_LameReference(benchmark::State& state) {
  const std::vector<std::int16_t> voice = Voice();
  for (auto _ : state) RunLame(voice);
  RealTime(state);
}
BENCHMARK(BM_LameReference)->Unit(benchmark::kMillisecond);

template <typename F>
double Seconds(F run) {
  // Uses the steady clock, so wall-clock adjustments do not enter the time.
  const auto t0 = std::chrono::steady_clock::now();
  run();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// The two in turn, best time of each, so that both see the same load of a shared machine.
void PrintRatio() {
  const std::vector<std::int16_t> voice = Voice();
  const RecordOptions options = PipelineOptions();
  if (!options.encoder.Complete()) return;
  // Both start far above any run time, so the first run sets each minimum.
  double pipeline = 1e9, lame = 1e9;
  // A ratio above 1 means the pipeline takes longer than LAME alone.
  for (int run = 0; run < 9; ++run) {
    pipeline = std::min(pipeline, Seconds([&] { RunPipeline(options, voice); }));
    lame = std::min(lame, Seconds([&] { RunLame(voice); }));
  }
  std::printf("\nbest of 9 alternating runs: pipeline %.1f ms, LAME alone %.1f ms, ratio %.2f\n", pipeline * 1e3,
              lame * 1e3, pipeline / lame);
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  // Runs after the benchmarks, and prints nothing when the library is missing.
  PrintRatio();
  benchmark::Shutdown();
  return 0;
}
