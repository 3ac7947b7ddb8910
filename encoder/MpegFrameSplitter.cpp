#include "encoder/MpegFrameSplitter.h"

#include <algorithm>
#include <cstring>

namespace {

// Layer III bit rates in kbit/s by index: MPEG-1, then MPEG-2 and 2.5.
const int kBitRates[2][16] = {
    {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0},
    {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0},
};
// Sample rates by version field (0 MPEG-2.5, 2 MPEG-2, 3 MPEG-1) and index.
const int kSampleRates[4][3] = {
    {11025, 12000, 8000}, {0, 0, 0}, {22050, 24000, 16000}, {44100, 48000, 32000}};

}  // namespace

std::size_t MpegFrameSplitter::FrameLength(const std::uint8_t* p) {
  if (p[0] != 0xFF || (p[1] & 0xE0) != 0xE0) return 0;
  const int version = (p[1] >> 3) & 3;
  const int layer = (p[1] >> 1) & 3;
  const int rateIndex = p[2] >> 4;
  const int srIndex = (p[2] >> 2) & 3;
  if (version == 1 || layer != 1 || srIndex == 3) return 0;
  const int kbps = kBitRates[version == 3 ? 0 : 1][rateIndex];
  if (kbps == 0) return 0;
  const int padding = (p[2] >> 1) & 1;
  const int slotsPerKbit = version == 3 ? 144000 : 72000;
  return static_cast<std::size_t>(slotsPerKbit * kbps / kSampleRates[version][srIndex] + padding);
}

void MpegFrameSplitter::Append(const std::uint8_t* data, std::size_t bytes) {
  m_pending.insert(m_pending.end(), data, data + bytes);
}

void MpegFrameSplitter::SkipToSync() {
  std::size_t i = 0;
  while (i + 4 <= m_pending.size() && FrameLength(&m_pending[i]) == 0) ++i;
  if (i > 0) m_pending.erase(m_pending.begin(), m_pending.begin() + static_cast<std::ptrdiff_t>(i));
}

std::size_t MpegFrameSplitter::TakeFrames(std::uint8_t* out, std::size_t capacity) {
  SkipToSync();
  std::size_t taken = 0;
  while (taken + 4 <= m_pending.size()) {
    const std::size_t length = FrameLength(&m_pending[taken]);
    if (length == 0 || taken + length > m_pending.size() || taken + length > capacity) break;
    taken += length;
  }
  if (taken == 0) return 0;
  std::memcpy(out, m_pending.data(), taken);
  m_pending.erase(m_pending.begin(), m_pending.begin() + static_cast<std::ptrdiff_t>(taken));
  return taken;
}
