// Clip-list files, peak indexes and WAV files as they may lie in the program folder.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "clips/ClipListFile.h"
#include "clips/ClipRecordFill.h"
#include "clips/ClipTrack.h"
#include "clips/PeakIndexFile.h"
#include "clips/WavClipScan.h"
#include "clips/WavHeader.h"

namespace {

std::string WriteInput(const char* name, const std::uint8_t* data, size_t size) {
  const std::string path = "/tmp/orv_clips_fuzz_" + std::to_string(getpid()) + name;
  if (FILE* f = std::fopen(path.c_str(), "wb")) {
    if (size > 0) std::fwrite(data, 1, size, f);
    std::fclose(f);
  }
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  static auto music = std::make_unique<ClipRecord[]>(kClipTableSize);
  static auto text = std::make_unique<TextClipRecord[]>(kClipTableSize);
  const std::string path = WriteInput(".dat", data, size);

  // The same bytes as each kind of list file.
  LoadClipList(path.c_str(), music.get(), kClipTableSize);
  LoadClipList(path.c_str(), text.get(), kClipTableSize);

  // As a peak index, within limits taken from the input.
  PeakIndexLimits limits;
  limits.maxBlocks = size > 0 ? data[0] * 40 : 0;
  limits.pcmBytes = size > 1 ? static_cast<std::int64_t>(data[1]) * 1000 - 1 : -1;
  PeakIndex index;
  PeakIndexFile::Parse(data, size, limits, &index);

  // As a WAV file: its header, its record, its scan, and the track a page would load from it.
  PcmWaveFormat format{};
  const int riff = ReadWavHeader(path.c_str(), &format);
  ClipRecord record{};
  if (riff > 10 && FillWavClipRecord(record, path.c_str(), format, static_cast<std::uint32_t>(riff))) {
    const std::string indexPath = path + ".idx";
    std::strcpy(record.peakIndexPath, indexPath.c_str());
    ClipScanState state;
    if (PrepareWavScan(state, record) && state.capacity <= 4096) {
      ScanWavClip(state);
      ClipTrack track;
      LoadClipTrack(record, &track);
    }
    std::remove(indexPath.c_str());
  }
  std::remove(path.c_str());
  return 0;
}
