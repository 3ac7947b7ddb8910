#include "audio/MpaFrameCutter.h"

#include <cstring>

#include "audio/MpaFrameHeader.h"

namespace {

// The version bits 01 are reserved; the decoder reads them as MPEG-2.5, an encoder never writes them.
bool IsReservedVersion(const std::uint8_t* p) {
  return ((p[1] >> 3) & 3) == 1;
}

}  // namespace

std::size_t MpaId3v2Length(const std::uint8_t* data, std::size_t size) {
  if (size < 10 || std::memcmp(data, "ID3", 3) != 0) return 0;
  return 10 + ((std::size_t{data[6]} & 0x7F) << 21 | (std::size_t{data[7]} & 0x7F) << 14 |
               (std::size_t{data[8]} & 0x7F) << 7 | (std::size_t{data[9]} & 0x7F));
}

std::size_t MpaFrameLength(const std::uint8_t* p, MpaFrameRule rule) {
  MpaFrameHeader h;
  if (!MpaParseHeader(p, &h)) return 0;
  if (rule == MpaFrameRule::kLayer3 && (h.layer != 3 || IsReservedVersion(p))) return 0;
  const int bytes = MpaFrameBytes(h, h.bitrateIndex, h.sampleRate, h.padding != 0);
  return bytes > 0 ? static_cast<std::size_t>(bytes) : 0;
}

std::size_t MpaFindFrame(const std::uint8_t* data, std::size_t size, std::size_t from, MpaFrameRule rule) {
  std::size_t i = from;
  while (i + 4 <= size && MpaFrameLength(data + i, rule) == 0) ++i;
  return i;
}

std::vector<MpaFrameSpan> MpaCutFrames(const std::uint8_t* data, std::size_t size, MpaFrameRule rule) {
  std::vector<MpaFrameSpan> frames;
  std::size_t pos = MpaId3v2Length(data, size);
  while ((pos = MpaFindFrame(data, size, pos, rule)) + 4 <= size) {
    const std::size_t bytes = MpaFrameLength(data + pos, rule);
    if (pos + bytes > size) break;
    frames.push_back({pos, static_cast<int>(bytes)});
    pos += bytes;
  }
  return frames;
}

void MpaFrameCutter::Append(const std::uint8_t* data, std::size_t bytes) {
  pending_.insert(pending_.end(), data, data + bytes);
}

std::size_t MpaFrameCutter::TakeFrames(std::uint8_t* out, std::size_t capacity) {
  const std::size_t skip = MpaFindFrame(pending_.data(), pending_.size(), 0, rule_);
  if (skip > 0) pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(skip));
  std::size_t taken = 0;
  while (taken + 4 <= pending_.size()) {
    const std::size_t length = MpaFrameLength(&pending_[taken], rule_);
    if (length == 0 || taken + length > pending_.size() || taken + length > capacity) break;
    taken += length;
  }
  if (taken == 0) return 0;
  std::memcpy(out, pending_.data(), taken);
  pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(taken));
  return taken;
}
