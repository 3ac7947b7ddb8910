// The system's own MPEG audio decoder (Layers I, II and III of MPEG-1, MPEG-2 and MPEG-2.5): turns
// whole frames, already cut from a stream by the caller, into 16-bit interleaved PCM.
//
// Decoding runs in one of 12 slots. Each slot keeps its own state behind its own lock and the
// shared tables are read-only once built, so different slots may decode on different threads at
// once and two threads on one slot cannot corrupt it (their calls are serialised).
#pragma once

#include <cstdint>

#include "audio/MpaFrameHeader.h"

constexpr int kMpaSlots = 12;
constexpr int kMpaBatchFrames = 32;
constexpr int kMpaBatchFrameBytes = 1600;

struct MpaFrameBatchEntry {
  std::uint8_t data[kMpaBatchFrameBytes];
  std::int32_t length;  // the frame's byte count as cut by the caller
};

struct MpaFrameBatch {
  MpaFrameBatchEntry entries[kMpaBatchFrames];
};

extern MpaFrameBatch g_playFrameBatch;  // the stream players' batch
extern MpaFrameBatch g_scanFrameBatch;  // the scan threads' batch

// Clears a slot and releases its PCM buffer; returns 0, or the slot number unchanged when it names
// no slot.
int MpaDecReset(int slot);

// Prepares a slot for the stream whose first complete frame is given. Returns 0, or -2 when the
// header is not valid, a Layer II frame has no allocation table or the buffer cannot be obtained.
int MpaDecOpen(int slot, const std::uint8_t* firstFrame);

// Decodes the first count frames of the batch and appends their PCM to out. Returns the PCM bytes
// written, 0 for a count below 1, or -1 when a header did not parse, the output would reach
// capacity, out is null, the slot is not open or count exceeds the batch.
int MpaDecDecodeFrames(int slot, const MpaFrameBatch* batch, int count, std::uint8_t* out, int capacity);

// Releases the slot's PCM buffer and clears it as MpaDecReset does; returns 0.
int MpaDecFree(int slot);

// Parses a frame header and any VBR header into info (length is not consulted); with remember = 1
// the slot keeps the frame's sample rate and PCM bytes per frame. Returns 1, or 0 for an invalid
// header or a Xing header whose flags carry neither count.
int MpaDecParseFrame(int slot, const std::uint8_t* frame, int length, MpaStreamInfo* info, int remember);

// Test hook: the number of subbands the next open of the slot decodes (31 by default, the
// decoder's own band limit; 32 decodes the full band so tests can measure what the limit removes).
void MpaDecSetSubbandLimitForTesting(int slot, int subbands);
