// The device context behind HDC and the drawing view it gives each call.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "platform/gdi/Raster.h"
#include "platform/gdi/Region.h"
#include "platform/gdi/Surface.h"

namespace gdi {

struct DcState {
  PenObj* pen = nullptr;
  BrushObj* brush = nullptr;
  FontObj* font = nullptr;
  BitmapObj* bitmap = nullptr;
  PaletteObj* palette = nullptr;
  POINT winOrg{0, 0};
  POINT vpOrg{0, 0};
  std::optional<Rgn> clip;  // device coordinates
  int rop2 = R2_COPYPEN;
  int bkMode = OPAQUE;
  int stretchMode = BLACKONWHITE;
  int polyFillMode = ALTERNATE;
  COLORREF bkColor = RGB(255, 255, 255);
  COLORREF textColor = RGB(0, 0, 0);
  COLORREF dcBrushColor = RGB(255, 255, 255);
  COLORREF dcPenColor = RGB(0, 0, 0);
  UINT textAlign = TA_LEFT | TA_TOP;
  POINT cur{0, 0};
  POINT brushOrg{0, 0};
  int textCharExtra = 0;
};

struct DcObj {
  bool memory = true;
  GdiSurface* surface = nullptr;
  POINT origin{0, 0};  // device (0,0) in surface pixels
  std::optional<Rgn> vis;  // surface coordinates
  HWND hwnd = nullptr;
  DcState st;
  std::vector<DcState> saved;
  // The clip in target pixels from the last drawing call, while nothing it depends on changed; drawing
  // calls share it and its box.
  bool clipDirty = true;
  const void* clipBits = nullptr;
  int clipW = 0, clipH = 0, clipOx = 0, clipOy = 0;
  std::shared_ptr<const std::vector<RECT>> clipCache;
  RECT clipCacheBox{0, 0, 0, 0};
};

DcObj* LookupDc(HDC dc);

// Everything one drawing call needs: the target pixels, the clip in target pixels and the
// logical-to-target offset. Holds the surface lock for its lifetime.
class Canvas {
 public:
  explicit Canvas(DcObj* dc);
  ~Canvas();
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  bool Valid() const { return t.bits != nullptr && clipBegin_ != clipEnd_; }
  POINT ToTarget(int x, int y) const { return {x + ox, y + oy}; }
  // The clip's bounding box in logical coordinates: what a scan needs to cover.
  RECT LogicalClipBox() const;
  // Device offset of the target (brush patterns align to device pixels).
  POINT DeviceOrigin() const { return devOrigin; }

  DcObj* dc;
  Target t;
  RECT clipBox{0, 0, 0, 0};
  int ox = 0, oy = 0;
  POINT devOrigin{0, 0};

  // The first clip rectangle of row y that ends right of x, and the end of the clip: the row's pieces
  // from there on are those whose top is at most y, in order of their columns. Found by halving, so
  // that a clip of many bands costs a row what its pieces there cost.
  const RECT* RowFrom(int y, int x) const {
    const RECT* first = clipBegin_;
    const RECT* end = clipEnd_;
    first = std::partition_point(first, end, [&](const RECT& rc) { return ++looks_, rc.bottom <= y; });
    return std::partition_point(first, end, [&](const RECT& rc) { return ++looks_, rc.top <= y && rc.right <= x; });
  }
  const RECT* ClipEnd() const { return clipEnd_; }

  // Runs fn(y, x0, x1) for each piece of the span inside the clip.
  template <class Fn>
  void ForSpan(int y, int x0, int x1, Fn&& fn) const {
    if (y < clipBox.top || y >= clipBox.bottom || x0 >= x1) return;
    // A clip of one rectangle needs no search: the rows are its box's.
    const RECT* rc = clipBegin_;
    if (clipEnd_ - rc != 1) {
      rc = RowFrom(y, x0);
      if (rc == clipEnd_ || rc->top > y) return;
    }
    // From a piece of row y on, its pieces follow in order of their columns until the next row's.
    do {
      if (rc->left >= x1) return;
      const int a = std::max<int>(x0, rc->left), b = std::min<int>(x1, rc->right);
      if (a < b) fn(y, a, b);
    } while (++rc != clipEnd_ && rc->top <= y);
  }
  bool InClip(int x, int y) const;

 private:
  std::shared_ptr<const std::vector<RECT>> clip_;
  const RECT* clipBegin_ = nullptr;
  const RECT* clipEnd_ = nullptr;
  // Rectangles a clip of several was searched through, told to this thread's raster account when the
  // call ends.
  mutable std::uint64_t looks_ = 0;
  std::unique_lock<std::recursive_mutex> lock_;
};

// Snapshot of a colour for this target (mono snap, palette).
std::uint32_t PenValue(const Canvas& c, COLORREF color);
COLORREF ResolveColor(COLORREF color);  // palette-relative forms become plain RGB

}  // namespace gdi
