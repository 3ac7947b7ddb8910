// The key-word view's operations that the program does not call: the background picture, the
// panel and frame painters, and the layout over a table of template slot records.
#include <algorithm>
#include <cstring>

#include "production/windows/myscrollview.h"
#include "skin/paint/SkinColor.h"

namespace {

// The amount by which DrawFramedPanel darkens its outer ring and brightens its inner ring from
// baseColour.
constexpr int kFrameShade = 80;
constexpr COLORREF kFrameLight = RGB(255, 255, 255);
constexpr COLORREF kFrameLightInner = RGB(223, 223, 223);
constexpr COLORREF kFrameDark = RGB(64, 64, 64);
constexpr COLORREF kFrameDarkInner = RGB(128, 128, 128);

}  // namespace

// Takes ownership of bitmap. If its size cannot be read, it is deleted and the previous picture
// stays. On success, the previous picture is deleted, the new size is recorded and the view
// repaints.
BOOL myscrollview::KeepBackgroundBitmap(HBITMAP bitmap) {
  BITMAP bm{};
  if (bitmap == nullptr) return FALSE;
  if (!::GetObject(bitmap, sizeof bm, &bm)) {
    ::DeleteObject(bitmap);
    return FALSE;
  }
  if (backgroundBitmap != nullptr) ::DeleteObject(backgroundBitmap);
  backgroundBitmap = bitmap;
  bitmapWidth = bm.bmWidth;
  bitmapHeight = bm.bmHeight;
  if (m_hWnd != nullptr) Invalidate(TRUE);
  return TRUE;
}

BOOL myscrollview::SetBackgroundBitmap(UINT resourceId) {
  const LPCSTR name = MAKEINTRESOURCEA(resourceId);
  return KeepBackgroundBitmap(::LoadBitmapA(AfxFindResourceHandle(name, RT_BITMAP), name));
}

BOOL myscrollview::SetBackgroundBitmapFile(const char* path) {
  if (path == nullptr) return FALSE;
  return KeepBackgroundBitmap(
      static_cast<HBITMAP>(::LoadImageA(nullptr, path, IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE)));
}

void myscrollview::DrawFramedPanel(CDC* dc, const RECT& rect) {
  CRect r(rect);
  // Each ring is one pixel deep; a rectangle two pixels wide is empty after deflating, so it gets
  // only the outer ring.
  if (r.IsRectEmpty()) return;
  dc->FillSolidRect(&r, baseColour);
  dc->Draw3dRect(&r, ColorDarken(baseColour, kFrameShade), ColorDarken(baseColour, kFrameShade));
  r.DeflateRect(1, 1);
  if (r.IsRectEmpty()) return;
  dc->Draw3dRect(&r, ColorBrighten(baseColour, kFrameShade), ColorBrighten(baseColour, kFrameShade));
}

void myscrollview::Draw3dFrame(CDC* dc, const RECT& rect, BOOL raised) {
  CRect r(rect);
  if (r.IsRectEmpty()) return;
  // Raised means light on the top and left and dark on the bottom and right, with softer tones on
  // the inner ring. Sunken swaps each pair.
  dc->Draw3dRect(&r, raised ? kFrameLight : kFrameDark, raised ? kFrameDark : kFrameLight);
  r.DeflateRect(1, 1);
  if (r.IsRectEmpty()) return;
  dc->Draw3dRect(&r, raised ? kFrameLightInner : kFrameDarkInner, raised ? kFrameDarkInner : kFrameLightInner);
}

const std::vector<KeyWordRect>& myscrollview::LayoutSlotTable(const char* userName) {
  // Each replaceable record becomes a slot of its own; slots that follow each other take a row
  // each.
  std::vector<KeyWordSegment> segments;
  for (const TemplateSlotRecord& slot : slotTable) {
    // Only kinds 2 and 3 become slots; records of any other kind are skipped.
    if (slot.kind != 2 && slot.kind != 3) continue;
    if (static_cast<int>(segments.size()) >= kKeyWordBoxes) break;
    KeyWordSegment s;
    // The slot number counts the kept records, not positions in the table, so the third kept
    // record gets box 2 wherever it stands. Records beyond kKeyWordBoxes are dropped.
    s.slotOrdinal = static_cast<int>(segments.size());
    s.kind = slot.kind;
    s.category = slot.category;
    s.text.assign(slot.text, strnlen(slot.text, sizeof slot.text));
    segments.push_back(std::move(s));
  }
  return LayoutSegments(segments, userName);
}
