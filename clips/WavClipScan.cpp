/*
 * Scans a WAV clip's data in blocks of WavBlockBytes and writes a peak index. Each block gets one
 * entry holding its byte offset and its mean level per channel; the offset serves as both source
 * and PCM offset because the data already is PCM. Progress goes through ClipScanReport in the
 * order Begin, BeginLoop, Read per block, EndLoop, End. A stop request between blocks discards the
 * index and deletes its file.
 */
#include "clips/WavClipScan.h"

#include <sys/types.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "clips/ClipRecordFill.h"
#include "clips/ClipScanReport.h"
#include "clips/WavHeader.h"
#include "platform/base/Path.h"

namespace {

// A 16-bit mean magnitude is at most 32768, so the unsigned cast keeps it whole; read back as
// signed, 32768 would show as -32768.
std::int16_t Level(std::int64_t sum, std::int64_t frames) {
  // The table holds magnitudes up to 65535 in 16 bits; readers take them unsigned.
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(sum / frames));
}

// Mean absolute sample per channel of a block; no entry for a piece shorter than one frame.
bool BlockLevels(const std::uint8_t* data, int bytes, int channels, int bits, std::int16_t* left,
                 std::int16_t* right) {
  const int width = bits > 8 ? 2 : 1;
  // Trailing bytes short of a whole frame are ignored: 5 bytes of 16-bit stereo make 1 frame.
  const std::int64_t frames = bytes / width / channels;
  if (frames <= 0) return false;
  std::int64_t sum[2] = {0, 0};
  for (std::int64_t i = 0; i < frames; ++i) {
    for (int c = 0; c < channels; ++c) {
      const std::uint8_t* s = data + (i * channels + c) * width;
      // 16-bit samples are little-endian and signed, while 8-bit samples are unsigned around 128.
      const int v = width == 2 ? static_cast<std::int16_t>(s[0] | (s[1] << 8)) : s[0] - 128;
      sum[c] += std::abs(v);
    }
  }
  *left = Level(sum[0], frames);
  *right = channels > 1 ? Level(sum[1], frames) : 0;
  return true;
}

}  // namespace

int ScanWavClip(ClipScanState& state) {
  state.index.Clear();
  state.written = false;
  if (state.capacity < 1) return 0;
  const int blockBytes = WavBlockBytes(state.sampleRate, state.channels, state.bitsPerSample);
  if (blockBytes <= 0) return 0;
  FILE* source = OpenScanSource(state);
  if (source == nullptr) return -3;
  // The samples lie where the file's chunks say; anything after them is no sound.
  WavLayout layout;
  if (ReadWavLayout(source, &layout) <= 10 || fseeko(source, static_cast<off_t>(layout.dataOffset), SEEK_SET) != 0) {
    std::fclose(source);
    return -3;
  }
  ClipScanReport report(state);
  report.Begin();
  state.index.Reserve(std::min(state.capacity, 1 << 16));
  std::vector<std::uint8_t> block(static_cast<std::size_t>(blockBytes) + 100);

  report.BeginLoop();
  std::int64_t total = 0;
  bool stopped = false;
  for (;;) {
    stopped = ScanStopAsked(state);
    if (stopped) break;
    // Reads stop at the end of the data chunk, so chunks stored after the samples are never taken
    // as sound.
    const auto want = static_cast<std::size_t>(std::min<std::int64_t>(blockBytes, layout.dataBytes - total));
    const int got = static_cast<int>(std::fread(block.data(), 1, want, source));
    std::int16_t left = 0, right = 0;
    if (got > 0 && state.index.Count() < state.capacity &&
        BlockLevels(block.data(), got, state.channels, state.bitsPerSample, &left, &right)) {
      const auto offset = static_cast<std::int32_t>(total);
      state.index.Append(offset, offset, left, right);
    }
    total += got;
    report.Read(got);
    // A short read ends the data. The last partial block still gets an entry if it holds at least
    // one frame.
    if (got != blockBytes) break;
  }
  report.EndLoop();
  std::fclose(source);
  if (stopped) {
    state.index.Clear();
    std::remove(PathToNative(state.peakIndexPath.c_str()).c_str());
  }
  state.written = !stopped && PeakIndexFile::Write(state.peakIndexPath.c_str(), state.index);
  report.End();
  return stopped ? kScanStopped : 0;
}

UINT ScanWavThread(LPVOID state) {
  return static_cast<UINT>(ScanWavClip(*static_cast<ClipScanState*>(state)));
}
