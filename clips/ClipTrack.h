// What a page loads to show a listed clip: its peak index and, for an MP3 clip, the PCM of its
// cache up to the start of the last block, unmasked.
#pragma once

#include <cstdint>
#include <vector>

#include "clips/ClipRecord.h"
#include "clips/PeakIndexFile.h"

struct ClipTrack {
  PeakIndex index;
  std::vector<std::uint8_t> pcm;  // empty for WAV clips and when the cache is missing
};

// False, with the track empty, when the record's format is not one the view can show or its peak
// index is missing or not sound for the clip (see PeakIndexFile::Read). A missing cache leaves the
// track without PCM.
bool LoadClipTrack(const ClipRecord& record, ClipTrack* track);

// The same without any PCM: the peak index, and for an MP3 clip the size of its cache (-1 when it
// is missing), which the index's PCM offsets lie inside.
bool LoadClipIndex(const ClipRecord& record, PeakIndex* index, std::int64_t* cacheBytes);
