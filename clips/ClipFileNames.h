// The per-clip files of a page's library: a clip's peak index in "dat" and its PCM cache in "pcmdat"
// beside the program, both under one name made from the local time of the add.
#pragma once

#include <string>

#include "clips/ClipRecord.h"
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

// A list keeps the absolute paths of the folder where each clip was added, and the program folder
// may since have been moved or copied: a peak index or PCM cache path that names a file directly
// inside some folder's "dat" or "pcmdat" is read as the file of that name in this program folder's
// (program text). Other paths stay as they are. True when a path changed.
bool RebaseClipFiles(ClipRecord& record, const std::string& programFolder);
