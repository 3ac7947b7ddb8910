// Decodes an MPEG audio stream handed over in pieces of any size: cuts whole frames as they
// arrive, decodes them on one slot in batches of up to 31 (reset, open with the first frame,
// batches, free, as the system's callers do) and hands each batch's PCM to a sink at once. Only
// the unread tail of the input and one batch are held, whatever the length of the stream.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <vector>

#include "audio/MpaDecoder.h"
#include "audio/MpaFrameCutter.h"

namespace mpadec {

class MpaStreamDecoder {
 public:
  using Sink = std::function<void(const std::uint8_t* pcm, std::size_t bytes)>;

  MpaStreamDecoder(int slot, Sink sink) : slot_(slot), sink_(std::move(sink)) { MpaDecReset(slot_); }
  ~MpaStreamDecoder() { MpaDecFree(slot_); }
  MpaStreamDecoder(const MpaStreamDecoder&) = delete;
  MpaStreamDecoder& operator=(const MpaStreamDecoder&) = delete;

  // Takes the next piece of the stream. False once the decoder has refused the stream or a batch.
  bool Feed(const std::uint8_t* data, std::size_t size) {
    if (failed_) return false;
    pending_.insert(pending_.end(), data, data + size);
    Cut();
    return !failed_;
  }

  // Decodes the frames still held; a frame cut short by the end of the stream is dropped. False
  // when the decoder refused the stream or a batch, or the stream held no frame.
  bool Finish() {
    if (!failed_ && count_ > 0) DecodeBatch();
    return !failed_ && opened_;
  }

 private:
  static constexpr int kPerBatch = 31;

  // Cuts every whole frame of the pending input into the batch as the whole-file cut does: bytes
  // between frames (tags, garbage) are skipped, and an ID3v2 tag at the start of the stream.
  void Cut() {
    std::size_t pos = 0;
    if (atStart_) {
      if (pending_.size() < 10) return;
      atStart_ = false;
      skip_ = MpaId3v2Length(pending_.data(), pending_.size());
    }
    const std::size_t skipped = std::min(skip_, pending_.size());
    pos += skipped;
    skip_ -= skipped;
    while (!failed_) {
      pos = MpaFindFrame(pending_.data(), pending_.size(), pos, MpaFrameRule::kDecodable);
      if (pos + 4 > pending_.size()) break;
      const std::size_t bytes = MpaFrameLength(pending_.data() + pos, MpaFrameRule::kDecodable);
      if (pos + bytes > pending_.size()) break;
      AddFrame(pending_.data() + pos, static_cast<int>(bytes));
      pos += bytes;
    }
    pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(pos));
  }

  void AddFrame(const std::uint8_t* frame, int bytes) {
    MpaFrameBatchEntry& e = batch_.entries[count_++];
    const int n = std::min(bytes, kMpaBatchFrameBytes);
    std::memcpy(e.data, frame, n);
    std::memset(e.data + n, 0, kMpaBatchFrameBytes - n);
    e.length = n;
    if (!opened_) {
      std::uint8_t first[kMpaBatchFrameBytes + 64] = {};
      std::memcpy(first, e.data, kMpaBatchFrameBytes);
      if (MpaDecOpen(slot_, first) != 0) {
        failed_ = true;
        return;
      }
      opened_ = true;
    }
    if (count_ == kPerBatch) DecodeBatch();
  }

  void DecodeBatch() {
    const int got = MpaDecDecodeFrames(slot_, &batch_, count_, out_.data(), static_cast<int>(out_.size()));
    count_ = 0;
    if (got < 0) {
      failed_ = true;
      return;
    }
    if (got > 0) sink_(out_.data(), static_cast<std::size_t>(got));
  }

  int slot_;
  Sink sink_;
  std::vector<std::uint8_t> pending_;
  std::size_t skip_ = 0;
  bool atStart_ = true;
  bool opened_ = false;
  bool failed_ = false;
  int count_ = 0;
  MpaFrameBatch batch_;
  std::vector<std::uint8_t> out_ = std::vector<std::uint8_t>(kPerBatch * 4608 + 1);
};

}  // namespace mpadec
