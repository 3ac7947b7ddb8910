// The pens and brushes the records draw with, made for the target once and kept while the
// records keep asking for the same one, and the strokes and fills shapes are made of.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include "imaging/MetafileNumbers.h"
#include "imaging/MetafilePlayer.h"

namespace {

using metafile_numbers::Get32;
using metafile_numbers::Pin;

constexpr int kMostPenPixels = 512;
// Outline points gathered before they are filled: a bound on what a long line holds at once.
constexpr std::size_t kStrokeBatch = 1 << 16;
// A user style's dashes beyond these are left out.
constexpr std::size_t kMostDashes = 16;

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

bool CMetafilePlayer::OwnStroke() const {
  const Object& pen = m_state.pen;
  const UINT style = pen.style & PS_STYLE_MASK;
  if (style == PS_NULL) return false;
  if (PenHasBrush()) return true;
  // The layer's wide pens are solid with round ends and joins; a pixel-wide one keeps its dashes.
  if (!pen.geometric || PenWidth() < 2) return false;
  const bool dashed = (style >= PS_DASH && style <= PS_DASHDOTDOT) || style == PS_USERSTYLE;
  return dashed || (pen.ends & PS_ENDCAP_MASK) != PS_ENDCAP_ROUND ||
         (pen.ends & PS_JOIN_MASK) != PS_JOIN_ROUND;
}

CMetafileOutline::Shape CMetafilePlayer::PenShape() const {
  const Object& pen = m_state.pen;
  CMetafileOutline::Shape shape;
  const double w = PenWidth();
  shape.width = w;
  if (!pen.geometric) return shape;
  const UINT cap = pen.ends & PS_ENDCAP_MASK, join = pen.ends & PS_JOIN_MASK;
  if (cap == PS_ENDCAP_SQUARE || cap == PS_ENDCAP_FLAT) shape.cap = cap;
  if (join == PS_JOIN_BEVEL || join == PS_JOIN_MITER) shape.join = join;
  shape.miterLimit = m_state.miterLimit;
  // Dashes of the styles in pen widths; a user style's in logical units.
  switch (pen.style & PS_STYLE_MASK) {
    case PS_DASH:
      shape.dashes = {3 * w, w};
      break;
    case PS_DOT:
      shape.dashes = {w, w};
      break;
    case PS_DASHDOT:
      shape.dashes = {3 * w, w, w, w};
      break;
    case PS_DASHDOTDOT:
      shape.dashes = {3 * w, w, w, w, w, w};
      break;
    case PS_USERSTYLE:
      if (!pen.dashes) break;
      for (std::size_t i = 0; i < pen.dashes->size() && i < kMostDashes; ++i)
        shape.dashes.push_back(Pin((*pen.dashes)[i] * (ScaleX() + ScaleY()) / 2, 0, 1e6));
      // An odd count runs through twice, on and off changing places.
      if (shape.dashes.size() % 2 == 1)
        shape.dashes.insert(shape.dashes.end(), shape.dashes.begin(), shape.dashes.end());
      break;
    default:
      break;
  }
  return shape;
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
  if (pen && style != PS_NULL && !OwnStroke()) {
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
  if (!OwnStroke()) {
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
  // The pen's outline filled with its brush: its colour, hatch or pattern.
  Object brush;
  brush.kind = Object::kBrush;
  brush.style = m_state.pen.penBrush;
  brush.color = m_state.pen.color;
  brush.hatch = m_state.pen.hatch;
  brush.pattern = m_state.pen.pattern;
  brush.monoPattern = m_state.pen.monoPattern;
  std::vector<POINT> all;
  std::vector<INT> counts;
  const auto fill = [&] {
    if (!counts.empty() && Tools(false, true, &brush)) {
      const int mode = ::SetPolyFillMode(m_dc, WINDING);
      ::PolyPolygon(m_dc, all.data(), counts.data(), static_cast<int>(counts.size()));
      ::SetPolyFillMode(m_dc, mode);
    }
    all.clear();
    counts.clear();
  };
  CMetafileOutline outline(PenShape(), Picture(), [&](std::vector<POINT>&& polygon) {
    all.insert(all.end(), polygon.begin(), polygon.end());
    counts.push_back(static_cast<INT>(polygon.size()));
    if (all.size() >= kStrokeBatch) fill();
  });
  for (const auto& line : lines) outline.Add(line, closed);
  fill();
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
  const bool penDraws = stroke && !OwnStroke();
  if (Tools(penDraws, true)) ::PolyPolygon(m_dc, all.data(), counts.data(), static_cast<int>(counts.size()));
  if (stroke && OwnStroke()) Stroke(polygons, true);
}
