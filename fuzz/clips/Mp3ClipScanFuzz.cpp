// An MP3 clip as a page adds it: its facts and tag, its record, its first frame, and the scan
// that writes the clip's peak index and PCM cache.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "audio/Id3v1Tag.h"
#include "clips/ClipRecordFill.h"
#include "clips/ClipScanState.h"
#include "clips/Mp3ClipScan.h"

namespace {

// Keeps one input's scan short: a small file can announce many frames.
constexpr int kMostBlocks = 4096;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  const std::string base = "/tmp/orv_mp3scan_fuzz_" + std::to_string(getpid());
  const std::string path = base + ".mp3";
  if (FILE* f = std::fopen(path.c_str(), "wb")) {
    if (size > 0) std::fwrite(data, 1, size, f);
    std::fclose(f);
  }
  Mp3FileFacts facts;
  ClipRecord record{};
  Mp3FirstFrame frame;
  if (ReadMp3FileFacts(path.c_str(), &facts) == 0 &&
      FillMp3ClipRecord(record, path.c_str(), facts, CId3v1Tag().ReadTag(path.c_str()), false) &&
      ReadMp3FirstFrame(path.c_str(), &frame) == 0) {
    const std::string indexPath = base + ".idx";
    const std::string cachePath = base + ".pcm";
    std::snprintf(record.peakIndexPath, sizeof record.peakIndexPath, "%s", indexPath.c_str());
    std::snprintf(record.pcmCachePath, sizeof record.pcmCachePath, "%s", cachePath.c_str());
    ClipScanState state;
    if (PrepareMp3Scan(state, record, frame) && state.capacity <= kMostBlocks) {
      ScanMp3Clip(state);
      if (state.index.Count() > state.capacity) __builtin_trap();
    }
    std::remove(indexPath.c_str());
    std::remove(cachePath.c_str());
  }
  std::remove(path.c_str());
  return 0;
}
