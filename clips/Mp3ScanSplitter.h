// Cuts the MPEG audio of a clip being scanned, read in small chunks, into frames. Frames are
// recognised by the clip's reference header (its first frame): the first synchronisation needs
// the first two bytes and the fourth byte's mode, emphasis and flag bits to match; later headers
// may also switch between stereo and joint stereo. A match closer than the length that the frame's
// own header gives lies in its data and is passed over. An incomplete frame is carried to the next chunk.
#pragma once

#include <cstdint>
#include <functional>

class Mp3ScanSplitter {
 public:
  static constexpr int kCarryBytes = 8000;
  static constexpr int kLongestFrame = 1599;

  // Receives each frame with its position in the file.
  using FrameSink = std::function<void(const std::uint8_t* frame, int length, std::int64_t filePosition)>;

  void Start(const std::uint8_t referenceHeader[4], int vbrKind);
  // Takes the chunk that starts at filePosition; frames found are handed to sink.
  void Feed(const std::uint8_t* data, int length, std::int64_t filePosition, const FrameSink& sink);
  // At the end of the file: the frames still carried, the last one ending at the end of the data.
  void Finish(const FrameSink& sink);

  // 0 not synchronised, 1 synchronised, above 1 the length of the first frame taken.
  int SyncState() const { return sync_; }
  int CarryLength() const { return carryLen_; }

 private:
  bool IsHeader(const std::uint8_t* at, bool strict) const;
  // Length that the header at work_[at] gives its frame; 0 where it gives none (free format).
  int FrameLengthAt(int at) const;
  // Cuts work_[0 .. size), which begins at file position base, and keeps the unfinished frame.
  void Cut(int size, std::int64_t base, bool atEnd, const FrameSink& sink);

  std::uint8_t ref_[4] = {};
  int vbrKind_ = 0;
  int sync_ = 0;
  std::uint8_t carry_[kCarryBytes] = {};
  int carryLen_ = 0;
  std::int64_t carryPos_ = 0;  // file position of carry_[0]
  std::uint8_t work_[kCarryBytes] = {};
};
