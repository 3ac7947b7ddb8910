// Arcs, pies and chords, angle arcs and poly-draw records: the curves flattened in logical units
// and drawn as the target's lines and polygons, so that any mapping turns them as it turns their
// box.
#include <algorithm>
#include <cmath>

#include "imaging/MetafileNumbers.h"
#include "imaging/MetafilePlayer.h"

namespace {

using metafile_numbers::Pin;

constexpr BYTE kClose = 0x01, kLineTo = 0x02, kBezierTo = 0x04, kMoveTo = 0x06;

// Segments for a turn of `sweep` radians on an ellipse of these radii in target pixels.
int SweepSteps(double rx, double ry, double sweep) {
  const double perimeter = 2 * M_PI * std::sqrt((rx * rx + ry * ry) / 2);
  const double whole = Pin(perimeter / 4, 16, 256);
  return std::max(2, static_cast<int>(std::ceil(whole * std::fabs(sweep) / (2 * M_PI))));
}

}  // namespace

std::vector<CMetafilePlayer::Point> CMetafilePlayer::ArcPoints(Point a, Point b, Point start, Point end) const {
  const Point c{(a.x + b.x) / 2, (a.y + b.y) / 2};
  const double rx = std::fabs(b.x - a.x) / 2, ry = std::fabs(b.y - a.y) / 2;
  if (!(rx > 0) || !(ry > 0)) return {};
  // Angles grow counterclockwise as the picture shows them (y down); the arc direction holds
  // on the target, so a mapping that mirrors turns it round.
  const auto angle = [&](Point p) {
    const double dx = (p.x - c.x) / rx, dy = (p.y - c.y) / ry;
    return dx == 0 && dy == 0 ? 0.0 : std::atan2(-dy, dx);
  };
  const Xform t = ToTargetXform();
  const bool mirrored = t.m11 * t.m22 - t.m12 * t.m21 < 0;
  const bool counterclockwise = m_state.clockwise == mirrored;
  const double from = angle(start);
  double to = angle(end);
  if (counterclockwise) {
    while (to <= from) to += 2 * M_PI;
  } else {
    while (to >= from) to -= 2 * M_PI;
  }
  const int steps = SweepSteps(rx * ScaleX(), ry * ScaleY(), to - from);
  std::vector<Point> out;
  out.reserve(static_cast<std::size_t>(steps) + 1);
  for (int i = 0; i <= steps; ++i) {
    const double u = from + (to - from) * i / steps;
    out.push_back({c.x + rx * std::cos(u), c.y - ry * std::sin(u)});
  }
  return out;
}

void CMetafilePlayer::Arc(Curve curve, Point a, Point b, Point start, Point end) {
  std::vector<Point> points = ArcPoints(a, b, start, end);
  if (points.empty()) return;
  if (curve == Curve::kArcTo) {
    Polyline(points, true);
    return;
  }
  if (curve == Curve::kPie) points.push_back({(a.x + b.x) / 2, (a.y + b.y) / 2});  // the centre closes it
  const bool closed = curve != Curve::kArc;
  std::vector<POINT> target = ToTarget(points, closed);
  if (m_state.inPath) {
    AddFigure(std::move(target), closed);
    return;
  }
  if (closed) {
    Fill({std::move(target)}, true);
  } else {
    Stroke({std::move(target)}, false);
  }
}

void CMetafilePlayer::AngleArc(Point centre, double radius, double startDegrees, double sweepDegrees) {
  if (!std::isfinite(radius) || !std::isfinite(startDegrees) || !std::isfinite(sweepDegrees) || radius < 0) return;
  // More than a turn draws the same circle again.
  const double from = std::fmod(startDegrees, 360) * M_PI / 180;
  const double sweep = Pin(sweepDegrees, -360, 360) * M_PI / 180;
  const int steps = SweepSteps(radius * ScaleX(), radius * ScaleY(), sweep);
  std::vector<Point> points;
  points.reserve(static_cast<std::size_t>(steps) + 1);
  for (int i = 0; i <= steps; ++i) {
    const double u = from + sweep * i / steps;
    points.push_back({centre.x + radius * std::cos(u), centre.y - radius * std::sin(u)});
  }
  Polyline(points, true);
}

void CMetafilePlayer::PolyDraw(const std::vector<Point>& points, const std::vector<BYTE>& types) {
  if (points.size() != types.size()) return;
  // The figures as they come, each starting at the current position or a move; a type the
  // format does not know or a Bezier short of its three points draws nothing.
  struct Run {
    std::vector<Point> points;
    bool closed = false;
  };
  std::vector<Run> runs(1);
  runs.back().points.push_back(m_state.current);
  for (std::size_t i = 0; i < points.size(); ++i) {
    const BYTE kind = types[i] & ~kClose;
    if (kind == kMoveTo) {
      if (types[i] & kClose) return;
      runs.push_back({{points[i]}, false});
      continue;
    }
    if (kind == kLineTo) {
      runs.back().points.push_back(points[i]);
    } else if (kind == kBezierTo) {
      if (i + 2 >= points.size() || (types[i + 1] & ~kClose) != kBezierTo || (types[i + 2] & ~kClose) != kBezierTo)
        return;
      Flatten(runs.back().points.back(), {points[i], points[i + 1], points[i + 2]}, &runs.back().points);
      i += 2;
    } else {
      return;
    }
    if (types[i] & kClose) {
      runs.back().closed = true;
      runs.push_back({{runs.back().points.front()}, false});
    }
  }
  m_state.current = points.empty() ? m_state.current : points.back();
  std::vector<std::vector<POINT>> closed, open;
  for (const Run& run : runs) {
    if (run.points.size() < 2) continue;
    std::vector<POINT> target = ToTarget(run.points, run.closed);
    if (m_state.inPath) {
      AddFigure(std::move(target), run.closed);
      continue;
    }
    (run.closed ? closed : open).push_back(std::move(target));
  }
  Stroke(closed, true);
  Stroke(open, false);
}
