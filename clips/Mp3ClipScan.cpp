/*
 * Runs the scan of one MP3 clip: reads it from its first frame in chunks sized by its sample rate
 * and passes each chunk through an Mp3ClipAnalyser into the index and the PCM cache. The index is
 * written only when the scan ran to the end, and both files are kept only when the cache was also
 * written.
 */
#include "clips/Mp3ClipScan.h"

#include <cstdio>
#include <vector>

#include "clips/ClipScanReport.h"
#include "clips/Mp3ClipAnalyser.h"
#include "clips/PcmCacheFile.h"
#include "platform/base/Path.h"

int Mp3ScanReadStep(int sampleRate) {
  // For example, 44100 Hz reads 768 bytes, 22050 Hz reads 384 and 11025 Hz reads 176.
  if (sampleRate >= 32000) return 768;
  return sampleRate >= 16000 ? 384 : 176;
}

int ScanMp3Clip(ClipScanState& state) {
  state.index.Clear();
  state.written = false;
  if (state.capacity < 1) return 0;
  FILE* source = OpenScanSource(state);
  if (source == nullptr) return -3;
  ClipScanReport report(state);
  report.Begin();
  std::fseek(source, state.firstFrameOffset, SEEK_SET);
  std::int64_t position = state.firstFrameOffset;
  state.index.Reserve(std::min(state.capacity, 1 << 16));
  const int step = Mp3ScanReadStep(state.sampleRate);
  std::vector<std::uint8_t> chunk(static_cast<std::size_t>(step));
  PcmCacheFile cache;
  // A cache that cannot be created does not stop the scan, but the index and cache are then
  // removed at the end.
  const bool cacheMade = cache.Create(state.pcmCachePath.c_str());
  bool stopped = false;
  {
    Mp3ClipAnalyser analyser(state, cache);
    report.BeginLoop();
    for (;;) {
      stopped = ScanStopAsked(state);
      if (stopped) break;
      const int got = static_cast<int>(std::fread(chunk.data(), 1, chunk.size(), source));
      analyser.AnalyseMp3Frames(chunk.data(), got, position);
      position += got;
      report.Read(got);
      // A short read is the end of the file; its bytes have still been analysed.
      if (got != step) break;
    }
    if (!stopped) analyser.Finish();
    report.EndLoop();
  }
  std::fclose(source);
  const bool cacheWritten = cache.Close() && cacheMade;
  if (stopped) state.index.Clear();
  state.written = !stopped && PeakIndexFile::Write(state.peakIndexPath.c_str(), state.index) && cacheWritten;
  if (!state.written) {
    // The index and the cache belong together: neither is kept without the other.
    std::remove(PathToNative(state.pcmCachePath.c_str()).c_str());
    std::remove(PathToNative(state.peakIndexPath.c_str()).c_str());
  }
  report.End();
  return stopped ? kScanStopped : 0;
}

UINT ScanMp3Thread(LPVOID state) {
  return static_cast<UINT>(ScanMp3Clip(*static_cast<ClipScanState*>(state)));
}
