#include "imaging/EffectImage.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

int Clamp255(int v) { return v < 0 ? 0 : v > 255 ? 255 : v; }

bool TrueColour(int bits) { return bits == 24 || bits == 32; }

struct KernelPreset {
  int id;
  int kernel[9];
  int divisor;
};

const KernelPreset kKernelPresets[] = {
    {1, {1, 1, 1, 1, 1, 1, 1, 1, 1}, 9},
    {2, {1, 1, 1, 1, 2, 1, 1, 1, 1}, 10},
    {4, {1, 2, 1, 2, 4, 2, 1, 2, 1}, 16},
    {8, {-1, -1, -1, -1, 9, -1, -1, -1, -1}, 1},
    {16, {0, -1, 0, -1, 5, -1, 0, -1, 0}, 1},
    {32, {1, -2, 1, -2, 5, -2, 1, -2, 1}, 1},
    {64, {0, 0, 0, -1, 1, 0, 0, 0, 0}, 1},
    {128, {0, -1, 0, 0, 1, 0, 0, 0, 0}, 1},
    {256, {1, 1, 1, 1, -2, 1, -1, -1, -1}, 1},
    {512, {-1, -1, -1, 1, -2, 1, 1, 1, 1}, 1},
    {1024, {1, 1, -1, 1, -2, -1, 1, 1, -1}, 1},
    {2048, {-1, 1, 1, -1, -2, 1, -1, 1, 1}, 1},
    {4096, {1, 1, 1, -1, -2, 1, -1, -1, 1}, 1},
    {8192, {1, -1, -1, 1, -2, -1, 1, 1, 1}, 1},
    {16384, {1, 1, 1, 1, -2, -1, 1, -1, -1}, 1},
    {32768, {-1, -1, 1, -1, -2, 1, -1, -1, 1}, 1},
    {65536, {-1, 0, 0, 0, 1, 0, 0, 0, 0}, 1},
    {131072, {0, 1, 0, 1, -4, 1, 0, 1, 0}, 1},
    {262144, {-1, -1, -1, -1, 8, -1, -1, -1, -1}, 1},
    {524288, {-1, -1, -1, -1, 9, -1, -1, -1, -1}, 1},
    {1048576, {1, -2, 1, -2, 4, -2, 1, -2, 1}, 1},
};

}  // namespace

CEffectImage::CEffectImage(const CEffectImage& other) : CDibImage(other), undo_(other.undo_) {}

CEffectImage& CEffectImage::operator=(const CDibImage& other) {
  CDibImage::operator=(other);
  return *this;
}

CEffectImage::~CEffectImage() {
  ClearHistory();
  ClearSelection();
}

void CEffectImage::SetRegion(HRGN shape, int mode) {
  if (!shape) return;
  if (mode == 0 || !HasSelection()) {
    if (region_) DeleteObject(region_);
    region_ = shape;
  } else {
    CombineRgn(region_, region_, shape, mode == 1 ? RGN_OR : RGN_DIFF);
    DeleteObject(shape);
  }
  ClipSelection();
}

void CEffectImage::SelectRect(int left, int top, int right, int bottom, int mode) {
  SetRegion(CreateRectRgn(left, top, right, bottom), mode);
}

void CEffectImage::SelectEllipse(int left, int top, int right, int bottom, int mode) {
  SetRegion(CreateEllipticRgn(left, top, right + 1, bottom + 1), mode);
}

void CEffectImage::SelectRoundRect(int left, int top, int right, int bottom, int cornerW, int cornerH, int mode) {
  SetRegion(CreateRoundRectRgn(left, top, right + 1, bottom + 1, cornerW, cornerH), mode);
}

void CEffectImage::SelectPolygon(const POINT* points, int count, int fillMode, int mode) {
  if (!points) return;
  SetRegion(CreatePolygonRgn(points, count, fillMode), mode);
}

void CEffectImage::ClearSelection() {
  if (region_) DeleteObject(region_);
  region_ = nullptr;
  selRect_ = {0, 0, 0, 0};
}

void CEffectImage::ClipSelection() {
  if (!region_) return;
  HRGN image = CreateRectRgn(0, 0, GetWidth(), GetHeight());
  CombineRgn(region_, region_, image, RGN_AND);
  DeleteObject(image);
  GetRgnBox(region_, &selRect_);
}

void CEffectImage::OffsetSelection(int dx, int dy) {
  if (!HasSelection()) return;
  OffsetRgn(region_, dx, dy);
  ClipSelection();
}

void CEffectImage::GetSelectionRect(RECT* rc) const {
  *rc = HasSelection() ? selRect_ : RECT{0, 0, GetWidth(), GetHeight()};
}

int CEffectImage::PasteThroughRegion(const CDibImage& image, int x, int y) {
  if (x >= GetWidth() || y >= GetHeight() || x + image.GetWidth() <= 0 || y + image.GetHeight() <= 0) return 0;
  if (image.GetBitCount() != GetBitCount() || GetBitCount() < 8) return image.GetBitCount();
  HDC dst = CreateCompatibleDC(nullptr), src = CreateCompatibleDC(nullptr);
  HGDIOBJ oldDst = SelectObject(dst, GetHandle()), oldSrc = SelectObject(src, image.GetHandle());
  if (region_) SelectClipRgn(dst, region_);
  BitBlt(dst, x, y, image.GetWidth(), image.GetHeight(), src, 0, 0, SRCCOPY);
  SelectClipRgn(dst, nullptr);
  SelectObject(dst, oldDst);
  SelectObject(src, oldSrc);
  DeleteDC(dst);
  DeleteDC(src);
  return 1;
}

void CEffectImage::SaveUndo() {
  if (HasSelection()) PushUndoPart(&selRect_, TRUE);
  else PushUndoWhole(TRUE);
}

void CEffectImage::PushUndoPart(const RECT* rc, BOOL clearRedo) {
  if (IsRectEmpty(rc)) return;
  UndoRecord record;
  record.kind = 0;
  record.image = std::make_unique<CDibImage>();
  if (!CopyPart(record.image.get(), rc)) return;
  record.x = std::max<int>(rc->left, 0);
  record.y = std::max<int>(rc->top, 0);
  undoStack_.push_back(std::move(record));
  if (clearRedo) ClearRedo();
}

void CEffectImage::PushUndoWhole(BOOL clearRedo) {
  UndoRecord record;
  record.kind = 1;
  record.image = std::make_unique<CDibImage>(*this);
  undoStack_.push_back(std::move(record));
  if (clearRedo) ClearRedo();
}

void CEffectImage::Undo() {
  if (undoStack_.empty()) return;
  UndoRecord record = std::move(undoStack_.back());
  undoStack_.pop_back();
  UndoRecord current;
  current.kind = record.kind;
  current.image = std::make_unique<CDibImage>();
  current.x = record.x, current.y = record.y;
  if (record.kind == 0) {
    RECT rc{record.x, record.y, record.x + record.image->GetWidth(), record.y + record.image->GetHeight()};
    CopyPart(current.image.get(), &rc);
    PastePart(*record.image, record.x, record.y);
  } else {
    *current.image = *this;
    CDibImage::operator=(*record.image);
  }
  redoStack_.push_back(std::move(current));
}

void CEffectImage::Redo() {
  if (redoStack_.empty()) return;
  UndoRecord record = std::move(redoStack_.back());
  redoStack_.pop_back();
  UndoRecord current;
  current.kind = record.kind;
  current.image = std::make_unique<CDibImage>();
  current.x = record.x, current.y = record.y;
  if (record.kind == 0) {
    RECT rc{record.x, record.y, record.x + record.image->GetWidth(), record.y + record.image->GetHeight()};
    CopyPart(current.image.get(), &rc);
    PastePart(*record.image, record.x, record.y);
  } else {
    *current.image = *this;
    CDibImage::operator=(*record.image);
  }
  undoStack_.push_back(std::move(current));
}

void CEffectImage::ClearHistory() {
  ClearUndo();
  ClearRedo();
}

namespace {

// Applies fn to each colour byte (bytes 0 to 2) of every pixel, or of every colour-table entry.
template <class Fn>
void ForColourBytes(CDibImage& image, LONG* progress, Fn fn) {
  StoreProgress(progress, 0);
  if (image.GetBitCount() <= 8) {
    const UINT n = 1u << image.GetBitCount();
    std::vector<RGBQUAD> table(n);
    image.GetPalette(0, n, table.data());
    for (UINT i = 0; i < n; ++i) {
      BYTE* q = reinterpret_cast<BYTE*>(&table[i]);
      for (int c = 0; c < 3; ++c) q[c] = static_cast<BYTE>(fn(c, q[c]));
      StoreProgress(progress, static_cast<LONG>(i * 100 / n));
    }
    image.SetPalette(0, n, table.data());
  } else {
    const int bpp = image.GetBitCount() / 8;
    for (int y = 0; y < image.GetHeight(); ++y) {
      BYTE* p = image.GetRow(y);
      for (int x = 0; x < image.GetWidth(); ++x, p += bpp)
        for (int c = 0; c < 3; ++c) p[c] = static_cast<BYTE>(fn(c, p[c]));
      StoreProgress(progress, y * 100 / image.GetHeight());
    }
  }
  StoreProgress(progress, 100);
}

}  // namespace

void CEffectImage::Brightness(int amount, int mode, LONG* progress) {
  if (!HasImage() || GetBitCount() == 16) return;
  RunSelective([&](CDibImage& image) {
    if (mode == 0) {
      const int a = amount * 128 / 100;
      ForColourBytes(image, progress, [a](int, int v) { return std::min(255, a * v / 128); });
      return;
    }
    StoreProgress(progress, 0);
    if (image.GetBitCount() <= 8) {
      const UINT n = 1u << image.GetBitCount();
      std::vector<RGBQUAD> table(n);
      image.GetPalette(0, n, table.data());
      AddClampedBytes(reinterpret_cast<BYTE*>(table.data()), n * 4, amount);
      image.SetPalette(0, n, table.data());
    } else {
      const std::size_t bytes = static_cast<std::size_t>(image.GetWidth()) * (image.GetBitCount() / 8);
      for (int y = 0; y < image.GetHeight(); ++y) {
        AddClampedBytes(image.GetRow(y), bytes, amount);
        StoreProgress(progress, y * 100 / image.GetHeight());
      }
    }
    StoreProgress(progress, 100);
  });
}

void CEffectImage::Contrast(int amount, LONG* progress) {
  if (!HasImage() || GetBitCount() == 16) return;
  const int a = amount * 128 / 100;
  RunSelective([&](CDibImage& image) {
    ForColourBytes(image, progress, [a](int, int v) {
      const int c = a * (v - 128) / 128;
      if (c > 126) return 255;
      return std::max(0, c + 128);
    });
  });
}

int CEffectImage::AdjustChannels(int red, int green, int blue, LONG* progress) {
  if (!HasImage() || GetBitCount() == 16) return GetBitCount();
  const int offsets[3] = {blue, green, red};
  RunSelective([&](CDibImage& image) {
    ForColourBytes(image, progress, [&offsets](int c, int v) { return offsets[c] ? Clamp255(v + offsets[c]) : v; });
  });
  return 0;
}

void CEffectImage::Invert(LONG* progress) {
  if (!HasImage() || GetBitCount() == 16) return;
  RunSelective([&](CDibImage& image) {
    if (image.GetBitCount() <= 8) {
      const UINT n = 1u << image.GetBitCount();
      std::vector<RGBQUAD> table(n);
      image.GetPalette(0, n, table.data());
      for (RGBQUAD& q : table) {
        DWORD w;
        std::memcpy(&w, &q, 4);
        w = ~w;
        std::memcpy(&q, &w, 4);
      }
      image.SetPalette(0, n, table.data());
      return StoreProgress(progress, 100);
    }
    ForColourBytes(image, progress, [](int, int v) { return 255 - v; });
  });
}

void CEffectImage::MirrorHorizontal(LONG* progress) {
  if (!HasImage() || GetBitCount() < 8) return;
  RunSelective([&](CDibImage& image) {
    const int n = image.GetBitCount() / 8, w = image.GetWidth();
    StoreProgress(progress, 0);
    for (int y = 0; y < image.GetHeight(); ++y) {
      BYTE* row = image.GetRow(y);
      for (int x = 0; x < w / 2; ++x)
        for (int c = 0; c < n; ++c) std::swap(row[x * n + c], row[(w - 1 - x) * n + c]);
      StoreProgress(progress, y * 100 / image.GetHeight());
    }
    StoreProgress(progress, 100);
  });
}

void CEffectImage::FlipVertical(LONG* progress) {
  if (!HasImage()) return;
  RunSelective([&](CDibImage& image) {
    const int h = image.GetHeight();
    const std::size_t stride = static_cast<std::size_t>(image.GetStride());
    std::vector<BYTE> tmp(stride);
    StoreProgress(progress, 0);
    for (int y = 0; y < h / 2; ++y) {
      std::memcpy(tmp.data(), image.GetRow(y), stride);
      std::memcpy(image.GetRow(y), image.GetRow(h - 1 - y), stride);
      std::memcpy(image.GetRow(h - 1 - y), tmp.data(), stride);
      StoreProgress(progress, y * 200 / h);
    }
    StoreProgress(progress, 100);
  });
}

void CEffectImage::Mosaic(int block, LONG* progress) {
  if (!HasImage() || !TrueColour(GetBitCount())) return;
  if (!(block > 1 && block < GetWidth() && block < GetHeight())) return;
  RunSelective([&](CDibImage& image) {
    const int n = image.GetBitCount() / 8;
    StoreProgress(progress, 0);
    for (int by = 0; by < image.GetHeight(); by += block) {
      const int y1 = std::min(by + block, image.GetHeight());
      for (int bx = 0; bx < image.GetWidth(); bx += block) {
        const int x1 = std::min(bx + block, image.GetWidth());
        long long sum[4] = {0, 0, 0, 0};
        const long long count = static_cast<long long>(y1 - by) * (x1 - bx);
        for (int y = by; y < y1; ++y)
          for (int x = bx; x < x1; ++x)
            for (int c = 0; c < n; ++c) sum[c] += image.GetRow(y)[x * n + c];
        for (int y = by; y < y1; ++y)
          for (int x = bx; x < x1; ++x)
            for (int c = 0; c < n; ++c) image.GetRow(y)[x * n + c] = static_cast<BYTE>(std::min<long long>(255, sum[c] / count));
      }
      StoreProgress(progress, by * 100 / image.GetHeight());
    }
    StoreProgress(progress, 100);
  });
}

void CEffectImage::ConvolveFrom(const CDibImage& source, const int* kernel, int n, int divisor) {
  const int bpp = GetBitCount() / 8;
  if (divisor == 0) divisor = 1;  // a zero divisor would divide by zero; it counts as 1
  for (int i = 0; i + n <= GetHeight(); ++i)
    for (int j = 0; j + n <= GetWidth(); ++j) {
      int sum[3] = {0, 0, 0};
      for (int r = 0; r < n; ++r) {
        const BYTE* row = source.GetRow(i + r) + j * bpp;
        for (int c = 0; c < n; ++c)
          for (int k = 0; k < 3; ++k) sum[k] += row[c * bpp + k] * kernel[r * n + c];
      }
      BYTE* out = GetRow(i + n / 2) + (j + n / 2) * bpp;
      for (int k = 0; k < 3; ++k) out[k] = static_cast<BYTE>(Clamp255(sum[k] / divisor));
    }
}

void CEffectImage::Convolve(const int* kernel, int n, int divisor) {
  if (!HasImage() || !kernel || !TrueColour(GetBitCount())) return;
  if (!(n > 2 && n < GetWidth() && n < GetHeight())) return;
  if (undo_) SaveUndo();
  if (region_ && HasSelection()) {
    CEffectImage part(FALSE);
    if (!CopyPart(&part, &selRect_)) return;
    CDibImage source(part);
    part.ConvolveFrom(source, kernel, n, divisor);
    PasteThroughRegion(part, selRect_.left, selRect_.top);
    return;
  }
  // With undo on, the whole-image record just made is the source.
  if (undo_ && !undoStack_.empty() && undoStack_.back().kind == 1) {
    ConvolveFrom(*undoStack_.back().image, kernel, n, divisor);
    return;
  }
  CDibImage source(*this);
  ConvolveFrom(source, kernel, n, divisor);
}

void CEffectImage::ConvolveWithBorder(const int* kernel, int n, int divisor) {
  if (!HasImage() || !kernel || !TrueColour(GetBitCount())) return;
  if (!(n >= 3 && n < GetWidth() && n < GetHeight())) return;
  if (undo_) SaveUndo();
  const bool saved = undo_;
  undo_ = false;
  const int a = n / 2, b = n - 1 - n / 2;
  ExpandReplicate(a, a, b, b);
  Convolve(kernel, n, divisor);
  Crop(a, a, b, b);
  undo_ = saved;
}

void CEffectImage::ApplyKernelPreset(int id) {
  for (const KernelPreset& p : kKernelPresets)
    if (p.id == id) return ConvolveWithBorder(p.kernel, 3, p.divisor);
}

bool CEffectImage::BeginRebuild(CDibImage& source) {
  if (undo_) {
    PushUndoWhole(TRUE);
    source = *undoStack_.back().image;
  } else {
    source = *this;
  }
  return source.HasImage();
}

void CEffectImage::ReplaceWith(const CDibImage& image) {
  CDibImage::operator=(image);
  ClipSelection();
}

void CEffectImage::Expand(int left, int top, int right, int bottom) {
  if (!HasImage() || GetBitCount() < 8 || left < 0 || top < 0 || right < 0 || bottom < 0) return;
  CDibImage source;
  if (!BeginRebuild(source)) return;
  CDibImage grown;
  if (!grown.Create(source.GetWidth() + left + right, source.GetHeight() + top + bottom, source.GetBitCount())) return;
  if (source.GetBitCount() <= 8) grown.CopyPaletteFrom(source);
  std::memset(grown.GetBits(), 0, static_cast<std::size_t>(grown.GetStride()) * grown.GetHeight());
  grown.PastePart(source, left, top);
  ReplaceWith(grown);
}

void CEffectImage::ExpandReplicate(int left, int top, int right, int bottom) {
  if (!HasImage() || !TrueColour(GetBitCount()) || left < 0 || top < 0 || right < 0 || bottom < 0) return;
  const int w = GetWidth(), h = GetHeight();
  Expand(left, top, right, bottom);
  const int W = GetWidth(), H = GetHeight(), n = GetBitCount() / 8;
  auto copyPixel = [&](int dx, int dy, int sx, int sy) {
    std::memcpy(GetRow(dy) + dx * n, GetRow(sy) + sx * n, n);
  };
  for (int y = 0; y < H; ++y) {
    const int sy = std::clamp(y, top, top + h - 1);
    for (int x = 0; x < W; ++x) {
      if (x >= left && x < left + w && y >= top && y < top + h) continue;
      copyPixel(x, y, std::clamp(x, left, left + w - 1), sy);
    }
  }
}

void CEffectImage::Crop(int left, int top, int right, int bottom) {
  if (!HasImage() || GetBitCount() < 8 || left < 0 || top < 0 || right < 0 || bottom < 0) return;
  if (left + right >= GetWidth() || top + bottom >= GetHeight()) return;
  CDibImage source;
  if (!BeginRebuild(source)) return;
  CDibImage inner;
  RECT rc{left, top, source.GetWidth() - right, source.GetHeight() - bottom};
  if (!source.CopyPart(&inner, &rc)) return;
  ReplaceWith(inner);
}

void CEffectImage::RotateClockwise() {
  if (!HasImage() || GetBitCount() < 8) return;
  CDibImage source;
  if (!BeginRebuild(source)) return;
  CDibImage out;
  if (!out.Create(source.GetHeight(), source.GetWidth(), source.GetBitCount())) return;
  if (source.GetBitCount() <= 8) out.CopyPaletteFrom(source);
  for (int y = 0; y < out.GetHeight(); ++y)
    for (int x = 0; x < out.GetWidth(); ++x) out.SetPixel(x, y, source.GetPixel(y, source.GetHeight() - 1 - x));
  ReplaceWith(out);
}

void CEffectImage::RotateCounterClockwise() {
  if (!HasImage() || GetBitCount() < 8) return;
  CDibImage source;
  if (!BeginRebuild(source)) return;
  CDibImage out;
  if (!out.Create(source.GetHeight(), source.GetWidth(), source.GetBitCount())) return;
  if (source.GetBitCount() <= 8) out.CopyPaletteFrom(source);
  for (int y = 0; y < out.GetHeight(); ++y)
    for (int x = 0; x < out.GetWidth(); ++x) out.SetPixel(x, y, source.GetPixel(source.GetWidth() - 1 - y, x));
  ReplaceWith(out);
}

void CEffectImage::Emboss(int strength, int, LONG* progress) {
  if (!HasImage() || !TrueColour(GetBitCount())) return;
  RunSelective([&](CDibImage& image) {
    const int n = image.GetBitCount() / 8, w = image.GetWidth();
    StoreProgress(progress, 0);
    for (int y = 0; y < image.GetHeight(); ++y) {
      BYTE* row = image.GetRow(y);
      for (int x = 0; x + 1 < w; ++x) {
        BYTE* p = row + x * n;
        const int e = (p[0] + p[1] + p[2] - p[n] - p[n + 1] - p[n + 2]) / 3;
        const int v = strength * e >= 127 ? 255 : std::max(0, strength * e + 128);
        p[0] = p[1] = p[2] = static_cast<BYTE>(v);
      }
      if (w > 0) std::memset(row + (w - 1) * n, 128, 3);
      StoreProgress(progress, y * 100 / image.GetHeight());
    }
    StoreProgress(progress, 100);
  });
}

void CEffectImage::SharpenRows(int strength, LONG* progress) {
  if (!HasImage() || !TrueColour(GetBitCount()) || strength <= 0) return;
  RunSelective([&](CDibImage& image) {
    const int n = image.GetBitCount() / 8, w = image.GetWidth();
    StoreProgress(progress, 0);
    for (int y = 0; y < image.GetHeight(); ++y) {
      BYTE* row = image.GetRow(y);
      for (int x = 0; x + 1 < w; ++x)
        for (int c = 0; c < 3; ++c) {
          const int v = row[x * n + c], r = row[(x + 1) * n + c];
          if (v != r) row[x * n + c] = static_cast<BYTE>(Clamp255(v + strength * (v - r)));
        }
      StoreProgress(progress, y * 100 / image.GetHeight());
    }
    StoreProgress(progress, 100);
  });
}

void CEffectImage::BoxBlur(int a, LONG* progress) {
  if (!HasImage() || !TrueColour(GetBitCount())) return;
  if (!(a >= 2 && a < GetWidth() && a < GetHeight())) return;
  auto blur = [a, progress](CDibImage& image, const CDibImage& source) {
    const int n = image.GetBitCount() / 8, w = image.GetWidth(), h = image.GetHeight();
    const int area = a * a;
    std::vector<int> columns(static_cast<std::size_t>(w) * 3);
    StoreProgress(progress, 0);
    // Column sums over the window's rows, moved down one row at a time.
    for (int y = 0; y < a; ++y)
      for (int x = 0; x < w; ++x)
        for (int c = 0; c < 3; ++c) columns[x * 3 + c] += source.GetRow(y)[x * n + c];
    for (int i = 0; i + a <= h; ++i) {
      if (i > 0)
        for (int x = 0; x < w; ++x)
          for (int c = 0; c < 3; ++c)
            columns[x * 3 + c] += source.GetRow(i + a - 1)[x * n + c] - source.GetRow(i - 1)[x * n + c];
      int sum[3] = {0, 0, 0};
      for (int x = 0; x < a; ++x)
        for (int c = 0; c < 3; ++c) sum[c] += columns[x * 3 + c];
      BYTE* out = image.GetRow(i + a / 2);
      for (int j = 0; j + a <= w; ++j) {
        if (j > 0)
          for (int c = 0; c < 3; ++c) sum[c] += columns[(j + a - 1) * 3 + c] - columns[(j - 1) * 3 + c];
        for (int c = 0; c < 3; ++c) out[(j + a / 2) * n + c] = static_cast<BYTE>(sum[c] / area);
      }
      StoreProgress(progress, i * 100 / h);
    }
    StoreProgress(progress, 100);
  };
  if (undo_) SaveUndo();
  if (HasSelection()) {
    CEffectImage part(FALSE);
    if (!CopyPart(&part, &selRect_)) return;
    CDibImage source(part);
    blur(part, source);
    PasteThroughRegion(part, selRect_.left, selRect_.top);
    return;
  }
  if (undo_ && !undoStack_.empty() && undoStack_.back().kind == 1) return blur(*this, *undoStack_.back().image);
  CDibImage source(*this);
  blur(*this, source);
}

void RgbToHsl(int red, int green, int blue, double* hue, double* lightness, double* saturation) {
  const double r = red / 255.0, g = green / 255.0, b = blue / 255.0;
  const double mx = std::max({r, g, b}), mn = std::min({r, g, b});
  *lightness = (mx + mn) / 2;
  if (mx == mn) {
    *hue = *saturation = 0;
    return;
  }
  const double d = mx - mn;
  *saturation = *lightness >= 0.5 ? d / (2 - mx - mn) : d / (mx + mn);
  double h = r == mx ? (g - b) / d : g == mx ? (b - r) / d + 2 : (r - g) / d + 4;
  h /= 6;
  if (h < 0) h += 1;
  *hue = h;
}

namespace {

double HueToChannel(double p, double q, double t) {
  if (t < 0) t += 1;
  if (t > 1) t -= 1;
  if (t < 1.0 / 6) return p + (q - p) * 6 * t;
  if (t < 0.5) return q;
  if (t < 2.0 / 3) return p + (q - p) * (2.0 / 3 - t) * 6;
  return p;
}

int ToByte(double v) { return Clamp255(static_cast<int>(v * 255)); }

}  // namespace

void HslToRgb(double hue, double lightness, double saturation, int* red, int* green, int* blue) {
  if (saturation == 0) {
    *red = *green = *blue = ToByte(lightness);
    return;
  }
  const double q = lightness <= 0.5 ? lightness * (1 + saturation) : lightness + saturation - lightness * saturation;
  const double p = 2 * lightness - q;
  *red = ToByte(HueToChannel(p, q, hue + 1.0 / 3));
  *green = ToByte(HueToChannel(p, q, hue));
  *blue = ToByte(HueToChannel(p, q, hue - 1.0 / 3));
}

void CEffectImage::ScaleHueSaturation(int hue, int saturation, LONG* progress) {
  if (!HasImage() || GetBitCount() == 16) return;
  const int hs = hue * 128 / 100, ss = saturation * 128 / 100;
  auto adjust = [hs, ss](BYTE* bgr) {
    double h, l, s;
    RgbToHsl(bgr[2], bgr[1], bgr[0], &h, &l, &s);
    if (hs != 128) h = h * hs / 128;
    if (ss != 128) s = s * ss / 128;
    int r, g, b;
    HslToRgb(h, l, s, &r, &g, &b);
    bgr[0] = static_cast<BYTE>(b), bgr[1] = static_cast<BYTE>(g), bgr[2] = static_cast<BYTE>(r);
  };
  RunSelective([&](CDibImage& image) {
    StoreProgress(progress, 0);
    if (image.GetBitCount() <= 8) {
      const UINT n = 1u << image.GetBitCount();
      std::vector<RGBQUAD> table(n);
      image.GetPalette(0, n, table.data());
      for (RGBQUAD& q : table) adjust(reinterpret_cast<BYTE*>(&q));
      image.SetPalette(0, n, table.data());
    } else {
      const int bpp = image.GetBitCount() / 8;
      for (int y = 0; y < image.GetHeight(); ++y) {
        for (int x = 0; x < image.GetWidth(); ++x) adjust(image.GetRow(y) + x * bpp);
        StoreProgress(progress, y * 100 / image.GetHeight());
      }
    }
    StoreProgress(progress, 100);
  });
}

void CEffectImage::ShiftRows(int count, bool left) {
  if (!HasImage() || GetBitCount() < 8 || count <= 0 || count >= GetWidth()) return;
  RunSelective([&](CDibImage& image) {
    const int n = image.GetBitCount() / 8, w = image.GetWidth();
    if (count >= w) return;
    const std::size_t kept = static_cast<std::size_t>(w - count) * n, cleared = static_cast<std::size_t>(count) * n;
    for (int y = 0; y < image.GetHeight(); ++y) {
      BYTE* row = image.GetRow(y);
      if (left) {
        std::memmove(row, row + cleared, kept);
        std::memset(row + kept, 0xFF, cleared);
      } else {
        std::memmove(row + cleared, row, kept);
        std::memset(row, 0xFF, cleared);
      }
    }
  });
}

void CEffectImage::ShiftLines(int count, bool up) {
  if (!HasImage() || count <= 0 || count >= GetHeight()) return;
  RunSelective([&](CDibImage& image) {
    const int h = image.GetHeight();
    if (count >= h) return;
    const std::size_t rowBytes = static_cast<std::size_t>(image.GetStride());
    if (up) {
      for (int y = 0; y + count < h; ++y) std::memcpy(image.GetRow(y), image.GetRow(y + count), rowBytes);
      for (int y = h - count; y < h; ++y) std::memset(image.GetRow(y), 0xFF, rowBytes);
    } else {
      for (int y = h - 1; y >= count; --y) std::memcpy(image.GetRow(y), image.GetRow(y - count), rowBytes);
      for (int y = 0; y < count; ++y) std::memset(image.GetRow(y), 0xFF, rowBytes);
    }
  });
}

void CEffectImage::ShiftLeft(int count) { ShiftRows(count, true); }
void CEffectImage::ShiftRight(int count) { ShiftRows(count, false); }
void CEffectImage::ShiftUp(int count) { ShiftLines(count, true); }
void CEffectImage::ShiftDown(int count) { ShiftLines(count, false); }
