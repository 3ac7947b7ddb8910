// Decodes the same Layer III stream with the own decoder and with libmpg123 in one run, on one
// core, and prints the throughput of both and their ratio (own / libmpg123; above 1 is faster).
#include <benchmark/benchmark.h>
#include <mpg123.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tools/mpadec/MpaDecodeFile.h"

namespace {

const std::vector<std::uint8_t>& Stream() {
  static const std::vector<std::uint8_t> file = [] {
    std::ifstream in(std::string(ORV_TESTDATA_DIR) + "/mpeg-conformance/l3-sin1k0db.bit", std::ios::binary);
    return std::vector<std::uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }();
  return file;
}

// Returns the PCM bytes produced.
std::size_t DecodeOwn() {
  static MpaFrameBatch batch;
  static std::vector<std::uint8_t> pcm;
  const std::vector<std::uint8_t>& file = Stream();
  const std::vector<mpadec::FrameSpan> frames = mpadec::CutFrames(file);
  mpadec::DecodeFrames(file, frames, 11, batch, pcm);
  return pcm.size();
}

std::size_t DecodeMpg123() {
  const std::vector<std::uint8_t>& file = Stream();
  int err = 0;
  mpg123_handle* mh = mpg123_new(nullptr, &err);
  if (mh == nullptr) return 0;
  mpg123_param(mh, MPG123_ADD_FLAGS, MPG123_QUIET, 0.0);
  mpg123_format_none(mh);
  for (long rate : {32000L, 44100L, 48000L, 16000L, 22050L, 24000L})
    mpg123_format(mh, rate, MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
  mpg123_open_feed(mh);
  mpg123_feed(mh, file.data(), file.size());
  std::size_t total = 0;
  for (;;) {
    off_t frame = 0;
    unsigned char* audio = nullptr;
    size_t bytes = 0;
    const int r = mpg123_decode_frame(mh, &frame, &audio, &bytes);
    total += bytes;
    if (r == MPG123_OK || r == MPG123_NEW_FORMAT) continue;
    break;
  }
  mpg123_delete(mh);
  return total;
}

void BM_OwnDecoder(benchmark::State& state) {
  std::size_t bytes = 0;
  for (auto _ : state) bytes += DecodeOwn();
  state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
}
BENCHMARK(BM_OwnDecoder)->Unit(benchmark::kMillisecond);

void BM_Libmpg123(benchmark::State& state) {
  std::size_t bytes = 0;
  for (auto _ : state) bytes += DecodeMpg123();
  state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
}
BENCHMARK(BM_Libmpg123)->Unit(benchmark::kMillisecond);

// Best of several runs of each, alternating, in PCM megabytes per second.
template <typename F>
double Throughput(F decode) {
  double best = 0;
  for (int run = 0; run < 7; ++run) {
    const auto t0 = std::chrono::steady_clock::now();
    const std::size_t bytes = decode();
    const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    if (s > 0) best = std::max(best, bytes / s / 1e6);
  }
  return best;
}

}  // namespace

int main(int argc, char** argv) {
  mpg123_init();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  const double own = Throughput(DecodeOwn);
  const double ref = Throughput(DecodeMpg123);
  std::printf("own decoder: %.1f MB/s of PCM, libmpg123: %.1f MB/s, ratio own/libmpg123: %.2f\n", own, ref,
              ref > 0 ? own / ref : 0.0);
  benchmark::Shutdown();
  return 0;
}
