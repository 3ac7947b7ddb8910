#include "clips/Mp3ScanSplitter.h"

#include <algorithm>
#include <cstring>

#include "audio/MpaFrameCutter.h"

namespace {

// Work gathered before cutting: enough for whole frames, little enough to show progress.
constexpr int kGatherUnsynchronised = 1400;
constexpr int kGatherSynchronised = 400;
// The first frame of a chunk is taken only at a plausible length, so a stray sync pattern inside
// the first frame's data does not fix the frame length.
constexpr int kShortestFirstFrame = 81;
constexpr int kFirstSearchStep = 10;
// After a header, a constant-rate stream skips most of a frame known to be 101 .. 1499 bytes.
constexpr int kSkipMin = 101;
constexpr int kSkipMax = 1499;
constexpr int kSkipMargin = 20;

}  // namespace

void Mp3ScanSplitter::Start(const std::uint8_t referenceHeader[4], int vbrKind) {
  std::memcpy(ref_, referenceHeader, sizeof ref_);
  vbrKind_ = vbrKind;
  sync_ = 0;
  carryLen_ = 0;
  carryPos_ = 0;
}

bool Mp3ScanSplitter::IsHeader(const std::uint8_t* at, bool strict) const {
  if (at[0] != ref_[0] || at[1] != ref_[1]) return false;
  if ((at[3] & 0xCF) == (ref_[3] & 0xCF)) return true;
  return !strict && (at[3] & 0xBF) == (ref_[3] & 0xBF);
}

void Mp3ScanSplitter::Feed(const std::uint8_t* data, int length, std::int64_t filePosition,
                           const FrameSink& sink) {
  if (data == nullptr || length < 0) length = 0;
  const long long size = static_cast<long long>(carryLen_) + length;
  const int gather = sync_ == 0 ? kGatherUnsynchronised : kGatherSynchronised;
  if (size >= 1 && size < gather) {
    if (carryLen_ == 0) carryPos_ = filePosition;
    std::memcpy(carry_ + carryLen_, data, static_cast<std::size_t>(length));
    carryLen_ = static_cast<int>(size);
    return;
  }
  if (size < 1 || size > kCarryBytes) {
    // Too long without a frame: drop it all and look for the stream again.
    sync_ = 0;
    carryLen_ = 0;
    return;
  }
  const std::int64_t base = filePosition - carryLen_;
  std::memcpy(work_, carry_, static_cast<std::size_t>(carryLen_));
  std::memcpy(work_ + carryLen_, data, static_cast<std::size_t>(length));
  Cut(static_cast<int>(size), base, false, sink);
}

void Mp3ScanSplitter::Finish(const FrameSink& sink) {
  if (carryLen_ <= 0) return;
  std::memcpy(work_, carry_, static_cast<std::size_t>(carryLen_));
  Cut(carryLen_, carryPos_, true, sink);
}

int Mp3ScanSplitter::FrameLengthAt(int at) const {
  return static_cast<int>(MpaFrameLength(work_ + at, MpaFrameRule::kDecodable));
}

void Mp3ScanSplitter::Cut(int size, std::int64_t base, bool atEnd, const FrameSink& sink) {
  int p = 0;
  int start = 0;
  if (sync_ == 0) {
    while (p + 3 < size && !IsHeader(work_ + p, true)) ++p;
    if (p + 3 >= size) {
      carryLen_ = 0;
      return;
    }
    sync_ = 1;
    start = p;
    p += kFirstSearchStep;
  } else {
    p = vbrKind_ > 0 ? 1 : std::max(0, sync_ - 3);
  }
  bool taken = false;
  for (; p < size - 3; ++p) {
    if (!IsHeader(work_ + p, false)) continue;
    const int d = p - start;
    // A sync pattern inside the frame's own data is not the next header.
    if (d > 0 && d < FrameLengthAt(start)) continue;
    const bool first = !taken && d >= kShortestFirstFrame && d <= kLongestFrame;
    if (first || (d > 0 && d <= kLongestFrame)) {
      if (first && sync_ == 1) sync_ = d;
      sink(work_ + start, d, base + start);
      start = p;
      taken = true;
    }
    if (vbrKind_ > 0) {
      p += kFirstSearchStep;
    } else if (sync_ >= kSkipMin && sync_ <= kSkipMax) {
      p += sync_ - kSkipMargin;
    }
  }
  const int rest = size - start;
  if (atEnd) {
    // The last frame has no header after it; it runs to the end of the data.
    if (rest > 3 && rest <= kLongestFrame && IsHeader(work_ + start, false)) sink(work_ + start, rest, base + start);
    carryLen_ = 0;
    return;
  }
  std::memmove(carry_, work_ + start, static_cast<std::size_t>(rest));
  carryLen_ = rest;
  carryPos_ = base + start;
}
