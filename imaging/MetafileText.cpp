// The text records of a metafile on the layer's text calls: fonts as the layer draws them, text
// level with the picture, and text under any other world transform (stretched, mirrored, turned or
// sheared), set level first and then carried onto the picture pixel by pixel, a tile at a time.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "imaging/MetafileNumbers.h"
#include "imaging/MetafilePlayer.h"
#include "imaging/MetafileSection.h"
#include "platform/base/CodePage.h"

namespace {

using metafile_numbers::Pin;
using Point = CMetafilePlayer::Point;

constexpr double kMostFontPixels = 512;
// Character extra beyond this many pixels puts the next character off any picture.
constexpr double kMostExtra = 1 << 16;
// A target pixel spans at most this many glyph pixels along the axis the transform shrinks most:
// a text squeezed flat is set no finer than that.
constexpr double kMostSqueeze = 4;
// A tile of turned text sets at most this many glyph pixels and carries its target pixels in bands
// of at most this many; a tile is split while the pixels it sets and carries are more than three
// times those the text's box shows in it and this many more.
constexpr double kMostTilePixels = 1 << 18;
constexpr double kTileSlack = 1 << 12;

// The escapement the layer turns a font's line by: whole degrees, in tenths.
LONG DrawnEscapement(const LOGFONT& logical) {
  return (logical.lfEscapement % 3600 + 3600) % 3600 / 10 * 10;
}

// The font as the drawing layer draws it, at these pixels a logical unit. The layer keeps every
// font it made, so only what changes the drawing is kept: a face name it does not know is the
// default face, and sizes, weights and angles come in whole steps.
LOGFONT DrawnFont(const LOGFONT& logical, double scaleX, double scaleY) {
  LOGFONT lf{};
  const std::string face(logical.lfFaceName, strnlen(logical.lfFaceName, sizeof logical.lfFaceName));
  if (GdiMappedFontFamily(face.c_str()) != GdiMappedFontFamily("")) {
    face.copy(lf.lfFaceName, sizeof lf.lfFaceName - 1);
  }
  const double height = std::round(logical.lfHeight * scaleY);
  if (logical.lfHeight != 0)
    lf.lfHeight = static_cast<LONG>(std::copysign(Pin(std::fabs(height), 1, kMostFontPixels), height));
  if (logical.lfWidth != 0)
    lf.lfWidth = static_cast<LONG>(Pin(std::round(std::fabs(logical.lfWidth * scaleX)), 1, kMostFontPixels));
  lf.lfWeight = logical.lfWeight >= FW_SEMIBOLD ? FW_BOLD : FW_NORMAL;
  lf.lfItalic = logical.lfItalic != 0;
  lf.lfUnderline = logical.lfUnderline != 0;
  lf.lfStrikeOut = logical.lfStrikeOut != 0;
  lf.lfEscapement = DrawnEscapement(logical);
  return lf;
}

// Advances in whole pixels, rounded where they end so that they do not drift; none unless there
// is one for each unit of the text.
std::vector<INT> PixelAdvances(const std::vector<double>* advances, std::size_t units, double scale,
                               double most) {
  std::vector<INT> dx;
  if (!advances || advances->size() < units) return dx;
  double end = 0;
  long before = 0;
  for (std::size_t i = 0; i < units; ++i) {
    end += (*advances)[i];
    const long now = std::lround(Pin(end * scale, -most, most));
    dx.push_back(static_cast<INT>(now - before));
    before = now;
  }
  return dx;
}

int PixelExtra(double extra, double scale) {
  return static_cast<int>(std::lround(Pin(extra * scale, -kMostExtra, kMostExtra)));
}

// The text's units: bytes of program text, or 16-bit glyph indices.
UINT Units(const std::string& text, UINT options) {
  return static_cast<UINT>((options & ETO_GLYPH_INDEX) ? text.size() / 2 : text.size());
}

// How far the text reaches along its baseline with the font selected into `dc`: the caller's
// advances, or the font's with the character extra.
double TextLength(HDC dc, const std::string& text, UINT options, const std::vector<INT>& dx) {
  if (!dx.empty()) {
    double sum = 0;
    for (INT d : dx) sum += d;
    return sum;
  }
  SIZE extent{};
  if (options & ETO_GLYPH_INDEX) {
    std::vector<WORD> glyphs(Units(text, options));
    if (!glyphs.empty()) std::memcpy(glyphs.data(), text.data(), 2 * glyphs.size());
    ::GetTextExtentPointI(dc, glyphs.data(), static_cast<int>(glyphs.size()), &extent);
  } else {
    ::GetTextExtentPoint32(dc, text.data(), static_cast<int>(text.size()), &extent);
  }
  return extent.cx;
}

// Where the current position moves past a text of `length` pixels, in the pixels it was set in:
// along its baseline (turned by the escapement), back for right-aligned text, not for centred.
Point Advance(double length, UINT align, const LOGFONT& lf) {
  if ((align & TA_CENTER) == TA_CENTER) return {0, 0};
  const double along = (align & TA_RIGHT) ? -length : length, angle = lf.lfEscapement / 10.0 * M_PI / 180;
  return {along * std::cos(angle), -along * std::sin(angle)};
}

// Where a text's cell may hold ink or its background, in the pixels it is set in about its
// reference point, as the layer sets it: the cell's corner placed by the alignment (the layer
// measures `length` along the baseline) and the cell turned with its background about the reference
// point by the escapement, `width` long ahead of the corner (and as far back when advances run
// backwards), with room for glyphs that reach beyond their cells.
struct Extent {
  double left, top, right, bottom;
};
Extent CellBox(double length, double width, bool backwards, const TEXTMETRIC& tm, UINT align,
               const LOGFONT& lf) {
  const double cornerX = (align & TA_CENTER) == TA_CENTER ? -length / 2 : (align & TA_RIGHT) ? -length : 0;
  const double cornerY = (align & TA_BASELINE) == TA_BASELINE ? -tm.tmAscent
                         : (align & TA_BOTTOM)                ? -tm.tmHeight
                                                              : 0;
  const double margin = tm.tmHeight / (lf.lfItalic ? 4.0 : 8.0) + 2,
               angle = lf.lfEscapement / 10.0 * M_PI / 180;
  const double ca = std::cos(angle), sa = std::sin(angle);
  Extent box{HUGE_VAL, HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
  for (const double u : {cornerX + (backwards ? -width : 0) - margin, cornerX + width + margin}) {
    for (const double v : {cornerY - margin, cornerY + tm.tmHeight + margin}) {
      const double x = u * ca + v * sa, y = -u * sa + v * ca;
      box = {std::min(box.left, x), std::min(box.top, y), std::max(box.right, x), std::max(box.bottom, y)};
    }
  }
  return box;
}

// A convex polygon cut to the half-plane a x + b y <= c.
std::vector<Point> Cut(const std::vector<Point>& polygon, double a, double b, double c) {
  std::vector<Point> out;
  for (std::size_t i = 0; i < polygon.size(); ++i) {
    const Point& p = polygon[i];
    const Point& q = polygon[(i + 1) % polygon.size()];
    const double dp = a * p.x + b * p.y - c, dq = a * q.x + b * q.y - c;
    if (dp <= 0) out.push_back(p);
    if ((dp < 0 && dq > 0) || (dp > 0 && dq < 0)) {
      const double t = dp / (dp - dq);
      out.push_back({p.x + t * (q.x - p.x), p.y + t * (q.y - p.y)});
    }
  }
  return out;
}

std::vector<Point> CutToBox(std::vector<Point> polygon, double left, double top, double right,
                            double bottom) {
  polygon = Cut(polygon, -1, 0, -left);
  polygon = Cut(polygon, 1, 0, right);
  polygon = Cut(polygon, 0, -1, -top);
  return Cut(polygon, 0, 1, bottom);
}

double Area(const std::vector<Point>& polygon) {
  double twice = 0;
  for (std::size_t i = 0; i < polygon.size(); ++i) {
    const Point& p = polygon[i];
    const Point& q = polygon[(i + 1) % polygon.size()];
    twice += p.x * q.y - q.x * p.y;
  }
  return std::fabs(twice) / 2;
}

// A rectangle of target pixels [x0, x1) x [y0, y1), and the glyph window it takes its pixels from:
// the glyphs of the text's box it shows, with two pixels about them for the samples' neighbours.
struct Tile {
  int x0, y0, x1, y1;
  double shown = 0;  // target pixels of the text's box inside it
  RECT window{};
  double Pixels() const { return (static_cast<double>(x1) - x0) * (static_cast<double>(y1) - y0); }
  double WindowPixels() const {
    return (static_cast<double>(window.right) - window.left) *
           (static_cast<double>(window.bottom) - window.top);
  }
};

// The box of the pixels of a glyph window the text set (its cover or its box's); false when it set none.
bool SetIn(const std::uint32_t* px, int w, int h, RECT* set) {
  constexpr std::uint32_t kSet = 0x00FF00FF;
  int l = w, t = h, r = 0, b = 0;
  for (int y = 0; y < h; ++y) {
    const std::uint32_t* row = px + static_cast<std::size_t>(y) * w;
    int first = 0;
    while (first < w && !(row[first] & kSet)) ++first;
    if (first == w) continue;
    int last = w - 1;
    while (!(row[last] & kSet)) --last;
    l = std::min(l, first), r = std::max(r, last + 1), t = std::min(t, y), b = y + 1;
  }
  if (r <= l) return false;
  *set = {l, t, r, b};
  return true;
}

}  // namespace

void CMetafilePlayer::GlyphPlane::SnapToPixels() {
  constexpr double kNear = 1e-3;
  double parts[4] = {across.x, across.y, down.x, down.y};
  for (double& part : parts) {
    const double whole = std::round(part);
    if (std::fabs(part - whole) > kNear) return;
    part = whole;
  }
  across = {parts[0], parts[1]};
  down = {parts[2], parts[3]};
  origin = {std::round(origin.x), std::round(origin.y)};
  turn = across.x * down.y - across.y * down.x;
}

bool CMetafilePlayer::LevelText(bool advanced) const {
  const Xform& w = m_state.world;
  if (!(w.m12 == 0 && w.m21 == 0 && w.m11 > 0 && w.m22 > 0 && std::fabs(w.m11 - w.m22) <= 1e-6 * w.m11))
    return false;
  // Advanced text is stretched by the page's scale too.
  return !advanced || std::fabs(ScaleX() - ScaleY()) <= 1e-6 * ScaleX();
}

void CMetafilePlayer::Text(Point at, const std::string& text, UINT options, const Point* clip,
                           const std::vector<double>* advances, bool advanced,
                           const std::vector<double>* rises) {
  if (m_state.inPath) return;
  const bool fromCurrent = (m_state.textAlign & TA_UPDATECP) != 0;
  const Point ref = fromCurrent ? m_state.current : at;
  const std::size_t units = Units(text, options);
  const bool stepped = advances && rises && advances->size() >= units && rises->size() >= units &&
                       std::any_of(rises->begin(), rises->begin() + units, [](double r) { return r != 0; });
  const Point moved = stepped ? SteppedText(ref, text, options, clip, *advances, *rises, advanced)
                      : LevelText(advanced) ? DrawLevelText(ref, text, options, clip, advances)
                                            : TurnedText(ref, text, options, clip, advances);
  if (!fromCurrent || !std::isfinite(moved.x) || !std::isfinite(moved.y)) return;
  m_state.current = {ref.x + moved.x, ref.y + moved.y};
}

CMetafilePlayer::Point CMetafilePlayer::SteppedText(Point ref, const std::string& text, UINT options,
                                                    const Point* clip, const std::vector<double>& advances,
                                                    const std::vector<double>& rises, bool advanced) {
  // The layer's text steps across only: each character is set alone where the steps before it put
  // it. A step runs along the baseline as the escapement turns it and up the font, in logical units
  // that the page may mirror (glyphs stand upright whichever way it runs).
  const double angle = DrawnEscapement(m_state.font.font) / 10.0 * M_PI / 180;
  const double ca = std::cos(angle), sa = std::sin(angle);
  const Point page = PageScale();
  const double fx = page.x * m_sx < 0 ? -1 : 1, fy = page.y * m_sy < 0 ? -1 : 1;
  const bool glyphs = (options & ETO_GLYPH_INDEX) != 0;
  struct Piece {
    std::size_t at, bytes;
    Point step;
  };
  std::vector<Piece> pieces;
  Point total{0, 0};
  for (std::size_t at = 0, unit = 0; at < text.size();) {
    const std::size_t bytes =
        glyphs ? 2 : static_cast<std::size_t>(MbCharLength(&text[at], text.size() - at));
    if (bytes == 0 || at + bytes > text.size()) break;
    double across = 0, up = 0;
    for (const std::size_t end = unit + (glyphs ? 1 : bytes); unit < end; ++unit)
      across += advances[unit], up += rises[unit];
    const Point step{fx * (across * ca - up * sa), fy * (-across * sa - up * ca)};
    pieces.push_back({at, bytes, step});
    total = {total.x + step.x, total.y + step.y};
    at += bytes;
  }
  // The alignment's sideways part places the whole text; each character stands on it as aligned
  // down.
  const UINT align = m_state.textAlign;
  const double back = (align & TA_CENTER) == TA_CENTER ? 0.5 : (align & TA_RIGHT) ? 1 : 0;
  Point at{ref.x - back * total.x, ref.y - back * total.y};
  m_state.textAlign = align & ~static_cast<UINT>(TA_UPDATECP | TA_CENTER);
  const bool level = LevelText(advanced);
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    // The opaque box is filled once, under the first character.
    const UINT own = i == 0 ? options : options & ~static_cast<UINT>(ETO_OPAQUE);
    const Point* box = (own & (ETO_OPAQUE | ETO_CLIPPED)) ? clip : nullptr;
    const std::string piece = text.substr(pieces[i].at, pieces[i].bytes);
    if (level) {
      DrawLevelText(at, piece, own, box, nullptr);
    } else {
      TurnedText(at, piece, own, box, nullptr);
    }
    at = {at.x + pieces[i].step.x, at.y + pieces[i].step.y};
  }
  m_state.textAlign = align;
  const double on = (align & TA_CENTER) == TA_CENTER ? 0 : (align & TA_RIGHT) ? -1 : 1;
  return {on * total.x, on * total.y};
}

CMetafilePlayer::Point CMetafilePlayer::DrawLevelText(Point ref, const std::string& text, UINT options,
                                                      const Point* clip,
                                                      const std::vector<double>* advances) {
  const LOGFONT lf = DrawnFont(m_state.font.font, ScaleX(), ScaleY());
  HFONT font = ::CreateFontIndirect(&lf);
  if (!font) return {0, 0};
  const POINT p = ToTarget(ref);
  RECT rc{};
  if (clip) {
    const POINT a = ToTarget(clip[0]), b = ToTarget(clip[1]);
    rc = {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
  }
  const UINT units = Units(text, options);
  const std::vector<INT> dx = PixelAdvances(advances, units, ScaleX(), 4.0 * (m_width + m_height));
  HGDIOBJ old = ::SelectObject(m_dc, font);
  const UINT align = m_state.textAlign & ~static_cast<UINT>(TA_UPDATECP);
  ::SetTextAlign(m_dc, align);
  ::SetTextCharacterExtra(m_dc, PixelExtra(m_state.charExtra, ScaleX()));
  ::ExtTextOut(m_dc, p.x, p.y, options & (ETO_OPAQUE | ETO_CLIPPED | ETO_GLYPH_INDEX), clip ? &rc : nullptr,
               text.data(), units, dx.empty() ? nullptr : dx.data());
  const Point moved = (m_state.textAlign & TA_UPDATECP)
                          ? Advance(TextLength(m_dc, text, options, dx), align, lf)
                          : Point{0, 0};
  ::SetTextCharacterExtra(m_dc, 0);
  ::SelectObject(m_dc, old);
  ::DeleteObject(font);
  // Target pixels back to logical units.
  const Xform t = ToTargetXform();
  return {moved.x / t.m11, moved.y / t.m22};
}

CMetafilePlayer::Point CMetafilePlayer::TurnedText(Point ref, const std::string& text, UINT options,
                                                   const Point* clip, const std::vector<double>* advances) {
  const Xform t = ToTargetXform();
  const double det = t.m11 * t.m22 - t.m12 * t.m21;
  if (!std::isfinite(det) || !(std::fabs(det) > 1e-9)) return {0, 0};
  // Glyph pixels of about a target pixel each, s to a logical unit: no finer than a few target
  // pixels along the axis the transform shrinks most, and no larger than the layer's largest font
  // (huger text is set at that size and stretched). The page's mirroring is taken back out, so that
  // glyphs stand as the world transform alone would turn them.
  const double sum = t.m11 * t.m11 + t.m12 * t.m12 + t.m21 * t.m21 + t.m22 * t.m22;
  const double most = std::sqrt((sum + std::sqrt(std::max(0.0, sum * sum - 4 * det * det))) / 2);
  const double least = std::fabs(det) / most;
  const LOGFONT& logical = m_state.font.font;
  const double size = std::max<double>(std::labs(logical.lfHeight), std::labs(logical.lfWidth));
  double s = std::min(std::sqrt(std::fabs(det)), kMostSqueeze * least);
  if (size * s > kMostFontPixels) s = kMostFontPixels / size;
  if (!std::isfinite(s) || !(s > 0)) return {0, 0};
  const Point page = PageScale();
  const double fx = page.x * m_sx < 0 ? -1 : 1, fy = page.y * m_sy < 0 ? -1 : 1;
  const double far = Reach().right;
  GlyphPlane plane{};
  plane.across = {fx / s * t.m11, fx / s * t.m12};
  plane.down = {fy / s * t.m21, fy / s * t.m22};
  plane.turn = plane.across.x * plane.down.y - plane.across.y * plane.down.x;
  // Where the transform puts the reference point, however far: pinned nearer, text thrown off the
  // picture would be drawn over it.
  plane.origin = {ref.x * t.m11 + ref.y * t.m21 + t.dx, ref.x * t.m12 + ref.y * t.m22 + t.dy};
  if (!std::isfinite(plane.origin.x) || !std::isfinite(plane.origin.y)) return {0, 0};
  plane.SnapToPixels();
  if (!std::isfinite(plane.turn) || plane.turn == 0) return {0, 0};

  const LOGFONT lf = DrawnFont(logical, s, s);
  HFONT font = ::CreateFontIndirect(&lf);
  if (!font) return {0, 0};
  CMetafileSection measure(m_dc, 1, 1);
  if (!measure.Made()) {
    ::DeleteObject(font);
    return {0, 0};
  }
  HGDIOBJ oldFont = ::SelectObject(measure.Dc(), font);
  ::SetTextCharacterExtra(measure.Dc(), PixelExtra(m_state.charExtra, s));
  const UINT units = Units(text, options);
  const std::vector<INT> dx = PixelAdvances(advances, units, s, 4.0 * (m_width + m_height));
  const double length = TextLength(measure.Dc(), text, options, dx);
  double width = std::fabs(length);
  if (!dx.empty()) {
    width = 0;
    for (INT d : dx) width += std::abs(d);
  }
  TEXTMETRIC tm{};
  ::GetTextMetrics(measure.Dc(), &tm);
  ::SelectObject(measure.Dc(), oldFont);
  const UINT align = m_state.textAlign & ~static_cast<UINT>(TA_UPDATECP);
  const Point advance = Advance(length, align, lf);
  const Point moved{advance.x * fx / s, advance.y * fy / s};

  const bool backwards = std::any_of(dx.begin(), dx.end(), [](INT d) { return d < 0; });
  const Extent cell = CellBox(length, width, backwards, tm, align, lf);
  double left = cell.left, top = cell.top, right = cell.right, bottom = cell.bottom;
  RECT box{};
  if (clip) {
    const Point a{(clip[0].x - ref.x) * s * fx, (clip[0].y - ref.y) * s * fy};
    const Point b{(clip[1].x - ref.x) * s * fx, (clip[1].y - ref.y) * s * fy};
    box = {static_cast<LONG>(std::lround(Pin(std::min(a.x, b.x), -far, far))),
           static_cast<LONG>(std::lround(Pin(std::min(a.y, b.y), -far, far))),
           static_cast<LONG>(std::lround(Pin(std::max(a.x, b.x), -far, far))),
           static_cast<LONG>(std::lround(Pin(std::max(a.y, b.y), -far, far)))};
    left = std::min<double>(left, box.left), top = std::min<double>(top, box.top);
    right = std::max<double>(right, box.right), bottom = std::max<double>(bottom, box.bottom);
  }
  if (clip && (options & ETO_CLIPPED)) {
    left = std::max<double>(left, box.left), top = std::max<double>(top, box.top);
    right = std::min<double>(right, box.right), bottom = std::min<double>(bottom, box.bottom);
  }
  const TurnedRun run{text,
                      options & (ETO_OPAQUE | ETO_CLIPPED | ETO_GLYPH_INDEX),
                      clip ? &box : nullptr,
                      dx,
                      font,
                      plane,
                      {left, top, right, bottom},
                      s,
                      least / s};
  if (right > left && bottom > top) DrawTurnedText(run);
  ::DeleteObject(font);
  return moved;
}

void CMetafilePlayer::DrawTurnedText(const TurnedRun& run) {
  const GlyphPlane& plane = run.plane;
  // The target pixels the text may reach: within the picture and the target's clip.
  RECT visible{0, 0, m_width, m_height};
  RECT clipBox{};
  if (::GetClipBox(m_dc, &clipBox) == NULLREGION) return;
  if (clipBox.right > clipBox.left) {
    visible = {std::max(visible.left, clipBox.left), std::max(visible.top, clipBox.top),
               std::min(visible.right, clipBox.right), std::min(visible.bottom, clipBox.bottom)};
  }
  // The part of the text's box that target pixels [x0, x1) x [y0, y1) show, in glyph pixels. It is
  // found there, not on the target: no glyph pixel is set smaller than a quarter of a target pixel,
  // so the cut keeps its precision however far a transform throws the box (on the target, a box
  // 1e25 pixels across lost whole pictures to rounding).
  const auto shownIn = [&](double x0, double y0, double x1, double y1) {
    std::vector<Point> back;
    for (const Point& c : {Point{x0, y0}, Point{x1, y0}, Point{x1, y1}, Point{x0, y1}})
      back.push_back(plane.ToGlyph(c.x, c.y));
    return CutToBox(back, run.box.left, run.box.top, run.box.right, run.box.bottom);
  };
  const std::vector<Point> seen = shownIn(visible.left, visible.top, visible.right, visible.bottom);
  if (seen.size() < 3) return;
  double l = visible.right, tp = visible.bottom, r = visible.left, b = visible.top;
  for (const Point& g : seen) {
    const Point p = plane.ToTarget(g.x, g.y);
    l = std::min(l, p.x), r = std::max(r, p.x), tp = std::min(tp, p.y), b = std::max(b, p.y);
  }
  l = Pin(l, visible.left, visible.right), r = Pin(r, visible.left, visible.right);
  tp = Pin(tp, visible.top, visible.bottom), b = Pin(b, visible.top, visible.bottom);
  // What a tile costs: its target pixels, and its window of glyph pixels.
  const double scale = std::fabs(plane.turn);
  const auto measure = [&](Tile& tile) {
    const std::vector<Point> back = shownIn(tile.x0, tile.y0, tile.x1, tile.y1);
    tile.shown = back.size() < 3 ? 0 : Area(back) * scale;
    if (back.size() < 3) {
      tile.window = {};
      return;
    }
    double wl = back[0].x, wt = back[0].y, wr = wl, wb = wt;
    for (const Point& p : back)
      wl = std::min(wl, p.x), wr = std::max(wr, p.x), wt = std::min(wt, p.y), wb = std::max(wb, p.y);
    tile.window = {static_cast<LONG>(std::floor(wl) - 2), static_cast<LONG>(std::floor(wt) - 2),
                   static_cast<LONG>(std::ceil(wr) + 2), static_cast<LONG>(std::ceil(wb) + 2)};
  };
  Tile all{static_cast<int>(std::floor(l)), static_cast<int>(std::floor(tp)), static_cast<int>(std::ceil(r)),
           static_cast<int>(std::ceil(b))};
  measure(all);
  std::vector<Tile> pending{all};
  while (!pending.empty()) {
    Tile tile = pending.back();
    pending.pop_back();
    if (tile.shown <= 0 || tile.WindowPixels() <= 0) continue;
    const double cost = tile.Pixels() + tile.WindowPixels();
    const bool fits = tile.WindowPixels() <= kMostTilePixels;
    const bool tight = cost <= 3 * tile.shown + kTileSlack;
    if ((fits && tight) || (tile.x1 - tile.x0 <= 1 && tile.y1 - tile.y0 <= 1)) {
      DrawTile(run, tile.x0, tile.y0, tile.x1, tile.y1, tile.window);
      continue;
    }
    // Split across or down, whichever leaves less to set and carry.
    Tile halves[2][2];
    double costs[2] = {0, 0};
    for (int way = 0; way < 2; ++way) {
      const bool across = way == 0;
      if ((across ? tile.x1 - tile.x0 : tile.y1 - tile.y0) < 2) {
        costs[way] = -1;
        continue;
      }
      const int mid = across ? (tile.x0 + tile.x1) / 2 : (tile.y0 + tile.y1) / 2;
      halves[way][0] = across ? Tile{tile.x0, tile.y0, mid, tile.y1} : Tile{tile.x0, tile.y0, tile.x1, mid};
      halves[way][1] = across ? Tile{mid, tile.y0, tile.x1, tile.y1} : Tile{tile.x0, mid, tile.x1, tile.y1};
      for (Tile& half : halves[way]) {
        measure(half);
        if (half.shown > 0) costs[way] += half.Pixels() + half.WindowPixels();
      }
    }
    const int way = costs[0] < 0 ? 1 : costs[1] < 0 ? 0 : costs[0] <= costs[1] ? 0 : 1;
    pending.push_back(halves[way][0]);
    pending.push_back(halves[way][1]);
  }
}

void CMetafilePlayer::DrawTile(const TurnedRun& run, int x0, int y0, int x1, int y1, const RECT& window) {
  const GlyphPlane& plane = run.plane;
  const int gw = static_cast<int>(window.right - window.left),
            gh = static_cast<int>(window.bottom - window.top);
  CMetafileSection glyphs(m_dc, gw, gh);
  if (!glyphs.Made()) return;
  // White text on the blue of its box: red is the text's cover, blue its box's.
  HGDIOBJ oldFont = ::SelectObject(glyphs.Dc(), run.font);
  ::SetTextColor(glyphs.Dc(), RGB(255, 255, 255));
  ::SetBkColor(glyphs.Dc(), RGB(0, 0, 255));
  ::SetBkMode(glyphs.Dc(), ::GetBkMode(m_dc));
  ::SetTextAlign(glyphs.Dc(), m_state.textAlign & ~static_cast<UINT>(TA_UPDATECP));
  ::SetTextCharacterExtra(glyphs.Dc(), PixelExtra(m_state.charExtra, run.scale));
  RECT shifted{};
  if (run.clip)
    shifted = {run.clip->left - window.left, run.clip->top - window.top, run.clip->right - window.left,
               run.clip->bottom - window.top};
  ::ExtTextOut(glyphs.Dc(), static_cast<int>(-window.left), static_cast<int>(-window.top), run.options,
               run.clip ? &shifted : nullptr, run.text.data(), Units(run.text, run.options),
               run.dx.empty() ? nullptr : run.dx.data());
  ::SelectObject(glyphs.Dc(), oldFont);

  // Only the target pixels whose samples reach what the text set in the window are carried: a tile
  // of a picture that a huge transform puts inside a blank glyph pixel carries none.
  RECT set{};
  if (!SetIn(glyphs.Pixels(), gw, gh, &set)) return;
  double l = HUGE_VAL, t = HUGE_VAL, r = -HUGE_VAL, b = -HUGE_VAL;
  for (const double u : {window.left + set.left - 0.5, window.left + set.right + 0.5}) {
    for (const double v : {window.top + set.top - 0.5, window.top + set.bottom + 0.5}) {
      const Point p = plane.ToTarget(u, v);
      l = std::min(l, p.x), r = std::max(r, p.x), t = std::min(t, p.y), b = std::max(b, p.y);
    }
  }
  const int cx0 = static_cast<int>(Pin(std::floor(l) - 1, x0, x1)),
            cx1 = static_cast<int>(Pin(std::ceil(r) + 1, x0, x1));
  const int cy0 = static_cast<int>(Pin(std::floor(t) - 1, y0, y1)),
            cy1 = static_cast<int>(Pin(std::ceil(b) + 1, y0, y1));
  if (cx1 <= cx0 || cy1 <= cy0) return;
  // A band of rows at a time, however many target pixels a glyph pixel spans.
  const int rows = std::max(1, static_cast<int>(kMostTilePixels / (cx1 - cx0)));
  for (int y = cy0; y < cy1; y += rows)
    CarryBand(run, glyphs.Pixels(), window, cx0, y, cx1, std::min(cy1, y + rows));
}

void CMetafilePlayer::CarryBand(const TurnedRun& run, const std::uint32_t* px, const RECT& window, int x0,
                                int y0, int x1, int y1) {
  // Each target pixel whose centre lies in the text's box takes its cover from the four glyph
  // pixels about the point it comes from.
  const GlyphPlane& plane = run.plane;
  const int gw = static_cast<int>(window.right - window.left),
            gh = static_cast<int>(window.bottom - window.top);
  const int w = x1 - x0, h = y1 - y0;
  CMetafileSection out(m_dc, w, h);
  if (!out.Made()) return;
  const COLORREF ink = TextColor(), paper = BkColor();
  const Point step = plane.ToGlyph(1, 0), zero = plane.ToGlyph(0, 0);
  const double du = step.x - zero.x, dv = step.y - zero.y;
  int usedLeft = w, usedTop = h, usedRight = 0, usedBottom = 0;
  for (int y = y0; y < y1; ++y) {
    const Point start = plane.ToGlyph(x0 + 0.5, y + 0.5);
    // The columns whose samples lie in the box: u and v are linear along the row.
    double from = 0, to = w - 1;
    const auto within = [&](double at, double d, double lo, double hi) {
      if (d == 0) {
        if (at < lo || at > hi) to = -1;
        return;
      }
      double a = (lo - at) / d, b = (hi - at) / d;
      if (a > b) std::swap(a, b);
      from = std::max(from, std::ceil(a)), to = std::min(to, std::floor(b));
    };
    within(start.x, du, run.box.left, run.box.right);
    within(start.y, dv, run.box.top, run.box.bottom);
    if (!(to >= from)) continue;
    std::uint32_t* row = out.Pixels() + static_cast<std::size_t>(y - y0) * w;
    const int first = static_cast<int>(from), last = static_cast<int>(to);
    bool any = false;
    for (int i = first; i <= last; ++i) {
      const double u = Pin(start.x + i * du - window.left - 0.5, 0, gw - 2.0);
      const double v = Pin(start.y + i * dv - window.top - 0.5, 0, gh - 2.0);
      const int iu = static_cast<int>(u), iv = static_cast<int>(v);
      const std::uint32_t* p = px + static_cast<std::size_t>(iv) * gw + iu;
      const std::uint32_t p00 = p[0], p10 = p[1], p01 = p[gw], p11 = p[gw + 1];
      if (((p00 | p10 | p01 | p11) & 0x00FF00FF) == 0) continue;
      const double wu = u - iu, wv = v - iv;
      const auto cover = [&](int shift) {
        const auto c = [shift](std::uint32_t q) { return static_cast<double>((q >> shift) & 0xFF); };
        return ((c(p00) * (1 - wu) + c(p10) * wu) * (1 - wv) + (c(p01) * (1 - wu) + c(p11) * wu) * wv) / 255;
      };
      double glyph = cover(16), all = std::max(glyph, cover(0));
      if (run.stretch > 1) {
        glyph = Pin((glyph - 0.5) * run.stretch + 0.5, 0, 1);
        all = std::max(glyph, Pin((all - 0.5) * run.stretch + 0.5, 0, 1));
      }
      if (all <= 0) continue;
      // Premultiplied: the text's colour over its cover, the box's over the rest.
      const auto mix = [&](int a, int b) {
        return static_cast<std::uint32_t>(a * glyph + b * (all - glyph) + 0.5);
      };
      row[i] = static_cast<std::uint32_t>(all * 255 + 0.5) << 24 |
               mix(GetRValue(ink), GetRValue(paper)) << 16 | mix(GetGValue(ink), GetGValue(paper)) << 8 |
               mix(GetBValue(ink), GetBValue(paper));
      usedLeft = std::min(usedLeft, i), usedRight = std::max(usedRight, i + 1);
      any = true;
    }
    if (any) usedTop = std::min(usedTop, y - y0), usedBottom = y - y0 + 1;
  }
  if (usedRight <= usedLeft || usedBottom <= usedTop) return;
  BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
  ::AlphaBlend(m_dc, x0 + usedLeft, y0 + usedTop, usedRight - usedLeft, usedBottom - usedTop, out.Dc(),
               usedLeft, usedTop, usedRight - usedLeft, usedBottom - usedTop, blend);
}
