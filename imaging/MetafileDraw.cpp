// The drawing records of a metafile on the platform's drawing calls, and the path they build
// between the path records.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "imaging/MetafilePlayer.h"

namespace {

constexpr int kBezierSteps = 16;
constexpr int kEllipseSteps = 64;
constexpr long kMostDibSide = 16384;
constexpr double kMostFontPixels = 512;

double Pin(double v, double lo, double hi) {
  if (!(v > lo)) return lo;  // NaN too
  return v < hi ? v : hi;
}

std::vector<POINT> EllipsePoints(POINT a, POINT b) {
  const double cx = (a.x + b.x) / 2.0, cy = (a.y + b.y) / 2.0, rx = std::abs(b.x - a.x) / 2.0,
               ry = std::abs(b.y - a.y) / 2.0;
  std::vector<POINT> out;
  for (int i = 0; i < kEllipseSteps; ++i) {
    const double t = 2 * M_PI * i / kEllipseSteps;
    out.push_back({static_cast<LONG>(std::lround(cx + rx * std::cos(t))),
                   static_cast<LONG>(std::lround(cy + ry * std::sin(t)))});
  }
  return out;
}

// The font as the drawing layer draws it, in target pixels. The layer keeps every font it made,
// so only what changes the drawing is kept: a face name it does not know is the default face,
// and sizes, weights and angles come in whole steps.
LOGFONT DrawnFont(const LOGFONT& logical, double scale) {
  LOGFONT lf{};
  const std::string face(logical.lfFaceName, strnlen(logical.lfFaceName, sizeof logical.lfFaceName));
  if (std::string(GdiMappedFontFamily(face.c_str())) != GdiMappedFontFamily("")) {
    face.copy(lf.lfFaceName, sizeof lf.lfFaceName - 1);
  }
  const double height = std::round(logical.lfHeight * scale);
  if (logical.lfHeight != 0)
    lf.lfHeight = static_cast<LONG>(std::copysign(Pin(std::fabs(height), 1, kMostFontPixels), height));
  lf.lfWeight = logical.lfWeight >= FW_SEMIBOLD ? FW_BOLD : FW_NORMAL;
  lf.lfItalic = logical.lfItalic != 0;
  lf.lfUnderline = logical.lfUnderline != 0;
  lf.lfStrikeOut = logical.lfStrikeOut != 0;
  lf.lfEscapement = (logical.lfEscapement % 3600 + 3600) % 3600 / 10 * 10;
  return lf;
}

std::uint32_t Get32(const BYTE* p) {
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

}  // namespace

template <class Draw>
void CMetafilePlayer::WithTools(bool pen, bool brush, Draw&& draw) {
  HPEN p = pen ? MakePen() : nullptr;
  HBRUSH b = brush ? MakeBrush() : nullptr;
  HGDIOBJ oldPen = ::SelectObject(m_dc, p ? static_cast<HGDIOBJ>(p) : ::GetStockObject(NULL_PEN));
  HGDIOBJ oldBrush = ::SelectObject(m_dc, b ? static_cast<HGDIOBJ>(b) : ::GetStockObject(NULL_BRUSH));
  if (p || b) draw();
  ::SelectObject(m_dc, oldPen);
  ::SelectObject(m_dc, oldBrush);
  if (p) ::DeleteObject(p);
  if (b) ::DeleteObject(b);
}

void CMetafilePlayer::AddFigure(std::vector<POINT> points, bool closed) {
  if (points.empty()) return;
  m_path.push_back({std::move(points), closed});
}

void CMetafilePlayer::MoveTo(Point p) {
  m_state.current = p;
  if (m_state.inPath) AddFigure({ToTarget(p)}, false);
}

void CMetafilePlayer::LineTo(Point p) {
  Polyline({p}, true);
}

void CMetafilePlayer::Polyline(const std::vector<Point>& points, bool fromCurrent) {
  if (points.empty()) return;
  std::vector<POINT> target;
  target.reserve(points.size() + 1);
  if (fromCurrent) target.push_back(ToTarget(m_state.current));
  for (const Point& p : points) target.push_back(ToTarget(p));
  if (fromCurrent || points.size() > 1) m_state.current = points.back();
  if (m_state.inPath) {
    if (fromCurrent && !m_path.empty() && !m_path.back().closed) {
      for (std::size_t i = 1; i < target.size(); ++i) m_path.back().points.push_back(target[i]);
    } else {
      AddFigure(std::move(target), false);
    }
    return;
  }
  WithTools(true, false, [&] { ::Polyline(m_dc, target.data(), static_cast<int>(target.size())); });
}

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
  std::vector<Point> controls(points.begin() + (fromCurrent ? 0 : 1), points.end());
  std::vector<Point> line;
  if (!fromCurrent) line.push_back(start);
  Flatten(start, controls, &line);
  if (line.size() < (fromCurrent ? 1u : 2u)) return;
  if (!fromCurrent) {
    const Point keep = m_state.current;
    Polyline(line, false);
    m_state.current = keep;
    return;
  }
  Polyline(line, true);
}

void CMetafilePlayer::PolyPolygon(const std::vector<std::vector<Point>>& polygons) {
  std::vector<POINT> all;
  std::vector<INT> counts;
  for (const auto& polygon : polygons) {
    if (polygon.size() < 2) continue;
    std::vector<POINT> target = ToTarget(polygon);
    all.insert(all.end(), target.begin(), target.end());
    counts.push_back(static_cast<INT>(target.size()));
    if (m_state.inPath) AddFigure(std::move(target), true);
  }
  if (m_state.inPath || counts.empty()) return;
  WithTools(true, true,
            [&] { ::PolyPolygon(m_dc, all.data(), counts.data(), static_cast<int>(counts.size())); });
}

void CMetafilePlayer::PolyPolyline(const std::vector<std::vector<Point>>& lines) {
  const Point keep = m_state.current;
  for (const auto& line : lines) Polyline(line, false);
  m_state.current = keep;
}

void CMetafilePlayer::Rectangle(Point a, Point b) {
  const POINT p = ToTarget(a), q = ToTarget(b);
  if (m_state.inPath) {
    AddFigure({p, {q.x, p.y}, q, {p.x, q.y}}, true);
    return;
  }
  WithTools(true, true, [&] {
    ::Rectangle(m_dc, std::min(p.x, q.x), std::min(p.y, q.y), std::max(p.x, q.x), std::max(p.y, q.y));
  });
}

void CMetafilePlayer::RoundRect(Point a, Point b, double w, double h) {
  const POINT p = ToTarget(a), q = ToTarget(b);
  if (m_state.inPath) {
    AddFigure({p, {q.x, p.y}, q, {p.x, q.y}}, true);
    return;
  }
  const int cw = static_cast<int>(Pin(std::fabs(w * ScaleX()), 0, std::abs(q.x - p.x)));
  const int ch = static_cast<int>(Pin(std::fabs(h * ScaleY()), 0, std::abs(q.y - p.y)));
  WithTools(true, true, [&] {
    ::RoundRect(m_dc, std::min(p.x, q.x), std::min(p.y, q.y), std::max(p.x, q.x), std::max(p.y, q.y), cw, ch);
  });
}

void CMetafilePlayer::Ellipse(Point a, Point b) {
  const POINT p = ToTarget(a), q = ToTarget(b);
  if (m_state.inPath) {
    AddFigure(EllipsePoints(p, q), true);
    return;
  }
  WithTools(true, true, [&] {
    ::Ellipse(m_dc, std::min(p.x, q.x), std::min(p.y, q.y), std::max(p.x, q.x), std::max(p.y, q.y));
  });
}

void CMetafilePlayer::SetPixel(Point p, COLORREF color) {
  const POINT t = ToTarget(p);
  ::SetPixelV(m_dc, t.x, t.y, color);
}

void CMetafilePlayer::Text(Point at, const std::string& text, UINT options, const Point* clip) {
  if (m_state.inPath) return;
  const LOGFONT lf = DrawnFont(m_state.font.font, ScaleY());
  HFONT font = ::CreateFontIndirect(&lf);
  if (!font) return;
  const bool useCurrent = (m_state.textAlign & TA_UPDATECP) != 0;
  const POINT p = ToTarget(useCurrent ? m_state.current : at);
  RECT rc{};
  if (clip) {
    const POINT a = ToTarget(clip[0]), b = ToTarget(clip[1]);
    rc = {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
  }
  HGDIOBJ old = ::SelectObject(m_dc, font);
  ::SetTextAlign(m_dc, m_state.textAlign & ~static_cast<UINT>(TA_UPDATECP));
  ::ExtTextOut(m_dc, p.x, p.y, options & (ETO_OPAQUE | ETO_CLIPPED), clip ? &rc : nullptr, text.data(),
               static_cast<UINT>(text.size()), nullptr);
  ::SelectObject(m_dc, old);
  ::DeleteObject(font);
}

void CMetafilePlayer::StretchDib(Point a, Point b, int sx, int sy, int sw, int sh, const BYTE* info,
                                 std::size_t infoBytes, const BYTE* bits, std::size_t bitsBytes, DWORD rop) {
  if (m_state.inPath || infoBytes < 40 || Get32(info) < 40) return;
  const long w = static_cast<std::int32_t>(Get32(info + 4)), h = static_cast<std::int32_t>(Get32(info + 8));
  const int depth = info[14] | (info[15] << 8);
  const std::uint32_t compression = Get32(info + 16), used = Get32(info + 32);
  if (w <= 0 || w > kMostDibSide || h == 0 || std::labs(h) > kMostDibSide) return;
  if (depth != 1 && depth != 4 && depth != 8 && depth != 16 && depth != 24 && depth != 32) return;
  if (compression != BI_RGB && !(compression == BI_BITFIELDS && (depth == 16 || depth == 32))) return;
  const std::size_t colours = depth <= 8 ? (used != 0 ? used : 1u << depth) : 0;
  // Colour masks sit at offset 40, inside a longer header or after a short one; colours follow both.
  const std::size_t masks = compression == BI_BITFIELDS ? 12 : 0;
  const std::size_t size = Get32(info), coloursAt = std::max<std::size_t>(size, 40 + masks);
  if (colours > 256u || coloursAt + colours * 4 > infoBytes) return;
  const std::size_t stride = ((static_cast<std::size_t>(w) * depth + 31) / 32) * 4;
  const std::size_t rows = static_cast<std::size_t>(std::labs(h));
  if (stride * rows > bitsBytes) return;
  if (sw <= 0 || sh <= 0 || sx < 0 || sy < 0 || sx > w - sw || sy > static_cast<long>(rows) - sh) return;
  // A clean 40-byte header with what follows it, and the pixels, aligned for the drawing layer.
  std::vector<std::uint32_t> header((40 + masks + colours * 4 + 3) / 4);
  auto* clean = reinterpret_cast<BYTE*>(header.data());
  std::memcpy(clean, info, 40 + masks);
  std::memcpy(clean + 40 + masks, info + coloursAt, colours * 4);
  reinterpret_cast<BITMAPINFOHEADER*>(clean)->biSize = 40;
  reinterpret_cast<BITMAPINFOHEADER*>(clean)->biClrUsed = static_cast<DWORD>(colours);
  std::vector<std::uint32_t> pixels((stride * rows + 3) / 4);
  std::memcpy(pixels.data(), bits, stride * rows);
  const POINT p = ToTarget(a), q = ToTarget(b);
  ::StretchDIBits(m_dc, p.x, p.y, q.x - p.x, q.y - p.y, sx, sy, sw, sh, pixels.data(),
                  reinterpret_cast<const BITMAPINFO*>(header.data()), DIB_RGB_COLORS, rop);
}

void CMetafilePlayer::BeginPath() {
  m_path.clear();
  m_state.inPath = true;
}

void CMetafilePlayer::AbortPath() {
  m_path.clear();
  m_state.inPath = false;
}

void CMetafilePlayer::CloseFigure() {
  if (m_state.inPath && !m_path.empty()) m_path.back().closed = true;
}

void CMetafilePlayer::DrawPath(bool fill, bool stroke) {
  if (m_state.inPath) return;
  std::vector<POINT> all;
  std::vector<INT> counts;
  for (const Figure& f : m_path) {
    if (f.points.size() < 3) continue;
    all.insert(all.end(), f.points.begin(), f.points.end());
    counts.push_back(static_cast<INT>(f.points.size()));
  }
  if (fill && !counts.empty()) {
    WithTools(false, true,
              [&] { ::PolyPolygon(m_dc, all.data(), counts.data(), static_cast<int>(counts.size())); });
  }
  if (stroke) {
    WithTools(true, false, [&] {
      for (Figure& f : m_path) {
        if (f.closed || fill) f.points.push_back(f.points.front());
        ::Polyline(m_dc, f.points.data(), static_cast<int>(f.points.size()));
      }
    });
  }
  m_path.clear();
}
