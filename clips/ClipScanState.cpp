/*
 * Sizes and prepares the scan state of a new clip from its record. ClipScanCapacity bounds the
 * blocks the peak index may hold. Each Prepare function refuses a record of the other kind, or one
 * with no capacity, before it copies the common fields and then those of its own format.
 */
#include "clips/ClipScanState.h"

#include <algorithm>
#include <cstring>

#include "audio/Mp3FileInfo.h"
#include "clips/ClipRecordFill.h"

namespace {

// The shortest MPEG audio frame (MPEG-2 Layer III at 8 kbit/s and 24 kHz) bounds the frames a
// file can hold, whatever its VBR header claims.
constexpr std::uint32_t kShortestFrameBytes = 24;
// Spare blocks added to the bounded MP3 frame count.
constexpr int kBlocksBeyondFrames = 10;

bool PlayableFormat(const ClipRecord& r) {
  return r.sampleRate > 0 && (r.channels == 1 || r.channels == 2);
}

void CommonFields(ClipScanState& s, const ClipRecord& r) {
  s.sourcePath = r.path;
  s.peakIndexPath = r.peakIndexPath;
  s.pcmCachePath = r.pcmCachePath;
  s.sampleRate = r.sampleRate;
  s.channels = r.channels;
  s.progressTotal = static_cast<std::uint32_t>(r.size);
  // Clears any index a previous scan on this state left.
  s.index.Clear();
}

}  // namespace

int ReadMp3FirstFrame(const char* path, Mp3FirstFrame* frame) {
  if (frame == nullptr) return -1;
  *frame = Mp3FirstFrame{};
  return Mp3ReadFirstFrame(path, &frame->layerIndex, &frame->vbrKind, &frame->versionIndex, &frame->offset,
                           frame->header);
}

int ClipScanCapacity(const ClipRecord& r) {
  if (!PlayableFormat(r)) return 0;
  const auto size = static_cast<std::uint32_t>(r.size);
  if (r.kind == kClipWav) {
    const int block = WavBlockBytes(r.sampleRate, r.channels, r.mode);
    // For example, a RIFF size of 1,764,000 with 3528-byte blocks gives 500 + 1 = 501 blocks.
    return block > 0 ? static_cast<int>(size / static_cast<std::uint32_t>(block)) + 1 : 0;
  }
  const std::int64_t most = size / kShortestFrameBytes + 1;
  // A claimed frame count is clamped to what the size allows: a 2400-byte file holds at most 101
  // frames, giving 111 blocks. A negative count becomes 0, giving 10 blocks.
  return static_cast<int>(std::clamp<std::int64_t>(r.frameCount, 0, most)) + kBlocksBeyondFrames;
}

bool PrepareWavScan(ClipScanState& s, const ClipRecord& r) {
  if (r.kind != kClipWav) return false;
  const int capacity = ClipScanCapacity(r);
  if (capacity <= 0) return false;
  CommonFields(s, r);
  s.capacity = capacity;
  // For a WAV record the mode field holds the bits per sample.
  s.bitsPerSample = r.mode;
  return true;
}

bool PrepareMp3Scan(ClipScanState& s, const ClipRecord& r, const Mp3FirstFrame& frame) {
  if (r.kind == kClipWav) return false;
  const int capacity = ClipScanCapacity(r);
  if (capacity <= 0) return false;
  CommonFields(s, r);
  s.capacity = capacity;
  s.decoderKind = frame.versionIndex;
  s.vbrKind = frame.vbrKind;
  s.firstFrameOffset = frame.offset;
  std::memcpy(s.refHeader, frame.header, sizeof s.refHeader);
  return true;
}
