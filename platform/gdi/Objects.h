// The objects behind GDI handles and the table that checks handles before use.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/gdi/GdiTypes.h"
#include "platform/gdi/Rgn.h"

namespace gdi {

enum class Kind { kPen = OBJ_PEN, kBrush = OBJ_BRUSH, kPalette = OBJ_PAL, kFont = OBJ_FONT,
                  kBitmap = OBJ_BITMAP, kRegion = OBJ_REGION };

struct Object {
  explicit Object(Kind k) : kind(k) {}
  virtual ~Object() = default;
  Kind kind;
  bool stock = false;
  int selected = 0;            // number of DCs holding it
  bool deletePending = false;  // deleted while selected: freed when the last DC lets go
};

struct PenObj : Object {
  PenObj() : Object(Kind::kPen) {}
  UINT style = PS_SOLID;  // full style word (type, caps, joins, dash)
  int width = 1;
  COLORREF color = 0;
  bool dcPen = false;
};

struct BitmapObj;

struct BrushObj : Object {
  BrushObj() : Object(Kind::kBrush) {}
  UINT style = BS_SOLID;
  COLORREF color = 0;
  int hatch = 0;
  bool dcBrush = false;
  // Pattern: pixels as 0x00RRGGBB, or mono bits (0 / 1) when monoPattern.
  int patW = 0, patH = 0;
  bool monoPattern = false;
  std::vector<std::uint32_t> pattern;
};

struct FontObj : Object {
  FontObj() : Object(Kind::kFont) {}
  LOGFONT lf{};
};

struct PaletteObj : Object {
  PaletteObj() : Object(Kind::kPalette) {}
  std::vector<PALETTEENTRY> entries;
};

struct BitmapObj : Object {
  BitmapObj() : Object(Kind::kBitmap) {}
  int width = 0, height = 0, bpp = 32;
  bool dib = false;       // DIB section: fixed layout the caller may touch
  bool topDown = true;    // row 0 first in memory
  bool monoDdb = false;   // device-dependent monochrome: blits convert through text/background colours
  DWORD compression = BI_RGB;
  DWORD masks[3] = {0, 0, 0};
  std::vector<RGBQUAD> colors;  // colour table for 1, 4, 8 bits
  std::vector<std::uint8_t> storage;
  int WidthBytes() const { return ((width * bpp + 31) / 32) * 4; }
  std::uint8_t* Bits() { return storage.data(); }
  std::uint8_t* Row(int y) { return storage.data() + static_cast<std::size_t>(topDown ? y : height - 1 - y) * WidthBytes(); }
};

struct RegionObj : Object {
  RegionObj() : Object(Kind::kRegion) {}
  Rgn rgn;
};

// Registers a new object and returns its handle.
HGDIOBJ Register(std::unique_ptr<Object> obj);
// The live object behind a handle, or null (wrong kind, deleted, never made).
Object* Lookup(HGDIOBJ h);
template <class T>
T* LookupAs(HGDIOBJ h, Kind k) {
  Object* o = Lookup(h);
  return (o && o->kind == k) ? static_cast<T*>(o) : nullptr;
}
inline RegionObj* LookupRgn(HRGN h) { return LookupAs<RegionObj>(h, Kind::kRegion); }
inline BitmapObj* LookupBitmap(HBITMAP h) { return LookupAs<BitmapObj>(h, Kind::kBitmap); }
inline PenObj* LookupPen(HGDIOBJ h) { return LookupAs<PenObj>(h, Kind::kPen); }
inline BrushObj* LookupBrush(HGDIOBJ h) { return LookupAs<BrushObj>(h, Kind::kBrush); }
inline FontObj* LookupFont(HGDIOBJ h) { return LookupAs<FontObj>(h, Kind::kFont); }
inline PaletteObj* LookupPalette(HGDIOBJ h) { return LookupAs<PaletteObj>(h, Kind::kPalette); }
// Selection bookkeeping so that deleting a selected object cannot leave a DC dangling.
void AddSelection(Object* o);
void ReleaseSelection(Object* o);
// Under the table's lock: DCs of other threads select shared (stock) objects at the same time.
int SelectionCount(const Object* o);
HGDIOBJ HandleOf(Object* o);
std::recursive_mutex& TableLock();

HRGN NewRegion(Rgn rgn);
// The 1 x 1 monochrome bitmap a new memory DC starts with.
HBITMAP StockBitmap();
HBITMAP NewBitmap(std::unique_ptr<BitmapObj> bmp);
// Pixel colour 0x00RRGGBB from COLORREF 0x00BBGGRR and back.
inline std::uint32_t ToPixel(COLORREF c) {
  return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}
inline COLORREF ToColorRef(std::uint32_t p) {
  return ((p >> 16) & 0xFF) | (p & 0xFF00) | ((p & 0xFF) << 16);
}

}  // namespace gdi
