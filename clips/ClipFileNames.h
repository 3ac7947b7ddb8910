// The per-clip files of a page's library: a clip's peak index in "dat" and its PCM cache in "pcmdat"
// beside the program, both under one name made from the local time of the add.
#pragma once

#include <string>

#include "platform/base/Types.h"

struct ClipFilePaths {
  std::string peakIndex;
  std::string pcmCache;
};

// "YYYYMMDD Hmmss.dat": the year in full, month and day, a blank, the hour without a leading zero,
// minute and second; "wav" goes before it for the WAV clips of the music page.
std::string ClipFileName(const SYSTEMTIME& time, bool wav, int serial = 0);

// Makes "dat" and "pcmdat" in the folder when missing and takes the first free name for the time:
// the index is created empty (so it is this clip's alone and no reader takes it for an index yet),
// and so is the cache when withCache is set. A second clip in the same second gets a distinct name.
// False when the files cannot be created.
bool ReserveClipFiles(const std::string& programFolder, const SYSTEMTIME& time, bool wav, bool withCache,
                      ClipFilePaths* paths);
