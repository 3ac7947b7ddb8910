#include "imaging/DibImage.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

namespace {

constexpr long long kMaxPixels = 1ll << 26;
// Colours are counted by sorting the pixels' values when the depth has this many times more values.
constexpr std::size_t kSortedCountRatio = 64;

int Clamp255(int v) { return v < 0 ? 0 : v > 255 ? 255 : v; }

// One flag per colour a depth can hold (24-bit at most), plus one; empty when memory runs short.
std::vector<BYTE> ColourFlags(int bitCount) {
  try {
    return std::vector<BYTE>((std::size_t{1} << std::min(bitCount, 24)) + 1, 0);
  } catch (const std::bad_alloc&) {
    return {};
  }
}

// A memory context holding the section, for the colour-table and blit calls.
class SectionDc {
 public:
  explicit SectionDc(HBITMAP bmp) : dc_(CreateCompatibleDC(nullptr)), old_(SelectObject(dc_, bmp)) {}
  ~SectionDc() {
    SelectObject(dc_, old_);
    DeleteDC(dc_);
  }
  SectionDc(const SectionDc&) = delete;
  SectionDc& operator=(const SectionDc&) = delete;
  HDC dc() const { return dc_; }

 private:
  HDC dc_;
  HGDIOBJ old_;
};

}  // namespace

void AddClampedBytes(BYTE* block, std::size_t length, int amount) {
  amount = std::clamp(amount, -255, 255);
  for (std::size_t i = 0; i < length; ++i) block[i] = static_cast<BYTE>(Clamp255(block[i] + amount));
}

CDibImage::CDibImage(const CDibImage& other) {
  if (other.HasImage()) *this = other;
}

CDibImage& CDibImage::operator=(const CDibImage& other) {
  if (this == &other || !other.HasImage()) return *this;
  const DWORD masks[3] = {other.header_.redMask, other.header_.greenMask, other.header_.blueMask};
  if (!CreateSection(other.GetWidth(), other.GetHeight(), other.GetBitCount(), other.header_.info.biCompression,
                     masks, FALSE))
    return *this;
  std::memcpy(bits_, other.bits_, static_cast<std::size_t>(GetStride()) * GetHeight());
  if (GetBitCount() <= 8) CopyPaletteFrom(other);
  return *this;
}

CDibImage::~CDibImage() { Free(); }

void CDibImage::Free() {
  if (section_) DeleteObject(section_);
  section_ = nullptr;
  bits_ = nullptr;
  rows_.clear();
  header_ = DibV4Header{};
}

void CDibImage::FreeIfCreated() {
  if (HasImage()) Free();
}

void CDibImage::BuildRows() {
  rows_.resize(static_cast<std::size_t>(GetHeight()));
  const std::size_t stride = static_cast<std::size_t>(GetStride());
  for (int y = 0; y < GetHeight(); ++y) rows_[y] = bits_ + (static_cast<std::size_t>(GetHeight()) - 1 - y) * stride;
}

BOOL CDibImage::CreateSection(int width, int height, int bits, DWORD compression, const DWORD* masks,
                              BOOL greyPalette) {
  if (height < 0 || width < 0 || bits < 0) return 0;
  Free();
  if (width == 0 || height == 0 || bits == 0) {
    HDC ic = CreateIC("DISPLAY", nullptr, nullptr, nullptr);
    if (width == 0) width = GetDeviceCaps(ic, HORZRES);
    if (height == 0) height = GetDeviceCaps(ic, VERTRES);
    if (bits == 0) bits = GetDeviceCaps(ic, BITSPIXEL);
    DeleteDC(ic);
  }
  if (static_cast<long long>(width) * height > kMaxPixels) return 0;
  const std::size_t colours = bits <= 8 ? std::size_t{1} << bits : 0;
  // The layer reads bit-field masks from behind the header, so they are also put there.
  std::vector<BYTE> info(sizeof(DibV4Header) + std::max<std::size_t>(colours * 4, 12));
  DibV4Header h{};
  h.info.biSize = sizeof(DibV4Header);
  h.info.biWidth = width;
  h.info.biHeight = height;
  h.info.biPlanes = 1;
  h.info.biBitCount = static_cast<WORD>(bits);
  h.info.biCompression = compression;
  if (compression == BI_BITFIELDS && masks) {
    h.redMask = masks[0], h.greenMask = masks[1], h.blueMask = masks[2];
    std::memcpy(info.data() + sizeof(DibV4Header), masks, 12);
  }
  std::memcpy(info.data(), &h, sizeof(h));
  void* pixels = nullptr;
  section_ = CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(info.data()), DIB_RGB_COLORS, &pixels, nullptr, 0);
  if (!section_ || !pixels) {
    Free();
    return 0;
  }
  bits_ = static_cast<BYTE*>(pixels);
  header_ = h;
  header_.info.biSizeImage = static_cast<DWORD>(GetStride()) * height;
  BuildRows();
  if (bits <= 8 && greyPalette) SetGreyPalette();
  return 1;
}

BOOL CDibImage::Create(int width, int height, int bits) { return CreateSection(width, height, bits, BI_RGB, nullptr, TRUE); }

BOOL CDibImage::LoadFromInfo(const BITMAPINFO* info, const BYTE* pixels) {
  if (!info) return 1;
  const BITMAPINFOHEADER& h = info->bmiHeader;
  if (h.biCompression == BI_RLE8 || h.biCompression == BI_RLE4) return 0;
  const auto* tail = reinterpret_cast<const BYTE*>(info) + 40;
  DWORD masks[3] = {};
  std::memcpy(masks, tail, sizeof(masks));
  if (!CreateSection(h.biWidth, std::abs(h.biHeight), h.biBitCount, h.biCompression,
                     h.biCompression == BI_BITFIELDS ? masks : nullptr, FALSE))
    return 0;
  if (GetBitCount() <= 8)
    SetPalette(0, 1u << GetBitCount(), reinterpret_cast<const RGBQUAD*>(reinterpret_cast<const BYTE*>(info) + h.biSize));
  if (pixels) std::memcpy(bits_, pixels, static_cast<std::size_t>(GetStride()) * GetHeight());
  return 1;
}

void CDibImage::GetHeader(void* out) const {
  if (out) std::memcpy(out, &header_, sizeof(header_));
}

DWORD CDibImage::GetPixel(int x, int y) const {
  const BYTE* row = GetRow(y);
  switch (GetBitCount()) {
    case 1: return (row[x >> 3] >> (7 - (x & 7))) & 1;
    case 4: return (x & 1) ? row[x >> 1] & 0x0F : row[x >> 1] >> 4;
    case 8: return row[x];
    case 16: return static_cast<DWORD>(row[2 * x] | row[2 * x + 1] << 8);
    case 24: return static_cast<DWORD>(row[3 * x] | row[3 * x + 1] << 8 | row[3 * x + 2] << 16);
    case 32: {
      DWORD v;
      std::memcpy(&v, row + 4 * x, 4);
      return v;
    }
    default: return 0;
  }
}

void CDibImage::SetPixel(int x, int y, DWORD value) {
  BYTE* row = GetRow(y);
  switch (GetBitCount()) {
    case 1: {
      const BYTE bit = static_cast<BYTE>(0x80 >> (x & 7));
      row[x >> 3] = static_cast<BYTE>((row[x >> 3] & ~bit) | ((value & 1) ? bit : 0));
      break;
    }
    case 4:
      row[x >> 1] = (x & 1) ? static_cast<BYTE>((row[x >> 1] & 0xF0) | (value & 0x0F))
                            : static_cast<BYTE>((row[x >> 1] & 0x0F) | (value & 0x0F) << 4);
      break;
    case 8: row[x] = static_cast<BYTE>(value); break;
    case 16: row[2 * x] = static_cast<BYTE>(value), row[2 * x + 1] = static_cast<BYTE>(value >> 8); break;
    case 24:
      row[3 * x] = static_cast<BYTE>(value), row[3 * x + 1] = static_cast<BYTE>(value >> 8);
      row[3 * x + 2] = static_cast<BYTE>(value >> 16);
      break;
    case 32: std::memcpy(row + 4 * x, &value, 4); break;
    default: break;
  }
}

DWORD CDibImage::PixelToRgb(DWORD value) const {
  switch (GetBitCount()) {
    case 1:
    case 4:
    case 8: {
      RGBQUAD q = GetPaletteEntry(value);
      DWORD v;
      std::memcpy(&v, &q, 4);
      return v;
    }
    case 16:
      if (Is555()) return ((value >> 10) & 31) << 19 | ((value >> 5) & 31) << 11 | (value & 31) << 3;
      return ((value >> 11) & 31) << 19 | ((value >> 5) & 63) << 10 | (value & 31) << 3;
    case 24:
    case 32: return value;
    default: return 0;
  }
}

void CDibImage::SetPixelRgb(int x, int y, DWORD rgb) {
  const DWORD r = (rgb >> 16) & 0xFF, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
  switch (GetBitCount()) {
    case 16: SetPixel(x, y, Is555() ? (r / 8) << 10 | (g / 8) << 5 | b >> 3 : (r / 8) << 11 | (g / 4) << 5 | b >> 3); break;
    case 24:
    case 32: SetPixel(x, y, rgb); break;
    default: break;
  }
}

DWORD CDibImage::PixelValueAt(const BYTE* p) const {
  switch (GetBitCount()) {
    case 24: return static_cast<DWORD>(p[2] << 16 | p[0] | p[1] << 8);
    case 32: {
      DWORD v;
      std::memcpy(&v, p, 4);
      return v;
    }
    case 8: return *p;
    case 16: return static_cast<DWORD>(p[0] | p[1] << 8);
    default: return 0;
  }
}

void CDibImage::SetPixelBytes(BYTE* row, int index, const BYTE* bytes) {
  const int n = BytesPerPixel();
  if (n >= 1 && n <= 4) std::memcpy(row + index * n, bytes, n);
}

UINT CDibImage::GetPalette(UINT first, UINT count, RGBQUAD* entries) const {
  if (!HasImage() || GetBitCount() > 8 || !entries) return 0;
  SectionDc mem(section_);
  return GetDIBColorTable(mem.dc(), first, count, entries);
}

UINT CDibImage::SetPalette(UINT first, UINT count, const RGBQUAD* entries) {
  if (!HasImage() || GetBitCount() > 8 || !entries) return 0;
  SectionDc mem(section_);
  return SetDIBColorTable(mem.dc(), first, count, entries);
}

RGBQUAD CDibImage::GetPaletteEntry(UINT index) const {
  RGBQUAD q{0, 0, 0, 0};
  GetPalette(index, 1, &q);
  return q;
}

int CDibImage::CopyPaletteFrom(const CDibImage& other) {
  if (GetBitCount() > 8) return GetBitCount();
  if (GetBitCount() != other.GetBitCount()) return other.GetBitCount();
  std::vector<RGBQUAD> table(std::size_t{1} << GetBitCount());
  other.GetPalette(0, static_cast<UINT>(table.size()), table.data());
  SetPalette(0, static_cast<UINT>(table.size()), table.data());
  return 0;
}

void CDibImage::SetGreyPalette() {
  if (!HasImage() || GetBitCount() > 8) return;
  const int n = 1 << GetBitCount();
  const int step = 255 / (n - 1);
  std::vector<RGBQUAD> table(n);
  for (int i = 0; i < n; ++i) {
    const BYTE v = static_cast<BYTE>(step * i);
    table[i] = {v, v, v, 0};
  }
  SetPalette(0, n, table.data());
}

bool CDibImage::IsGreyPalette() const {
  if (!HasImage() || GetBitCount() > 8) return false;
  std::vector<RGBQUAD> table(std::size_t{1} << GetBitCount());
  GetPalette(0, static_cast<UINT>(table.size()), table.data());
  return std::all_of(table.begin(), table.end(),
                     [](const RGBQUAD& q) { return q.rgbBlue == q.rgbGreen && q.rgbGreen == q.rgbRed; });
}

HBITMAP CDibImage::MakeBitmap(HDC dc) const {
  if (!HasImage()) return nullptr;
  std::vector<BYTE> info(40 + 256 * 4);
  std::memcpy(info.data(), &header_.info, 40);
  reinterpret_cast<BITMAPINFOHEADER*>(info.data())->biSize = 40;
  if (GetBitCount() <= 8) {
    GetPalette(0, 1u << GetBitCount(), reinterpret_cast<RGBQUAD*>(info.data() + 40));
  } else {
    const DWORD masks[3] = {header_.redMask, header_.greenMask, header_.blueMask};
    std::memcpy(info.data() + 40, masks, sizeof(masks));
  }
  HDC own = dc ? nullptr : CreateDC("DISPLAY", nullptr, nullptr, nullptr);
  HBITMAP bmp = CreateDIBitmap(dc ? dc : own, &header_.info, CBM_INIT, bits_,
                               reinterpret_cast<const BITMAPINFO*>(info.data()), DIB_RGB_COLORS);
  if (own) DeleteDC(own);
  return bmp;
}

BOOL CDibImage::LoadFromBitmap(HBITMAP bmp, int bits) {
  BITMAP bm{};
  if (!bmp || !GetObject(bmp, sizeof(bm), &bm)) return 0;
  if (!Create(bm.bmWidth, bm.bmHeight, bits)) return 0;
  std::vector<BYTE> info(40 + 256 * 4);
  BITMAPINFOHEADER h{};
  h.biSize = 40;
  h.biWidth = GetWidth();
  h.biHeight = GetHeight();
  h.biPlanes = 1;
  h.biBitCount = static_cast<WORD>(bits);
  std::memcpy(info.data(), &h, sizeof(h));
  HDC ic = CreateIC("DISPLAY", nullptr, nullptr, nullptr);
  GetDIBits(ic, bmp, 0, GetHeight(), bits_, reinterpret_cast<BITMAPINFO*>(info.data()), DIB_RGB_COLORS);
  DeleteDC(ic);
  if (bits <= 8) SetPalette(0, 1u << bits, reinterpret_cast<const RGBQUAD*>(info.data() + 40));
  return 1;
}

void CDibImage::ConvertBitDepth(int bits) {
  if (bits == GetBitCount()) return;
  HBITMAP bmp = MakeBitmap(nullptr);
  LoadFromBitmap(bmp, bits);
  DeleteObject(bmp);
}

BOOL CDibImage::StretchTo(CDibImage* dst, int width, int height, const RECT* src) const {
  if (!dst || dst == this || !dst->Create(width, height, GetBitCount())) return 0;
  if (GetBitCount() <= 8) dst->CopyPaletteFrom(*this);
  RECT whole{0, 0, GetWidth(), GetHeight()};
  const RECT& r = src ? *src : whole;
  SectionDc from(section_), to(dst->section_);
  SetStretchBltMode(to.dc(), COLORONCOLOR);
  StretchBlt(to.dc(), 0, 0, width, height, from.dc(), r.left, r.top, r.right - r.left, r.bottom - r.top, SRCCOPY);
  return 1;
}

BOOL CDibImage::CopyPart(CDibImage* dst, const RECT* rc) const {
  if (!dst || dst == this || !HasImage() || GetBitCount() < 8) return 0;
  RECT part{std::max<LONG>(rc->left, 0), std::max<LONG>(rc->top, 0), std::min<LONG>(rc->right, GetWidth()),
            std::min<LONG>(rc->bottom, GetHeight())};
  if (part.right <= part.left || part.bottom <= part.top) return 0;
  if (!dst->Create(part.right - part.left, part.bottom - part.top, GetBitCount())) return 0;
  const std::size_t bytes = static_cast<std::size_t>(part.right - part.left) * BytesPerPixel();
  for (int y = part.top; y < part.bottom; ++y)
    std::memcpy(dst->GetRow(y - part.top), GetRow(y) + part.left * BytesPerPixel(), bytes);
  if (GetBitCount() <= 8) dst->CopyPaletteFrom(*this);
  return 1;
}

BOOL CDibImage::PastePart(const CDibImage& src, int x, int y) {
  if (!HasImage() || !src.HasImage() || src.GetBitCount() != GetBitCount() || GetBitCount() < 8) return 0;
  const int left = std::max(x, 0), top = std::max(y, 0);
  const int right = std::min(x + src.GetWidth(), GetWidth()), bottom = std::min(y + src.GetHeight(), GetHeight());
  if (right <= left || bottom <= top) return 0;
  const int n = BytesPerPixel();
  for (int row = top; row < bottom; ++row)
    std::memcpy(GetRow(row) + left * n, src.GetRow(row - y) + (left - x) * n, static_cast<std::size_t>(right - left) * n);
  return 1;
}

void CDibImage::CopyColumn(int x, const CDibImage& src, int srcX) {
  const int n = BytesPerPixel();
  const int rows = std::min(GetHeight(), src.GetHeight());
  for (int y = 0; y < rows; ++y) std::memcpy(GetRow(y) + x * n, src.GetRow(y) + srcX * n, n);
}

void CDibImage::ShiftColumnDown(int x, int n) {
  if (GetBitCount() < 8 || x <= 0 || x >= GetWidth() || n <= 0 || n >= GetHeight()) return;
  const int b = BytesPerPixel();
  for (int y = GetHeight() - 1; y >= n; --y) std::memcpy(GetRow(y) + x * b, GetRow(y - n) + x * b, b);
  for (int y = 0; y < n; ++y) std::memset(GetRow(y) + x * b, 0xFF, b);
}

void CDibImage::Fill(DWORD colour, const RECT* rc) {
  if (GetBitCount() <= 15) return;
  if (rc) {
    CDibImage part;
    if (!CopyPart(&part, rc)) return;
    part.Fill(colour, nullptr);
    PastePart(part, rc->left, rc->top);
    return;
  }
  const DWORD r = (colour >> 16) & 0xFF, g = (colour >> 8) & 0xFF, b = colour & 0xFF;
  const DWORD value = GetBitCount() == 16 ? (r / 8) << 10 | (g / 8) << 5 | b >> 3 : colour;
  for (int y = 0; y < GetHeight(); ++y)
    for (int x = 0; x < GetWidth(); ++x) SetPixel(x, y, value);
}

void CDibImage::Combine(const CDibImage& src, int operation, int x, int y) {
  const int db = GetBitCount(), sb = src.GetBitCount();
  if ((db != 24 && db != 32) || (sb != 24 && sb != 32)) return;
  const int left = std::max(x, 0), top = std::max(y, 0);
  const int right = std::min(x + src.GetWidth(), GetWidth()), bottom = std::min(y + src.GetHeight(), GetHeight());
  for (int row = top; row < bottom; ++row)
    for (int col = left; col < right; ++col) {
      BYTE* d = GetRow(row) + col * (db / 8);
      const BYTE* s = src.GetRow(row - y) + (col - x) * (sb / 8);
      for (int c = 0; c < 3; ++c) {
        switch (operation) {
          case 1: d[c] &= s[c]; break;
          case 2: d[c] |= s[c]; break;
          case 4: d[c] ^= s[c]; break;
          case 8: d[c] = static_cast<BYTE>(std::min(255, s[c] + d[c])); break;
          case 16: d[c] = static_cast<BYTE>(std::max(0, s[c] - d[c])); break;
          case 32: d[c] = static_cast<BYTE>(std::min(255, s[c] * d[c])); break;
          default: break;
        }
      }
    }
}

void CDibImage::Blend(const CDibImage& src, int weight, int x, int y) {
  const int db = GetBitCount(), sb = src.GetBitCount();
  if ((db != 24 && db != 32) || (sb != 24 && sb != 32)) return;
  const int left = std::max(x, 0), top = std::max(y, 0);
  const int right = std::min(x + src.GetWidth(), GetWidth()), bottom = std::min(y + src.GetHeight(), GetHeight());
  for (int row = top; row < bottom; ++row)
    for (int col = left; col < right; ++col) {
      BYTE* d = GetRow(row) + col * (db / 8);
      const BYTE* s = src.GetRow(row - y) + (col - x) * (sb / 8);
      for (int c = 0; c < 3; ++c) d[c] = static_cast<BYTE>(Clamp255(weight * (s[c] - d[c]) / 255 + d[c]));
    }
}

namespace {

int GreyOf(DWORD rgb) {
  return static_cast<int>((30 * ((rgb >> 16) & 0xFF) + 59 * ((rgb >> 8) & 0xFF) + 11 * (rgb & 0xFF)) / 100);
}

}  // namespace

void CDibImage::ToGrey() {
  if (!HasImage() || (GetBitCount() <= 8 && IsGreyPalette())) return;
  if (GetBitCount() > 8) {
    const CDibImage copy(*this);
    if (!Create(copy.GetWidth(), copy.GetHeight(), 8)) return;
    for (int y = 0; y < GetHeight(); ++y)
      for (int x = 0; x < GetWidth(); ++x) SetPixel(x, y, static_cast<DWORD>(GreyOf(copy.GetPixelRgb(x, y))));
    return;
  }
  const UINT n = 1u << GetBitCount();
  std::vector<RGBQUAD> table(n);
  GetPalette(0, n, table.data());
  if (GetBitCount() == 8) {
    for (int y = 0; y < GetHeight(); ++y)
      for (int x = 0; x < GetWidth(); ++x) SetPixel(x, y, static_cast<DWORD>(GreyOf(PixelToRgb(GetPixel(x, y)))));
    SetGreyPalette();
    return;
  }
  for (RGBQUAD& q : table) {
    const BYTE g = static_cast<BYTE>(GreyOf(static_cast<DWORD>(q.rgbRed << 16 | q.rgbGreen << 8 | q.rgbBlue)));
    q.rgbRed = q.rgbGreen = q.rgbBlue = g;
  }
  SetPalette(0, n, table.data());
}

void CDibImage::ConvertTo(int bits) {
  if (!HasImage() || bits == GetBitCount()) return;
  const CDibImage copy(*this);
  if (!Create(copy.GetWidth(), copy.GetHeight(), bits)) return;
  const int from = copy.GetBitCount();
  for (int y = 0; y < GetHeight(); ++y)
    for (int x = 0; x < GetWidth(); ++x) {
      if (from < 8) {
        SetPixelRgb(x, y, copy.GetPixelRgb(x, y));
        continue;
      }
      // Only the target's own pixel bytes are written, whatever the source offers.
      BYTE bytes[4] = {0, 0, 0, 0};
      if (from == 8) {
        RGBQUAD q = copy.GetPaletteEntry(copy.GetPixel(x, y));
        std::memcpy(bytes, &q, 4);
      } else if (from == 16) {
        const DWORD rgb = copy.GetPixelRgb(x, y);
        std::memcpy(bytes, &rgb, 3);
      } else {
        std::memcpy(bytes, copy.GetPixelAddress(x, y), 3);
      }
      SetPixelBytes(GetRow(y), x, bytes);
    }
}

int CDibImage::CountColours() const {
  if (!HasImage()) return 0;
  if (GetBitCount() < 8) {
    CDibImage wide(*this);
    wide.ConvertTo(24);
    return wide.CountColours();
  }
  const std::size_t range = std::size_t{1} << std::min(GetBitCount(), 24);
  const std::size_t pixels =
      static_cast<std::size_t>(std::max(GetWidth(), 0)) * static_cast<std::size_t>(std::max(GetHeight(), 0));
  const int n = BytesPerPixel();
  // A picture with far fewer pixels than its depth has values is counted by sorting its own
  // values: a flag for every value (16 MB at 24 bits) would cost more than the picture.
  if (pixels <= range / kSortedCountRatio) {
    std::vector<DWORD> values;
    try {
      values.reserve(pixels);
    } catch (const std::bad_alloc&) {
      return 0;
    }
    for (int y = 0; y < GetHeight(); ++y) {
      const BYTE* p = GetRow(y);
      for (int x = 0; x < GetWidth(); ++x, p += n) values.push_back(PixelValueAt(p) & 0xFFFFFF);
    }
    std::sort(values.begin(), values.end());
    return static_cast<int>(std::unique(values.begin(), values.end()) - values.begin());
  }
  std::vector<BYTE> seen = ColourFlags(GetBitCount());
  if (seen.empty()) return 0;
  std::size_t count = 0;
  for (int y = 0; y < GetHeight(); ++y) {
    const BYTE* p = GetRow(y);
    for (int x = 0; x < GetWidth(); ++x, p += n) {
      const DWORD v = PixelValueAt(p) & 0xFFFFFF;
      if (!seen[v]) {
        seen[v] = 1;
        if (++count >= range) return static_cast<int>(count);
      }
    }
  }
  return static_cast<int>(count);
}

BOOL CDibImage::SplitChannels(CDibImage* red, CDibImage* green, CDibImage* blue, CDibImage* alpha) const {
  if (!HasImage() || (GetBitCount() != 24 && GetBitCount() != 32)) return 0;
  CDibImage* channels[4] = {blue, green, red, GetBitCount() == 32 ? alpha : nullptr};
  const int n = BytesPerPixel();
  for (int c = 0; c < 4; ++c) {
    CDibImage* out = channels[c];
    if (!out || !out->Create(GetWidth(), GetHeight(), 8)) continue;
    for (int y = 0; y < GetHeight(); ++y)
      for (int x = 0; x < GetWidth(); ++x) out->GetRow(y)[x] = GetRow(y)[x * n + c];
  }
  return 1;
}

BOOL CDibImage::MergeChannels(const CDibImage* red, const CDibImage* green, const CDibImage* blue,
                              const CDibImage* alpha) {
  const CDibImage* channels[4] = {blue, green, red, alpha};
  const CDibImage* sizer = alpha ? alpha : blue ? blue : green ? green : red;
  if (!sizer || !sizer->HasImage()) return 0;
  const int w = sizer->GetWidth(), h = sizer->GetHeight();
  if (!Create(w, h, alpha ? 32 : 24)) return 0;
  const int n = BytesPerPixel();
  for (int c = 0; c < 4; ++c) {
    const CDibImage* in = channels[c];
    // A channel of another size or depth would be read out of bounds; it is left out.
    if (!in || !in->HasImage() || in->GetBitCount() != 8 || in->GetWidth() != w || in->GetHeight() != h) continue;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) GetRow(y)[x * n + c] = in->GetRow(y)[x];
  }
  return 1;
}

void CDibImage::SetAlphaFrom(const CDibImage& alpha) {
  if (GetBitCount() != 32 || alpha.GetBitCount() != 8 || alpha.GetWidth() != GetWidth() ||
      alpha.GetHeight() != GetHeight())
    return;
  for (int y = 0; y < GetHeight(); ++y)
    for (int x = 0; x < GetWidth(); ++x) GetRow(y)[x * 4 + 3] = alpha.GetRow(y)[x];
}

void CDibImage::InvertAlpha() {
  if (GetBitCount() != 32) return;
  for (int y = 0; y < GetHeight(); ++y)
    for (int x = 0; x < GetWidth(); ++x) GetRow(y)[x * 4 + 3] = static_cast<BYTE>(~GetRow(y)[x * 4 + 3]);
}

void CDibImage::AlphaBlend(const CDibImage& src, int x, int y) {
  const int db = GetBitCount();
  if ((db != 24 && db != 32) || src.GetBitCount() != 32) return;
  const int left = std::max(x, 0), top = std::max(y, 0);
  const int right = std::min(x + src.GetWidth(), GetWidth()), bottom = std::min(y + src.GetHeight(), GetHeight());
  for (int row = top; row < bottom; ++row)
    for (int col = left; col < right; ++col) {
      BYTE* d = GetRow(row) + col * (db / 8);
      const BYTE* s = src.GetRow(row - y) + (col - x) * 4;
      for (int c = 0; c < 3; ++c) d[c] = static_cast<BYTE>(Clamp255(s[3] * (s[c] - d[c]) / 255 + d[c]));
    }
}

namespace {

DWORD Pack555(DWORD rgb) { return ((rgb >> 16) & 0xFF) / 8 << 10 | ((rgb >> 8) & 0xFF) / 8 << 5 | (rgb & 0xFF) >> 3; }

}  // namespace

void CDibImage::To16Bit() {
  if (!HasImage() || GetBitCount() == 16) return;
  const CDibImage copy(*this);
  if (!Create(copy.GetWidth(), copy.GetHeight(), 16)) return;
  std::vector<DWORD> packed;
  if (copy.GetBitCount() == 8)
    for (UINT i = 0; i < 256; ++i) packed.push_back(Pack555(copy.PixelToRgb(i)));
  for (int y = 0; y < GetHeight(); ++y)
    for (int x = 0; x < GetWidth(); ++x) {
      const DWORD v = copy.GetPixel(x, y);
      SetPixel(x, y, copy.GetBitCount() == 8 ? packed[v & 0xFF] : Pack555(copy.PixelToRgb(v)));
    }
}

int CDibImage::FindUnusedColour(DWORD* colour) const {
  if (!HasImage() || GetBitCount() <= 8 || !colour) return 0;
  std::vector<BYTE> seen = ColourFlags(GetBitCount());
  if (seen.empty()) return 0;
  const std::size_t range = seen.size() - 1;
  for (int y = 0; y < GetHeight(); ++y)
    for (int x = 0; x < GetWidth(); ++x) seen[GetPixel(x, y) & 0xFFFFFF] = 1;
  for (std::size_t v = 0; v < range; ++v)
    if (!seen[v]) {
      *colour = PixelToRgb(static_cast<DWORD>(v));
      return 1;
    }
  return 0;
}

BOOL CDibImage::CaptureScreen(const RECT* rc) {
  HDC screen = CreateDC("DISPLAY", nullptr, nullptr, nullptr);
  const int bits = GetDeviceCaps(screen, BITSPIXEL);
  RECT area{0, 0, GetDeviceCaps(screen, HORZRES), GetDeviceCaps(screen, VERTRES)};
  if (rc) {
    area.left = std::max(area.left, rc->left), area.top = std::max(area.top, rc->top);
    area.right = std::min(area.right, rc->right), area.bottom = std::min(area.bottom, rc->bottom);
  }
  BOOL copied = 0;
  if (bits > 8 && area.right > area.left && area.bottom > area.top &&
      Create(area.right - area.left, area.bottom - area.top, bits)) {
    SectionDc mem(section_);
    copied = BitBlt(mem.dc(), 0, 0, GetWidth(), GetHeight(), screen, area.left, area.top, SRCCOPY);
  }
  DeleteDC(screen);
  return copied;
}
