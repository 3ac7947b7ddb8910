// What a page sets before it starts a scan thread for a new clip, and what the scan leaves: the
// clip's peak index, written to its file at the end. One per page; one scan at a time on it.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

#include "clips/ClipRecord.h"
#include "clips/PeakIndexFile.h"
#include "clips/ScanProgressPort.h"
#include "platform/base/Types.h"

// Where the MP3 data of a clip begins and how it is decoded (Mp3ReadFirstFrame's results).
struct Mp3FirstFrame {
  int layerIndex = 0;
  int vbrKind = 0;       // 0 none, 1 VBRI, 2 Xing
  int versionIndex = 0;  // 0 MPEG-1, 1 MPEG-2, 2 MPEG-2.5
  int offset = 0;
  std::uint8_t header[4] = {};
};

// Mp3ReadFirstFrame's result: 0, or -1 no file, -2 no frame sync, -3 no second frame.
int ReadMp3FirstFrame(const char* path, Mp3FirstFrame* frame);

enum class ClipScanStage { kStarted, kEnded };

// A scan's result when its stop was asked for before it reached the end of its source.
inline constexpr int kScanStopped = -4;

struct ClipScanState {
  std::string sourcePath;
  std::string peakIndexPath;
  std::string pcmCachePath;
  int capacity = 0;  // blocks the index may hold
  int sampleRate = 0;
  int channels = 0;
  int bitsPerSample = 0;         // WAV
  std::int64_t progressTotal = 0;  // WAV: RIFF size; MP3: file length

  // MP3: decoder kind 0 (MPEG-1) decodes with the own decoder, 1 and 2 with the decoder kit.
  int decoderKind = 0;
  int vbrKind = 0;
  int firstFrameOffset = 0;
  std::uint8_t refHeader[4] = {};

  // Reporting: onStage (may be empty) hears the scan start and end on the scan's thread and
  // waits for the caller; progress (may be null) shows the bar; busy (may be null) is 1 while the
  // read loop runs.
  std::function<void(ClipScanStage stage)> onStage;
  ScanProgressPort* progress = nullptr;
  std::atomic<BYTE>* busy = nullptr;
  // Checked before each block (may be null): once true, the scan ends there and keeps no file.
  const std::atomic<bool>* stop = nullptr;

  PeakIndex index;  // the scan's result
  // The peak index, and for an MP3 clip the PCM cache, were written whole by the last scan.
  bool written = false;
};

inline bool ScanStopAsked(const ClipScanState& state) {
  return state.stop != nullptr && state.stop->load();
}

// Blocks an index of the clip may hold: frame count + 10 for MP3 (the frame count bounded by what
// the file can hold), RIFF size / block bytes + 1 for WAV; 0 for a clip that cannot be scanned.
int ClipScanCapacity(const ClipRecord& record);

// Fill the scan state of a new clip from its record (paths included); false when the record's
// format cannot be scanned.
bool PrepareWavScan(ClipScanState& state, const ClipRecord& record);
bool PrepareMp3Scan(ClipScanState& state, const ClipRecord& record, const Mp3FirstFrame& frame);
