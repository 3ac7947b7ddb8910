// Pictures from the clipboard arrive as packed DIBs: every block must be refused or made into a
// bitmap whose pixels come from inside it, and that bitmap packed again must read back.
#include <cstddef>
#include <cstdint>

#include "platform/base/GlobalMemory.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/PackedDib.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  PackedDibView view;
  const bool read = ReadPackedDib(data, size, &view);
  if (read && (view.pixelOffset + view.pixelBytes > size || view.bits != data + view.pixelOffset)) __builtin_trap();
  view.Info();
  HBITMAP bitmap = BitmapFromPackedDib(data, size);
  if (bitmap == nullptr) return 0;
  if (HGLOBAL packed = PackedDibFromBitmap(bitmap)) {
    const void* block = GlobalLock(packed);
    if (block != nullptr && !ReadPackedDib(block, GlobalSize(packed), &view)) __builtin_trap();
    GlobalUnlock(packed);
    GlobalFree(packed);
  }
  DeleteObject(bitmap);
  return 0;
}
