// Copy and paste of the DIB image through the process clipboard.
#include <cstring>
#include <utility>
#include <vector>

#include "imaging/DibImage.h"
#include "platform/base/GlobalMemory.h"
#include "platform/user/Clipboard.h"

namespace {

// Closes the clipboard on every path out of a paste.
struct OpenedClipboard {
  bool open = OpenClipboard(nullptr) != FALSE;
  ~OpenedClipboard() {
    if (open) CloseClipboard();
  }
};

}  // namespace

BOOL CDibImage::CopyToClipboard(const RECT* rc) const {
  if (rc) {
    CDibImage part;
    return CopyPart(&part, rc) && part.CopyToClipboard(nullptr);
  }
  HBITMAP bmp = MakeBitmap(nullptr);
  if (!bmp) return 0;
  bool taken = false;
  if (OpenClipboard(nullptr)) {
    EmptyClipboard();
    taken = SetClipboardData(CF_BITMAP, bmp) != nullptr;
    CloseClipboard();
  }
  if (!taken) DeleteObject(bmp);
  return taken;
}

BOOL CDibImage::IsClipboardImageAvailable() {
  return IsClipboardFormatAvailable(CF_BITMAP) || IsClipboardFormatAvailable(CF_DIB);
}

BOOL CDibImage::LoadFromPackedDib(const void* block, SIZE_T size) {
  PackedDibView dib;
  if (!ReadPackedDib(block, size, &dib)) return 0;
  // The colour table and masks behind the header are skipped, and a short table is padded, so the
  // pixels are read from where the block keeps them.
  std::vector<BYTE> info(sizeof(BITMAPINFOHEADER) + 256 * sizeof(RGBQUAD));
  std::memcpy(info.data(), &dib.header, sizeof(BITMAPINFOHEADER));
  if (!dib.table.empty())
    std::memcpy(info.data() + sizeof(BITMAPINFOHEADER), dib.table.data(), dib.table.size());
  if (!LoadFromInfo(reinterpret_cast<const BITMAPINFO*>(info.data()), dib.bits)) return 0;
  if (dib.header.biHeight < 0) {
    // Stored top-down: the rows were copied in reverse.
    const std::size_t stride = static_cast<std::size_t>(GetStride());
    std::vector<BYTE> tmp(stride);
    for (int y = 0; y < GetHeight() / 2; ++y) {
      std::memcpy(tmp.data(), GetRow(y), stride);
      std::memcpy(GetRow(y), GetRow(GetHeight() - 1 - y), stride);
      std::memcpy(GetRow(GetHeight() - 1 - y), tmp.data(), stride);
    }
  }
  return 1;
}

BOOL CDibImage::ReceiveClipboardImage(int bits) {
  if (IsClipboardFormatAvailable(CF_BITMAP))
    return LoadFromBitmap(static_cast<HBITMAP>(GetClipboardData(CF_BITMAP)), bits);
  HANDLE mem = GetClipboardData(CF_DIB);
  const void* block = GlobalLock(mem);
  if (!block) return 0;
  const BOOL loaded = LoadFromPackedDib(block, GlobalSize(mem));
  GlobalUnlock(mem);
  return loaded;
}

BOOL CDibImage::PasteFromClipboard(const POINT* pos) {
  // Opened before anything is asked: what another program offers and what it hands over then come
  // within the one time a paste may take.
  OpenedClipboard clipboard;
  if (!clipboard.open || !IsClipboardImageAvailable()) return 0;
  if (!pos) return ReceiveClipboardImage(32);
  CDibImage pasted;
  if (!pasted.ReceiveClipboardImage(GetBitCount())) return 0;
  PastePart(pasted, pos->x, pos->y);  // receiving counts as success even where nothing overlaps
  return 1;
}
