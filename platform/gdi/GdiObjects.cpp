#include "platform/gdi/GdiObjects.h"

#include <algorithm>
#include <cstring>

#include "platform/gdi/Dc.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Bitmap.h"

using namespace gdi;

namespace {

template <class T>
T* MakeStock(std::unique_ptr<T> obj) {
  obj->stock = true;
  T* raw = obj.get();
  Register(std::move(obj));
  return raw;
}

std::unique_ptr<PenObj> Pen(UINT style, int width, COLORREF c) {
  auto p = std::make_unique<PenObj>();
  p->style = style;
  p->width = std::max(width, 1);
  p->color = c;
  return p;
}

std::unique_ptr<BrushObj> Solid(COLORREF c) {
  auto b = std::make_unique<BrushObj>();
  b->style = BS_SOLID;
  b->color = c;
  return b;
}

LOGFONT StockFont(const char* face, LONG height) {
  LOGFONT lf{};
  lf.lfHeight = height;
  lf.lfWeight = FW_NORMAL;
  lf.lfCharSet = GB2312_CHARSET;
  std::strncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
  return lf;
}

struct Stock {
  Object* objs[20] = {};
  HBITMAP bitmap = nullptr;
  Stock() {
    objs[WHITE_BRUSH] = MakeStock(Solid(RGB(255, 255, 255)));
    objs[LTGRAY_BRUSH] = MakeStock(Solid(RGB(192, 192, 192)));
    objs[GRAY_BRUSH] = MakeStock(Solid(RGB(128, 128, 128)));
    objs[DKGRAY_BRUSH] = MakeStock(Solid(RGB(64, 64, 64)));
    objs[BLACK_BRUSH] = MakeStock(Solid(RGB(0, 0, 0)));
    auto nb = std::make_unique<BrushObj>();
    nb->style = BS_NULL;
    objs[NULL_BRUSH] = MakeStock(std::move(nb));
    objs[WHITE_PEN] = MakeStock(Pen(PS_SOLID, 1, RGB(255, 255, 255)));
    objs[BLACK_PEN] = MakeStock(Pen(PS_SOLID, 1, RGB(0, 0, 0)));
    objs[NULL_PEN] = MakeStock(Pen(PS_NULL, 1, 0));
    auto dcb = Solid(RGB(255, 255, 255));
    dcb->dcBrush = true;
    objs[DC_BRUSH] = MakeStock(std::move(dcb));
    auto dcp = Pen(PS_SOLID, 1, 0);
    dcp->dcPen = true;
    objs[DC_PEN] = MakeStock(std::move(dcp));
    const std::pair<int, LOGFONT> fonts[] = {
        {OEM_FIXED_FONT, StockFont("Terminal", 12)},   {ANSI_FIXED_FONT, StockFont("Courier", 12)},
        {ANSI_VAR_FONT, StockFont("MS Sans Serif", 12)}, {SYSTEM_FONT, StockFont("System", 16)},
        {DEVICE_DEFAULT_FONT, StockFont("System", 16)}, {SYSTEM_FIXED_FONT, StockFont("Fixedsys", 16)},
        {DEFAULT_GUI_FONT, StockFont("宋体", -12)},
    };
    for (const auto& [idx, lf] : fonts) {
      auto f = std::make_unique<FontObj>();
      f->lf = lf;
      objs[idx] = MakeStock(std::move(f));
    }
    auto pal = std::make_unique<PaletteObj>();
    // The twenty static colours of the default palette.
    static const BYTE kColors[20][3] = {
        {0, 0, 0},       {128, 0, 0},     {0, 128, 0},     {128, 128, 0},   {0, 0, 128},
        {128, 0, 128},   {0, 128, 128},   {192, 192, 192}, {192, 220, 192}, {166, 202, 240},
        {255, 251, 240}, {160, 160, 164}, {128, 128, 128}, {255, 0, 0},     {0, 255, 0},
        {255, 255, 0},   {0, 0, 255},     {255, 0, 255},   {0, 255, 255},   {255, 255, 255}};
    for (const auto& c : kColors) pal->entries.push_back({c[0], c[1], c[2], 0});
    objs[DEFAULT_PALETTE] = MakeStock(std::move(pal));
    auto bmp = std::make_unique<BitmapObj>();
    bmp->width = bmp->height = 1;
    bmp->bpp = 1;
    bmp->monoDdb = true;
    bmp->storage.assign(4, 0);
    bitmap = static_cast<HBITMAP>(HandleOf(MakeStock(std::move(bmp))));
  }
};

Stock& Stocks() {
  static Stock* s = new Stock();
  return *s;
}

}  // namespace

HBITMAP gdi::StockBitmap() { return Stocks().bitmap; }

HGDIOBJ GetStockObject(int index) {
  if (index < 0 || index >= 20) return nullptr;
  return HandleOf(Stocks().objs[index]);
}

HPEN CreatePen(int style, int width, COLORREF color) {
  if (style < PS_SOLID || style > PS_ALTERNATE) style = PS_SOLID;
  return static_cast<HPEN>(Register(Pen(static_cast<UINT>(style), width, color)));
}

HPEN CreatePenIndirect(const LOGPEN* lp) {
  if (!lp) return nullptr;
  return CreatePen(static_cast<int>(lp->lopnStyle), lp->lopnWidth.x, lp->lopnColor);
}

HPEN ExtCreatePen(DWORD style, DWORD width, const LOGBRUSH* lb, DWORD, const DWORD*) {
  if (!lb) return nullptr;
  COLORREF c = lb->lbStyle == BS_NULL ? 0 : lb->lbColor;
  UINT s = lb->lbStyle == BS_NULL ? PS_NULL : style;
  return static_cast<HPEN>(Register(Pen(s, static_cast<int>(width), c)));
}

HBRUSH CreateSolidBrush(COLORREF color) { return static_cast<HBRUSH>(Register(Solid(color))); }

HBRUSH CreateHatchBrush(int hatch, COLORREF color) {
  auto b = Solid(color);
  b->style = BS_HATCHED;
  b->hatch = std::clamp(hatch, HS_HORIZONTAL, HS_DIAGCROSS);
  return static_cast<HBRUSH>(Register(std::move(b)));
}

HBRUSH CreatePatternBrush(HBITMAP hbmp) {
  BitmapObj* bmp = LookupBitmap(hbmp);
  if (!bmp || bmp->width <= 0 || bmp->height <= 0) return nullptr;
  auto b = std::make_unique<BrushObj>();
  b->style = BS_PATTERN;
  Target t = TargetOf(bmp);
  b->monoPattern = t.mono && bmp->monoDdb;
  b->patW = bmp->width;
  b->patH = bmp->height;
  b->pattern.resize(static_cast<std::size_t>(b->patW) * b->patH);
  for (int y = 0; y < b->patH; ++y) {
    for (int x = 0; x < b->patW; ++x) {
      std::uint32_t v = t.Get(x, y);
      b->pattern[static_cast<std::size_t>(y) * b->patW + x] = b->monoPattern ? (v ? 1u : 0u) : v;
    }
  }
  return static_cast<HBRUSH>(Register(std::move(b)));
}

HBRUSH CreateDIBPatternBrushPt(const void* packed, UINT) {
  if (!packed) return nullptr;
  const auto* bi = static_cast<const BITMAPINFO*>(packed);
  const BITMAPINFOHEADER& h = bi->bmiHeader;
  int colors = h.biBitCount <= 8 ? (h.biClrUsed ? static_cast<int>(h.biClrUsed) : 1 << h.biBitCount) : 0;
  if (h.biCompression == BI_BITFIELDS) colors = 3;
  const BYTE* bits = reinterpret_cast<const BYTE*>(packed) + h.biSize + colors * 4;
  void* dst = nullptr;
  HBITMAP tmp = CreateDIBSection(nullptr, bi, DIB_RGB_COLORS, &dst, nullptr, 0);
  BitmapObj* bmp = LookupBitmap(tmp);
  if (!bmp) return nullptr;
  std::memcpy(dst, bits, bmp->storage.size());
  HBRUSH br = CreatePatternBrush(tmp);
  DeleteObject(tmp);
  return br;
}

HBRUSH CreateBrushIndirect(const LOGBRUSH* lb) {
  if (!lb) return nullptr;
  switch (lb->lbStyle) {
    case BS_SOLID: return CreateSolidBrush(lb->lbColor);
    case BS_NULL: return static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
    case BS_HATCHED: return CreateHatchBrush(static_cast<int>(lb->lbHatch), lb->lbColor);
    case BS_PATTERN:
    case BS_PATTERN8X8: return CreatePatternBrush(reinterpret_cast<HBITMAP>(lb->lbHatch));
    case BS_DIBPATTERNPT: return CreateDIBPatternBrushPt(reinterpret_cast<const void*>(lb->lbHatch), 0);
    default: return nullptr;
  }
}

HPALETTE CreatePalette(const LOGPALETTE* lp) {
  if (!lp || lp->palNumEntries == 0) return nullptr;
  auto p = std::make_unique<PaletteObj>();
  p->entries.assign(lp->palPalEntry, lp->palPalEntry + lp->palNumEntries);
  return static_cast<HPALETTE>(Register(std::move(p)));
}

HPALETTE SelectPalette(HDC dc, HPALETTE pal, BOOL) {
  if (!LookupPalette(pal)) return nullptr;
  return static_cast<HPALETTE>(SelectObject(dc, pal));
}

// True-colour surfaces need no realisation.
UINT RealizePalette(HDC dc) { return LookupDc(dc) ? 0 : GDI_ERROR; }

UINT GetPaletteEntries(HPALETTE hp, UINT start, UINT count, PALETTEENTRY* entries) {
  auto* p = LookupPalette(hp);
  if (!p) return 0;
  UINT n = static_cast<UINT>(p->entries.size());
  if (!entries) return n;
  if (start >= n) return 0;
  UINT m = std::min(count, n - start);
  std::copy_n(p->entries.begin() + start, m, entries);
  return m;
}

COLORREF GetNearestColor(HDC h, COLORREF color) {
  DcObj* dc = LookupDc(h);
  if (!dc) return CLR_INVALID;
  Canvas c(dc);
  if (!c.t.bits) return ResolveColor(color);
  return ToColorRef(c.t.Snap(ToPixel(ResolveColor(color))));
}

int GetObject(HGDIOBJ h, int bytes, LPVOID out) {
  Object* o = Lookup(h);
  if (!o) return 0;
  auto put = [&](const void* src, int size) {
    if (!out) return size;
    int n = std::min(bytes, size);
    if (n <= 0) return 0;
    std::memcpy(out, src, static_cast<std::size_t>(n));
    return n;
  };
  switch (o->kind) {
    case Kind::kPen: {
      auto* p = static_cast<PenObj*>(o);
      LOGPEN lp{p->style & PS_STYLE_MASK, {p->width, 0}, p->color};
      return put(&lp, sizeof(lp));
    }
    case Kind::kBrush: {
      auto* b = static_cast<BrushObj*>(o);
      LOGBRUSH lb{b->style, b->color, static_cast<ULONG_PTR>(b->hatch)};
      return put(&lb, sizeof(lb));
    }
    case Kind::kFont:
      return put(&static_cast<FontObj*>(o)->lf, sizeof(LOGFONT));
    case Kind::kPalette: {
      WORD n = static_cast<WORD>(static_cast<PaletteObj*>(o)->entries.size());
      return put(&n, sizeof(n));
    }
    case Kind::kBitmap: {
      auto* b = static_cast<BitmapObj*>(o);
      DIBSECTION ds{};
      ds.dsBm.bmType = 0;
      ds.dsBm.bmWidth = b->width;
      ds.dsBm.bmHeight = b->height;
      ds.dsBm.bmWidthBytes = b->dib ? b->WidthBytes() : ((b->width * b->bpp + 15) / 16) * 2;
      ds.dsBm.bmPlanes = 1;
      ds.dsBm.bmBitsPixel = static_cast<WORD>(b->bpp);
      ds.dsBm.bmBits = b->dib ? b->Bits() : nullptr;
      if (!b->dib || bytes < static_cast<int>(sizeof(DIBSECTION))) return put(&ds.dsBm, sizeof(BITMAP));
      ds.dsBmih.biSize = sizeof(BITMAPINFOHEADER);
      ds.dsBmih.biWidth = b->width;
      ds.dsBmih.biHeight = b->topDown ? -b->height : b->height;
      ds.dsBmih.biPlanes = 1;
      ds.dsBmih.biBitCount = static_cast<WORD>(b->bpp);
      ds.dsBmih.biCompression = b->compression;
      ds.dsBmih.biSizeImage = static_cast<DWORD>(b->storage.size());
      ds.dsBmih.biClrUsed = static_cast<DWORD>(b->colors.size());
      for (int i = 0; i < 3; ++i) ds.dsBitfields[i] = b->masks[i];
      return put(&ds, sizeof(ds));
    }
    case Kind::kRegion:
      return 0;
  }
  return 0;
}
