#include "imaging/MetafileOutline.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <utility>

namespace {

using Vec = CMetafileOutline::Vec;

constexpr double kTiny = 1e-9;
// How far the round caps on either side of a gap may leave a notch in the pen's edges, in pixels, for
// the gap to be drawn through: no pixel centre lies in a notch that shallow but by rounding.
constexpr double kNotch = 0.125;

Vec Plus(Vec a, Vec b) {
  return {a.x + b.x, a.y + b.y};
}
Vec Minus(Vec a, Vec b) {
  return {a.x - b.x, a.y - b.y};
}
Vec Times(Vec a, double k) {
  return {a.x * k, a.y * k};
}
// The left-hand normal as the picture shows it (y grows downwards).
Vec Normal(Vec d) {
  return {-d.y, d.x};
}

Vec Unit(Vec from, Vec to) {
  const Vec d = Minus(to, from);
  const double length = std::hypot(d.x, d.y);
  return length > 0 ? Times(d, 1 / length) : Vec{0, 0};
}

// Points of an arc of a turn for a pen of this half width: steps of about four pixels, 16 for a
// whole turn at least.
int TurnSteps(double half) {
  return static_cast<int>(std::clamp(2 * M_PI * half / 4, 16.0, 256.0));
}

// The part [t0, t1] of the segment a + t * d (0 <= t <= length) inside the box, if any.
bool Inside(Vec a, Vec d, double length, double left, double top, double right, double bottom, double* t0,
            double* t1) {
  *t0 = 0;
  *t1 = length;
  const double p[4] = {-d.x, d.x, -d.y, d.y}, q[4] = {a.x - left, right - a.x, a.y - top, bottom - a.y};
  for (int i = 0; i < 4; ++i) {
    if (std::fabs(p[i]) < kTiny) {
      if (q[i] < 0) return false;
      continue;
    }
    const double r = q[i] / p[i];
    if (p[i] < 0) {
      *t0 = std::max(*t0, r);
    } else {
      *t1 = std::min(*t1, r);
    }
  }
  return *t0 < *t1;
}

}  // namespace

CMetafileOutline::CMetafileOutline(Shape shape, const RECT& window, Emit emit)
    : m_shape(std::move(shape)), m_half(m_shape.width / 2), m_window(window), m_emit(std::move(emit)) {
  std::vector<double>& dashes = m_shape.dashes;
  const double total = std::accumulate(dashes.begin(), dashes.end(), 0.0);
  // A pattern shorter than two pixels draws as a solid line would.
  if (!(total >= 2) || dashes.size() % 2 != 0) dashes.clear();
  // Round and square caps reach half a width past each dash's ends: the dash gives that up to
  // the gaps, so that the pattern keeps its lengths as drawn.
  m_bridged.assign(dashes.size(), false);
  if (m_shape.cap == PS_ENDCAP_FLAT) return;
  for (std::size_t i = 0; i + 1 < dashes.size(); i += 2) {
    const double caps = std::min(dashes[i], m_shape.width);
    dashes[i] -= caps;
    dashes[i + 1] += caps;
  }
  // Square caps close a gap no longer than the pen is wide; round ones one whose middle they cover
  // but for a notch of at most kNotch.
  for (std::size_t i = 1; i < dashes.size(); i += 2) {
    const double half = dashes[i] / 2;
    m_bridged[i] = m_shape.cap == PS_ENDCAP_SQUARE
                       ? half <= m_half
                       : half < m_half && m_half - std::sqrt(m_half * m_half - half * half) <= kNotch;
  }
}

void CMetafileOutline::Add(const std::vector<POINT>& line, bool closed) {
  std::vector<Vec> points;
  points.reserve(line.size() + 1);
  for (const POINT& p : line) points.push_back({double(p.x), double(p.y)});
  if (points.empty()) return;
  if (m_shape.dashes.empty()) {
    Run(points, closed);
    return;
  }
  if (closed) points.push_back(points.front());
  Dash(points);
}

void CMetafileOutline::Dash(const std::vector<Vec>& points) {
  const std::vector<double>& pattern = m_shape.dashes;
  const double total = std::accumulate(pattern.begin(), pattern.end(), 0.0);
  std::size_t k = 0;
  double left = pattern[0];
  const auto next = [&] {
    k = (k + 1) % pattern.size();
    left = pattern[k];
  };
  // Moves on along the pattern without drawing.
  const auto skip = [&](double length) {
    length = std::fmod(length, total);
    while (length > 0) {
      if (length < left) {
        left -= length;
        return;
      }
      length -= left;
      next();
    }
  };
  // The run being drawn: a dash, or dashes and the bridged gaps between them. It ends at its last
  // dash's end (`drawn` points, the last of them `drawnEnd`); pieces along one segment of the line
  // move its last point on instead of adding points.
  std::vector<Vec> run;
  std::size_t drawn = 0, segment = 0;
  Vec drawnEnd{0, 0};
  Vec along{1, 0};
  const auto finish = [&] {
    run.resize(drawn);
    if (drawn > 0) run.back() = drawnEnd;
    if (run.size() == 2 && std::hypot(run[1].x - run[0].x, run[1].y - run[0].y) <= kTiny) {
      Dot(run[0], along);
    } else if (run.size() >= 2) {
      Run(run, false);
    }
    run.clear();
    drawn = 0;
  };
  const auto extend = [&](std::size_t i, Vec from, Vec to, bool dash) {
    if (run.empty()) run.push_back(from);
    if (run.size() >= 2 && segment == i) {
      run.back() = to;
    } else {
      run.push_back(to);
    }
    segment = i;
    if (dash) drawn = run.size(), drawnEnd = to;
  };
  const double margin = m_half + 2;
  for (std::size_t i = 0; i + 1 < points.size(); ++i) {
    const Vec a = points[i], b = points[i + 1];
    const double length = std::hypot(b.x - a.x, b.y - a.y);
    if (length == 0) continue;
    const Vec d = Unit(a, b);
    along = d;
    double t0, t1;
    if (!Inside(a, d, length, m_window.left - margin, m_window.top - margin, m_window.right + margin,
                m_window.bottom + margin, &t0, &t1)) {
      finish();
      skip(length);
      continue;
    }
    if (t0 > 0) {
      finish();
      skip(t0);
    }
    for (double t = t0; t < t1;) {
      const double end = left >= t1 - t ? t1 : t + left;
      const bool dash = k % 2 == 0;
      if (dash || (m_bridged[k] && !run.empty())) extend(i, Plus(a, Times(d, t)), Plus(a, Times(d, end)), dash);
      left -= end - t;
      t = end;
      if (left <= kTiny) {
        if (dash && !m_bridged[(k + 1) % pattern.size()]) finish();
        next();
      }
    }
    if (t1 < length) {
      finish();
      skip(length - t1);
    }
  }
  finish();
}

void CMetafileOutline::Run(const std::vector<Vec>& points, bool closed) {
  std::vector<Vec> p;
  p.reserve(points.size());
  for (const Vec& v : points) {
    if (p.empty() || std::hypot(v.x - p.back().x, v.y - p.back().y) > kTiny) p.push_back(v);
  }
  if (closed && p.size() > 1 && std::hypot(p.back().x - p.front().x, p.back().y - p.front().y) <= kTiny)
    p.pop_back();
  const std::size_t n = p.size();
  if (n < 2) return;
  const std::size_t segments = closed ? n : n - 1;
  std::vector<Vec> dir(segments);
  for (std::size_t i = 0; i < segments; ++i) {
    dir[i] = Unit(p[i], p[(i + 1) % n]);
    Segment(p[i], p[(i + 1) % n]);
  }
  for (std::size_t i = 1; i < segments; ++i) Join(p[i], dir[i - 1], dir[i]);
  if (closed) {
    Join(p[0], dir[segments - 1], dir[0]);
    return;
  }
  Cap(p[0], Times(dir[0], -1));
  Cap(p[n - 1], dir[n - 2]);
}

void CMetafileOutline::Segment(Vec a, Vec b) {
  const Vec n = Times(Normal(Unit(a, b)), m_half);
  Polygon({Plus(a, n), Plus(b, n), Minus(b, n), Minus(a, n)});
}

void CMetafileOutline::Join(Vec at, Vec in, Vec out) {
  const double cross = in.x * out.y - in.y * out.x, dot = in.x * out.x + in.y * out.y;
  const bool straight = std::fabs(cross) < kTiny;
  if (straight && dot > 0) return;
  // The outer side of the turn.
  const double side = cross > 0 ? -1 : 1;
  const Vec n1 = Times(Normal(in), side), n2 = Times(Normal(out), side);
  const Vec p1 = Plus(at, Times(n1, m_half)), p2 = Plus(at, Times(n2, m_half));
  if (m_shape.join == PS_JOIN_ROUND) {
    double sweep = std::atan2(n2.y, n2.x) - std::atan2(n1.y, n1.x);
    if (sweep > M_PI) sweep -= 2 * M_PI;
    if (sweep <= -M_PI) sweep += 2 * M_PI;
    std::vector<Vec> corners{at};
    Arc(&corners, at, n1, straight ? M_PI : sweep);
    Polygon(std::move(corners));
    return;
  }
  if (straight) return;
  if (m_shape.join == PS_JOIN_MITER && 1 + dot > kTiny && std::sqrt(2 / (1 + dot)) <= m_shape.miterLimit) {
    const Vec miter = Plus(at, Times(Plus(n1, n2), m_half / (1 + dot)));
    Polygon({at, p1, miter, p2});
    return;
  }
  Polygon({at, p1, p2});
}

void CMetafileOutline::Cap(Vec end, Vec outward) {
  const Vec n = Times(Normal(outward), m_half), d = Times(outward, m_half);
  if (m_shape.cap == PS_ENDCAP_SQUARE) {
    Polygon({Plus(end, n), Plus(Plus(end, n), d), Plus(Minus(end, n), d), Minus(end, n)});
  } else if (m_shape.cap == PS_ENDCAP_ROUND) {
    // Half a turn from the normal round through the outward direction.
    std::vector<Vec> corners;
    Arc(&corners, end, Normal(outward), -M_PI);
    Polygon(std::move(corners));
  }
}

void CMetafileOutline::Dot(Vec at, Vec along) {
  Cap(at, along);
  Cap(at, Times(along, -1));
}

void CMetafileOutline::Arc(std::vector<Vec>* out, Vec centre, Vec from, double sweep) const {
  const int steps =
      std::max(2, static_cast<int>(std::ceil(TurnSteps(m_half) * std::fabs(sweep) / (2 * M_PI))));
  const double start = std::atan2(from.y, from.x);
  for (int i = 0; i <= steps; ++i) {
    const double angle = start + sweep * i / steps;
    out->push_back({centre.x + m_half * std::cos(angle), centre.y + m_half * std::sin(angle)});
  }
}

bool CMetafileOutline::Outside(const Vec* corners, std::size_t count) const {
  double left = corners[0].x, right = left, top = corners[0].y, bottom = top;
  for (std::size_t i = 1; i < count; ++i) {
    left = std::min(left, corners[i].x), right = std::max(right, corners[i].x);
    top = std::min(top, corners[i].y), bottom = std::max(bottom, corners[i].y);
  }
  return right < m_window.left - 1 || left > m_window.right + 1 || bottom < m_window.top - 1 ||
         top > m_window.bottom + 1;
}

void CMetafileOutline::Polygon(std::vector<Vec> corners) {
  if (corners.size() < 3 || Outside(corners.data(), corners.size())) return;
  double area = 0;
  for (std::size_t i = 0; i < corners.size(); ++i) {
    const Vec& a = corners[i];
    const Vec& b = corners[(i + 1) % corners.size()];
    area += a.x * b.y - b.x * a.y;
  }
  if (area < 0) std::reverse(corners.begin(), corners.end());
  std::vector<POINT> out;
  out.reserve(corners.size());
  for (const Vec& c : corners)
    out.push_back({static_cast<LONG>(std::lround(c.x)), static_cast<LONG>(std::lround(c.y))});
  m_emit(std::move(out));
}
