// PCM from outside through the converter: any format it accepts, any bytes, blocks of any size and
// output buffers of any room. Each call must stay within the caller's buffer and give whole frames.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "pcmconvert/PcmConverter.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  if (size < 6) return 0;
  static const double kRatios[] = {1.0, 2.0, 0.5, 44100.0 / 22050, 48000.0 / 44100, 8000.0 / 48000,
                                   3.7, 0.21};
  static const int kWidths[] = {8, 16, 24, 32};
  const double ratio = kRatios[data[0] % 8];
  const int inChannels = data[1] % 8 + 1, outChannels = data[2] % 8 + 1;
  const int inBits = kWidths[data[3] % 4], outBits = kWidths[(data[3] >> 2) % 4];
  const auto path = data[3] & 0x10 ? PcmConverter::Path::kGeneral : PcmConverter::Path::kAuto;
  const int room = 1 + data[4] * 37;
  const size_t block = 1 + data[5] * 13u;
  data += 6;
  size -= 6;

  PcmConverter conv;
  if (!conv.Start(ratio, inChannels, inBits, path)) return 0;
  if (!conv.SetOutputChannels(outChannels) || !conv.SetOutputBits(outBits)) abort();
  const int frameBytes = outChannels * outBits / 8;
  // A guard byte past the room the converter is told about.
  std::vector<std::uint8_t> out(static_cast<size_t>(room) + 1, 0xA5);
  auto check = [&](int r) {
    if (r < 0 || r > room || r % frameBytes != 0 || out[static_cast<size_t>(room)] != 0xA5) abort();
    return r;
  };
  for (size_t at = 0; at < size; at += block) {
    const int n = static_cast<int>(size - at < block ? size - at : block);
    for (int r = check(conv.Convert(data + at, n, out.data(), room)); r > 0;)
      r = check(conv.Convert(nullptr, 0, out.data(), room));
  }
  for (int guard = 0; guard < 100000 && check(conv.Flush(out.data(), room)) > 0; ++guard) {
  }
  return 0;
}
