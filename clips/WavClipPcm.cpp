/*
 * Loads a WAV clip's samples from its file as 16-bit PCM. The last source offset in the peak index
 * bounds the read, and ReadWavLayout finds the data. 8-bit data is widened, and the index's PCM
 * offsets are doubled to match.
 */
#include "clips/WavClipPcm.h"

#include <sys/types.h>

#include <algorithm>
#include <cstdio>
#include <limits>

#include "clips/WavHeader.h"
#include "platform/base/Path.h"
#include "platform/base/Trace.h"

void WidenPcm8(const std::uint8_t* in, std::size_t count, std::int16_t* out) {
  // Unsigned 8-bit samples centred on 128 are shifted and scaled by 256: 0 gives -32768, 128 gives
  // 0 and 255 gives 32512.
  for (std::size_t i = 0; i < count; ++i) out[i] = static_cast<std::int16_t>((in[i] - 128) * 256);
}

bool LoadWavClipPcm(const ClipRecord& record, PeakIndex& index, std::vector<std::uint8_t>* pcm) {
  pcm->clear();
  const int n = index.Count();
  if (n <= 0) return true;
  const bool eightBit = record.mode == 8;
  const std::int64_t bytes = index.srcOffsets[n - 1];
  if (bytes <= 0) return true;
  // Widening doubles the byte count, and the result must still fit in 32 bits.
  if (eightBit && bytes > std::numeric_limits<std::int32_t>::max() / 2) return false;
  const PlatformFile file = PlatformOpenFile(record.path, "rb");
  WavLayout layout;
  if (!file || ReadWavLayout(file.get(), &layout) <= 10 ||
      fseeko(file.get(), static_cast<off_t>(layout.dataOffset), SEEK_SET) != 0) {
    ORV_TRACE_WARN("clips", "the samples of %s cannot be read", record.path);
    return false;
  }
  std::vector<std::uint8_t> data(static_cast<std::size_t>(std::min(bytes, layout.dataBytes)));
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
