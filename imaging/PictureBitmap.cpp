/*
 * Fills a CPictureBitmap from a resource or a file. The bytes are decoded into a CPicture, which
 * is drawn onto a new screen-compatible bitmap at the picture's size at screen resolution,
 * optionally over a solid colour. Every entry point refuses when the object already holds a
 * handle. LoadFromResource puts a BMP file header back in front of the resource bytes so the
 * picture reader sees a whole file.
 */
#include <sys/stat.h>

#include <cstdio>
#include <vector>

#include "imaging/Picture.h"
#include "imaging/TransBitmap.h"
#include "platform/afx/Resources.h"
#include "platform/base/Path.h"
#include "platform/user/Paint.h"
#include "platform/user/UserConstants.h"

namespace {

// Passing this value skips the background fill.
constexpr COLORREF kNoBackground = 0xFFFFFFFF;
constexpr DWORD kBmpFileHeader = 14;
// 14 bytes of file header plus a 40-byte info header, with no colour table.
constexpr DWORD kPixelsAfterHeaders = 54;
// The info header's bit count, 14 bytes into it.
constexpr std::size_t kBitCountAt = 28;
constexpr long kHimetricInch = 2540;

// For example, (2646 * 96 + 1270) / 2540 gives 100, so a picture's pixel size survives the round
// trip through Himetric.
int MulDivRound(long value, long by, long over) { return static_cast<int>((value * by + over / 2) / over); }

void Put32(BYTE* at, DWORD value) {
  for (int i = 0; i < 4; ++i) at[i] = static_cast<BYTE>(value >> (8 * i));
}

// A resource that is a picture file of its own (PNG) needs no bitmap file header.
bool IsBitmapInfo(const std::vector<BYTE>& block) {
  // 12, 40, 108 and 124 are the sizes of the core, info, V4 and V5 bitmap headers.
  const DWORD size = block[kBmpFileHeader] | (block[kBmpFileHeader + 1] << 8);
  return size == 12 || size == 40 || size == 108 || size == 124;
}

}  // namespace

int CPictureBitmap::RenderPicture(CPicture* picture, COLORREF background) {
  if (m_hObject || !picture) return 0;
  HDC desktop = GetDC(nullptr);
  HDC mem = CreateCompatibleDC(desktop);
  if (!mem) {
    ReleaseDC(nullptr, desktop);
    return 0;
  }
  const SIZE himetric = picture->Himetric();
  const int width = MulDivRound(himetric.cx, GetDeviceCaps(desktop, LOGPIXELSX), kHimetricInch);
  const int height = MulDivRound(himetric.cy, GetDeviceCaps(desktop, LOGPIXELSY), kHimetricInch);
  // A picture of zero size makes no bitmap, and the call returns 0.
  HBITMAP out = width > 0 && height > 0 ? CreateCompatibleBitmap(desktop, width, height) : nullptr;
  BOOL drawn = FALSE;
  if (out) {
    HGDIOBJ old = SelectObject(mem, out);
    if (background != kNoBackground) {
      RECT all{0, 0, width, height};
      HBRUSH brush = CreateSolidBrush(background);
      ::FillRect(mem, &all, brush);
      ::DeleteObject(brush);
    }
    drawn = picture->Render(mem, width, height);
    // The result is selected out before the memory context is deleted, so it can be attached.
    SelectObject(mem, old);
  }
  DeleteDC(mem);
  ReleaseDC(nullptr, desktop);
  if (!drawn) {
    if (out) ::DeleteObject(out);
    return 0;
  }
  // Attach takes the handle; only failed paths delete it here.
  return Attach(out);
}

int CPictureBitmap::LoadFromResource(WORD id, LPCSTR type, HINSTANCE module, COLORREF background) {
  if (m_hObject) return 0;
  if (!module) module = AfxGetInstanceHandle();
  DWORD size = 0;
  // This first call only asks for the size.
  if (!ReadResourceBytes(MAKEINTRESOURCEA(id), type, module, nullptr, &size) || size == 0) return 0;
  // The resource's bytes behind a bitmap file header.
  std::vector<BYTE> block(size + kBmpFileHeader, 0);
  block[0] = 'B';
  block[1] = 'M';
  Put32(&block[2], size + kBmpFileHeader);
  Put32(&block[10], kPixelsAfterHeaders);
  if (!ReadResourceBytes(MAKEINTRESOURCEA(id), type, module, block.data() + kBmpFileHeader, &size)) return 0;
  const BYTE* start = block.data();
  std::size_t length = block.size();
  if (size >= 4 && IsBitmapInfo(block)) {
    // The pixels follow a full colour table for 8 bits or fewer.
    const int bits = block.size() > kBitCountAt ? block[kBitCountAt] : 0;
    // 8 bits gives 54 + 1024 = 1078, and 1 bit gives 62.
    if (bits <= 8) Put32(&block[10], kPixelsAfterHeaders + 4u * (1u << bits));
  } else {
    // Bytes without a bitmap header, such as a PNG, go to the reader without the added header.
    start += kBmpFileHeader;
    length -= kBmpFileHeader;
  }
  CPicture* picture = PictureFromMemory(start, length);
  if (!picture) return 0;
  const int result = RenderPicture(picture, background);
  // The picture is released whether or not drawing succeeded; the bitmap keeps only the rendered
  // copy.
  picture->Release();
  return result;
}

int CPictureBitmap::LoadFromFile(const char* path, COLORREF background) {
  if (m_hObject || !path) return 0;
  PlatformFile file = PlatformOpenFile(path, "rb");
  struct stat info {};
  // Its size first: a file larger than any picture is refused before a byte of it is read.
  if (!file || fstat(fileno(file.get()), &info) != 0 || info.st_size <= 0 ||
      static_cast<unsigned long long>(info.st_size) > kMostPictureFileBytes)
    return 0;
  std::vector<BYTE> bytes(static_cast<std::size_t>(info.st_size));
  // A short read shrinks the buffer to the bytes actually read, and none read fails below.
  bytes.resize(std::fread(bytes.data(), 1, bytes.size(), file.get()));
  // The file is closed before decoding starts.
  file.reset();
  if (bytes.empty()) return 0;
  CPicture* picture = PictureFromMemory(bytes.data(), bytes.size());
  if (!picture) return 0;
  const int result = RenderPicture(picture, background);
  picture->Release();
  return result;
}
