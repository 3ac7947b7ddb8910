#include "clips/ClipTrack.h"

#include <algorithm>

#include "clips/ClipScanState.h"
#include "clips/PcmCacheFile.h"
#include "clips/WavHeader.h"

bool LoadClipTrack(const ClipRecord& record, ClipTrack* track) {
  if (track == nullptr) return false;
  track->index.Clear();
  track->pcm.clear();
  PeakIndexLimits limits;
  limits.maxBlocks = ClipScanCapacity(record);
  if (limits.maxBlocks <= 0) return false;
  const bool wav = record.kind == kClipWav;
  const std::int64_t cacheBytes = wav ? -1 : PcmCacheFile::Size(record.pcmCachePath);
  if (wav) {
    limits.pcmBytes = std::max<std::int64_t>(0, static_cast<std::uint32_t>(record.size) - kWavPlainHeaderCount);
  } else {
    limits.pcmBytes = cacheBytes;
  }
  if (!PeakIndexFile::Read(record.peakIndexPath, limits, &track->index)) return false;
  const int n = track->index.Count();
  if (!wav && n > 0 && cacheBytes >= 0) {
    PcmCacheFile::Load(record.pcmCachePath, static_cast<std::size_t>(track->index.pcmOffsets[n - 1]), &track->pcm);
  }
  return true;
}
