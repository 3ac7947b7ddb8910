/*
 * Loads what a page shows for a listed clip: LoadClipIndex sets the limits a peak index must meet
 * and reads the index, and LoadClipTrack adds the cached PCM on top. For WAV the limits come from
 * the record; for MP3 they come from the size of the PCM cache.
 */
#include "clips/ClipTrack.h"

#include <algorithm>

#include "clips/ClipScanState.h"
#include "clips/PcmCacheFile.h"
#include "clips/WavHeader.h"

bool LoadClipIndex(const ClipRecord& record, PeakIndex* index, std::int64_t* cacheBytes) {
  if (index == nullptr || cacheBytes == nullptr) return false;
  index->Clear();
  *cacheBytes = -1;
  PeakIndexLimits limits;
  limits.maxBlocks = ClipScanCapacity(record);
  if (limits.maxBlocks <= 0) return false;
  if (record.kind == kClipWav) {
    // For WAV the PCM is the record's size, read as uint32, less the plain header count, clamped
    // at 0.
    limits.pcmBytes = std::max<std::int64_t>(0, static_cast<std::uint32_t>(record.size) - kWavPlainHeaderCount);
  } else {
    *cacheBytes = PcmCacheFile::Size(record.pcmCachePath);
    limits.pcmBytes = *cacheBytes;
  }
  return PeakIndexFile::Read(record.peakIndexPath, limits, index);
}

bool LoadClipTrack(const ClipRecord& record, ClipTrack* track) {
  if (track == nullptr) return false;
  track->pcm.clear();
  std::int64_t cacheBytes = -1;
  if (!LoadClipIndex(record, &track->index, &cacheBytes)) return false;
  const int n = track->index.Count();
  // A cacheBytes of -1 means there is no cache. The last block's PCM offset bounds how much is
  // loaded, and a failed load leaves pcm empty while the track still counts as loaded.
  if (record.kind != kClipWav && n > 0 && cacheBytes >= 0) {
    PcmCacheFile::Load(record.pcmCachePath, static_cast<std::size_t>(track->index.pcmOffsets[n - 1]), &track->pcm);
  }
  return true;
}
