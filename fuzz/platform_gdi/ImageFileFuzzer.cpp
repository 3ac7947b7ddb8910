// Artwork and pictures load from bytes: BMP, PNG and icon files of any shape
// must be refused or decoded, never read past their end.
#include <cstddef>
#include <cstdint>

#include "platform/gdi/Gdi.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (HBITMAP bitmap = GdiLoadBitmapMemory(data, size)) DeleteObject(bitmap);
  if (HICON icon = GdiLoadIconMemory(data, size)) DestroyIcon(icon);
  return 0;
}
