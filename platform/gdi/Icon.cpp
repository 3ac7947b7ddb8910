/*
 * Keeps icons as Image objects behind HICON handles. The handle is the object's own address, and a
 * process-wide set guarded by TableLock records which addresses are live, so each entry point
 * checks a handle before touching it. Icons are created through NewIcon by CreateIconIndirect,
 * CopyIcon and CopyImage, drawn through DrawImage, and freed by DestroyIcon unless they were
 * marked shared. CopyImage also rescales icons and bitmaps by nearest-neighbour sampling.
 * DrawState draws an item plainly, or renders it black on white with InkOf and paints the
 * resulting ink mask in a brush colour or as an embossed shape.
 */
#include "platform/gdi/Icon.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <unordered_set>

#include "platform/gdi/Bitmap.h"
#include "platform/gdi/Blit.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/FontEngine.h"
#include "platform/gdi/Image.h"
#include "platform/gdi/Paint.h"
#include "platform/gdi/Text.h"

using namespace gdi;

namespace gdi {

// The hotspot fields matter only when icon is false; for icons GetIconInfo reports the image
// centre instead.
struct IconObj {
  Image img;
  bool icon = true;
  bool shared = false;  // handed out by LoadIcon to every caller: never freed
  DWORD hotX = 0, hotY = 0;
};

// The set is created with new and never deleted, so it stays usable even during static
// destruction.
std::unordered_set<IconObj*>& Icons() {
  static auto* t = new std::unordered_set<IconObj*>();
  return *t;
}

// The handle is only compared against the set before it is dereferenced, so a stale or foreign
// handle yields null instead of a wild pointer.
IconObj* LookupIcon(HICON h) {
  std::lock_guard<std::recursive_mutex> g(TableLock());
  auto* o = reinterpret_cast<IconObj*>(h);
  return Icons().count(o) ? o : nullptr;
}

// Allocation happens outside the lock and only the insertion is guarded; a new icon starts as an
// unshared icon with hotspot (0, 0).
HICON NewIcon(Image img) {
  auto* o = new IconObj();
  o->img = std::move(img);
  std::lock_guard<std::recursive_mutex> g(TableLock());
  Icons().insert(o);
  return reinterpret_cast<HICON>(o);
}

// The pointer stays valid only until the icon is destroyed.
const Image* IconImage(HICON h) {
  IconObj* o = LookupIcon(h);
  return o ? &o->img : nullptr;
}

}  // namespace gdi

HICON CreateIconIndirect(PICONINFO info) {
  if (!info) return nullptr;
  // Either bitmap may be missing; with no colour bitmap, ImageFromBitmaps reads the mask as an AND
  // half above an XOR half.
  BitmapObj* color = LookupBitmap(info->hbmColor);
  BitmapObj* mask = LookupBitmap(info->hbmMask);
  if (!mask && !color) return nullptr;
  Image img = ImageFromBitmaps(color, mask);
  // A source that yields an empty image is refused rather than registered.
  if (img.w <= 0 || img.h <= 0) return nullptr;
  HICON h = NewIcon(std::move(img));
  // The icon is looked up again so that the flag and hotspot, which the Image does not carry, can
  // be set on it.
  IconObj* o = LookupIcon(h);
  o->icon = info->fIcon != 0;
  o->hotX = info->xHotspot;
  o->hotY = info->yHotspot;
  return h;
}

BOOL GetIconInfo(HICON icon, PICONINFO info) {
  IconObj* o = LookupIcon(icon);
  if (!o || !info) return FALSE;
  info->fIcon = o->icon;
  // For icons the hotspot is the centre, e.g. a 32x32 image reports (16, 16), whatever was stored;
  // cursors report their stored hotspot.
  info->xHotspot = o->icon ? static_cast<DWORD>(o->img.w / 2) : o->hotX;
  info->yHotspot = o->icon ? static_cast<DWORD>(o->img.h / 2) : o->hotY;
  info->hbmColor = BitmapFromImage(o->img, o->img.alpha);
  info->hbmMask = MaskFromImage(o->img);
  return TRUE;
}

BOOL DestroyIcon(HICON icon) {
  // The lock covers the check, the erase and the delete, so two threads cannot both free the same
  // object.
  std::lock_guard<std::recursive_mutex> g(TableLock());
  auto* o = reinterpret_cast<IconObj*>(icon);
  if (!Icons().count(o)) return FALSE;
  // A shared icon reports success but stays in the table, so every holder's handle stays valid.
  if (o->shared) return TRUE;
  Icons().erase(o);
  delete o;
  return TRUE;
}

void GdiMarkIconShared(HICON icon) {
  std::lock_guard<std::recursive_mutex> g(TableLock());
  auto* o = reinterpret_cast<IconObj*>(icon);
  if (Icons().count(o)) o->shared = true;
}

HICON CopyIcon(HICON icon) {
  IconObj* o = LookupIcon(icon);
  if (!o) return nullptr;
  // The copy gets its own Image and starts unshared, so the caller owns it even when the source is
  // shared.
  HICON h = NewIcon(o->img);
  IconObj* c = LookupIcon(h);
  c->icon = o->icon;
  c->hotX = o->hotX;
  c->hotY = o->hotY;
  return h;
}

BOOL DrawIconEx(HDC h, int x, int y, HICON icon, int cx, int cy, UINT, HBRUSH, UINT flags) {
  IconObj* o = LookupIcon(icon);
  DcObj* dc = LookupDc(h);
  if (!o || !dc) return FALSE;
  Canvas c(dc);
  // DI_NORMAL is DI_MASK and DI_IMAGE together, so both bits or neither draws normally, DI_MASK
  // alone draws only the mask, and DI_IMAGE alone draws only the colours. A cx or cy of 0 means
  // the image's own size.
  if ((flags & DI_NORMAL) == DI_NORMAL || !(flags & DI_NORMAL)) {
    DrawImage(c, o->img, x, y, cx, cy, DrawMode::kNormal);
  } else if (flags & DI_MASK) {
    DrawImage(c, o->img, x, y, cx, cy, DrawMode::kMaskOnly);
  } else {
    DrawImage(c, o->img, x, y, cx, cy, DrawMode::kImageOnly);
  }
  return TRUE;
}

BOOL DrawIcon(HDC dc, int x, int y, HICON icon) { return DrawIconEx(dc, x, y, icon, 0, 0, 0, nullptr, DI_NORMAL); }

HANDLE CopyImage(HANDLE image, UINT type, int cx, int cy, UINT flags) {
  if (type == IMAGE_ICON || type == IMAGE_CURSOR) {
    IconObj* o = LookupIcon(static_cast<HICON>(image));
    if (!o) return nullptr;
    HICON copy = CopyIcon(static_cast<HICON>(image));
    // A copy is rescaled only when a requested side differs from the original; a side of 0 or less
    // keeps the original length.
    if ((cx > 0 && cx != o->img.w) || (cy > 0 && cy != o->img.h)) {
      IconObj* c = LookupIcon(copy);
      Image scaled;
      scaled.w = cx > 0 ? cx : o->img.w;
      scaled.h = cy > 0 ? cy : o->img.h;
      scaled.alpha = o->img.alpha;
      scaled.px.resize(static_cast<std::size_t>(scaled.w) * scaled.h);
      scaled.clear.resize(scaled.px.size());
      for (int y = 0; y < scaled.h; ++y)
        for (int x = 0; x < scaled.w; ++x) {
          // Nearest-neighbour: shrinking 32 to 16 wide maps x = 5 to sx = 10.
          int sx = x * o->img.w / scaled.w, sy = y * o->img.h / scaled.h;
          scaled.At(x, y) = o->img.At(sx, sy);
          scaled.clear[static_cast<std::size_t>(y) * scaled.w + x] = o->img.Clear(sx, sy);
        }
      c->img = std::move(scaled);
    }
    // The original is destroyed only after the copy exists; a shared original survives because
    // DestroyIcon leaves it in place.
    if (flags & LR_COPYDELETEORG) DestroyIcon(static_cast<HICON>(image));
    return copy;
  }
  if (type != IMAGE_BITMAP) return nullptr;
  BitmapObj* b = LookupBitmap(static_cast<HBITMAP>(image));
  if (!b) return nullptr;
  int w = cx > 0 ? cx : b->width, hgt = cy > 0 ? cy : b->height;
  HBITMAP copy;
  // Monochrome device bitmaps stay 1-bit; every other source becomes a 32-bit top-down DIB
  // section.
  if (b->bpp == 1 && b->monoDdb) {
    copy = CreateBitmap(w, hgt, 1, 1, nullptr);
  } else {
    BITMAPINFO bi{};
    bi.bmiHeader = {sizeof(BITMAPINFOHEADER), w, -hgt, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    copy = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
  }
  BitmapObj* d = LookupBitmap(copy);
  // A failed creation returns null, and the original is not deleted.
  if (!d) return nullptr;
  Target st = TargetOf(b), dt = TargetOf(d);
  // With 32 bits on both sides and no channel masks, whole words are copied, alpha byte included;
  // otherwise each pixel is converted through Get and Put.
  bool raw = b->bpp == 32 && d->bpp == 32 && !b->masks[0];
  for (int y = 0; y < hgt; ++y)
    for (int x = 0; x < w; ++x) {
      // The widening to long long keeps x * width from overflowing; e.g. stretching 50 to 100 wide
      // maps x = 99 to sx = 49.
      int sx = static_cast<int>(static_cast<long long>(x) * b->width / w), sy = static_cast<int>(static_cast<long long>(y) * b->height / hgt);
      if (raw) dt.Row32(y)[x] = st.Row32(sy)[sx];
      else dt.Put(x, y, st.Get(sx, sy));
    }
  if (flags & LR_COPYDELETEORG) DeleteObject(image);
  return copy;
}

namespace {

// Ink of an item drawn black on white: what a disabled or mono state paints.
Image InkOf(HDC ref, UINT kind, LPARAM data, WPARAM wdata, int cx, int cy) {
  Image ink;
  ink.w = cx;
  ink.h = cy;
  // The ink starts fully clear; a pixel becomes opaque only where the rendered item turns out
  // dark.
  ink.px.assign(static_cast<std::size_t>(cx) * cy, 0);
  ink.clear.assign(ink.px.size(), 1);
  BITMAPINFO bi{};
  bi.bmiHeader = {sizeof(BITMAPINFOHEADER), cx, -cy, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  HBITMAP bmp = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
  // If the section cannot be created, the ink stays all clear, so nothing gets painted.
  if (!bmp) return ink;
  HDC mem = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(mem, bmp);
  auto* px = static_cast<std::uint32_t*>(bits);
  std::fill(px, px + static_cast<std::size_t>(cx) * cy, 0xFFFFFFu);
  if (kind == DST_ICON) {
    if (const Image* img = IconImage(reinterpret_cast<HICON>(data))) {
      // Every pixel the icon covers counts as ink.
      for (int y = 0; y < cy && y < img->h; ++y)
        for (int x = 0; x < cx && x < img->w; ++x) {
          // Alpha icons count pixels whose alpha is at least 128; other icons count every unmasked
          // pixel, white ones included.
          bool on = img->alpha ? (img->At(x, y) >> 24) >= 128 : !img->Clear(x, y);
          if (on) px[static_cast<std::size_t>(y) * cx + x] = 0;
        }
    }
  } else if (kind == DST_BITMAP) {
    HDC src = CreateCompatibleDC(nullptr);
    HGDIOBJ o2 = SelectObject(src, reinterpret_cast<HBITMAP>(data));
    // Through monochrome: white pixels are background, everything else ink.
    HBITMAP mono = CreateBitmap(cx, cy, 1, 1, nullptr);
    HDC mdc = CreateCompatibleDC(nullptr);
    HGDIOBJ o3 = SelectObject(mdc, mono);
    // Copying colour to monochrome turns pixels equal to the source background colour (white) into
    // 1 and all others into 0.
    SetBkColor(src, RGB(255, 255, 255));
    BitBlt(mdc, 0, 0, cx, cy, src, 0, 0, SRCCOPY);
    SetTextColor(mem, RGB(0, 0, 0));
    SetBkColor(mem, RGB(255, 255, 255));
    // Copying monochrome back to colour paints 0 bits in the text colour (black) and 1 bits in the
    // background colour (white).
    BitBlt(mem, 0, 0, cx, cy, mdc, 0, 0, SRCCOPY);
    SelectObject(mdc, o3);
    DeleteDC(mdc);
    DeleteObject(mono);
    SelectObject(src, o2);
    DeleteDC(src);
  } else {
    DcObj* r = LookupDc(ref);
    // The reference DC's font is used so the ink has the same shape as text that DrawState
    // measured on that DC.
    if (r && r->st.font) SelectObject(mem, HandleOf(r->st.font));
    SetBkMode(mem, TRANSPARENT);
    SetTextColor(mem, RGB(0, 0, 0));
    const char* text = reinterpret_cast<const char*>(data);
    // A nonzero wdata is the text length; otherwise the text is measured with strlen, and null
    // text gives 0.
    int len = wdata ? static_cast<int>(wdata) : (text ? static_cast<int>(std::strlen(text)) : 0);
    RECT rc{0, 0, cx, cy};
    DrawText(mem, text, len, &rc, kind == DST_TEXT ? DT_NOPREFIX : 0);
  }
  for (std::size_t i = 0; i < ink.px.size(); ++i) {
    std::uint32_t v = px[i] & 0xFFFFFF;
    // A channel sum below 480 (an average below 160) counts as ink: grey 128,128,128 sums to 384
    // and is ink, while 200,200,200 sums to 600 and stays clear.
    int lum = static_cast<int>(((v >> 16) & 0xFF) + ((v >> 8) & 0xFF) + (v & 0xFF));
    if (lum < 3 * 160) ink.clear[i] = 0;
  }
  // The section is deselected before it is deleted, and only then the DC.
  SelectObject(mem, old);
  DeleteDC(mem);
  DeleteObject(bmp);
  return ink;
}

void PaintInk(Canvas& c, const Image& ink, int x, int y, std::uint32_t value) {
  // Each ink pixel becomes a one-pixel span in device coordinates, found by adding the canvas
  // origin to the logical position.
  for (int j = 0; j < ink.h; ++j)
    for (int i = 0; i < ink.w; ++i)
      if (!ink.Clear(i, j)) PaintSpan(c, y + j + c.oy, x + i + c.ox, x + i + 1 + c.ox, value, 0xF0);
}

}  // namespace

BOOL DrawState(HDC h, HBRUSH brush, DRAWSTATEPROC proc, LPARAM data, WPARAM wdata, int x, int y, int cx, int cy,
               UINT flags) {
  DcObj* dc = LookupDc(h);
  if (!dc) return FALSE;
  // The low four bits of flags select the kind of item.
  UINT kind = flags & 0x000F;
  // DST_COMPLEX is handed to the callback without any sizing.
  if (kind == DST_COMPLEX) return proc ? proc(h, data, wdata, cx, cy) : FALSE;
  // Sizes default to the item's own.
  if (cx <= 0 || cy <= 0) {
    int w = 0, hh = 0;
    if (kind == DST_ICON) {
      if (const Image* img = IconImage(reinterpret_cast<HICON>(data))) w = img->w, hh = img->h;
    } else if (kind == DST_BITMAP) {
      if (BitmapObj* b = LookupBitmap(reinterpret_cast<HBITMAP>(data))) w = b->width, hh = b->height;
    } else {
      const char* text = reinterpret_cast<const char*>(data);
      RECT rc{0, 0, 0, 0};
      // DT_CALCRECT only measures: the empty rectangle grows to the text's extent, and a length of
      // -1 means the text ends at its terminator.
      DrawText(h, text, wdata ? static_cast<int>(wdata) : -1, &rc, DT_CALCRECT | (kind == DST_TEXT ? DT_NOPREFIX : 0));
      w = rc.right, hh = rc.bottom;
    }
    if (cx <= 0) cx = w;
    if (cy <= 0) cy = hh;
  }
  // An item that still has no size is reported as a failure.
  if (cx <= 0 || cy <= 0) return FALSE;
  bool disabled = flags & DSS_DISABLED, mono = flags & DSS_MONO;
  // Without either state flag the item is drawn directly, with no ink pass.
  if (!disabled && !mono) {
    if (kind == DST_ICON) return DrawIconEx(h, x, y, reinterpret_cast<HICON>(data), cx, cy, 0, nullptr, DI_NORMAL);
    if (kind == DST_BITMAP) {
      HDC src = CreateCompatibleDC(nullptr);
      HGDIOBJ old = SelectObject(src, reinterpret_cast<HBITMAP>(data));
      // The bitmap is copied 1:1 from its origin and clipped to cx x cy, not scaled.
      BitBlt(h, x, y, cx, cy, src, 0, 0, SRCCOPY);
      SelectObject(src, old);
      DeleteDC(src);
      return TRUE;
    }
    RECT rc{x, y, x + cx, y + cy};
    const char* text = reinterpret_cast<const char*>(data);
    DrawText(h, text, wdata ? static_cast<int>(wdata) : -1, &rc, kind == DST_TEXT ? DT_NOPREFIX : 0);
    return TRUE;
  }
  Image ink = InkOf(h, kind, data, wdata, cx, cy);
  Canvas c(dc);
  // An unusable canvas still reports success.
  if (!c.Valid()) return TRUE;
  // When both DSS_MONO and DSS_DISABLED are set, mono wins because it is tested first.
  if (mono) {
    // An unknown brush falls back to the DC's current brush; a null brush paints value 0.
    BrushSampler bs(c, LookupBrush(brush) ? LookupBrush(brush) : c.dc->st.brush);
    PaintInk(c, ink, x, y, bs.Null() ? 0 : bs.Value());
    return TRUE;
  }
  // Disabled: an embossed shape, highlight one pixel down-right under the shadow.
  PaintInk(c, ink, x + 1, y + 1, PenValue(c, SysColor(20)));
  PaintInk(c, ink, x, y, PenValue(c, SysColor(16)));
  return TRUE;
}
