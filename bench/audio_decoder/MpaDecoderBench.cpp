// Whole-file decoding with the own decoder (as mpadec does it, less the file I/O) and with
// libmpg123, side by side in one run, on one core, for a Layer III CBR, a Layer III VBR, a Layer II
// stream, and castanet-like clicks that make the encoder switch to short blocks again and again, as
// one minute and as sixty. Besides the benchmarks it prints, per stream, the best time of each over
// alternating runs and their ratio (own / libmpg123; below 1 is faster).
//
// `audio_decoder_bench --decode-once=own|libmpg123 cbr|vbr|layer2|short|short60` decodes one stream
// once and exits, so that an instruction counter (valgrind --tool=callgrind) can compare the two;
// `--write=KEY PATH` writes a stream to a file, and `--decode-file=own|libmpg123 PATH` decodes a
// file once, so that the two can be timed as whole processes, table building included.
#include <benchmark/benchmark.h>
#include <lame/lame.h>
#include <mpg123.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tools/mpadec/MpaStreamDecoder.h"

namespace {

constexpr std::size_t kChunk = 1 << 16;  // input handed over per read, as mpadec reads

// A minute of stereo music-like sound: notes of a few harmonics with vibrato that change every
// quarter second, and some noise, the two channels apart.
std::vector<std::int16_t> Music(int rate, int seconds) {
  std::vector<std::int16_t> pcm(static_cast<std::size_t>(rate) * seconds * 2);
  std::uint32_t noise = 12345;
  const double notes[] = {220.0, 277.2, 329.6, 440.0, 392.0, 293.7, 246.9, 185.0};
  for (std::size_t n = 0; n < pcm.size() / 2; ++n) {
    const double t = double(n) / rate;
    const int step = static_cast<int>(t * 4);
    const double f = notes[step % 8] * (1.0 + 0.004 * std::sin(2 * M_PI * 5 * t));
    const double env = std::exp(-3.0 * (t * 4 - step));
    for (int ch = 0; ch < 2; ++ch) {
      double v = 0;
      for (int h = 1; h <= 6; ++h) v += std::sin(2 * M_PI * f * h * (ch ? 1.003 : 1.0) * t) / h;
      noise = noise * 1664525u + 1013904223u;
      v = 0.3 * env * v + 0.02 * (static_cast<double>(noise >> 8) / (1 << 24) - 0.5);
      pcm[2 * n + ch] = static_cast<std::int16_t>(std::lrint(12000 * v));
    }
  }
  return pcm;
}

std::vector<std::uint8_t> EncodeLayer3(const std::vector<std::int16_t>& pcm, bool vbr) {
  lame_global_flags* lame = lame_init();
  lame_set_in_samplerate(lame, 44100);
  lame_set_num_channels(lame, 2);
  lame_set_quality(lame, 5);
  if (vbr) {
    lame_set_VBR(lame, vbr_default);
    lame_set_VBR_quality(lame, 2);
  } else {
    lame_set_brate(lame, 128);
  }
  lame_init_params(lame);
  std::vector<std::uint8_t> mp3(pcm.size() * 2 + 7200);
  const int frames = static_cast<int>(pcm.size() / 2);
  int n = lame_encode_buffer_interleaved(lame, const_cast<short*>(pcm.data()), frames, mp3.data(),
                                         static_cast<int>(mp3.size()));
  n += lame_encode_flush(lame, mp3.data() + n, static_cast<int>(mp3.size()) - n);
  lame_close(lame);
  mp3.resize(static_cast<std::size_t>(std::max(n, 0)));
  return mp3;
}

std::vector<std::uint8_t> EncodeLayer3(bool vbr) {
  return EncodeLayer3(Music(44100, 60), vbr);
}

// A minute of clicks like castanets over a quiet held chord: each a burst of noise that starts at
// once and dies within 20 ms, four to eight a second, so that the encoder's short blocks come often.
std::vector<std::int16_t> Castanets(int rate, int seconds) {
  std::vector<std::int16_t> pcm(static_cast<std::size_t>(rate) * seconds * 2);
  std::uint32_t noise = 777;
  double nextClick = 0, clickAt = -1;
  for (std::size_t n = 0; n < pcm.size() / 2; ++n) {
    const double t = double(n) / rate;
    if (t >= nextClick) {
      clickAt = t;
      noise = noise * 1664525u + 1013904223u;
      nextClick = t + 0.125 + 0.125 * (noise >> 8) / double(1 << 24);
    }
    const double env = clickAt >= 0 ? std::exp(-(t - clickAt) / 0.004) : 0;
    for (int ch = 0; ch < 2; ++ch) {
      noise = noise * 1664525u + 1013904223u;
      const double click = (static_cast<double>(noise >> 8) / (1 << 24) - 0.5) * env;
      const double chord = 0.03 * (std::sin(2 * M_PI * 196 * t) + std::sin(2 * M_PI * (ch ? 247.5 : 246.9) * t));
      pcm[2 * n + ch] = static_cast<std::int16_t>(std::lrint(30000 * (1.6 * click + chord)));
    }
  }
  return pcm;
}

std::vector<std::uint8_t> EncodeClicks() {
  return EncodeLayer3(Castanets(44100, 60), false);
}

// An hour of it: the minute sixty times over (CBR frames join without a gap).
std::vector<std::uint8_t> EncodeClicksHour() {
  const std::vector<std::uint8_t> minute = EncodeClicks();
  std::vector<std::uint8_t> hour;
  hour.reserve(minute.size() * 60);
  for (int i = 0; i < 60; ++i) hour.insert(hour.end(), minute.begin(), minute.end());
  return hour;
}

// A minute of Layer II: a conformance stream (stereo, 44.1 kHz, 160 kbit/s) over and over.
std::vector<std::uint8_t> Layer2() {
  std::ifstream in(std::string(ORV_TESTDATA_DIR) + "/mpeg-conformance/l2-fl11.bit", std::ios::binary);
  const std::vector<std::uint8_t> one((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<std::uint8_t> file;
  for (int i = 0; i < 47; ++i) file.insert(file.end(), one.begin(), one.end());
  return file;
}

struct TestStream {
  const char* key;
  const char* title;
  std::vector<std::uint8_t> (*make)();
};
const TestStream kStreams[] = {
    {"cbr", "Layer III CBR 128 kbit/s", [] { return EncodeLayer3(false); }},
    {"vbr", "Layer III VBR", [] { return EncodeLayer3(true); }},
    {"layer2", "Layer II 160 kbit/s", Layer2},
    {"short", "Layer III short blocks 1 min", EncodeClicks},
    {"short60", "Layer III short blocks 60 min", EncodeClicksHour},
};
constexpr int kStreamCount = static_cast<int>(sizeof(kStreams) / sizeof(kStreams[0]));

const std::vector<std::uint8_t>& File(int index) {
  static std::vector<std::uint8_t> files[kStreamCount];
  if (files[index].empty()) files[index] = kStreams[index].make();
  return files[index];
}

// Returns the PCM bytes produced.
std::size_t DecodeOwn(const std::vector<std::uint8_t>& file) {
  std::size_t total = 0;
  mpadec::MpaStreamDecoder decoder(11, [&total](const std::uint8_t*, std::size_t bytes) { total += bytes; });
  for (std::size_t pos = 0; pos < file.size(); pos += kChunk)
    decoder.Feed(file.data() + pos, std::min(kChunk, file.size() - pos));
  decoder.Finish();
  return total;
}

std::size_t DecodeMpg123(const std::vector<std::uint8_t>& file) {
  int err = 0;
  mpg123_handle* mh = mpg123_new(nullptr, &err);
  if (mh == nullptr) return 0;
  mpg123_param(mh, MPG123_ADD_FLAGS, MPG123_QUIET, 0.0);
  mpg123_format_none(mh);
  for (long rate : {32000L, 44100L, 48000L, 16000L, 22050L, 24000L})
    mpg123_format(mh, rate, MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
  mpg123_open_feed(mh);
  std::size_t total = 0;
  for (std::size_t pos = 0; pos < file.size(); pos += kChunk) {
    mpg123_feed(mh, file.data() + pos, std::min(kChunk, file.size() - pos));
    for (;;) {
      off_t frame = 0;
      unsigned char* audio = nullptr;
      size_t bytes = 0;
      const int r = mpg123_decode_frame(mh, &frame, &audio, &bytes);
      total += bytes;
      if (r != MPG123_OK && r != MPG123_NEW_FORMAT) break;
    }
  }
  mpg123_delete(mh);
  return total;
}

void BM_OwnDecoder(benchmark::State& state) {
  const std::vector<std::uint8_t>& file = File(static_cast<int>(state.range(0)));
  std::size_t bytes = 0;
  for (auto _ : state) bytes += DecodeOwn(file);
  state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
  state.SetLabel(kStreams[state.range(0)].title);
}
void BM_Libmpg123(benchmark::State& state) {
  const std::vector<std::uint8_t>& file = File(static_cast<int>(state.range(0)));
  std::size_t bytes = 0;
  for (auto _ : state) bytes += DecodeMpg123(file);
  state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
  state.SetLabel(kStreams[state.range(0)].title);
}
BENCHMARK(BM_OwnDecoder)->DenseRange(0, kStreamCount - 1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Libmpg123)->DenseRange(0, kStreamCount - 1)->Unit(benchmark::kMillisecond);

template <typename F>
double Seconds(F decode, const std::vector<std::uint8_t>& file) {
  const auto t0 = std::chrono::steady_clock::now();
  benchmark::DoNotOptimize(decode(file));
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// Best time of each over alternating runs, so that both see the same load of a shared machine.
void PrintRatios() {
  std::printf("\nwhole-file decode, best of 9 alternating runs (3 for an hour):\n");
  for (int i = 0; i < kStreamCount; ++i) {
    const std::vector<std::uint8_t>& file = File(i);
    double own = 1e9, ref = 1e9;
    // The hour-long stream takes seconds a run.
    const int runs = file.size() > (50u << 20) ? 3 : 9;
    for (int run = 0; run < runs; ++run) {
      own = std::min(own, Seconds(DecodeOwn, file));
      ref = std::min(ref, Seconds(DecodeMpg123, file));
    }
    std::printf("  %-26s own %7.2f ms  libmpg123 %7.2f ms  ratio own/libmpg123 %.2f\n", kStreams[i].title,
                own * 1e3, ref * 1e3, own / ref);
  }
}

}  // namespace

int main(int argc, char** argv) {
  mpg123_init();
  if (argc == 3 && std::strncmp(argv[1], "--decode-file=", 14) == 0) {
    std::ifstream in(argv[2], std::ios::binary | std::ios::ate);
    std::vector<std::uint8_t> file(static_cast<std::size_t>(std::max<std::streamoff>(in.tellg(), 0)));
    in.seekg(0);
    in.read(reinterpret_cast<char*>(file.data()), static_cast<std::streamsize>(file.size()));
    const std::size_t bytes = std::string(argv[1] + 14) == "own" ? DecodeOwn(file) : DecodeMpg123(file);
    return bytes > 0 ? 0 : 1;
  }
  if (argc == 3 && std::strncmp(argv[1], "--write=", 8) == 0) {
    for (int i = 0; i < kStreamCount; ++i) {
      if (argv[1] + 8 != std::string(kStreams[i].key)) continue;
      std::ofstream out(argv[2], std::ios::binary);
      out.write(reinterpret_cast<const char*>(File(i).data()), static_cast<std::streamsize>(File(i).size()));
      return out ? 0 : 1;
    }
    return 2;
  }
  if (argc == 3 && std::strncmp(argv[1], "--decode-once=", 14) == 0) {
    const std::string who = argv[1] + 14;
    for (int i = 0; i < kStreamCount; ++i) {
      if (argv[2] != std::string(kStreams[i].key)) continue;
      const std::vector<std::uint8_t>& file = File(i);
      const std::size_t bytes = who == "own" ? DecodeOwn(file) : DecodeMpg123(file);
      std::printf("%s %s: %zu PCM bytes\n", who.c_str(), kStreams[i].key, bytes);
      return bytes > 0 ? 0 : 1;
    }
    std::fprintf(stderr, "usage: %s --decode-once=own|libmpg123 cbr|vbr|layer2|short|short60\n", argv[0]);
    return 2;
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  PrintRatios();
  benchmark::Shutdown();
  return 0;
}
