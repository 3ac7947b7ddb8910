// The pens and brushes the records draw with, made for the target once and kept while the
// records keep asking for the same one, and the strokes and fills shapes are made of.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <utility>

#include "imaging/MetafilePlayer.h"

namespace {

constexpr int kMostPenPixels = 512;

double Pin(double v, double lo, double hi) {
  if (!(v > lo)) return lo;  // NaN too
  return v < hi ? v : hi;
}

std::uint32_t Get32(const BYTE* p) {
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

// A monochrome packed DIB as a 1-bit bitmap of the target's kind, whose brush takes the text
// and background colours.
HBRUSH MonoPatternBrush(const std::vector<BYTE>& packed) {
  const long w = static_cast<std::int32_t>(Get32(packed.data() + 4));
  const long h = static_cast<std::int32_t>(Get32(packed.data() + 8));
  const long rows = std::labs(h);
  const std::size_t colours = Get32(packed.data() + 32);
  const std::size_t stride = static_cast<std::size_t>((w + 31) / 32 * 4), words = static_cast<std::size_t>((w + 15) / 16 * 2);
  const BYTE* bits = packed.data() + 40 + colours * 4;
  std::vector<BYTE> top(words * static_cast<std::size_t>(rows));
  for (long y = 0; y < rows; ++y) {
    const long from = h > 0 ? rows - 1 - y : y;
    std::memcpy(top.data() + words * static_cast<std::size_t>(y), bits + stride * static_cast<std::size_t>(from), words);
  }
  HBITMAP bitmap = ::CreateBitmap(static_cast<int>(w), static_cast<int>(rows), 1, 1, top.data());
  if (!bitmap) return nullptr;
  HBRUSH brush = ::CreatePatternBrush(bitmap);
  ::DeleteObject(bitmap);
  return brush;
}

}  // namespace

void CMetafilePlayer::ReleaseTools() {
  if (m_pen.handle) ::DeleteObject(m_pen.handle);
  if (m_brush.handle) ::DeleteObject(m_brush.handle);
  m_pen = {};
  m_brush = {};
}

int CMetafilePlayer::PenWidth() const {
  const Object& pen = m_state.pen;
  if (pen.cosmetic) return 1;
  return static_cast<int>(Pin(std::lround(pen.width * (ScaleX() + ScaleY()) / 2), 1, kMostPenPixels));
}

bool CMetafilePlayer::PenHasBrush() const {
  const Object& pen = m_state.pen;
  return (pen.style & PS_STYLE_MASK) != PS_NULL && pen.penBrush != BS_SOLID;
}

HBRUSH CMetafilePlayer::BrushFor(const Object& brush) {
  BrushKey key{brush.style, brush.hatch, brush.color, brush.pattern.get(), brush.monoPattern, 0, 0};
  const bool patterned = (brush.style == BS_DIBPATTERNPT || brush.style == BS_PATTERN) && brush.pattern;
  const bool hatched = brush.style == BS_HATCHED && brush.hatch >= HS_HORIZONTAL && brush.hatch <= HS_DIAGCROSS;
  if (brush.style != BS_SOLID && !patterned && !hatched) return nullptr;
  if (m_brush.handle && m_brush.key == key) return m_brush.handle;
  HBRUSH made = nullptr;
  if (patterned) {
    made = brush.monoPattern ? MonoPatternBrush(*brush.pattern) : ::CreateDIBPatternBrushPt(brush.pattern->data(), DIB_RGB_COLORS);
  } else if (hatched) {
    made = ::CreateHatchBrush(brush.hatch, brush.color);
  } else {
    made = ::CreateSolidBrush(brush.color);
  }
  if (!made) return nullptr;
  // A brush still selected is freed by the platform when it is let go.
  if (m_brush.handle) ::DeleteObject(m_brush.handle);
  m_brush = {key, made};
  return made;
}

bool CMetafilePlayer::Tools(bool pen, bool brush, const Object* with) {
  HPEN p = nullptr;
  const Object& o = m_state.pen;
  const int style = o.style & PS_STYLE_MASK;
  if (pen && style != PS_NULL && !PenHasBrush()) {
    const PenKey key{style <= PS_INSIDEFRAME ? style : PS_SOLID, PenWidth(), o.color};
    if (!(m_pen.handle && m_pen.key == key)) {
      HPEN made = ::CreatePen(key.style, key.width, key.color);
      if (m_pen.handle) ::DeleteObject(m_pen.handle);
      m_pen = {key, made};
    }
    p = m_pen.handle;
  }
  HBRUSH b = brush ? BrushFor(with ? *with : m_state.brush) : nullptr;
  ::SelectObject(m_dc, p ? static_cast<HGDIOBJ>(p) : ::GetStockObject(NULL_PEN));
  ::SelectObject(m_dc, b ? static_cast<HGDIOBJ>(b) : ::GetStockObject(NULL_BRUSH));
  return p || b;
}

void CMetafilePlayer::Stroke(const std::vector<std::vector<POINT>>& lines, bool closed) {
  if (!PenHasBrush()) {
    if (!Tools(true, false)) return;
    for (const auto& line : lines) {
      if (line.size() < 2) continue;
      if (!closed) {
        ::Polyline(m_dc, line.data(), static_cast<int>(line.size()));
        continue;
      }
      std::vector<POINT> ring = line;
      ring.push_back(line.front());
      ::Polyline(m_dc, ring.data(), static_cast<int>(ring.size()));
    }
    return;
  }
  // A pen of a hatch or a pattern: each segment's outline and a disc at each joint, filled
  // with the pen's brush as one shape.
  Object brush;
  brush.kind = Object::kBrush;
  brush.style = m_state.pen.penBrush;
  brush.color = m_state.pen.color;
  brush.hatch = m_state.pen.hatch;
  brush.pattern = m_state.pen.pattern;
  brush.monoPattern = m_state.pen.monoPattern;
  const double r = std::max(PenWidth(), 1) / 2.0;
  std::vector<POINT> all;
  std::vector<INT> counts;
  const auto add = [&](std::initializer_list<std::pair<double, double>> corners) {
    for (const auto& [x, y] : corners) all.push_back({static_cast<LONG>(std::lround(x)), static_cast<LONG>(std::lround(y))});
    counts.push_back(static_cast<INT>(corners.size()));
  };
  for (const auto& line : lines) {
    const std::size_t n = line.size(), segments = closed ? n : n - 1;
    for (std::size_t i = 0; n >= 2 && i < segments; ++i) {
      const POINT a = line[i], b = line[(i + 1) % n];
      const double dx = b.x - a.x, dy = b.y - a.y, len = std::hypot(dx, dy);
      if (len == 0) continue;
      const double nx = -dy / len * r, ny = dx / len * r;
      add({{a.x + nx, a.y + ny}, {b.x + nx, b.y + ny}, {b.x - nx, b.y - ny}, {a.x - nx, a.y - ny}});
    }
    for (const POINT& p : line) {
      if (r < 1.5) continue;
      const double k = r * 0.4142;  // an octagon round the joint
      add({{p.x + r, p.y + k}, {p.x + k, p.y + r}, {p.x - k, p.y + r}, {p.x - r, p.y + k}, {p.x - r, p.y - k},
           {p.x - k, p.y - r}, {p.x + k, p.y - r}, {p.x + r, p.y - k}});
    }
  }
  if (counts.empty() || !Tools(false, true, &brush)) return;
  const int mode = ::SetPolyFillMode(m_dc, WINDING);
  ::PolyPolygon(m_dc, all.data(), counts.data(), static_cast<int>(counts.size()));
  ::SetPolyFillMode(m_dc, mode);
}

void CMetafilePlayer::Fill(const std::vector<std::vector<POINT>>& polygons, bool stroke) {
  std::vector<POINT> all;
  std::vector<INT> counts;
  for (const auto& polygon : polygons) {
    if (polygon.size() < 2) continue;
    all.insert(all.end(), polygon.begin(), polygon.end());
    counts.push_back(static_cast<INT>(polygon.size()));
  }
  if (counts.empty()) return;
  const bool penDraws = stroke && !PenHasBrush();
  if (Tools(penDraws, true)) ::PolyPolygon(m_dc, all.data(), counts.data(), static_cast<int>(counts.size()));
  if (stroke && PenHasBrush()) Stroke(polygons, true);
}
