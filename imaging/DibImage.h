// An image held in a DIB section of 1 to 32 bits per pixel, with a row table (row 0 at the top),
// pixel access, colour tables, part copies and arithmetic with another image.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/gdi/Gdi.h"

// The 108-byte header the image keeps: the 40-byte information header, masks and colour space.
struct DibV4Header {
  BITMAPINFOHEADER info;
  DWORD redMask, greenMask, blueMask, alphaMask;
  DWORD colourSpace;
  LONG endPoints[9];
  DWORD gammaRed, gammaGreen, gammaBlue;
};
static_assert(sizeof(DibV4Header) == 108);

// Adds a signed amount (-255 to 255) to every byte of the block, each result held within 0-255.
void AddClampedBytes(BYTE* block, std::size_t length, int amount);

class CDibImage {
 public:
  CDibImage() = default;
  CDibImage(const CDibImage& other);
  CDibImage& operator=(const CDibImage& other);
  virtual ~CDibImage();

  BOOL CreateSection(int width, int height, int bits, DWORD compression, const DWORD* masks,
                     BOOL greyPalette);
  BOOL Create(int width, int height, int bits);
  BOOL LoadFromInfo(const BITMAPINFO* info, const BYTE* pixels);
  void Free();
  void FreeIfCreated();

  HBITMAP GetHandle() const { return section_; }
  BYTE* GetBits() const { return section_ ? bits_ : nullptr; }
  int GetWidth() const { return header_.info.biWidth; }
  int GetHeight() const { return header_.info.biHeight; }
  int GetBitCount() const { return header_.info.biBitCount; }
  int GetStride() const {
    return static_cast<int>((static_cast<unsigned>(GetWidth()) * GetBitCount() + 31) / 32 * 4);
  }
  BYTE* GetRow(int y) const { return rows_[static_cast<std::size_t>(y)]; }
  BYTE* GetPixelAddress(int x, int y) const { return GetRow(y) + x * GetBitCount() / 8; }
  void GetHeader(void* out) const;
  bool HasImage() const { return section_ != nullptr; }

  DWORD GetPixel(int x, int y) const;
  void SetPixel(int x, int y, DWORD value);
  DWORD PixelToRgb(DWORD value) const;
  DWORD GetPixelRgb(int x, int y) const { return PixelToRgb(GetPixel(x, y)); }
  void SetPixelRgb(int x, int y, DWORD rgb);
  DWORD PixelValueAt(const BYTE* p) const;
  void SetPixelBytes(BYTE* row, int index, const BYTE* bytes);

  UINT GetPalette(UINT first, UINT count, RGBQUAD* entries) const;
  UINT SetPalette(UINT first, UINT count, const RGBQUAD* entries);
  RGBQUAD GetPaletteEntry(UINT index) const;
  int CopyPaletteFrom(const CDibImage& other);
  void SetGreyPalette();
  bool IsGreyPalette() const;

  HBITMAP MakeBitmap(HDC dc) const;
  BOOL LoadFromBitmap(HBITMAP bmp, int bits);
  void ConvertBitDepth(int bits);
  // The screen part (whole screen for null) at the display's depth; 0 on a palette display.
  BOOL CaptureScreen(const RECT* rc);
  BOOL StretchTo(CDibImage* dst, int width, int height, const RECT* src) const;

  // The part (whole image for null) goes on the clipboard, the whole image as CF_BITMAP; true when
  // the clipboard took it.
  BOOL CopyToClipboard(const RECT* rc) const;
  static BOOL IsClipboardImageAvailable();
  // With a position, the clipboard image is pasted into this image there at this depth; without,
  // it replaces this image at 32 bits (or the depth of a pasted DIB).
  BOOL PasteFromClipboard(const POINT* pos);
  // A packed DIB (header, masks or colours, pixels) checked against its block size.
  BOOL LoadFromPackedDib(const void* block, SIZE_T size);

  BOOL CopyPart(CDibImage* dst, const RECT* rc) const;
  BOOL PastePart(const CDibImage& src, int x, int y);
  void CopyColumn(int x, const CDibImage& src, int srcX);
  void ShiftColumnDown(int x, int n);
  void Fill(DWORD colour, const RECT* rc);
  void Combine(const CDibImage& src, int operation, int x, int y);
  void Blend(const CDibImage& src, int weight, int x, int y);

  void ToGrey();
  void ConvertTo(int bits);
  void ConvertTo24() { ConvertTo(24); }
  void To16Bit();
  int CountColours() const;
  // Writes the first pixel value no pixel uses (as RGB) and returns 1; 0 when none is free or at
  // 8 bits or fewer.
  int FindUnusedColour(DWORD* colour) const;
  BOOL SplitChannels(CDibImage* red, CDibImage* green, CDibImage* blue, CDibImage* alpha) const;
  BOOL MergeChannels(const CDibImage* red, const CDibImage* green, const CDibImage* blue,
                     const CDibImage* alpha);
  void SetAlphaFrom(const CDibImage& alpha);
  void InvertAlpha();
  void AlphaBlend(const CDibImage& src, int x, int y);

  LONG m_progress = 0;

 protected:
  // 16-bit pixels read and written as 5-5-5 (else 5-6-5).
  bool Is555() const { return header_.info.biCompression == BI_RGB || header_.greenMask == 0x3E0; }
  int BytesPerPixel() const { return GetBitCount() / 8; }

 private:
  void BuildRows();
  // Reads the open clipboard's bitmap at `bits`, or its DIB at the DIB's own depth.
  BOOL ReceiveClipboardImage(int bits);

  BYTE* bits_ = nullptr;
  DibV4Header header_{};
  HBITMAP section_ = nullptr;
  std::vector<BYTE*> rows_;
};

// Writes a progress value so that another thread may read it while an effect runs.
inline void StoreProgress(LONG* target, LONG value) {
  if (target) __atomic_store_n(target, value, __ATOMIC_SEQ_CST);
}
