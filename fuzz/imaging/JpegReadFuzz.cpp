// JPEG files and header-less frames from outside: every input must end in a picture or a refusal.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "FuzzFile.h"
#include "imaging/JpegFile.h"
#include "platform/user/MessageBox.h"

namespace {

// A frame as the camera side sends it: our encoder's picture of the input's bytes (quality 50,
// the frame header's tables), cut to its SOI and scan data, then changed at a few places the
// input chooses. Random bytes alone seldom make a scan that decodes far.
void DecodeOwnFrame(const std::uint8_t* data, std::size_t size) {
  constexpr UINT kWidth = 160, kHeight = 120;
  static BYTE rgb[kWidth * kHeight * 3];
  static BYTE encoded[1 << 17];
  for (std::size_t i = 0; i < sizeof rgb; ++i) rgb[i] = size > 0 ? data[i % size] : 0;
  const int length = JpegFile::EncodeToMemory(encoded, sizeof encoded, rgb, kWidth, kHeight, TRUE, 50);
  if (length <= 0) return;
  // The scan data begins after the start-of-scan segment.
  int scan = -1;
  for (int i = 2; i + 3 < length; ++i) {
    if (encoded[i] == 0xFF && encoded[i + 1] == 0xDA) {
      scan = i + 2 + (encoded[i + 2] << 8 | encoded[i + 3]);
      break;
    }
  }
  if (scan < 0 || scan >= length) return;
  std::vector<BYTE> frame(2 + static_cast<std::size_t>(length - scan));
  frame[0] = 0xFF;
  frame[1] = 0xD8;
  std::copy(encoded + scan, encoded + length, frame.begin() + 2);
  for (std::size_t i = 0; i + 2 < size && i < 24; i += 3) {
    frame[2 + (data[i] << 8 | data[i + 1]) % (frame.size() - 2)] ^= data[i + 2];
  }
  UINT w = 0, h = 0;
  delete[] JpegFile::DecodeFrame(frame.data(), static_cast<UINT>(frame.size()), &w, &h, kWidth, kHeight);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool quiet = [] {
    PlatformSetMessageBoxHandler([](HWND, const char*, const char*, UINT) { return IDOK; });
    return true;
  }();
  (void)quiet;
  FuzzFile file(data, size);
  if (!file.Ok()) return 0;
  UINT w = 0, h = 0;
  BYTE* rgb = JpegFile::ReadToRgb(file.Path().c_str(), &w, &h);
  if (rgb) {
    volatile BYTE last = rgb[static_cast<std::size_t>(w) * h * 3 - 1];
    (void)last;
  }
  delete[] rgb;
  delete[] JpegFile::DecodeFrame(data, static_cast<UINT>(size), &w, &h, 160, 120);
  DecodeOwnFrame(data, size);
  return 0;
}
