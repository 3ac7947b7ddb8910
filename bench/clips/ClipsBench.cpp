// Scanning a 60-second 44.1 kHz stereo MP3 into its peak index and PCM cache, beside libmpg123
// (and the own decoder) decoding the same file; and a full repaint of a 1000-pixel-wide waveform
// view of a 10-minute track.
#include <benchmark/benchmark.h>
#include <mpg123.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "audio/MpaDecoder.h"
#include "audio/MpaFrameCutter.h"
#include "bench/common/Mp3Sample.h"
#include "clips/ClipRecordFill.h"
#include "clips/Mp3ClipScan.h"
#include "platform/Platform.h"
#include "production/waveview/mydrawview.h"

namespace {

// A minute of noise and a beating tone, as a clip record ready to be scanned.
struct Sample : Mp3Sample {
  ClipRecord record{};
  Mp3FirstFrame first;

  Sample() : Mp3Sample("60 pinknoise sine 440 tremolo 2 80", "-b 128") {
    Mp3FileFacts facts;
    ok = ok && ReadMp3FileFacts(mp3.c_str(), &facts) == 0 &&
         FillMp3ClipRecord(record, mp3.c_str(), facts, Id3TagInfo{}, false) &&
         ReadMp3FirstFrame(mp3.c_str(), &first) == 0;
    std::snprintf(record.peakIndexPath, sizeof record.peakIndexPath, "%s/index.dat", folder.c_str());
    std::snprintf(record.pcmCachePath, sizeof record.pcmCachePath, "%s/cache.dat", folder.c_str());
  }
};

Sample& TheSample() {
  static Sample sample;
  return sample;
}

void BM_ScanMp3IntoIndexAndCache(benchmark::State& state) {
  Sample& s = TheSample();
  if (!s.ok) return state.SkipWithError("sox or lame missing");
  ClipScanState scan;
  for (auto _ : state) {
    PrepareMp3Scan(scan, s.record, s.first);
    benchmark::DoNotOptimize(ScanMp3Clip(scan));
  }
  state.counters["blocks"] = scan.index.Count();
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * s.bytes.size()));
}
BENCHMARK(BM_ScanMp3IntoIndexAndCache)->Unit(benchmark::kMillisecond);

// Reference: libmpg123 decoding the same file from memory, PCM thrown away.
void BM_Mpg123Decode(benchmark::State& state) {
  Sample& s = TheSample();
  if (!s.ok) return state.SkipWithError("sox or lame missing");
  mpg123_init();
  std::vector<unsigned char> out(1 << 16);
  for (auto _ : state) {
    mpg123_handle* h = mpg123_new(nullptr, nullptr);
    mpg123_param(h, MPG123_ADD_FLAGS, MPG123_QUIET, 0.0);
    mpg123_open_feed(h);
    size_t done = 0;
    std::size_t total = 0;
    int rc = mpg123_decode(h, s.bytes.data(), s.bytes.size(), out.data(), out.size(), &done);
    for (;;) {
      total += done;
      if (rc != MPG123_OK && rc != MPG123_NEW_FORMAT) break;
      rc = mpg123_decode(h, nullptr, 0, out.data(), out.size(), &done);
    }
    benchmark::DoNotOptimize(total);
    mpg123_delete(h);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * s.bytes.size()));
}
BENCHMARK(BM_Mpg123Decode)->Unit(benchmark::kMillisecond);

// What the scan adds to decoding: the own decoder alone over the same frames, in batches of 32.
void BM_OwnDecoderDecode(benchmark::State& state) {
  Sample& s = TheSample();
  if (!s.ok) return state.SkipWithError("sox or lame missing");
  constexpr int kSlot = 5;
  auto batch = std::make_unique<MpaFrameBatch>();
  std::vector<std::uint8_t> out(static_cast<size_t>(kMpaBatchFrames) * 4608 + 4096);
  for (auto _ : state) {
    MpaDecReset(kSlot);
    MpaDecOpen(kSlot, &s.bytes[static_cast<size_t>(s.first.offset)]);
    std::size_t at = static_cast<std::size_t>(s.first.offset);
    for (;;) {
      int count = 0;
      while (count < kMpaBatchFrames && at + 4 <= s.bytes.size()) {
        const std::uint8_t* h = &s.bytes[at];
        const int length = static_cast<int>(MpaFrameLength(h, MpaFrameRule::kLayer3));
        if (length == 0 || at + static_cast<size_t>(length) > s.bytes.size()) break;
        std::memcpy(batch->entries[count].data, h, static_cast<size_t>(length));
        batch->entries[count].length = length;
        ++count;
        at += static_cast<size_t>(length);
      }
      if (count == 0) break;
      benchmark::DoNotOptimize(MpaDecDecodeFrames(kSlot, batch.get(), count, out.data(), static_cast<int>(out.size())));
    }
    MpaDecFree(kSlot);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * s.bytes.size()));
}
BENCHMARK(BM_OwnDecoderDecode)->Unit(benchmark::kMillisecond);

// A track of 1, 10 or 60 minutes at 44.1 kHz (one block per 1152 samples) in a 1000 x 240 view,
// scrolled to its start or its middle, at one block per pixel and at the page's widest zoom: a
// repaint draws what the window shows, so the hour costs about what the minute does.
void BM_RepaintTrack(benchmark::State& state) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  const int blocks = static_cast<int>(state.range(2) * 60 * 44100 / 1152);
  const float zoom = static_cast<float>(state.range(0));
  WNDCLASSA wc{};
  wc.lpfnWndProc = DefWindowProcA;
  wc.lpszClassName = "ClipsBenchOwner";
  RegisterClassA(&wc);
  HWND owner =
      CreateWindowExA(0, "ClipsBenchOwner", "", WS_POPUP | WS_VISIBLE, 0, 0, 1000, 240, nullptr, nullptr, nullptr, nullptr);
  auto* view = new mydrawview;
  view->rate = 44100;
  view->channels = 2;
  view->zoom = zoom;
  view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 1000, 240), CWnd::FromHandle(owner), 1);
  view->CreateFonts(false);
  view->SetTrackPath("/music/a ten minute track.mp3");
  PeakIndex index;
  for (int b = 0; b < blocks; ++b) {
    index.Append(b * 417, b * 4608, static_cast<std::int16_t>((b * 7919LL) % 20000),
                 static_cast<std::int16_t>((b * 104729LL) % 16000));
  }
  view->SetBlocks(std::move(index));
  view->SetScrollSizes(MM_TEXT, CSize(static_cast<int>(blocks / zoom) + 20, 80));
  view->selStart = blocks / 4;
  view->selEnd = blocks / 2;
  view->ScrollToPosition(CPoint(state.range(1) != 0 ? static_cast<int>(blocks / zoom / 2) : 0, 0));
  for (auto _ : state) {
    view->Invalidate();
    view->UpdateWindow();
  }
  delete view;
  DestroyWindow(owner);
}
// Arguments: zoom, scrolled to the middle, minutes.
BENCHMARK(BM_RepaintTrack)
    ->ArgNames({"zoom", "middle", "minutes"})
    ->Args({1, 0, 1})
    ->Args({1, 0, 60})
    ->Args({1, 1, 1})
    ->Args({1, 1, 60})
    ->Args({1, 1, 10})
    ->Args({16, 1, 10})
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
