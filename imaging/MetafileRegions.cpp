// Region records, flood fills and clipping by regions and paths. Regions arrive as rectangles in
// logical units; the records' clip is kept apart, so that it can be combined and moved, and is
// set on the target inside the clip the target had when playing began.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "imaging/MetafilePlayer.h"

namespace {

// The widest frame a frame record draws, in target pixels.
constexpr double kMostFrame = 64;
// Regions made the clip that are kept to be made the clip again.
constexpr std::size_t kKeptClips = 8;

// The window and a margin as wide as the widest frame: a frame is found from the pixels beside it, so
// a region cut there frames the window's pixels as the whole region would.
RECT Around(const RECT& window) {
  const LONG margin = static_cast<LONG>(kMostFrame) + 1;
  return {window.left - margin, window.top - margin, window.right + margin, window.bottom + margin};
}

// Target rectangles as a region, each cut to the window and its margin first: a region's cost grows
// with its rectangles times its bands, and bands outside the window draw nothing.
HRGN RectsRegion(const std::vector<RECT>& rects, const RECT& window) {
  const RECT around = Around(window);
  std::vector<RECT> kept;
  kept.reserve(rects.size());
  for (const RECT& r : rects) {
    const RECT cut{std::max(r.left, around.left), std::max(r.top, around.top), std::min(r.right, around.right),
                   std::min(r.bottom, around.bottom)};
    if (cut.left < cut.right && cut.top < cut.bottom) kept.push_back(cut);
  }
  std::vector<BYTE> data(sizeof(RGNDATAHEADER) + kept.size() * sizeof(RECT));
  const RGNDATAHEADER header{sizeof(RGNDATAHEADER), RDH_RECTANGLES, static_cast<DWORD>(kept.size()), 0, {0, 0, 0, 0}};
  std::memcpy(data.data(), &header, sizeof header);
  if (!kept.empty()) std::memcpy(data.data() + sizeof(RGNDATAHEADER), kept.data(), kept.size() * sizeof(RECT));
  return ::ExtCreateRegion(nullptr, static_cast<DWORD>(data.size()), reinterpret_cast<const RGNDATA*>(data.data()));
}

// Polygons of target pixels as a region built over the window's rows alone: coordinates are pinned
// thousands of pixels beyond the picture, and a region built over all of those costs seconds.
HRGN PolygonsRegion(const std::vector<POINT>& points, const std::vector<INT>& counts, int fillMode,
                    const RECT& window) {
  return ::GdiCreatePolyPolygonRgnIn(points.data(), counts.data(), static_cast<int>(counts.size()), fillMode,
                                     window);
}

}  // namespace

HRGN CMetafilePlayer::RegionOf(const std::vector<RECT>& rects, const RECT& window) const {
  if (Upright()) {
    // Boxes stay boxes: the region straight from the rectangles.
    std::vector<RECT> target;
    target.reserve(rects.size());
    for (const RECT& r : rects) {
      const POINT p = ToTarget(Point{double(r.left), double(r.top)});
      const POINT q = ToTarget(Point{double(r.right), double(r.bottom)});
      target.push_back({std::min(p.x, q.x), std::min(p.y, q.y), std::max(p.x, q.x), std::max(p.y, q.y)});
    }
    return RectsRegion(target, window);
  }
  const RECT around = Around(window);
  std::vector<POINT> all;
  std::vector<INT> counts;
  for (const RECT& r : rects) {
    if (r.left >= r.right || r.top >= r.bottom) continue;
    const std::vector<POINT> outline =
        RectOutline({double(r.left), double(r.top)}, {double(r.right), double(r.bottom)});
    if (outline.size() < 3) continue;
    const auto [left, right] = std::minmax_element(outline.begin(), outline.end(),
                                                   [](const POINT& p, const POINT& q) { return p.x < q.x; });
    const auto [top, bottom] = std::minmax_element(outline.begin(), outline.end(),
                                                   [](const POINT& p, const POINT& q) { return p.y < q.y; });
    if (right->x < around.left || bottom->y < around.top || left->x > around.right || top->y > around.bottom)
      continue;
    all.insert(all.end(), outline.begin(), outline.end());
    counts.push_back(static_cast<INT>(outline.size()));
  }
  if (counts.empty()) return ::CreateRectRgn(0, 0, 0, 0);
  return PolygonsRegion(all, counts, WINDING, around);
}

void CMetafilePlayer::ClipWith(HRGN region, int mode) {
  if (mode < RGN_AND || mode > RGN_COPY) {
    if (region) ::DeleteObject(region);
    return;
  }
  if (!region) {
    if (mode != RGN_COPY) return;
    m_state.clip.reset();
    ApplyClip();
    return;
  }
  // No clip yet clips to the whole window the clip is kept over, and no clip reaches past it.
  const RECT kept = ClipWindow();
  HRGN window = ::CreateRectRgnIndirect(&kept);
  if (mode != RGN_COPY) {
    HRGN combined = ::CreateRectRgn(0, 0, 0, 0);
    ::CombineRgn(combined, m_state.clip ? m_state.clip->handle : window, region, mode);
    ::DeleteObject(region);
    region = combined;
  }
  ::CombineRgn(region, region, window, RGN_AND);
  ::DeleteObject(window);
  m_state.clip = std::make_shared<const Region>(region);
  ApplyClip();
}

void CMetafilePlayer::ApplyClip() {
  if (m_appliedClip == m_state.clip) return;
  m_appliedClip = m_state.clip;
  if (!m_state.clip) {
    ::SelectClipRgn(m_dc, m_baseClip);
    return;
  }
  // Target pixels are the context's logical units; clip regions are in its device units.
  HRGN device = ::CreateRectRgn(0, 0, 0, 0);
  ::CombineRgn(device, m_state.clip->handle, nullptr, RGN_COPY);
  POINT origin{0, 0};
  ::LPtoDP(m_dc, &origin, 1);
  ::OffsetRgn(device, origin.x, origin.y);
  ::SelectClipRgn(m_dc, device);
  if (m_baseClip) ::ExtSelectClipRgn(m_dc, m_baseClip, RGN_AND);
  ::DeleteObject(device);
}

bool CMetafilePlayer::ReuseClip(bool logical, const std::vector<RECT>& rects) {
  const Xform t = ToTargetXform();
  for (const KeptClip& k : m_keptClips) {
    const Xform& m = k.mapping;
    if (k.logical != logical || k.rects.size() != rects.size() ||
        (logical && (m.m11 != t.m11 || m.m12 != t.m12 || m.m21 != t.m21 || m.m22 != t.m22 || m.dx != t.dx ||
                     m.dy != t.dy)) ||
        (!rects.empty() && std::memcmp(k.rects.data(), rects.data(), rects.size() * sizeof(RECT)) != 0))
      continue;
    m_state.clip = k.clip;
    ApplyClip();
    return true;
  }
  return false;
}

void CMetafilePlayer::KeepClip(bool logical, const std::vector<RECT>& rects) {
  if (!m_state.clip) return;
  KeptClip kept{logical, ToTargetXform(), rects, m_state.clip};
  if (m_keptClips.size() < kKeptClips) {
    m_keptClips.push_back(std::move(kept));
    return;
  }
  m_keptClips[m_nextKept] = std::move(kept);
  m_nextKept = (m_nextKept + 1) % kKeptClips;
}

void CMetafilePlayer::SelectClipRegion(const std::vector<RECT>* rects, int mode) {
  if (!rects) {
    ClipWith(nullptr, mode);
    return;
  }
  if (mode == RGN_COPY && ReuseClip(false, *rects)) return;
  // These rectangles are in the reference device's pixels: only the picture's place maps them.
  std::vector<RECT> target(rects->size());
  const double far = Reach().right;
  const auto map = [&](double v, double scale, double offset) {
    return static_cast<LONG>(std::lround(std::clamp(v * scale + offset, -far, far)));
  };
  for (std::size_t i = 0; i < rects->size(); ++i) {
    const RECT& r = (*rects)[i];
    const LONG l = map(r.left, m_sx, m_tx), rr = map(r.right, m_sx, m_tx);
    const LONG t = map(r.top, m_sy, m_ty), b = map(r.bottom, m_sy, m_ty);
    target[i] = {std::min(l, rr), std::min(t, b), std::max(l, rr), std::max(t, b)};
  }
  ClipWith(RectsRegion(target, ClipWindow()), mode);
  if (mode == RGN_COPY) KeepClip(false, *rects);
}

void CMetafilePlayer::SelectLogicalClip(const std::vector<RECT>& rects) {
  if (ReuseClip(true, rects)) return;
  ClipWith(RegionOf(rects, ClipWindow()), RGN_COPY);
  KeepClip(true, rects);
}

void CMetafilePlayer::OffsetClip(Point offset) {
  if (!m_state.clip) return;
  const Xform t = ToTargetXform();
  const double x = offset.x * t.m11 + offset.y * t.m21, y = offset.x * t.m12 + offset.y * t.m22;
  if (!std::isfinite(x) || !std::isfinite(y)) return;
  const double most = 4.0 * (m_width + m_height);
  const int dx = static_cast<int>(std::lround(std::clamp(x, -most, most)));
  const int dy = static_cast<int>(std::lround(std::clamp(y, -most, most)));
  HRGN moved = ::CreateRectRgn(0, 0, 0, 0);
  ::CombineRgn(moved, m_state.clip->handle, nullptr, RGN_COPY);
  ::OffsetRgn(moved, dx, dy);
  ClipWith(moved, RGN_COPY);
}

void CMetafilePlayer::SelectClipPath(int mode) {
  if (m_state.inPath) return;
  std::vector<POINT> all;
  std::vector<INT> counts;
  Enclosing(m_path, &all, &counts);
  std::vector<Figure>().swap(m_path);
  const int fillMode = m_pathWinds ? WINDING : ::GetPolyFillMode(m_dc);
  m_pathWinds = false;
  // The clip is kept over its window alone.
  HRGN region = counts.empty() ? ::CreateRectRgn(0, 0, 0, 0) : PolygonsRegion(all, counts, fillMode, ClipWindow());
  ClipWith(region, mode);
}

void CMetafilePlayer::FillRegion(const std::vector<RECT>& rects, const Object& brush) {
  if (m_state.inPath) return;
  HBRUSH b = BrushFor(brush);
  if (!b) return;
  HRGN region = RegionOf(rects, Picture());
  ::FillRgn(m_dc, region, b);
  ::DeleteObject(region);
}

void CMetafilePlayer::FrameRegion(const std::vector<RECT>& rects, const Object& brush, double w, double h) {
  if (m_state.inPath) return;
  HBRUSH b = BrushFor(brush);
  if (!b) return;
  const int fw = static_cast<int>(std::lround(std::clamp(std::fabs(w * ScaleX()), 1.0, kMostFrame)));
  const int fh = static_cast<int>(std::lround(std::clamp(std::fabs(h * ScaleY()), 1.0, kMostFrame)));
  HRGN region = RegionOf(rects, Picture());
  ::FrameRgn(m_dc, region, b, fw, fh);
  ::DeleteObject(region);
}

void CMetafilePlayer::PaintRegion(const std::vector<RECT>& rects) {
  if (m_state.inPath || !Tools(false, true)) return;
  HRGN region = RegionOf(rects, Picture());
  ::PaintRgn(m_dc, region);
  ::DeleteObject(region);
}

void CMetafilePlayer::InvertRegion(const std::vector<RECT>& rects) {
  if (m_state.inPath) return;
  HRGN region = RegionOf(rects, Picture());
  ::InvertRgn(m_dc, region);
  ::DeleteObject(region);
}

void CMetafilePlayer::FloodFill(Point at, COLORREF color, UINT mode) {
  if (m_state.inPath || !Tools(false, true)) return;
  const POINT p = ToTarget(at);
  ::ExtFloodFill(m_dc, p.x, p.y, color & 0xFFFFFF,
                 mode == FLOODFILLSURFACE ? FLOODFILLSURFACE : FLOODFILLBORDER);
}
