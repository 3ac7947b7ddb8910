// Region records, flood fills, and the regions of target pixels that region records and the records'
// clip are made of: rectangles in logical units or in the reference device's pixels, and paths.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "imaging/MetafileNumbers.h"
#include "imaging/MetafilePlayer.h"

namespace {

using metafile_numbers::Pin;

// The widest frame a frame record draws, in target pixels.
constexpr double kMostFrame = 64;
// Offsets of a mapping beyond which everything lands beyond any picture alike: their fractions of
// a pixel are still exact.
constexpr double kFarOffset = 1e15;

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

// Where one axis of an upright mapping puts a logical coordinate: at the pixel edge nearest to
// v * scale + offset (halves upwards), with the offset's whole pixels added apart from its fraction,
// so that coordinates put under two offsets that differ by whole pixels differ by those pixels exactly.
struct Axis {
  double scale, fraction, whole;
  double Edge(double v) const { return std::floor(v * scale + fraction + 0.5) + whole; }
};

Axis AxisOf(double scale, double offset) {
  const double o = Pin(offset, -kFarOffset, kFarOffset);
  const double whole = std::floor(o);
  return {scale, o - whole, whole};
}

// Logical rectangles put by the two axes as a region cut to the window, and whether nothing of them
// was cut away. Edges are pinned at `reach`, beyond the window and its margin.
HRGN UprightRegion(const std::vector<RECT>& rects, const Axis& x, const Axis& y, double reach,
                   const RECT& window, bool* whole) {
  const auto pin = [reach](double v) { return static_cast<LONG>(Pin(v, -reach, reach)); };
  std::vector<RECT> target;
  target.reserve(rects.size());
  bool inside = true;
  for (const RECT& r : rects) {
    const double l = x.Edge(r.left), rr = x.Edge(r.right), t = y.Edge(r.top), b = y.Edge(r.bottom);
    const double left = std::min(l, rr), right = std::max(l, rr), top = std::min(t, b),
                 bottom = std::max(t, b);
    if (!(left < right && top < bottom)) continue;
    inside = inside && left >= window.left && right <= window.right && top >= window.top &&
             bottom <= window.bottom;
    target.push_back({pin(left), pin(top), pin(right), pin(bottom)});
  }
  if (whole) *whole = inside;
  return RectsRegion(target, window);
}

}  // namespace

HRGN CMetafilePlayer::RegionOf(const std::vector<RECT>& rects, const RECT& window) const {
  if (Upright()) {
    // Boxes stay boxes: the region straight from the rectangles.
    const Xform m = ToTargetXform();
    return UprightRegion(rects, AxisOf(m.m11, m.dx), AxisOf(m.m22, m.dy), RegionReach(), window, nullptr);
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

double CMetafilePlayer::RegionReach() const {
  // Beyond the window the clip is kept over, whatever the offset: what the window holds is the same.
  return std::min(Reach().right + 2.0 * std::max(m_width, m_height), double{1 << 30});
}

HRGN CMetafilePlayer::SelectedRegion(const Selected& s, bool* whole) const {
  const RECT window = ClipWindow();
  *whole = false;
  if (s.logical) {
    const Axis x{s.mapping.m11, s.mapping.dx, s.at.x}, y{s.mapping.m22, s.mapping.dy, s.at.y};
    return UprightRegion(*s.rects, x, y, RegionReach(), window, whole);
  }
  // These rectangles are in the reference device's pixels: only the picture's place maps them, and
  // that stays while the file plays.
  std::vector<RECT> target(s.rects->size());
  const double far = Reach().right;
  const auto map = [&](double v, double scale, double offset) {
    return static_cast<LONG>(std::lround(std::clamp(v * scale + offset, -far, far)));
  };
  for (std::size_t i = 0; i < s.rects->size(); ++i) {
    const RECT& r = (*s.rects)[i];
    const LONG l = map(r.left, m_sx, m_tx), rr = map(r.right, m_sx, m_tx);
    const LONG t = map(r.top, m_sy, m_ty), b = map(r.bottom, m_sy, m_ty);
    target[i] = {std::min(l, rr), std::min(t, b), std::max(l, rr), std::max(t, b)};
  }
  return RectsRegion(target, window);
}

CMetafilePlayer::Selected CMetafilePlayer::LogicalSelection(
    std::shared_ptr<const std::vector<RECT>> rects) const {
  // Kept under the mapping's scale and its offset's fractions of a pixel, and moved by the offset's
  // whole pixels.
  Xform mapping = ToTargetXform();
  const Axis x = AxisOf(mapping.m11, mapping.dx), y = AxisOf(mapping.m22, mapping.dy);
  mapping.dx = x.fraction;
  mapping.dy = y.fraction;
  return {true, std::move(rects), mapping, {x.whole, y.whole}};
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
