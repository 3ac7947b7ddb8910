#include "clips/WavClipPcm.h"

#include <algorithm>
#include <cstdio>
#include <limits>

#include "clips/WavHeader.h"
#include "platform/base/Path.h"
#include "platform/base/Trace.h"

namespace {

// The RIFF size counts "WAVE", the format chunk and the data chunk's header before the samples.
constexpr std::int64_t kRiffBytesBeforeData = kWavHeaderBytes - 8;

}  // namespace

void WidenPcm8(const std::uint8_t* in, std::size_t count, std::int16_t* out) {
  for (std::size_t i = 0; i < count; ++i) out[i] = static_cast<std::int16_t>((in[i] - 128) * 256);
}

std::int64_t WavClipDataBytes(const ClipRecord& record) {
  const PlatformFile file = PlatformOpenFile(record.path, "rb");
  if (!file || std::fseek(file.get(), 0, SEEK_END) != 0) return 0;
  const std::int64_t inFile = std::max<std::int64_t>(0, std::ftell(file.get()) - kWavHeaderBytes);
  const std::int64_t announced = static_cast<std::uint32_t>(record.size) - kRiffBytesBeforeData;
  return std::clamp<std::int64_t>(announced, 0, inFile);
}

bool LoadWavClipPcm(const ClipRecord& record, PeakIndex& index, std::vector<std::uint8_t>* pcm) {
  pcm->clear();
  const int n = index.Count();
  if (n <= 0) return true;
  const bool eightBit = record.mode == 8;
  const std::int64_t bytes = index.srcOffsets[n - 1];
  if (bytes <= 0) return true;
  if (eightBit && bytes > std::numeric_limits<std::int32_t>::max() / 2) return false;
  const PlatformFile file = PlatformOpenFile(record.path, "rb");
  if (!file || std::fseek(file.get(), kWavHeaderBytes, SEEK_SET) != 0) {
    ORV_TRACE_WARN("clips", "the samples of %s cannot be read", record.path);
    return false;
  }
  std::vector<std::uint8_t> data(static_cast<std::size_t>(bytes));
  data.resize(std::fread(data.data(), 1, data.size(), file.get()));
  if (!eightBit) {
    *pcm = std::move(data);
    return true;
  }
  pcm->resize(data.size() * 2);
  WidenPcm8(data.data(), data.size(), reinterpret_cast<std::int16_t*>(pcm->data()));
  for (std::int32_t& offset : index.pcmOffsets) offset *= 2;
  return true;
}
