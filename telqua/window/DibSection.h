// A palette picture kept as one packed DIB block, drawn through a DIB section made at the first draw.
#pragma once

#include "platform/Platform.h"

class CDibSection {
 public:
  CDibSection() = default;
  virtual ~CDibSection();
  CDibSection(const CDibSection&) = delete;
  CDibSection& operator=(const CDibSection&) = delete;

  // The block, or null when the size is unusable or the allocation fails; palette and pixels are
  // left undefined.
  BYTE* Create(int width, int height, WORD bitCount);
  void Free();

  DWORD TotalSize() const;
  DWORD PaletteSize() const { return m_nPaletteEntries * 4u; }
  BYTE* GetBits() const;
  int GetWidth() const { return m_header.biWidth; }
  int GetHeight() const { return m_header.biHeight; }
  DWORD GetStride() const { return m_nStride; }
  WORD GetBitCount() const { return m_header.biBitCount; }
  WORD GetPaletteEntries() const { return m_nPaletteEntries; }
  RGBQUAD GetPaletteEntry(int index) const;

  void SetPaletteEntry(int index, BYTE red, BYTE green, BYTE blue);
  void Tint(COLORREF colour, UINT percent);
  void Fill(int index);
  // y counts from the top edge; one byte per pixel.
  void SetPixel(int x, int y, BYTE index);
  BYTE GetPixel(int x, int y) const;
  void CopyFrom(const CDibSection& other);
  void Draw(HDC hdc, int x, int y);

 private:
  RGBQUAD* Palette() const;

  BYTE* m_pDib = nullptr;
  BITMAPINFOHEADER m_header{};
  DWORD m_nStride = 0;
  WORD m_nPaletteEntries = 0;
  HBITMAP m_hSection = nullptr;
  HDC m_hMemDC = nullptr;
  void* m_pSectionBits = nullptr;
};
