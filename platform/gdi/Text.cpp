#include "platform/gdi/Text.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "platform/base/CodePage.h"
#include "platform/gdi/FontEngine.h"
#include "platform/gdi/Paint.h"
#include "platform/gdi/TextSpacing.h"

using namespace gdi;

HFONT CreateFontIndirect(const LOGFONT* lf) {
  if (!lf) return nullptr;
  auto f = std::make_unique<FontObj>();
  f->lf = *lf;
  f->lf.lfFaceName[LF_FACESIZE - 1] = 0;
  return static_cast<HFONT>(Register(std::move(f)));
}

HFONT CreateFont(int height, int width, int escapement, int orientation, int weight, DWORD italic, DWORD underline,
                 DWORD strikeOut, DWORD charSet, DWORD outPrecision, DWORD clipPrecision, DWORD quality,
                 DWORD pitchAndFamily, LPCSTR face) {
  LOGFONT lf{};
  lf.lfHeight = height;
  lf.lfWidth = width;
  lf.lfEscapement = escapement;
  lf.lfOrientation = orientation;
  lf.lfWeight = weight;
  lf.lfItalic = static_cast<BYTE>(italic ? 1 : 0);
  lf.lfUnderline = static_cast<BYTE>(underline ? 1 : 0);
  lf.lfStrikeOut = static_cast<BYTE>(strikeOut ? 1 : 0);
  lf.lfCharSet = static_cast<BYTE>(charSet);
  lf.lfOutPrecision = static_cast<BYTE>(outPrecision);
  lf.lfClipPrecision = static_cast<BYTE>(clipPrecision);
  lf.lfQuality = static_cast<BYTE>(quality);
  lf.lfPitchAndFamily = static_cast<BYTE>(pitchAndFamily);
  if (face) std::strncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
  return CreateFontIndirect(&lf);
}

HFONT CreatePointFontIndirect(const LOGFONT* lf, HDC) {
  if (!lf) return nullptr;
  LOGFONT copy = *lf;
  // Tenths of a point to pixels at 96 per inch, rounded, as a character height.
  copy.lfHeight = -static_cast<LONG>((std::abs(lf->lfHeight) * 96 + 360) / 720);
  return CreateFontIndirect(&copy);
}

HFONT CreatePointFont(int pointSize, LPCSTR face, HDC dc) {
  LOGFONT lf{};
  lf.lfHeight = pointSize;
  lf.lfWeight = FW_NORMAL;
  lf.lfCharSet = DEFAULT_CHARSET;
  if (face) std::strncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
  return CreatePointFontIndirect(&lf, dc);
}

std::string GdiMappedFontFamily(LPCSTR face) { return MapFaceName(face); }

BOOL GetTextMetrics(HDC h, LPTEXTMETRIC tm) {
  DcObj* dc = LookupDc(h);
  if (!dc || !tm) return FALSE;
  const FontFace& f = FaceOfDc(dc);
  *tm = TEXTMETRIC{};
  tm->tmHeight = f.height;
  tm->tmAscent = f.ascent;
  tm->tmDescent = f.descent;
  tm->tmInternalLeading = f.internalLeading;
  tm->tmExternalLeading = f.externalLeading;
  tm->tmAveCharWidth = f.aveWidth;
  tm->tmMaxCharWidth = f.maxWidth;
  tm->tmWeight = f.lf.lfWeight ? f.lf.lfWeight : FW_NORMAL;
  tm->tmDigitizedAspectX = 96;
  tm->tmDigitizedAspectY = 96;
  tm->tmFirstChar = 0x20;
  tm->tmLastChar = 0xFF;
  tm->tmDefaultChar = 0x1F;
  tm->tmBreakChar = 0x20;
  tm->tmItalic = f.lf.lfItalic;
  tm->tmUnderlined = f.lf.lfUnderline;
  tm->tmStruckOut = f.lf.lfStrikeOut;
  tm->tmPitchAndFamily = static_cast<BYTE>(0x01 | 0x04 | (f.lf.lfPitchAndFamily & 0xF0));  // variable, TrueType
  tm->tmCharSet = GB2312_CHARSET;
  return TRUE;
}

int GetTextFace(HDC h, int size, LPSTR face) {
  DcObj* dc = LookupDc(h);
  if (!dc) return 0;
  const char* name = dc->st.font && dc->st.font->lf.lfFaceName[0] ? dc->st.font->lf.lfFaceName : "System";
  int n = static_cast<int>(std::strlen(name));
  if (!face) return n + 1;
  if (size <= 0) return 0;
  int m = std::min(n, size - 1);
  std::memcpy(face, name, static_cast<std::size_t>(m));
  face[m] = 0;
  return m;
}

namespace {

std::string_view TextOf(LPCSTR text, int len) {
  if (!text) return {};
  return len < 0 ? std::string_view(text) : std::string_view(text, static_cast<std::size_t>(len));
}

// The spacing SetTextCharacterExtra adds: one per character, summed in 64 bits.
long long ExtraWidth(const DcObj* dc, const Measured& m) {
  return static_cast<long long>(dc->st.textCharExtra) * static_cast<long long>(m.gbStart.size() - 1);
}

}  // namespace

BOOL GetTextExtentPoint32(HDC h, LPCSTR text, int len, LPSIZE size) {
  DcObj* dc = LookupDc(h);
  if (!dc || !size || (!text && len > 0)) return FALSE;
  const FontFace& f = FaceOfDc(dc);
  Measured m = Measure(f, TextOf(text, len));
  size->cx = ClampExtent(m.Width() + ExtraWidth(dc, m));
  size->cy = f.height;
  return TRUE;
}

BOOL GetTextExtentExPoint(HDC h, LPCSTR text, int len, int maxExtent, LPINT fit, LPINT dx, LPSIZE size) {
  DcObj* dc = LookupDc(h);
  if (!dc || !size || (!text && len > 0)) return FALSE;
  const FontFace& f = FaceOfDc(dc);
  std::string_view s = TextOf(text, len);
  Measured m = Measure(f, s);
  size->cx = ClampExtent(m.Width() + ExtraWidth(dc, m));
  size->cy = f.height;
  // Per byte, as the platform counts: both bytes of a character share its end.
  int count = 0;
  for (std::size_t k = 0; k + 1 < m.gbStart.size(); ++k) {
    int end = ClampExtent(m.x[k + 1] +
                          static_cast<long long>(dc->st.textCharExtra) * static_cast<long long>(k + 1));
    if (fit && end > maxExtent) break;
    for (int b = m.gbStart[k]; b < m.gbStart[k + 1]; ++b) {
      if (dx) dx[b] = end;
    }
    count = m.gbStart[k + 1];
  }
  if (fit) *fit = count;
  return TRUE;
}

namespace {

// Glyph indices as the caller's (possibly unaligned) words.
std::vector<std::uint16_t> IndicesOf(const void* words, std::size_t count) {
  std::vector<std::uint16_t> out(count);
  if (count) std::memcpy(out.data(), words, 2 * count);
  return out;
}

}  // namespace

DWORD GetGlyphIndices(HDC h, LPCSTR text, int len, LPWORD indices, DWORD flags) {
  DcObj* dc = LookupDc(h);
  if (!dc || (!text && len > 0)) return GDI_ERROR;
  const std::uint16_t missing = (flags & GGI_MARK_NONEXISTING_GLYPHS) ? 0xFFFF : 0;
  const std::vector<std::uint16_t> found = GlyphIndices(FaceOfDc(dc), TextOf(text, len), missing);
  if (indices && !found.empty()) std::memcpy(indices, found.data(), 2 * found.size());
  return static_cast<DWORD>(found.size());
}

BOOL GetTextExtentPointI(HDC h, const WORD* indices, int count, LPSIZE size) {
  DcObj* dc = LookupDc(h);
  if (!dc || !size || count < 0 || (!indices && count > 0)) return FALSE;
  const FontFace& f = FaceOfDc(dc);
  const std::vector<std::uint16_t> glyphs = IndicesOf(indices, static_cast<std::size_t>(count));
  Measured m = MeasureGlyphs(f, glyphs.data(), glyphs.size());
  size->cx = ClampExtent(m.Width() + ExtraWidth(dc, m));
  size->cy = f.height;
  return TRUE;
}

namespace {

// Paints the pixels whose centres lie in a turned cell w x h whose corner is at target (tx, ty) and
// whose top runs along (ca, -sa), within the clip and `limit`.
void FillTurnedCell(Canvas& c, double tx, double ty, double w, double h, double ca, double sa,
                    const RECT* limit, std::uint32_t value) {
  if (!c.Valid()) return;
  RECT box = c.clipBox;
  if (limit) {
    box = {std::max(box.left, limit->left), std::max(box.top, limit->top), std::min(box.right, limit->right),
           std::min(box.bottom, limit->bottom)};
  }
  const double xs[4] = {tx, tx + w * ca, tx + w * ca + h * sa, tx + h * sa};
  const double ys[4] = {ty, ty - w * sa, ty - w * sa + h * ca, ty + h * ca};
  const double top = *std::min_element(ys, ys + 4), bottom = *std::max_element(ys, ys + 4);
  const long long y0 =
      std::max<long long>(box.top, static_cast<long long>(std::ceil(std::max(top, -1e18) - 0.5)));
  const long long y1 =
      std::min<long long>(box.bottom, static_cast<long long>(std::ceil(std::min(bottom, 1e18) - 0.5)));
  for (long long y = y0; y < y1; ++y) {
    // Where the row's centre line crosses the cell's sides.
    const double cy = static_cast<double>(y) + 0.5;
    double from = HUGE_VAL, to = -HUGE_VAL;
    for (int k = 0; k < 4; ++k) {
      const int j = (k + 1) % 4;
      if ((ys[k] <= cy) == (ys[j] <= cy)) continue;
      const double at = xs[k] + (cy - ys[k]) * (xs[j] - xs[k]) / (ys[j] - ys[k]);
      from = std::min(from, at), to = std::max(to, at);
    }
    if (!(from < to)) continue;
    const long long x0 =
        std::max<long long>(box.left, static_cast<long long>(std::ceil(std::max(from, -1e18) - 0.5)));
    const long long x1 =
        std::min<long long>(box.right, static_cast<long long>(std::ceil(std::min(to, 1e18) - 0.5)));
    if (x0 < x1) PaintSpan(c, static_cast<int>(y), static_cast<int>(x0), static_cast<int>(x1), value, 0xF0);
  }
}

Measured MeasureOutput(const FontFace& f, UINT options, LPCSTR text, UINT len) {
  if (!(options & ETO_GLYPH_INDEX)) return Measure(f, TextOf(text, text ? static_cast<int>(len) : 0));
  const std::vector<std::uint16_t> glyphs = IndicesOf(text, text ? len : 0);
  return MeasureGlyphs(f, glyphs.data(), glyphs.size());
}

}  // namespace

BOOL ExtTextOut(HDC h, int x, int y, UINT options, const RECT* rc, LPCSTR text, UINT len, const INT* dx) {
  DcObj* dc = LookupDc(h);
  if (!dc) return FALSE;
  Canvas c(dc);
  const FontFace& f = FaceOfDc(dc);
  Measured m = MeasureOutput(f, options, text, len);
  // Advances the caller gives place every character (the character extra is not added to them);
  // without them the character extra moves each character on.
  bool spaced = dx != nullptr && !m.Empty();
  if (spaced) {
    ApplyAdvances(m, dx);
  } else if (dc->st.textCharExtra != 0 && !m.Empty()) {
    for (std::size_t k = 0; k < m.x.size(); ++k)
      m.x[k] = ClampExtent(m.x[k] + static_cast<long long>(dc->st.textCharExtra) * static_cast<long long>(k));
    spaced = true;
  }
  const long long w = m.Width();
  UINT align = dc->st.textAlign;
  if (align & TA_UPDATECP) x = dc->st.cur.x, y = dc->st.cur.y;
  // The cell's corner from the reference point, along the line and down across it.
  long long along = 0;
  if ((align & TA_CENTER) == TA_CENTER)
    along = -(w / 2);
  else if (align & TA_RIGHT)
    along = -w;
  long long down = 0;
  if ((align & TA_BASELINE) == TA_BASELINE)
    down = -f.ascent;
  else if (align & TA_BOTTOM)
    down = -f.height;
  const bool clipped = rc && (options & ETO_CLIPPED);
  const std::uint32_t bk = c.Valid() ? PenValue(c, dc->st.bkColor) : 0;
  if (rc && (options & ETO_OPAQUE)) FillClipped(c, WideRect::Of(*rc).Moved(c.ox, c.oy), bk);
  const bool cellBackground = dc->st.bkMode == OPAQUE && !(rc && (options & ETO_OPAQUE));
  const RECT limit = clipped ? WideRect::Of(*rc).Moved(c.ox, c.oy).Narrow() : RECT{};
  const std::uint32_t ink = c.Valid() ? PenValue(c, dc->st.textColor) : 0;
  if (f.lf.lfEscapement == 0) {
    const long long left = x + along, top = y + down;
    if (cellBackground) {
      WideRect cell{left, top, left + w, top + f.height};
      if (clipped) cell = cell.Intersect(WideRect::Of(*rc));
      FillClipped(c, cell.Moved(c.ox, c.oy), bk);
    }
    if (c.Valid())
      DrawTextLine(c, f, m, left + c.ox, top + c.oy, ink, clipped ? &limit : nullptr, -1, spaced);
  } else {
    // A turned line turns about its reference point: the cell's corner lies along the turned line
    // and across it from there, and the cell's background turns with it.
    const double angle = f.lf.lfEscapement / 10.0 * M_PI / 180.0, ca = std::cos(angle), sa = std::sin(angle);
    const double tx = static_cast<double>(x + c.ox) + along * ca + down * sa,
                 ty = static_cast<double>(y + c.oy) - along * sa + down * ca;
    if (cellBackground)
      FillTurnedCell(c, tx, ty, static_cast<double>(w), f.height, ca, sa, clipped ? &limit : nullptr, bk);
    if (c.Valid()) DrawTextLine(c, f, m, tx, ty, ink, clipped ? &limit : nullptr, -1, spaced);
  }
  // The current position moves past the text; centred text leaves it where it was.
  if ((align & TA_UPDATECP) && (align & TA_CENTER) != TA_CENTER)
    dc->st.cur.x = ClampExtent((align & TA_RIGHT) ? x - w : x + w);
  return TRUE;
}

BOOL TextOut(HDC h, int x, int y, LPCSTR text, int len) {
  if (len < 0) return FALSE;
  return ExtTextOut(h, x, y, 0, nullptr, text, static_cast<UINT>(len), nullptr);
}

DWORD GetTabbedTextExtent(HDC h, LPCSTR text, int len, int, const INT*) {
  SIZE s{0, 0};
  if (!GetTextExtentPoint32(h, text, len, &s)) return 0;
  return static_cast<DWORD>(MAKELONG(s.cx, s.cy));
}
