#include "audio/MpaDecoder.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>

#include "audio/MpaLayer12.h"
#include "audio/MpaLayer3.h"

MpaFrameBatch g_playFrameBatch;
MpaFrameBatch g_scanFrameBatch;

namespace {

// PCM bytes of the longest frame any stream can carry (Layer II or III, 1152 stereo samples).
constexpr int kLargestFramePcm = 1152 * 2 * 2;

struct Slot {
  std::mutex lock;
  MpaStreamInfo info;
  MpaFrameHeader header;
  // Output configuration: reduction, conversion and frequency limit.
  int reduction = 0;
  int conversion = 0;
  int frequencyLimit = 24000;
  int savedRate = 0;
  int savedPcmBytes = 0;
  int layer = 0;  // layer of the last successful open; 0 when the slot is closed
  int subbandLimit = 31;
  std::unique_ptr<std::int16_t[]> pcm;
  int pcmBytes = 0;
  MpaLayer3 layer3;
  MpaLayer12 layer12;

  void Clear() {
    info = MpaStreamInfo();
    header = MpaFrameHeader();
    layer = 0;
    pcm.reset();
    pcmBytes = 0;
  }
};

Slot g_slots[kMpaSlots];

bool ValidSlot(int slot) {
  return slot >= 0 && slot < kMpaSlots;
}

// Decodes one batch entry with the layer routine chosen at open. A frame whose input is shorter
// than its own size (a frame carrying an unpadded VBR header) is not decoded and the PCM buffer
// keeps what it held.
void RunFrame(Slot& s, const MpaFrameBatchEntry& entry) {
  const MpaFrameHeader& h = s.header;
  const int inputBytes = h.padding ? s.info.maxFrameBytes : s.info.minFrameBytes;
  const int frameSize = MpaFrameBytes(h, h.bitrateIndex, s.savedRate, h.padding != 0);
  if (frameSize <= 0 || inputBytes < frameSize) return;
  if (s.layer == 3)
    s.layer3.DecodeFrame(h, entry.data, kMpaBatchFrameBytes, s.pcm.get());
  else
    s.layer12.DecodeFrame(h, entry.data, kMpaBatchFrameBytes, s.pcm.get());
}

int ParseLocked(Slot* s, const std::uint8_t* frame, MpaStreamInfo* info, int remember) {
  if (frame == nullptr || info == nullptr) return 0;
  if (!MpaParseStreamInfo(frame, info)) return 0;
  if (remember == 1 && s != nullptr) {
    s->savedRate = info->sampleRate;
    s->savedPcmBytes = info->pcmBytesPerFrame;
  }
  return 1;
}

}  // namespace

int MpaDecReset(int slot) {
  if (!ValidSlot(slot)) return slot;
  Slot& s = g_slots[slot];
  std::lock_guard<std::mutex> guard(s.lock);
  s.Clear();
  return 0;
}

int MpaDecFree(int slot) {
  if (!ValidSlot(slot)) return slot;
  Slot& s = g_slots[slot];
  std::lock_guard<std::mutex> guard(s.lock);
  s.Clear();
  return 0;
}

int MpaDecParseFrame(int slot, const std::uint8_t* frame, int /*length*/, MpaStreamInfo* info, int remember) {
  if (!ValidSlot(slot)) return ParseLocked(nullptr, frame, info, 0);
  Slot& s = g_slots[slot];
  std::lock_guard<std::mutex> guard(s.lock);
  return ParseLocked(&s, frame, info, remember);
}

int MpaDecOpen(int slot, const std::uint8_t* firstFrame) {
  if (!ValidSlot(slot)) return -2;
  Slot& s = g_slots[slot];
  std::lock_guard<std::mutex> guard(s.lock);
  s.Clear();
  s.reduction = 0;
  s.conversion = 0;
  s.frequencyLimit = 24000;
  MpaStreamInfo info;
  if (ParseLocked(&s, firstFrame, &info, 1) != 1) return -2;
  s.info = info;
  s.header = info.header;
  if (info.header.layer == 3) {
    s.layer3.Open(info.header, s.subbandLimit);
  } else if (!s.layer12.Open(info.header, s.subbandLimit)) {
    return -2;
  }
  // Room for the largest frame of any later header, so that no frame can write past the buffer.
  const int bytes = std::max(2 * info.pcmBytesPerFrame, 2 * kLargestFramePcm);
  s.pcm.reset(new (std::nothrow) std::int16_t[bytes / 2]());
  if (!s.pcm) return -2;
  s.pcmBytes = bytes;
  s.layer = info.header.layer;
  return 0;
}

int MpaDecDecodeFrames(int slot, const MpaFrameBatch* batch, int count, std::uint8_t* out, int capacity) {
  if (count < 1) return 0;
  if (!ValidSlot(slot) || batch == nullptr || count > kMpaBatchFrames) return -1;
  Slot& s = g_slots[slot];
  std::lock_guard<std::mutex> guard(s.lock);
  if (s.layer == 0 || !s.pcm) return -1;
  s.header = MpaFrameHeader();
  int total = 0;
  bool error = false;
  for (int i = 0; i < count; ++i) {
    const MpaFrameBatchEntry& entry = batch->entries[i];
    MpaStreamInfo info;
    if (ParseLocked(&s, entry.data, &info, 1) != 1) {
      error = true;
      continue;
    }
    s.header = info.header;
    s.info = info;
    RunFrame(s, entry);
    const int bytes = info.pcmBytesPerFrame;
    if (!error && out != nullptr && total + bytes < capacity) {
      std::memcpy(out + total, s.pcm.get(), bytes);
      total += bytes;
    } else {
      error = true;
    }
  }
  return error ? -1 : total;
}

void MpaDecSetSubbandLimitForTesting(int slot, int subbands) {
  if (!ValidSlot(slot)) return;
  Slot& s = g_slots[slot];
  std::lock_guard<std::mutex> guard(s.lock);
  s.subbandLimit = std::clamp(subbands, 1, 32);
}
