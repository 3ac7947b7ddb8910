// The line and shape records of a metafile on the platform's drawing calls, and the path they
// build between the path records. Shapes under a turning or shearing transform are drawn as
// their transformed outlines.
#include <algorithm>
#include <cmath>

#include "imaging/MetafileNumbers.h"
#include "imaging/MetafilePlayer.h"

namespace {

using metafile_numbers::Pin;

// Each cubic piece becomes this many straight pieces, whatever its size on the target.
constexpr int kBezierSteps = 16;
// A widened path holds no more outline points than this; the rest of a hostile one is left out.
constexpr std::size_t kMostWidenedPoints = 1 << 20;

// Steps for a whole turn of an ellipse of these radii in target pixels: segments of about four
// pixels, 16 at least.
int TurnSteps(double rx, double ry) {
  // The perimeter is taken as that of a circle whose radius is the quadratic mean of the two
  // radii: rx = ry = 100 gives about 628 pixels, so 157 steps, while a radius of 5 gives 7.85,
  // pinned up to 16.
  const double perimeter = 2 * M_PI * std::sqrt((rx * rx + ry * ry) / 2);
  return static_cast<int>(Pin(perimeter / 4, 16, 256));
}

}  // namespace

// Empty point lists are dropped, so each figure in the path holds at least one point.
void CMetafilePlayer::AddFigure(std::vector<POINT> points, bool closed) {
  if (points.empty()) return;
  m_path.push_back({std::move(points), closed});
}

// The corners run a, (b.x, a.y), b, (a.x, b.y) and are mapped as a closed shape, so a turning
// world transform yields the turned quadrilateral rather than an upright box.
std::vector<POINT> CMetafilePlayer::RectOutline(Point a, Point b) const {
  return ToTarget(std::vector<Point>{a, {b.x, a.y}, b, {a.x, b.y}}, true);
}

void CMetafilePlayer::MoveTo(Point p) {
  m_state.current = p;
  // Inside a path a move opens a new one-point open figure, which a following line from the
  // current point extends.
  if (m_state.inPath) AddFigure({ToTarget(p)}, false);
}

void CMetafilePlayer::LineTo(Point p) {
  Polyline({p}, true);
}

// Maps the line, with the current point in front when fromCurrent, then either adds it to the open
// path or strokes it at once.
void CMetafilePlayer::Polyline(const std::vector<Point>& points, bool fromCurrent) {
  if (points.empty()) return;
  std::vector<Point> line;
  line.reserve(points.size() + 1);
  if (fromCurrent) line.push_back(m_state.current);
  line.insert(line.end(), points.begin(), points.end());
  std::vector<POINT> target = ToTarget(line, false);
  // A single point given without the current point moves nothing.
  if (fromCurrent || points.size() > 1) m_state.current = points.back();
  if (m_state.inPath) {
    // The first mapped point is the current point, which the open figure already ends with, so it
    // is skipped when the line continues that figure.
    if (fromCurrent && !m_path.empty() && !m_path.back().closed) {
      m_path.back().points.insert(m_path.back().points.end(), target.begin() + 1, target.end());
    } else {
      AddFigure(std::move(target), false);
    }
    return;
  }
  Stroke({std::move(target)}, false);
}

// Controls are read in threes (two control points, then an end), each curve starting where the
// previous one ended; one or two trailing controls are ignored. Points start at s = 1, so `from`
// itself is not emitted, and the last point of each curve is exactly p3, since t = 1 there.
void CMetafilePlayer::Flatten(Point from, const std::vector<Point>& controls, std::vector<Point>* out) const {
  for (std::size_t i = 0; i + 2 < controls.size(); i += 3) {
    const Point p0 = from, p1 = controls[i], p2 = controls[i + 1], p3 = controls[i + 2];
    for (int s = 1; s <= kBezierSteps; ++s) {
      const double t = static_cast<double>(s) / kBezierSteps, u = 1 - t;
      const double a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
      out->push_back({a * p0.x + b * p1.x + c * p2.x + d * p3.x, a * p0.y + b * p1.y + c * p2.y + d * p3.y});
    }
    from = p3;
  }
}

void CMetafilePlayer::PolyBezier(const std::vector<Point>& points, bool fromCurrent) {
  if (points.empty()) return;
  const Point start = fromCurrent ? m_state.current : points.front();
  // Without the current point, the first point is the start and only the rest are controls.
  std::vector<Point> controls(points.begin() + (fromCurrent ? 0 : 1), points.end());
  std::vector<Point> line;
  if (!fromCurrent) line.push_back(start);
  Flatten(start, controls, &line);
  // Fewer than three controls make no whole curve, so nothing is drawn.
  if (line.size() < (fromCurrent ? 1u : 2u)) return;
  if (!fromCurrent) {
    // Polyline without the current point would still move it to the last point; a curve that does
    // not start at the current point leaves it where it was.
    const Point keep = m_state.current;
    Polyline(line, false);
    m_state.current = keep;
    return;
  }
  Polyline(line, true);
}

void CMetafilePlayer::PolyPolygon(const std::vector<std::vector<Point>>& polygons) {
  std::vector<std::vector<POINT>> target;
  for (const auto& polygon : polygons) {
    // A polygon of fewer than two points is passed over; the others are all filled in one call.
    if (polygon.size() < 2) continue;
    target.push_back(ToTarget(polygon, true));
    if (m_state.inPath) AddFigure(target.back(), true);
  }
  if (m_state.inPath || target.empty()) return;
  Fill(target, true);
}

void CMetafilePlayer::PolyPolyline(const std::vector<std::vector<Point>>& lines) {
  // Polylines drawn one after another leave the current point unchanged.
  const Point keep = m_state.current;
  for (const auto& line : lines) Polyline(line, false);
  m_state.current = keep;
}

void CMetafilePlayer::Rectangle(Point a, Point b) {
  // The platform's box call is used only outside a path and under an upright transform; otherwise
  // the box goes through its mapped outline.
  if (m_state.inPath || !Upright() || OwnStroke()) {
    std::vector<POINT> outline = RectOutline(a, b);
    if (m_state.inPath) {
      AddFigure(std::move(outline), true);
      return;
    }
    Fill({std::move(outline)}, true);
    return;
  }
  const POINT p = ToTargetBox(a), q = ToTargetBox(b);
  // Corners are reordered after mapping, since a negative scale can swap left and right or top and
  // bottom.
  if (Tools(true, true))
    ::Rectangle(m_dc, std::min(p.x, q.x), std::min(p.y, q.y), std::max(p.x, q.x), std::max(p.y, q.y));
}

void CMetafilePlayer::RoundRect(Point a, Point b, double w, double h) {
  if (m_state.inPath || !Upright() || OwnStroke()) {
    // Quarter ellipses of w x h at the corners, in logical units, then mapped.
    const double l = std::min(a.x, b.x), r = std::max(a.x, b.x), t = std::min(a.y, b.y), bt = std::max(a.y, b.y);
    // Corner radii are half of w and h, each limited to half the box: w = 20, h = 10 in a 100 by
    // 50 box gives rx = 10, ry = 5.
    const double rx = std::min(std::fabs(w), r - l) / 2, ry = std::min(std::fabs(h), bt - t) / 2;
    // Each corner gets a quarter of a whole turn's steps, and never fewer than two.
    const int quarter = std::max(2, TurnSteps(rx * ScaleX(), ry * ScaleY()) / 4);
    std::vector<Point> outline;
    // The corners are top-right, top-left, bottom-left, then bottom-right. Angles rise by a
    // quarter turn per corner, and y subtracts the sine, so the outline runs from the right edge
    // up and round without doubling back.
    const Point centres[4] = {{r - rx, t + ry}, {l + rx, t + ry}, {l + rx, bt - ry}, {r - rx, bt - ry}};
    for (int c = 0; c < 4; ++c) {
      for (int i = 0; i <= quarter; ++i) {
        const double angle = M_PI / 2 * (c + static_cast<double>(i) / quarter);
        outline.push_back({centres[c].x + rx * std::cos(angle), centres[c].y - ry * std::sin(angle)});
      }
    }
    if (m_state.inPath) {
      AddFigure(ToTarget(outline, true), true);
      return;
    }
    Fill({ToTarget(outline, true)}, true);
    return;
  }
  const POINT p = ToTargetBox(a), q = ToTargetBox(b);
  // The platform takes the corner ellipse's full width and height in target pixels, each limited
  // to the mapped box's size; a NaN pins to 0.
  const int cw = static_cast<int>(Pin(std::fabs(w * ScaleX()), 0, std::abs(q.x - p.x)));
  const int ch = static_cast<int>(Pin(std::fabs(h * ScaleY()), 0, std::abs(q.y - p.y)));
  if (Tools(true, true))
    ::RoundRect(m_dc, std::min(p.x, q.x), std::min(p.y, q.y), std::max(p.x, q.x), std::max(p.y, q.y), cw, ch);
}

void CMetafilePlayer::Ellipse(Point a, Point b) {
  if (m_state.inPath || !Upright() || OwnStroke()) {
    const Point c{(a.x + b.x) / 2, (a.y + b.y) / 2};
    const double rx = std::fabs(b.x - a.x) / 2, ry = std::fabs(b.y - a.y) / 2;
    const int steps = TurnSteps(rx * ScaleX(), ry * ScaleY());
    std::vector<Point> outline;
    outline.reserve(static_cast<std::size_t>(steps));
    // Points start on the right at angle 0. The outline is not closed by repeating that point:
    // ToTarget closes it.
    for (int i = 0; i < steps; ++i) {
      const double t = 2 * M_PI * i / steps;
      outline.push_back({c.x + rx * std::cos(t), c.y + ry * std::sin(t)});
    }
    if (m_state.inPath) {
      AddFigure(ToTarget(outline, true), true);
      return;
    }
    Fill({ToTarget(outline, true)}, true);
    return;
  }
  const POINT p = ToTargetBox(a), q = ToTargetBox(b);
  if (Tools(true, true))
    ::Ellipse(m_dc, std::min(p.x, q.x), std::min(p.y, q.y), std::max(p.x, q.x), std::max(p.y, q.y));
}

void CMetafilePlayer::SetPixel(Point p, COLORREF color) {
  const POINT t = ToTarget(p);
  ::SetPixelV(m_dc, t.x, t.y, color);
}

void CMetafilePlayer::BeginPath() {
  // Starting a path discards any figures left from an earlier one.
  m_path.clear();
  m_pathWinds = false;
  m_state.inPath = true;
}

void CMetafilePlayer::AbortPath() {
  m_path.clear();
  m_pathWinds = false;
  m_state.inPath = false;
}

void CMetafilePlayer::WidenPath() {
  const Object& pen = m_state.pen;
  // Widening applies only to a finished path, and only with a pen that draws and is not cosmetic.
  if (m_state.inPath || m_path.empty() || (pen.style & PS_STYLE_MASK) == PS_NULL || pen.cosmetic) return;
  // A pen only a pixel wide widens nothing, unless its record made it geometric.
  if (!pen.geometric && PenWidth() <= 1) return;
  std::vector<Figure> widened;
  std::size_t points = 0;
  CMetafileOutline outline(PenShape(), Picture(), [&](std::vector<POINT>&& polygon) {
    // Once the running count passes the cap, later polygons are not kept.
    if (points > kMostWidenedPoints) return;
    points += polygon.size();
    widened.push_back({std::move(polygon), true});
  });
  for (const Figure& f : m_path) outline.Add(f.points, f.closed);
  m_path = std::move(widened);
  // The pen's polygons overlap, so the fill must use the winding rule.
  m_pathWinds = true;
}

void CMetafilePlayer::CloseFigure() {
  if (m_state.inPath && !m_path.empty()) m_path.back().closed = true;
}

void CMetafilePlayer::Enclosing(const std::vector<Figure>& figures, std::vector<POINT>* points,
                                std::vector<INT>* counts) {
  std::size_t total = 0;
  // Figures of fewer than three points enclose nothing and are left out of both the points and the
  // counts.
  for (const Figure& f : figures) total += f.points.size() >= 3 ? f.points.size() : 0;
  points->reserve(total);
  for (const Figure& f : figures) {
    if (f.points.size() < 3) continue;
    points->insert(points->end(), f.points.begin(), f.points.end());
    counts->push_back(static_cast<INT>(f.points.size()));
  }
}

void CMetafilePlayer::DrawPath(bool fill, bool stroke) {
  if (m_state.inPath) return;
  // The figures leave the path and are not copied: the layer fills them where they lie.
  std::vector<Figure> figures;
  // Swapping empties the path, so a path is drawn at most once.
  figures.swap(m_path);
  const bool winds = m_pathWinds;
  m_pathWinds = false;
  if (fill) {
    std::vector<const POINT*> parts;
    std::vector<INT> counts;
    for (const Figure& f : figures) {
      if (f.points.size() < 3) continue;
      parts.push_back(f.points.data());
      counts.push_back(static_cast<INT>(f.points.size()));
    }
    if (!counts.empty() && Tools(false, true)) {
      // The winding rule is set only for a widened path and restored after the fill.
      const int mode = winds ? ::SetPolyFillMode(m_dc, WINDING) : 0;
      ::GdiPolyPolygonParts(m_dc, parts.data(), counts.data(), static_cast<int>(counts.size()));
      if (winds) ::SetPolyFillMode(m_dc, mode);
    }
  }
  if (!stroke) return;
  std::vector<std::vector<POINT>> closed, open;
  for (Figure& f : figures) {
    // When the path is also filled, every figure is stroked as closed. Figures of a single point
    // are not stroked.
    if (f.points.size() >= 2) ((f.closed || fill) ? closed : open).push_back(std::move(f.points));
  }
  Stroke(closed, true);
  Stroke(open, false);
}
