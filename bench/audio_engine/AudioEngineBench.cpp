// Cost of analysing and of playing an MP3 file (splitting, decoding and queueing to the wave
// device, without waiting for real time), beside libmpg123 doing the same file.
#include <benchmark/benchmark.h>
#include <mpg123.h>

#include <cstdio>
#include <string>
#include <vector>

#include "audio/Id3v1Tag.h"
#include "audio/Mp3FileInfo.h"
#include "audio/Mp3StreamPlayer.h"
#include "bench/common/Mp3Sample.h"

namespace {

using Sample = Mp3Sample;

Sample& TheSample() {
  static Sample sample("10 sine 440 sine 660", "-b 128");
  return sample;
}

void BM_AnalyseFile(benchmark::State& state) {
  Sample& s = TheSample();
  if (!s.ok) return state.SkipWithError("sox or lame missing");
  CId3v1Tag tag;
  for (auto _ : state) {
    int bitrate, frameLength, rate, channels, mode, copyright, original, vbr, spf, frames, layer, version,
        offset;
    unsigned length;
    char time[32];
    std::uint8_t header[4];
    benchmark::DoNotOptimize(Mp3ReadFileInfo(s.mp3.c_str(), &bitrate, &frameLength, &rate, &channels, &mode,
                                             &length, time, &copyright, &original, &vbr, &spf, &frames));
    benchmark::DoNotOptimize(Mp3ReadFirstFrame(s.mp3.c_str(), &layer, &vbr, &version, &offset, header));
    benchmark::DoNotOptimize(tag.ReadTag(s.mp3.c_str()));
  }
}
BENCHMARK(BM_AnalyseFile);

// Reference for the analysis: libmpg123 opening the file and reporting its format and header.
void BM_Mpg123AnalyseFile(benchmark::State& state) {
  Sample& s = TheSample();
  if (!s.ok) return state.SkipWithError("sox or lame missing");
  mpg123_init();
  for (auto _ : state) {
    mpg123_handle* h = mpg123_new(nullptr, nullptr);
    mpg123_param(h, MPG123_ADD_FLAGS, MPG123_NO_PEEK_END, 0.0);
    long rate;
    int channels, encoding;
    mpg123_frameinfo info;
    if (mpg123_open(h, s.mp3.c_str()) == MPG123_OK &&
        mpg123_getformat(h, &rate, &channels, &encoding) == MPG123_OK) {
      mpg123_info(h, &info);
      benchmark::DoNotOptimize(info.bitrate);
    }
    mpg123_close(h);
    mpg123_delete(h);
  }
}
BENCHMARK(BM_Mpg123AnalyseFile);

// Feeds the file as the clip pages do; the device's queue is emptied after every chunk so that
// the measure is splitting, decoding and queueing rather than real-time playback.
void PlayWithoutWaiting(benchmark::State& state, int decoderKind) {
  Sample& s = TheSample();
  if (!s.ok) return state.SkipWithError("sox or lame missing");
  WAVEFORMATEX format{WAVE_FORMAT_PCM, 2, 44100, 176400, 4, 16, 0};
  Mp3StreamPlayer player;
  for (auto _ : state) {
    if (player.OpenPlayback(format) != 0) return state.SkipWithError("no wave output device");
    player.m_bPlaying = 1;
    player.BeginRun(decoderKind);
    for (size_t at = 0; at < s.bytes.size(); at += 768) {
      int n = static_cast<int>(std::min<size_t>(768, s.bytes.size() - at));
      player.FeedMp3Stream(s.bytes.data() + at, n, decoderKind, 0);
      waveOutReset(player.m_hWaveOut);
    }
    player.m_bPlaying = 0;
    player.ClosePlayback();
    player.EndRun(decoderKind);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * s.bytes.size()));
}
void BM_PlayOwnDecoder(benchmark::State& state) {
  PlayWithoutWaiting(state, 0);
}
void BM_PlayDecoderKit(benchmark::State& state) {
  PlayWithoutWaiting(state, 1);
}
BENCHMARK(BM_PlayOwnDecoder)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlayDecoderKit)->Unit(benchmark::kMillisecond);

// Reference: libmpg123 alone decoding the same bytes from memory.
void BM_Mpg123Decode(benchmark::State& state) {
  Sample& s = TheSample();
  if (!s.ok) return state.SkipWithError("sox or lame missing");
  mpg123_init();
  std::vector<unsigned char> pcm(1 << 16);
  for (auto _ : state) {
    mpg123_handle* h = mpg123_new(nullptr, nullptr);
    mpg123_open_feed(h);
    size_t done = 0;
    int rc = mpg123_decode(h, s.bytes.data(), s.bytes.size(), pcm.data(), pcm.size(), &done);
    while (rc != MPG123_ERR && rc != MPG123_NEED_MORE) {
      rc = mpg123_decode(h, nullptr, 0, pcm.data(), pcm.size(), &done);
      benchmark::DoNotOptimize(done);
    }
    mpg123_delete(h);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * s.bytes.size()));
}
BENCHMARK(BM_Mpg123Decode)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
