// Clip-list files, peak indexes, PCM caches and WAV files as they may lie in the program folder.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "audio/Id3v1Tag.h"
#include "clips/ClipFileNames.h"
#include "clips/ClipListFile.h"
#include "clips/ClipOrphanFiles.h"
#include "clips/ClipRecordFill.h"
#include "clips/ClipTrack.h"
#include "clips/PcmCacheFile.h"
#include "clips/PeakIndexFile.h"
#include "clips/WavClipScan.h"
#include "clips/WavClipPcm.h"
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

  // The same bytes as each kind of list file, as the pages load it and as the start-up reads it whole;
  // each record's analysis files taken into a program folder.
  LoadClipList(path.c_str(), music.get(), kClipTableSize);
  LoadClipList(path.c_str(), text.get(), kClipTableSize);
  std::vector<ClipRecord> wholeMusic;
  std::vector<TextClipRecord> wholeText;
  ReadWholeClipList(path.c_str(), &wholeMusic);
  ReadWholeClipList(path.c_str(), &wholeText);
  for (ClipRecord& r : wholeMusic) RebaseClipFiles(r, "/opt/Orvane");
  for (TextClipRecord& r : wholeText) RebaseClipFiles(r.clip, "/opt/Orvane");
  // As a kept copy of a damaged list of either record size, read by the start-up's clean-up of a
  // program folder of its own (no "dat" there: nothing to remove).
  {
    const std::string folder = path + ".folder";
    ::mkdir(folder.c_str(), 0700);
    for (const char* list : {kMusicListFile, kProducedListFile}) {
      const std::string copy = folder + "/" + list + ".damaged-20260101-120000";
      std::rename(WriteInput(".copy", data, size).c_str(), copy.c_str());
      RemoveOrphanClipFiles(folder);
      std::remove(copy.c_str());
    }
    ::rmdir(folder.c_str());
  }

  // As a peak index, within limits taken from the input.
  PeakIndexLimits limits;
  limits.maxBlocks = size > 0 ? data[0] * 40 : 0;
  limits.pcmBytes = size > 1 ? static_cast<std::int64_t>(data[1]) * 1000 - 1 : -1;
  PeakIndex index;
  PeakIndexFile::Parse(data, size, limits, &index);

  // As a WAV file: its header, its record, its scan, and the track and samples a page would load.
  WavLayout wav;
  ClipRecord record{};
  if (ReadWavLayout(path.c_str(), &wav) > 10 && FillWavClipRecord(record, path.c_str(), wav.format, wav.riffSize)) {
    if (wav.dataOffset + wav.dataBytes > static_cast<std::int64_t>(size) || wav.dataBytes + 36 > wav.riffSize)
      __builtin_trap();
    const std::string indexPath = path + ".idx";
    std::strcpy(record.peakIndexPath, indexPath.c_str());
    ClipScanState state;
    if (PrepareWavScan(state, record) && state.capacity <= 4096) {
      ScanWavClip(state);
      ClipTrack track;
      if (LoadClipTrack(record, &track)) LoadWavClipPcm(record, track.index, &track.pcm);
    }
    std::remove(indexPath.c_str());
  }
  // As an MP3 file: the facts its analysis finds and the record a list would keep.
  {
    const std::string mp3Path = WriteInput(".mp3", data, size);
    Mp3FileFacts facts;
    ClipRecord mp3{};
    if (ReadMp3FileFacts(mp3Path.c_str(), &facts) == 0) {
      const Id3TagInfo tag = CId3v1Tag().ReadTag(mp3Path.c_str());
      FillMp3ClipRecord(mp3, mp3Path.c_str(), facts, tag, size > 0 && (data[size - 1] & 1));
    }
    std::remove(mp3Path.c_str());
  }
  // As an MP3 clip's PCM cache, loaded with its track the way a page loads it: an index that the
  // reader takes, with offsets from the input that may end inside, at or past the cache's end.
  {
    const std::string cachePath = path + ".pcm";
    const std::string indexPath = path + ".pidx";
    if (FILE* f = std::fopen(cachePath.c_str(), "wb")) {
      if (size > 0) std::fwrite(data, 1, size, f);
      std::fclose(f);
    }
    PeakIndex made;
    const int blocks = size > 2 ? data[2] % 16 + 1 : 1;
    const std::int32_t past = size > 3 ? data[3] % 3 : 0;  // 0: to the end, 1: one byte past, 2: short
    for (int i = 0; i < blocks; ++i) {
      const auto end = static_cast<std::int32_t>(size * static_cast<std::size_t>(i + 1) / blocks);
      made.Append(i * 417, i + 1 == blocks ? end + (past == 1 ? 1 : past == 2 ? -1 : 0) : end, 0, 0);
    }
    PeakIndexFile::Write(indexPath.c_str(), made);
    ClipRecord mp3{};
    mp3.kind = kClipMp3Cbr;
    mp3.sampleRate = 44100;
    mp3.channels = 2;
    mp3.size = 1 << 20;
    mp3.frameCount = 64;
    std::snprintf(mp3.peakIndexPath, sizeof mp3.peakIndexPath, "%s", indexPath.c_str());
    std::snprintf(mp3.pcmCachePath, sizeof mp3.pcmCachePath, "%s", cachePath.c_str());
    ClipTrack track;
    if (LoadClipTrack(mp3, &track) && track.pcm.size() > size) __builtin_trap();
    std::vector<std::uint8_t> pcm;
    PcmCacheFile::Load(cachePath.c_str(), size + (size > 0 ? data[0] : 0), &pcm);
    if (pcm.size() > size) __builtin_trap();
    std::remove(cachePath.c_str());
    std::remove(indexPath.c_str());
  }
  std::remove(path.c_str());
  return 0;
}
