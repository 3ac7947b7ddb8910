#include "platform/gdi/Dc.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <unordered_set>

#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/Region.h"
#include "platform/gdi/GdiObjects.h"
#include "platform/gdi/RasterWork.h"

namespace gdi {
namespace {

std::unordered_set<DcObj*>& DcTable() {
  static auto* t = new std::unordered_set<DcObj*>();
  return *t;
}

constexpr LONG kFar = 1 << 27;

RECT Intersect(const RECT& a, const RECT& b) {
  RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
  if (r.left >= r.right || r.top >= r.bottom) return {0, 0, 0, 0};
  return r;
}

bool Holds(const RECT& outer, const RECT& inner) {
  return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
         inner.bottom <= outer.bottom;
}

// The part of `clip` in the region `r`: a region inside a clip of one rectangle is what is left of
// it, shared rather than made again.
Rgn Narrowed(const Rgn& clip, const Rgn& r) {
  if (clip.Rects().size() == 1 && Holds(clip.Box(), r.Box())) return r;
  if (clip.Rects().size() == 1 && r.Rects().size() == 1) return Rgn(Intersect(clip.Box(), r.Box()));
  return Rgn::Combine(clip, r, Rgn::kAnd);
}

template <class T>
void SelectInto(T*& slot, Object* obj) {
  AddSelection(obj);
  T* old = slot;
  slot = static_cast<T*>(obj);
  ReleaseSelection(old);
}

void ReleaseState(DcState& s) {
  ReleaseSelection(s.pen);
  ReleaseSelection(s.brush);
  ReleaseSelection(s.font);
  ReleaseSelection(s.bitmap);
  ReleaseSelection(s.palette);
}

void RetainState(DcState& s) {
  AddSelection(s.pen);
  AddSelection(s.brush);
  AddSelection(s.font);
  AddSelection(s.bitmap);
  AddSelection(s.palette);
}

DcObj* NewDc(bool memory) {
  auto* dc = new DcObj();
  dc->memory = memory;
  dc->st.pen = LookupPen(GetStockObject(BLACK_PEN));
  dc->st.brush = LookupBrush(GetStockObject(WHITE_BRUSH));
  dc->st.font = LookupFont(GetStockObject(SYSTEM_FONT));
  dc->st.palette = LookupPalette(GetStockObject(DEFAULT_PALETTE));
  if (memory) dc->st.bitmap = LookupBitmap(StockBitmap());
  RetainState(dc->st);
  std::lock_guard<std::recursive_mutex> g(TableLock());
  DcTable().insert(dc);
  return dc;
}

POINT ToDevice(const DcState& s, int x, int y) { return {x - s.winOrg.x + s.vpOrg.x, y - s.winOrg.y + s.vpOrg.y}; }

// The whole area a DC can draw on, in device coordinates.
RECT DeviceBounds(DcObj* dc) {
  if (dc->memory) return dc->st.bitmap ? RECT{0, 0, dc->st.bitmap->width, dc->st.bitmap->height} : RECT{0, 0, 0, 0};
  RECT box = dc->vis ? dc->vis->Box() : RECT{0, 0, dc->surface->width, dc->surface->height};
  return {box.left - dc->origin.x, box.top - dc->origin.y, box.right - dc->origin.x, box.bottom - dc->origin.y};
}

}  // namespace

DcObj* LookupDc(HDC h) {
  auto* dc = reinterpret_cast<DcObj*>(h);
  std::lock_guard<std::recursive_mutex> g(TableLock());
  return DcTable().count(dc) ? dc : nullptr;
}

Canvas::Canvas(DcObj* d) : dc(d) {
  if (!dc) return;
  if (dc->surface) {
    lock_ = std::unique_lock<std::recursive_mutex>(dc->surface->lock);
    GdiSurface* s = dc->surface;
    t.bits = reinterpret_cast<std::uint8_t*>(s->pixels.data());
    t.pitch = static_cast<long>(s->stride) * 4;
    t.w = s->width;
    t.h = s->height;
    if (t.w <= 0 || t.h <= 0) t.bits = nullptr;
  } else if (dc->st.bitmap && !dc->st.bitmap->storage.empty()) {
    t = TargetOf(dc->st.bitmap);
  }
  if (!t.bits) return;
  devOrigin = dc->origin;
  ox = dc->st.vpOrg.x - dc->st.winOrg.x + dc->origin.x;
  oy = dc->st.vpOrg.y - dc->st.winOrg.y + dc->origin.y;
  if (dc->clipDirty || !dc->clipCache || dc->clipBits != t.bits || dc->clipW != t.w || dc->clipH != t.h) {
    Rgn clip(RECT{0, 0, t.w, t.h});
    if (dc->vis) clip = Narrowed(clip, *dc->vis);
    if (dc->st.clip && !clip.Empty()) {
      Rgn c = *dc->st.clip;
      c.Offset(dc->origin.x, dc->origin.y);
      clip = Narrowed(clip, c);
    }
    dc->clipCache = clip.SharedRects();
    dc->clipCacheBox = clip.Box();
    dc->clipBits = t.bits;
    dc->clipW = t.w;
    dc->clipH = t.h;
    dc->clipDirty = false;
  }
  clip_ = dc->clipCache;
  clipBegin_ = clip_->data();
  clipEnd_ = clipBegin_ + clip_->size();
  clipBox = dc->clipCacheBox;
}

Canvas::~Canvas() {
  if (looks_) ThreadRasterWork().clipLooks += looks_;
}

RECT Canvas::LogicalClipBox() const {
  auto logical = [](LONG v, int offset) {
    return static_cast<LONG>(std::clamp<std::int64_t>(std::int64_t{v} - offset, std::numeric_limits<LONG>::min(),
                                                      std::numeric_limits<LONG>::max()));
  };
  return {logical(clipBox.left, ox), logical(clipBox.top, oy), logical(clipBox.right, ox), logical(clipBox.bottom, oy)};
}

bool Canvas::InClip(int x, int y) const {
  bool in = false;
  ForSpan(y, x, x + 1, [&](int, int, int) { in = true; });
  return in;
}

COLORREF ResolveColor(COLORREF color) {
  if ((color & 0xFF000000u) == 0x01000000u) {
    auto* pal = LookupPalette(GetStockObject(DEFAULT_PALETTE));
    std::size_t i = color & 0xFFFF;
    if (pal && i < pal->entries.size()) {
      const auto& e = pal->entries[i];
      return RGB(e.peRed, e.peGreen, e.peBlue);
    }
    return 0;
  }
  return color & 0x00FFFFFFu;
}

std::uint32_t PenValue(const Canvas& c, COLORREF color) { return c.t.Snap(ToPixel(ResolveColor(color))); }

// Effective clip in device coordinates (for GetClipBox and friends).
Rgn DeviceClip(DcObj* dc) {
  Rgn r(DeviceBounds(dc));
  if (!dc->memory && dc->vis) {
    Rgn v = *dc->vis;
    v.Offset(-dc->origin.x, -dc->origin.y);
    r = Rgn::Combine(r, v, Rgn::kAnd);
  }
  if (dc->st.clip) r = Rgn::Combine(r, *dc->st.clip, Rgn::kAnd);
  return r;
}

namespace {

// The kind of region the effective clip is, without making it where the clip lies within the DC.
int ClipComplexity(DcObj* dc) {
  if (dc->st.clip && (dc->memory || !dc->vis) && Holds(DeviceBounds(dc), dc->st.clip->Box()))
    return dc->st.clip->Complexity();
  return DeviceClip(dc).Complexity();
}

}  // namespace

DcObj* CreateSurfaceDc(GdiSurface* s, POINT origin, HRGN clip, HWND hwnd) {
  DcObj* dc = NewDc(false);
  dc->surface = s;
  dc->origin = origin;
  dc->hwnd = hwnd;
  if (auto* r = LookupRgn(clip)) dc->vis = r->rgn;
  return dc;
}

}  // namespace gdi

using namespace gdi;

HDC CreateCompatibleDC(HDC) { return reinterpret_cast<HDC>(NewDc(true)); }

HDC CreateDC(LPCSTR, LPCSTR, LPCSTR, const void*) {
  HDC dc = CreateCompatibleDC(nullptr);
  // A one-pixel colour bitmap makes it a colour DC; it goes with the DC.
  HBITMAP screen = CreateBitmap(1, 1, 1, 32, nullptr);
  SelectObject(dc, screen);
  DeleteObject(screen);
  return dc;
}

HDC CreateIC(LPCSTR driver, LPCSTR device, LPCSTR output, const void* init) {
  return CreateDC(driver, device, output, init);
}

BOOL DeleteDC(HDC h) {
  DcObj* dc = LookupDc(h);
  if (!dc) return FALSE;
  {
    std::lock_guard<std::recursive_mutex> g(TableLock());
    DcTable().erase(dc);
  }
  for (auto& s : dc->saved) ReleaseState(s);
  ReleaseState(dc->st);
  delete dc;
  return TRUE;
}

HWND WindowFromDC(HDC h) {
  DcObj* dc = LookupDc(h);
  return dc ? dc->hwnd : nullptr;
}

HGDIOBJ SelectObject(HDC h, HGDIOBJ obj) {
  DcObj* dc = LookupDc(h);
  Object* o = Lookup(obj);
  if (!dc || !o) return nullptr;
  DcState& s = dc->st;
  Object* old = nullptr;
  switch (o->kind) {
    case Kind::kPen:
      old = s.pen;
      SelectInto(s.pen, o);
      break;
    case Kind::kBrush:
      old = s.brush;
      SelectInto(s.brush, o);
      break;
    case Kind::kFont:
      old = s.font;
      SelectInto(s.font, o);
      break;
    case Kind::kPalette:
      old = s.palette;
      SelectInto(s.palette, o);
      break;
    case Kind::kBitmap: {
      auto* b = static_cast<BitmapObj*>(o);
      if (!dc->memory) return nullptr;
      // One bitmap in one memory DC at a time, as the platform requires.
      if (b != s.bitmap && !b->stock && SelectionCount(b) > 0) return nullptr;
      old = s.bitmap;
      SelectInto(s.bitmap, o);
      break;
    }
    case Kind::kRegion:
      return reinterpret_cast<HGDIOBJ>(static_cast<INT_PTR>(SelectClipRgn(h, static_cast<HRGN>(obj))));
  }
  return HandleOf(old);
}

HGDIOBJ GetCurrentObject(HDC h, UINT type) {
  DcObj* dc = LookupDc(h);
  if (!dc) return nullptr;
  switch (type) {
    case OBJ_PEN: return HandleOf(dc->st.pen);
    case OBJ_BRUSH: return HandleOf(dc->st.brush);
    case OBJ_FONT: return HandleOf(dc->st.font);
    case OBJ_BITMAP: return HandleOf(dc->st.bitmap);
    case OBJ_PAL: return HandleOf(dc->st.palette);
    default: return nullptr;
  }
}

DWORD GetObjectType(HGDIOBJ h) {
  if (DcObj* dc = LookupDc(static_cast<HDC>(h))) return dc->memory ? OBJ_MEMDC : OBJ_DC;
  Object* o = Lookup(h);
  return o ? static_cast<DWORD>(o->kind) : 0;
}

int SaveDC(HDC h) {
  DcObj* dc = LookupDc(h);
  if (!dc) return 0;
  dc->saved.push_back(dc->st);
  RetainState(dc->saved.back());
  return static_cast<int>(dc->saved.size());
}

BOOL RestoreDC(HDC h, int level) {
  DcObj* dc = LookupDc(h);
  if (!dc) return FALSE;
  int n = static_cast<int>(dc->saved.size());
  int target = level < 0 ? n + level + 1 : level;  // the level to return to
  if (target < 1 || target > n) return FALSE;
  while (static_cast<int>(dc->saved.size()) > target) {
    ReleaseState(dc->saved.back());
    dc->saved.pop_back();
  }
  ReleaseState(dc->st);
  dc->st = dc->saved.back();
  dc->saved.pop_back();
  dc->clipDirty = true;
  return TRUE;
}

BOOL SetWindowOrgEx(HDC h, int x, int y, LPPOINT old) {
  DcObj* dc = LookupDc(h);
  if (!dc) return FALSE;
  if (old) *old = dc->st.winOrg;
  dc->st.winOrg = {x, y};
  return TRUE;
}

BOOL GetWindowOrgEx(HDC h, LPPOINT pt) {
  DcObj* dc = LookupDc(h);
  if (!dc || !pt) return FALSE;
  *pt = dc->st.winOrg;
  return TRUE;
}

BOOL OffsetWindowOrgEx(HDC h, int dx, int dy, LPPOINT old) {
  DcObj* dc = LookupDc(h);
  if (!dc) return FALSE;
  if (old) *old = dc->st.winOrg;
  dc->st.winOrg.x += dx;
  dc->st.winOrg.y += dy;
  return TRUE;
}

BOOL SetViewportOrgEx(HDC h, int x, int y, LPPOINT old) {
  DcObj* dc = LookupDc(h);
  if (!dc) return FALSE;
  if (old) *old = dc->st.vpOrg;
  dc->st.vpOrg = {x, y};
  return TRUE;
}

BOOL OffsetViewportOrgEx(HDC h, int dx, int dy, LPPOINT old) {
  DcObj* dc = LookupDc(h);
  if (!dc) return FALSE;
  if (old) *old = dc->st.vpOrg;
  dc->st.vpOrg.x += dx;
  dc->st.vpOrg.y += dy;
  return TRUE;
}

BOOL GetViewportOrgEx(HDC h, LPPOINT pt) {
  DcObj* dc = LookupDc(h);
  if (!dc || !pt) return FALSE;
  *pt = dc->st.vpOrg;
  return TRUE;
}

int SetMapMode(HDC h, int) { return LookupDc(h) ? MM_TEXT : 0; }
int GetMapMode(HDC h) { return LookupDc(h) ? MM_TEXT : 0; }

BOOL LPtoDP(HDC h, LPPOINT pts, int n) {
  DcObj* dc = LookupDc(h);
  if (!dc || (!pts && n > 0)) return FALSE;
  for (int i = 0; i < n; ++i) pts[i] = ToDevice(dc->st, pts[i].x, pts[i].y);
  return TRUE;
}

BOOL DPtoLP(HDC h, LPPOINT pts, int n) {
  DcObj* dc = LookupDc(h);
  if (!dc || (!pts && n > 0)) return FALSE;
  for (int i = 0; i < n; ++i) {
    pts[i].x += dc->st.winOrg.x - dc->st.vpOrg.x;
    pts[i].y += dc->st.winOrg.y - dc->st.vpOrg.y;
  }
  return TRUE;
}

int ExtSelectClipRgn(HDC h, HRGN rgn, int mode) {
  DcObj* dc = LookupDc(h);
  if (!dc) return ERROR;
  dc->clipDirty = true;
  auto* r = LookupRgn(rgn);
  if (!r) {
    if (mode != RGN_COPY) return ERROR;
    dc->st.clip.reset();
    return ClipComplexity(dc);
  }
  if (mode == RGN_COPY) {
    dc->st.clip = r->rgn;
  } else {
    if (mode < RGN_AND || mode > RGN_DIFF) return ERROR;
    Rgn base = dc->st.clip ? *dc->st.clip : Rgn(DeviceBounds(dc));
    dc->st.clip = Rgn::Combine(base, r->rgn, mode);
  }
  return ClipComplexity(dc);
}

int SelectClipRgn(HDC h, HRGN rgn) { return ExtSelectClipRgn(h, rgn, RGN_COPY); }

static int ClipWithRect(HDC h, int l, int t, int r, int b, int op) {
  DcObj* dc = LookupDc(h);
  if (!dc) return ERROR;
  POINT a = ToDevice(dc->st, l, t), z = ToDevice(dc->st, r, b);
  Rgn rect({std::min(a.x, z.x), std::min(a.y, z.y), std::max(a.x, z.x), std::max(a.y, z.y)});
  dc->clipDirty = true;
  Rgn base = dc->st.clip ? *dc->st.clip : Rgn(op == Rgn::kAnd ? RECT{-kFar, -kFar, kFar, kFar} : DeviceBounds(dc));
  dc->st.clip = Rgn::Combine(base, rect, op);
  return ClipComplexity(dc);
}

int IntersectClipRect(HDC h, int l, int t, int r, int b) { return ClipWithRect(h, l, t, r, b, Rgn::kAnd); }
int ExcludeClipRect(HDC h, int l, int t, int r, int b) { return ClipWithRect(h, l, t, r, b, Rgn::kDiff); }

int OffsetClipRgn(HDC h, int dx, int dy) {
  DcObj* dc = LookupDc(h);
  if (!dc) return ERROR;
  dc->clipDirty = true;
  if (dc->st.clip) dc->st.clip->Offset(dx, dy);
  return ClipComplexity(dc);
}

int GetClipBox(HDC h, LPRECT rc) {
  DcObj* dc = LookupDc(h);
  if (!dc || !rc) return ERROR;
  Rgn r = DeviceClip(dc);
  RECT box = r.Box();
  LONG dx = dc->st.winOrg.x - dc->st.vpOrg.x, dy = dc->st.winOrg.y - dc->st.vpOrg.y;
  *rc = {box.left + dx, box.top + dy, box.right + dx, box.bottom + dy};
  return r.Complexity();
}

int GetClipRgn(HDC h, HRGN rgn) {
  DcObj* dc = LookupDc(h);
  auto* r = LookupRgn(rgn);
  if (!dc || !r) return -1;
  if (!dc->st.clip) return 0;
  r->rgn = *dc->st.clip;
  return 1;
}

BOOL PtVisible(HDC h, int x, int y) {
  DcObj* dc = LookupDc(h);
  if (!dc) return FALSE;
  POINT p = ToDevice(dc->st, x, y);
  return DeviceClip(dc).Contains(p.x, p.y) ? TRUE : FALSE;
}

BOOL RectVisible(HDC h, const RECT* rc) {
  DcObj* dc = LookupDc(h);
  if (!dc || !rc) return FALSE;
  POINT a = ToDevice(dc->st, rc->left, rc->top), z = ToDevice(dc->st, rc->right, rc->bottom);
  return DeviceClip(dc).Intersects({std::min(a.x, z.x), std::min(a.y, z.y), std::max(a.x, z.x), std::max(a.y, z.y)});
}

int GetDeviceCaps(HDC h, int index) {
  DcObj* dc = LookupDc(h);
  if (!dc) return 0;
  switch (index) {
    case DRIVERVERSION: return 0x4000;
    case TECHNOLOGY: return DT_RASDISPLAY;
    case HORZSIZE: return 1024 * 254 / 960;
    case VERTSIZE: return 768 * 254 / 960;
    case HORZRES:
    case DESKTOPHORZRES: return 1024;
    case VERTRES:
    case DESKTOPVERTRES: return 768;
    case BITSPIXEL: return 32;  // the display's, whatever bitmap a memory DC holds
    case PLANES: return 1;
    case NUMBRUSHES:
    case NUMPENS:
    case NUMCOLORS: return -1;
    case NUMFONTS: return 0;
    case RASTERCAPS: return RC_BITBLT | RC_STRETCHBLT | RC_DI_BITMAP;
    case LOGPIXELSX:
    case LOGPIXELSY: return 96;
    case SIZEPALETTE:
    case NUMRESERVED: return 0;
    case COLORRES: return 24;
    default: return 0;
  }
}

#define ORV_DC_SETTER(Name, field, Type)      \
  Type Set##Name(HDC h, Type v) {             \
    DcObj* dc = LookupDc(h);                  \
    if (!dc) return 0;                        \
    Type old = static_cast<Type>(dc->st.field); \
    dc->st.field = v;                         \
    return old;                               \
  }                                           \
  Type Get##Name(HDC h) {                     \
    DcObj* dc = LookupDc(h);                  \
    return dc ? static_cast<Type>(dc->st.field) : 0; \
  }

ORV_DC_SETTER(ROP2, rop2, int)
ORV_DC_SETTER(BkMode, bkMode, int)
ORV_DC_SETTER(StretchBltMode, stretchMode, int)
ORV_DC_SETTER(PolyFillMode, polyFillMode, int)
ORV_DC_SETTER(TextAlign, textAlign, UINT)
ORV_DC_SETTER(TextCharacterExtra, textCharExtra, int)
#undef ORV_DC_SETTER

#define ORV_DC_COLOR(Name, field)                        \
  COLORREF Set##Name(HDC h, COLORREF v) {                \
    DcObj* dc = LookupDc(h);                             \
    if (!dc) return CLR_INVALID;                         \
    COLORREF old = dc->st.field;                         \
    dc->st.field = v;                                    \
    return old;                                          \
  }                                                      \
  COLORREF Get##Name(HDC h) {                            \
    DcObj* dc = LookupDc(h);                             \
    return dc ? dc->st.field : CLR_INVALID;              \
  }

ORV_DC_COLOR(BkColor, bkColor)
ORV_DC_COLOR(TextColor, textColor)
ORV_DC_COLOR(DCBrushColor, dcBrushColor)
ORV_DC_COLOR(DCPenColor, dcPenColor)
#undef ORV_DC_COLOR

BOOL SetBrushOrgEx(HDC h, int x, int y, LPPOINT old) {
  DcObj* dc = LookupDc(h);
  if (!dc) return FALSE;
  if (old) *old = dc->st.brushOrg;
  dc->st.brushOrg = {x, y};
  return TRUE;
}

BOOL GetBrushOrgEx(HDC h, LPPOINT pt) {
  DcObj* dc = LookupDc(h);
  if (!dc || !pt) return FALSE;
  *pt = dc->st.brushOrg;
  return TRUE;
}

BOOL MoveToEx(HDC h, int x, int y, LPPOINT old) {
  DcObj* dc = LookupDc(h);
  if (!dc) return FALSE;
  if (old) *old = dc->st.cur;
  dc->st.cur = {x, y};
  return TRUE;
}

BOOL GetCurrentPositionEx(HDC h, LPPOINT pt) {
  DcObj* dc = LookupDc(h);
  if (!dc || !pt) return FALSE;
  *pt = dc->st.cur;
  return TRUE;
}

HDC GdiCreateSurfaceDC(GdiSurface* s, POINT origin, HRGN clip, HWND hwnd) {
  if (!s) return nullptr;
  return reinterpret_cast<HDC>(CreateSurfaceDc(s, origin, clip, hwnd));
}
