// The text records of a metafile on the layer's text calls: fonts as the layer draws them, text
// level with the picture, and text under a transform that turns or shears it, set level first and
// then carried onto the picture pixel by pixel.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <string>

#include "imaging/MetafileNumbers.h"
#include "imaging/MetafilePlayer.h"
#include "imaging/MetafileSection.h"

namespace {

using metafile_numbers::Pin;

constexpr double kMostFontPixels = 512;
// Character extra beyond this many pixels puts the next character off any picture.
constexpr double kMostExtra = 1 << 16;
// Turned text is set level over no more pixels than four pictures' worth and this many more.
constexpr double kMostGlyphPixels = 1 << 22;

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
  lf.lfEscapement = (logical.lfEscapement % 3600 + 3600) % 3600 / 10 * 10;
  return lf;
}

// Advances in whole pixels, rounded where they end so that they do not drift; none unless there
// is one for each byte.
std::vector<INT> PixelAdvances(const std::vector<double>* advances, std::size_t bytes, double scale,
                               double most) {
  std::vector<INT> dx;
  if (!advances || advances->size() < bytes) return dx;
  double end = 0;
  long before = 0;
  for (std::size_t i = 0; i < bytes; ++i) {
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

}  // namespace

void CMetafilePlayer::Text(Point at, const std::string& text, UINT options, const Point* clip,
                           const std::vector<double>* advances) {
  if (m_state.inPath) return;
  if (!Upright()) {
    TurnedText(at, text, options, clip, advances);
    return;
  }
  const LOGFONT lf = DrawnFont(m_state.font.font, ScaleX(), ScaleY());
  HFONT font = ::CreateFontIndirect(&lf);
  if (!font) return;
  const bool useCurrent = (m_state.textAlign & TA_UPDATECP) != 0;
  const POINT p = ToTarget(useCurrent ? m_state.current : at);
  RECT rc{};
  if (clip) {
    const POINT a = ToTarget(clip[0]), b = ToTarget(clip[1]);
    rc = {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
  }
  const std::vector<INT> dx = PixelAdvances(advances, text.size(), ScaleX(), 4.0 * (m_width + m_height));
  HGDIOBJ old = ::SelectObject(m_dc, font);
  ::SetTextAlign(m_dc, m_state.textAlign & ~static_cast<UINT>(TA_UPDATECP));
  ::SetTextCharacterExtra(m_dc, PixelExtra(m_state.charExtra, ScaleX()));
  ::ExtTextOut(m_dc, p.x, p.y, options & (ETO_OPAQUE | ETO_CLIPPED), clip ? &rc : nullptr, text.data(),
               static_cast<UINT>(text.size()), dx.empty() ? nullptr : dx.data());
  ::SetTextCharacterExtra(m_dc, 0);
  ::SelectObject(m_dc, old);
  ::DeleteObject(font);
}

void CMetafilePlayer::TurnedText(Point at, const std::string& text, UINT options, const Point* clip,
                                 const std::vector<double>* advances) {
  const Xform t = ToTargetXform();
  const double det = t.m11 * t.m22 - t.m12 * t.m21;
  if (!std::isfinite(det) || !(std::fabs(det) > 1e-9)) return;
  // Glyph pixels of about a target pixel each, s to a logical unit; the page's mirroring is taken
  // back out, so that glyphs stand as the world transform alone would turn them.
  const double s = std::sqrt(std::fabs(det));
  const Point page = PageScale();
  const double fx = page.x * m_sx < 0 ? -1 : 1, fy = page.y * m_sy < 0 ? -1 : 1;
  const Point across{fx / s * t.m11, fx / s * t.m12}, down{fy / s * t.m21, fy / s * t.m22};
  const double turn = across.x * down.y - across.y * down.x;
  const Point ref = (m_state.textAlign & TA_UPDATECP) ? m_state.current : at;
  const double far = Reach().right;
  const Point origin{Pin(ref.x * t.m11 + ref.y * t.m21 + t.dx, -far, far),
                     Pin(ref.x * t.m12 + ref.y * t.m22 + t.dy, -far, far)};
  // A target point in glyph pixels, the reference point at (0, 0).
  const auto toGlyph = [&](double x, double y) {
    const double dx = x - origin.x, dy = y - origin.y;
    return Point{(dx * down.y - dy * down.x) / turn, (across.x * dy - across.y * dx) / turn};
  };

  const LOGFONT lf = DrawnFont(m_state.font.font, s, s);
  HFONT font = ::CreateFontIndirect(&lf);
  if (!font) return;
  CMetafileSection measure(m_dc, 1, 1);
  if (!measure.Made()) {
    ::DeleteObject(font);
    return;
  }
  HGDIOBJ oldFont = ::SelectObject(measure.Dc(), font);
  ::SetTextCharacterExtra(measure.Dc(), PixelExtra(m_state.charExtra, s));
  const std::vector<INT> dx = PixelAdvances(advances, text.size(), s, 4.0 * (m_width + m_height));
  SIZE extent{};
  ::GetTextExtentPoint32(measure.Dc(), text.data(), static_cast<int>(text.size()), &extent);
  double width = extent.cx;
  if (!dx.empty()) {
    width = 0;
    for (INT d : dx) width += std::abs(d);
  }
  TEXTMETRIC tm{};
  ::GetTextMetrics(measure.Dc(), &tm);
  ::SelectObject(measure.Dc(), oldFont);
  // Whatever its alignment, the text's cell lies within its length and height either side of its
  // reference point, turned by its escapement; an opaque or clipping box may reach further.
  const double length = width + 2, tall = tm.tmHeight + 2, angle = lf.lfEscapement / 10.0 * M_PI / 180;
  const double reachX = length * std::fabs(std::cos(angle)) + tall * std::fabs(std::sin(angle));
  const double reachY = length * std::fabs(std::sin(angle)) + tall * std::fabs(std::cos(angle));
  double left = -reachX, top = -reachY, right = reachX, bottom = reachY;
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
  // Only the glyph pixels that land on the picture are set.
  const Point corners[4] = {toGlyph(0, 0), toGlyph(m_width, 0), toGlyph(0, m_height),
                            toGlyph(m_width, m_height)};
  double seenLeft = corners[0].x, seenRight = seenLeft, seenTop = corners[0].y, seenBottom = seenTop;
  for (const Point& c : corners) {
    seenLeft = std::min(seenLeft, c.x), seenRight = std::max(seenRight, c.x);
    seenTop = std::min(seenTop, c.y), seenBottom = std::max(seenBottom, c.y);
  }
  const LONG gl = static_cast<LONG>(Pin(std::floor(std::max(left, seenLeft) - 1), -far, far));
  const LONG gt = static_cast<LONG>(Pin(std::floor(std::max(top, seenTop) - 1), -far, far));
  const LONG gr = static_cast<LONG>(Pin(std::ceil(std::min(right, seenRight) + 1), -far, far));
  const LONG gb = static_cast<LONG>(Pin(std::ceil(std::min(bottom, seenBottom) + 1), -far, far));
  const double most = 4 * (m_width + 2.0) * (m_height + 2.0) + kMostGlyphPixels;
  if (gr <= gl || gb <= gt || static_cast<double>(gr - gl) * static_cast<double>(gb - gt) > most) {
    ::DeleteObject(font);
    return;
  }
  const int gw = static_cast<int>(gr - gl), gh = static_cast<int>(gb - gt);
  CMetafileSection glyphs(m_dc, gw, gh);
  if (!glyphs.Made()) {
    ::DeleteObject(font);
    return;
  }
  // White text on the blue of its box: red is the text's cover, blue its box's.
  oldFont = ::SelectObject(glyphs.Dc(), font);
  ::SetTextColor(glyphs.Dc(), RGB(255, 255, 255));
  ::SetBkColor(glyphs.Dc(), RGB(0, 0, 255));
  ::SetBkMode(glyphs.Dc(), ::GetBkMode(m_dc));
  ::SetTextAlign(glyphs.Dc(), m_state.textAlign & ~static_cast<UINT>(TA_UPDATECP));
  ::SetTextCharacterExtra(glyphs.Dc(), PixelExtra(m_state.charExtra, s));
  const RECT shifted{box.left - gl, box.top - gt, box.right - gl, box.bottom - gt};
  ::ExtTextOut(glyphs.Dc(), static_cast<int>(-gl), static_cast<int>(-gt),
               options & (ETO_OPAQUE | ETO_CLIPPED), clip ? &shifted : nullptr, text.data(),
               static_cast<UINT>(text.size()), dx.empty() ? nullptr : dx.data());
  ::SelectObject(glyphs.Dc(), oldFont);
  ::DeleteObject(font);

  // The target pixels the glyph box covers, each taking its cover from the glyph pixels about it.
  double tl = m_width, tt = m_height, tr = 0, tb = 0;
  for (const double u : {double(gl), double(gr)}) {
    for (const double v : {double(gt), double(gb)}) {
      const double x = origin.x + u * across.x + v * down.x, y = origin.y + u * across.y + v * down.y;
      tl = std::min(tl, x), tr = std::max(tr, x), tt = std::min(tt, y), tb = std::max(tb, y);
    }
  }
  const int x0 = static_cast<int>(Pin(std::floor(tl), 0, m_width)),
            x1 = static_cast<int>(Pin(std::ceil(tr), 0, m_width));
  const int y0 = static_cast<int>(Pin(std::floor(tt), 0, m_height)),
            y1 = static_cast<int>(Pin(std::ceil(tb), 0, m_height));
  if (x1 <= x0 || y1 <= y0) return;
  CMetafileSection out(m_dc, x1 - x0, y1 - y0);
  if (!out.Made()) return;
  const auto channel = [&](long x, long y, int shift) -> double {
    if (x < 0 || y < 0 || x >= gw || y >= gh) return 0;
    return (glyphs.Pixels()[static_cast<std::size_t>(y) * gw + x] >> shift) & 0xFF;
  };
  const COLORREF ink = TextColor(), paper = BkColor();
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) {
      const Point g = toGlyph(x + 0.5, y + 0.5);
      const double u = Pin(g.x - gl - 0.5, -2, gw + 1.0), v = Pin(g.y - gt - 0.5, -2, gh + 1.0);
      const long iu = static_cast<long>(std::floor(u)), iv = static_cast<long>(std::floor(v));
      const double wu = u - iu, wv = v - iv;
      double cover[2];
      for (int k = 0; k < 2; ++k) {
        const int shift = k == 0 ? 16 : 0;
        cover[k] = ((channel(iu, iv, shift) * (1 - wu) + channel(iu + 1, iv, shift) * wu) * (1 - wv) +
                    (channel(iu, iv + 1, shift) * (1 - wu) + channel(iu + 1, iv + 1, shift) * wu) * wv) /
                   255;
      }
      const double glyph = cover[0], all = std::max(cover[0], cover[1]);
      if (all <= 0) continue;
      // Premultiplied: the text's colour over its cover, the box's over the rest.
      const auto mix = [&](int a, int b) {
        return static_cast<std::uint32_t>(std::lround(a * glyph + b * (all - glyph)));
      };
      out.Pixels()[static_cast<std::size_t>(y - y0) * (x1 - x0) + (x - x0)] =
          static_cast<std::uint32_t>(std::lround(all * 255)) << 24 |
          mix(GetRValue(ink), GetRValue(paper)) << 16 | mix(GetGValue(ink), GetGValue(paper)) << 8 |
          mix(GetBValue(ink), GetBValue(paper));
    }
  }
  BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
  ::AlphaBlend(m_dc, x0, y0, x1 - x0, y1 - y0, out.Dc(), 0, 0, x1 - x0, y1 - y0, blend);
}
