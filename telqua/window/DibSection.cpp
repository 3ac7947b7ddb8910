/*
 * Keeps a palette picture as one heap block (BITMAPINFOHEADER, then the palette, then bottom-up
 * pixel rows) and shows it through a GDI DIB section. Create sizes and allocates the block and
 * writes the header; the palette and pixel accessors find their data by offsets from the header
 * size and palette size. Draw makes the section and a memory DC at its first call, then copies the
 * pixels into the section on every call before the BitBlt. Create begins with Free, so making a
 * new size drops any section built for the old one.
 */
#include "telqua/window/DibSection.h"

#include <cstring>
#include <new>

namespace {

// Only 1-, 4- and 8-bit pictures get a palette; for any other bit count GetBits finds the pixels
// right after the header.
WORD PaletteEntriesFor(WORD bitCount) {
  switch (bitCount) {
    case 1:
      return 2;
    case 4:
      return 16;
    case 8:
      return 256;
    default:
      return 0;
  }
}

// Pictures larger than this are refused rather than allocated.
constexpr long long kMaxImageBytes = 64LL << 20;

}  // namespace

CDibSection::~CDibSection() {
  Free();
}

// Every field goes back to empty, so a second Free, or the destructor after Free, does nothing.
void CDibSection::Free() {
  if (m_hMemDC) DeleteDC(m_hMemDC);
  if (m_hSection) DeleteObject(m_hSection);
  delete[] m_pDib;
  m_pDib = nullptr;
  m_hMemDC = nullptr;
  m_hSection = nullptr;
  m_pSectionBits = nullptr;
  m_header = BITMAPINFOHEADER{};
  m_nStride = 0;
  m_nPaletteEntries = 0;
}

BYTE* CDibSection::Create(int width, int height, WORD bitCount) {
  Free();
  if (width <= 0 || height <= 0 || bitCount == 0 || bitCount > 32) return nullptr;
  // Rows are padded to whole 4-byte units: 8 bits and width 10 give (80 + 31) / 32 = 3 units, a
  // stride of 12 bytes. The sum is in long long, so it cannot overflow int.
  const long long stride = ((static_cast<long long>(bitCount) * width + 31) / 32) * 4;
  // The size is checked before anything is allocated.
  if (stride * height > kMaxImageBytes) return nullptr;
  const WORD entries = PaletteEntriesFor(bitCount);
  const size_t total = sizeof(BITMAPINFOHEADER) + entries * 4u + static_cast<size_t>(stride * height);
  BYTE* block = new (std::nothrow) BYTE[total];
  if (block == nullptr) return nullptr;
  m_header.biSize = sizeof(BITMAPINFOHEADER);
  m_header.biWidth = width;
  m_header.biHeight = height;
  m_header.biPlanes = 1;
  m_header.biBitCount = bitCount;
  m_header.biCompression = BI_RGB;
  m_header.biSizeImage = static_cast<DWORD>(stride * height);
  m_nStride = static_cast<DWORD>(stride);
  m_nPaletteEntries = entries;
  // Only the header is written; the palette and pixels keep whatever the allocation held.
  std::memcpy(block, &m_header, sizeof(m_header));
  m_pDib = block;
  return m_pDib;
}

DWORD CDibSection::TotalSize() const {
  return m_header.biSize + PaletteSize() + m_header.biSizeImage;
}

RGBQUAD* CDibSection::Palette() const {
  if (m_pDib == nullptr || m_nPaletteEntries == 0) return nullptr;
  return reinterpret_cast<RGBQUAD*>(m_pDib + m_header.biSize);
}

BYTE* CDibSection::GetBits() const {
  if (m_pDib == nullptr) return nullptr;
  return m_pDib + m_header.biSize + PaletteSize();
}

RGBQUAD CDibSection::GetPaletteEntry(int index) const {
  const RGBQUAD* palette = Palette();
  if (palette == nullptr || index < 0 || index >= m_nPaletteEntries) return RGBQUAD{};
  return palette[index];
}

void CDibSection::SetPaletteEntry(int index, BYTE red, BYTE green, BYTE blue) {
  RGBQUAD* palette = Palette();
  // The index is masked to 8 bits before the bounds test, so 257 writes entry 1 of a 256-entry
  // palette and -1 writes entry 255.
  const int slot = index & 0xFF;
  if (palette == nullptr || slot >= m_nPaletteEntries) return;
  palette[slot] = RGBQUAD{blue, green, red, 0};
}

void CDibSection::Tint(COLORREF colour, UINT percent) {
  RGBQUAD* palette = Palette();
  if (palette == nullptr) return;
  // A linear blend toward the colour: a red of 200 tinted toward red 0 at 25 percent gives (200 *
  // 75 + 0) / 100 = 150. With percent held to 100, the result never exceeds 255.
  if (percent > 100) percent = 100;
  const UINT keep = 100 - percent;
  const UINT red = GetRValue(colour), green = GetGValue(colour), blue = GetBValue(colour);
  for (int i = 0; i < m_nPaletteEntries; ++i) {
    RGBQUAD& e = palette[i];
    e.rgbBlue = static_cast<BYTE>((e.rgbBlue * keep + blue * percent) / 100);
    e.rgbGreen = static_cast<BYTE>((e.rgbGreen * keep + green * percent) / 100);
    e.rgbRed = static_cast<BYTE>((e.rgbRed * keep + red * percent) / 100);
  }
}

void CDibSection::Fill(int index) {
  if (m_pDib == nullptr) return;
  // The byte goes into every pixel byte, the row padding included.
  std::memset(GetBits(), index & 0xFF, m_header.biSizeImage);
}

void CDibSection::SetPixel(int x, int y, BYTE index) {
  if (Palette() == nullptr || m_header.biBitCount != 8) return;
  if (x < 0 || x >= m_header.biWidth || y < 0 || y >= m_header.biHeight) return;
  // Rows are stored bottom-up, so y is flipped: at height 10, y = 0 lands in row 9.
  GetBits()[static_cast<size_t>(m_header.biHeight - 1 - y) * m_nStride + x] = index;
}

BYTE CDibSection::GetPixel(int x, int y) const {
  if (m_pDib == nullptr || m_header.biBitCount != 8) return 0;
  if (x < 0 || x >= m_header.biWidth || y < 0 || y >= m_header.biHeight) return 0;
  return GetBits()[static_cast<size_t>(m_header.biHeight - 1 - y) * m_nStride + x];
}

void CDibSection::CopyFrom(const CDibSection& other) {
  if (&other == this) return;
  if (other.m_pDib == nullptr) {
    Free();
    return;
  }
  // If Create fails, this picture stays freed. Otherwise the new block has the same size as the
  // other one, so one memcpy of TotalSize copies the header, palette and pixels together.
  if (Create(other.GetWidth(), other.GetHeight(), other.GetBitCount()) == nullptr) return;
  std::memcpy(m_pDib, other.m_pDib, other.TotalSize());
}

void CDibSection::Draw(HDC hdc, int x, int y) {
  if (m_pDib == nullptr || hdc == nullptr) return;
  if (m_hSection == nullptr) {
    void* bits = nullptr;
    m_hSection = CreateDIBSection(hdc, reinterpret_cast<const BITMAPINFO*>(m_pDib), DIB_RGB_COLORS, &bits,
                                  nullptr, 0);
    if (m_hSection == nullptr) return;
    if (bits == nullptr) {
      DeleteObject(m_hSection);
      m_hSection = nullptr;
      return;
    }
    m_pSectionBits = bits;
  }
  // Copying on every draw makes pixel and palette changes after the first draw show. Palette
  // changes only show once the section is made again.
  std::memcpy(m_pSectionBits, GetBits(), m_header.biSizeImage);
  if (m_hMemDC == nullptr) {
    m_hMemDC = CreateCompatibleDC(hdc);
    if (m_hMemDC == nullptr) return;
  }
  HGDIOBJ old = SelectObject(m_hMemDC, m_hSection);
  BitBlt(hdc, x, y, m_header.biWidth, m_header.biHeight, m_hMemDC, 0, 0, SRCCOPY);
  // Putting the old object back leaves the section unselected, so Free can delete it.
  SelectObject(m_hMemDC, old);
}
