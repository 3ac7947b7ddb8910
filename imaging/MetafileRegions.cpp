// Region records and clipping by regions and paths. Regions arrive as rectangles in logical
// units; the clip they make stays inside the clip the target had when playing began.
#include <algorithm>
#include <cmath>
#include <vector>

#include "imaging/MetafilePlayer.h"

HRGN CMetafilePlayer::RegionOf(const std::vector<RECT>& rects) const {
  if (Upright()) {
    // Boxes stay boxes: the region straight from the rectangles.
    std::vector<BYTE> data(sizeof(RGNDATAHEADER) + rects.size() * sizeof(RECT));
    auto* header = reinterpret_cast<RGNDATAHEADER*>(data.data());
    *header = {sizeof(RGNDATAHEADER), RDH_RECTANGLES, static_cast<DWORD>(rects.size()), 0, {0, 0, 0, 0}};
    auto* out = reinterpret_cast<RECT*>(data.data() + sizeof(RGNDATAHEADER));
    for (std::size_t i = 0; i < rects.size(); ++i) {
      const POINT p = ToTarget(Point{double(rects[i].left), double(rects[i].top)});
      const POINT q = ToTarget(Point{double(rects[i].right), double(rects[i].bottom)});
      out[i] = {std::min(p.x, q.x), std::min(p.y, q.y), std::max(p.x, q.x), std::max(p.y, q.y)};
    }
    return ::ExtCreateRegion(nullptr, static_cast<DWORD>(data.size()), reinterpret_cast<const RGNDATA*>(data.data()));
  }
  std::vector<POINT> all;
  std::vector<INT> counts;
  for (const RECT& r : rects) {
    if (r.left >= r.right || r.top >= r.bottom) continue;
    const std::vector<POINT> outline =
        RectOutline({double(r.left), double(r.top)}, {double(r.right), double(r.bottom)});
    all.insert(all.end(), outline.begin(), outline.end());
    counts.push_back(4);
  }
  if (counts.empty()) return ::CreateRectRgn(0, 0, 0, 0);
  return ::CreatePolyPolygonRgn(all.data(), counts.data(), static_cast<int>(counts.size()), WINDING);
}

void CMetafilePlayer::ClipWith(HRGN region, int mode) {
  if (mode < RGN_AND || mode > RGN_COPY) {
    if (region) ::DeleteObject(region);
    return;
  }
  if (region) {
    // Target pixels are the context's logical units; clip regions are in its device units.
    POINT origin{0, 0};
    ::LPtoDP(m_dc, &origin, 1);
    ::OffsetRgn(region, origin.x, origin.y);
  }
  if (!region && mode == RGN_COPY) {
    ::SelectClipRgn(m_dc, m_baseClip);
    return;
  }
  if (region) ::ExtSelectClipRgn(m_dc, region, mode);
  if (m_baseClip) ::ExtSelectClipRgn(m_dc, m_baseClip, RGN_AND);
  if (region) ::DeleteObject(region);
}

void CMetafilePlayer::SelectClipRegion(const std::vector<RECT>* rects, int mode) {
  if (!rects) {
    ClipWith(nullptr, mode);
    return;
  }
  // These rectangles are in the reference device's pixels: only the picture's place maps them.
  std::vector<BYTE> data(sizeof(RGNDATAHEADER) + rects->size() * sizeof(RECT));
  auto* header = reinterpret_cast<RGNDATAHEADER*>(data.data());
  *header = {sizeof(RGNDATAHEADER), RDH_RECTANGLES, static_cast<DWORD>(rects->size()), 0, {0, 0, 0, 0}};
  auto* out = reinterpret_cast<RECT*>(data.data() + sizeof(RGNDATAHEADER));
  const double far = 4096.0 + std::max(m_width, m_height);
  const auto map = [&](double v, double scale, double offset) {
    return static_cast<LONG>(std::lround(std::clamp(v * scale + offset, -far, far)));
  };
  for (std::size_t i = 0; i < rects->size(); ++i) {
    const RECT& r = (*rects)[i];
    const LONG l = map(r.left, m_sx, m_tx), rr = map(r.right, m_sx, m_tx);
    const LONG t = map(r.top, m_sy, m_ty), b = map(r.bottom, m_sy, m_ty);
    out[i] = {std::min(l, rr), std::min(t, b), std::max(l, rr), std::max(t, b)};
  }
  ClipWith(::ExtCreateRegion(nullptr, static_cast<DWORD>(data.size()), reinterpret_cast<const RGNDATA*>(data.data())),
           mode);
}

void CMetafilePlayer::SelectClipPath(int mode) {
  if (m_state.inPath) return;
  std::vector<POINT> all;
  std::vector<INT> counts;
  for (const Figure& f : m_path) {
    if (f.points.size() < 3) continue;
    all.insert(all.end(), f.points.begin(), f.points.end());
    counts.push_back(static_cast<INT>(f.points.size()));
  }
  m_path.clear();
  HRGN region = counts.empty() ? ::CreateRectRgn(0, 0, 0, 0)
                               : ::CreatePolyPolygonRgn(all.data(), counts.data(), static_cast<int>(counts.size()),
                                                        ::GetPolyFillMode(m_dc));
  ClipWith(region, mode);
}

void CMetafilePlayer::FillRegion(const std::vector<RECT>& rects, const Object& brush) {
  if (m_state.inPath) return;
  HBRUSH b = BrushFor(brush);
  if (!b) return;
  HRGN region = RegionOf(rects);
  ::FillRgn(m_dc, region, b);
  ::DeleteObject(region);
}

void CMetafilePlayer::FrameRegion(const std::vector<RECT>& rects, const Object& brush, double w, double h) {
  if (m_state.inPath) return;
  HBRUSH b = BrushFor(brush);
  if (!b) return;
  const double most = 64;
  const int fw = static_cast<int>(std::lround(std::clamp(std::fabs(w * ScaleX()), 1.0, most)));
  const int fh = static_cast<int>(std::lround(std::clamp(std::fabs(h * ScaleY()), 1.0, most)));
  HRGN region = RegionOf(rects);
  ::FrameRgn(m_dc, region, b, fw, fh);
  ::DeleteObject(region);
}

void CMetafilePlayer::PaintRegion(const std::vector<RECT>& rects) {
  if (m_state.inPath || !Tools(false, true)) return;
  HRGN region = RegionOf(rects);
  ::PaintRgn(m_dc, region);
  ::DeleteObject(region);
}

void CMetafilePlayer::InvertRegion(const std::vector<RECT>& rects) {
  if (m_state.inPath) return;
  HRGN region = RegionOf(rects);
  ::InvertRgn(m_dc, region);
  ::DeleteObject(region);
}
