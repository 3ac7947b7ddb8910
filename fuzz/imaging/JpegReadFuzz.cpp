// JPEG files and header-less frames from outside: every input must end in a picture or a refusal.
#include <cstddef>
#include <cstdint>

#include "FuzzFile.h"
#include "imaging/JpegFile.h"
#include "platform/user/MessageBox.h"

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
  return 0;
}
