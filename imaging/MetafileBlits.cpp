// Bitmap, pattern and gradient records: block transfers with and without a source, masked and
// onto parallelograms, blends and gradient fills through the drawing layer's calls, kept to the
// picture's own pixels.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <optional>

#include "imaging/MetafileDib.h"
#include "imaging/MetafileNumbers.h"
#include "imaging/MetafilePlayer.h"
#include "imaging/MetafileSection.h"
#include "platform/gdi/RasterWork.h"

namespace {

using metafile_numbers::Get32;
using metafile_numbers::Pin;

bool UsesSource(std::uint8_t code) { return ((code >> 2) ^ code) & 0x33; }
bool UsesPattern(std::uint8_t code) { return ((code >> 4) ^ code) & 0x0F; }

// A ternary raster operation that takes no source as the binary one over pen and target.
int Rop2Of(std::uint8_t code) {
  int t = 0;
  for (int p = 0; p < 2; ++p)
    for (int d = 0; d < 2; ++d)
      if (code & (1 << (p * 4 + d))) t |= 1 << (p * 2 + d);
  return t + 1;
}

RECT Ordered(POINT p, POINT q) {
  return {std::min(p.x, q.x), std::min(p.y, q.y), std::max(p.x, q.x), std::max(p.y, q.y)};
}

// Source rows of a bottom-up DIB count from its last stored row when they count from the top.
int RowsFromTop(const MetafileDib& dib, int sy, int sh) {
  return dib.height > 0 ? static_cast<int>(dib.height) - sy - sh : sy;
}

struct ColouredPoint {
  double x, y, r, g, b;
};

ColouredPoint Between(const ColouredPoint& a, const ColouredPoint& b, double t) {
  return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t,
          a.b + (b.b - a.b) * t};
}

// A polygon with its colours cut to one side of a line: keep where side(p) >= 0.
template <class Side>
std::vector<ColouredPoint> Cut(const std::vector<ColouredPoint>& in, Side side) {
  std::vector<ColouredPoint> out;
  for (std::size_t i = 0; i < in.size(); ++i) {
    const ColouredPoint& a = in[i];
    const ColouredPoint& b = in[(i + 1) % in.size()];
    const double sa = side(a), sb = side(b);
    if (sa >= 0) out.push_back(a);
    if ((sa >= 0) != (sb >= 0)) out.push_back(Between(a, b, sa / (sa - sb)));
  }
  return out;
}

// The rows of spans as a region.
HRGN SpansRegion(const std::vector<RECT>& spans) {
  std::vector<BYTE> data(sizeof(RGNDATAHEADER) + spans.size() * sizeof(RECT));
  const RGNDATAHEADER header{
      sizeof(RGNDATAHEADER), RDH_RECTANGLES, static_cast<DWORD>(spans.size()), 0, {0, 0, 0, 0}};
  std::memcpy(data.data(), &header, sizeof header);
  if (!spans.empty()) std::memcpy(data.data() + sizeof header, spans.data(), spans.size() * sizeof(RECT));
  return ::ExtCreateRegion(nullptr, static_cast<DWORD>(data.size()),
                           reinterpret_cast<const RGNDATA*>(data.data()));
}

// Pixels a warped bitmap draws in each band, at most: its bitmap and mask are made a band at a time.
constexpr std::int64_t kBandPixels = 1 << 15;

// A bitmap record's source on the parallelogram o, o + across, o + down (target pixels): each target
// pixel whose centre the parallelogram holds takes the source pixel there, and the mask's bit (or
// whether it differs from the transparent colour).
class Warp {
 public:
  using Point = CMetafilePlayer::Point;
  Warp(Point o, Point right, Point below, const MetafileDib& src, const MetafileDib* mask,
       const CMetafilePlayer::Blit& b)
      : m_o(o),
        m_across{right.x - o.x, right.y - o.y},
        m_down{below.x - o.x, below.y - o.y},
        m_det(m_across.x * m_down.y - m_across.y * m_down.x),
        m_src(src),
        m_mask(mask),
        m_b(b),
        m_key(b.transparent ? GetRValue(*b.transparent) << 16 | GetGValue(*b.transparent) << 8 |
                                  GetBValue(*b.transparent)
                            : 0) {}

  bool Valid() const { return std::fabs(m_det) > 1e-9; }
  // The parallelogram's box, cut to the picture.
  RECT Box(int width, int height) const {
    const Point c[4] = {m_o, {m_o.x + m_across.x, m_o.y + m_across.y}, {m_o.x + m_down.x, m_o.y + m_down.y},
                        {m_o.x + m_across.x + m_down.x, m_o.y + m_across.y + m_down.y}};
    double l = c[0].x, r = l, t = c[0].y, bt = t;
    for (const Point& p : c) l = std::min(l, p.x), r = std::max(r, p.x), t = std::min(t, p.y), bt = std::max(bt, p.y);
    return {static_cast<LONG>(Pin(std::floor(l), 0, width)), static_cast<LONG>(Pin(std::floor(t), 0, height)),
            static_cast<LONG>(Pin(std::ceil(r), 0, width)), static_cast<LONG>(Pin(std::ceil(bt), 0, height))};
  }

  // Row y's pixels [*left, *right) within the box: found from where the row's centre line crosses the
  // parallelogram's sides, each pixel near them settled by the test itself.
  bool Row(LONG y, const RECT& box, LONG* left, LONG* right, gdi::RasterWork* work) const {
    double lo = box.left, hi = box.right;
    const double dy = y + 0.5 - m_o.y;
    // u and v of the pixel centres of this row grow along it by these steps.
    Narrow(m_down.y / m_det, U(box.left + 0.5 - m_o.x, dy), box.left, &lo, &hi);
    Narrow(-m_across.y / m_det, V(box.left + 0.5 - m_o.x, dy), box.left, &lo, &hi);
    if (!(lo <= hi)) return false;
    const LONG from = static_cast<LONG>(Pin(std::floor(lo) - 1, box.left, box.right));
    const LONG to = static_cast<LONG>(Pin(std::ceil(hi) + 1, box.left, box.right));
    *left = *right = 0;
    for (LONG x = from; x < to; ++x) {
      ++work->looked;
      if (!Inside(x, y)) continue;
      if (*left == *right) *left = x;
      *right = x + 1;
    }
    return *left < *right;
  }

  // The band's rows (spans of target pixels within `bounds`) drawn onto the target.
  void Draw(HDC dc, const std::vector<RECT>& spans, const RECT& bounds, DWORD rop) const {
    const int w = bounds.right - bounds.left, h = bounds.bottom - bounds.top;
    CMetafileSection image(dc, w, h);
    if (!image.Made()) return;
    const std::size_t words = static_cast<std::size_t>((w + 15) / 16 * 2);
    std::vector<BYTE> bits(words * static_cast<std::size_t>(h), 0);
    for (const RECT& s : spans) {
      for (LONG x = s.left; x < s.right; ++x) {
        bool set = true;
        const int ix = x - bounds.left, iy = s.top - bounds.top;
        image.Pixels()[static_cast<std::size_t>(iy) * w + ix] = Sample(x, s.top, &set);
        if (set) bits[static_cast<std::size_t>(iy) * words + static_cast<std::size_t>(ix / 8)] |= 0x80 >> (ix % 8);
      }
    }
    HRGN inside = SpansRegion(spans);
    POINT origin{0, 0};
    ::LPtoDP(dc, &origin, 1);
    ::OffsetRgn(inside, origin.x, origin.y);
    HBITMAP maskBitmap = m_mask || m_b.transparent ? ::CreateBitmap(w, h, 1, 1, bits.data()) : nullptr;
    ::SaveDC(dc);
    ::ExtSelectClipRgn(dc, inside, RGN_AND);
    ::MaskBlt(dc, bounds.left, bounds.top, w, h, image.Dc(), 0, 0, maskBitmap, 0, 0, rop);
    ::RestoreDC(dc, -1);
    if (maskBitmap) ::DeleteObject(maskBitmap);
    ::DeleteObject(inside);
  }

 private:
  double U(double dx, double dy) const { return (dx * m_down.y - dy * m_down.x) / m_det; }
  double V(double dx, double dy) const { return (m_across.x * dy - m_across.y * dx) / m_det; }
  bool Inside(LONG x, LONG y) const {
    const double dx = x + 0.5 - m_o.x, dy = y + 0.5 - m_o.y;
    const double u = U(dx, dy), v = V(dx, dy);
    return u >= 0 && u < 1 && v >= 0 && v < 1;
  }
  // Narrows [lo, hi] to the pixels x whose value at + step * (x - from) lies in [0, 1).
  static void Narrow(double step, double at, LONG from, double* lo, double* hi) {
    if (step == 0) {
      if (!(at >= 0 && at < 1)) *lo = 1, *hi = 0;
      return;
    }
    const double a = from - at / step, b = from + (1 - at) / step;
    *lo = std::max(*lo, std::min(a, b));
    *hi = std::min(*hi, std::max(a, b));
  }
  std::uint32_t Sample(LONG x, LONG y, bool* set) const {
    const double dx = x + 0.5 - m_o.x, dy = y + 0.5 - m_o.y;
    const CMetafilePlayer::Blit& b = m_b;
    const int su = std::min(b.sw - 1, static_cast<int>(U(dx, dy) * b.sw));
    const int sv = std::min(b.sh - 1, static_cast<int>(V(dx, dy) * b.sh));
    const std::uint32_t colour = m_src.Colour(b.sx + su, b.sy + sv);
    if (b.transparent) {
      *set = colour != m_key;
    } else if (m_mask) {
      const long mx = static_cast<long>(b.mx) + su, my = static_cast<long>(b.my) + sv;
      const std::uint32_t m =
          mx >= 0 && my >= 0 && mx < m_mask->width && my < m_mask->Rows() ? m_mask->Colour(mx, my) : 0;
      *set = ((m >> 16 & 0xFF) + (m >> 8 & 0xFF) + (m & 0xFF)) >= 384;
    }
    return colour;
  }

  Point m_o, m_across, m_down;
  double m_det;
  const MetafileDib& m_src;
  const MetafileDib* m_mask;
  const CMetafilePlayer::Blit& m_b;
  std::uint32_t m_key;
};

TRIVERTEX Trivertex(const ColouredPoint& p) {
  const auto c = [](double v) { return static_cast<COLOR16>(std::clamp(v, 0.0, 65535.0)); };
  return {static_cast<LONG>(std::lround(p.x)), static_cast<LONG>(std::lround(p.y)), c(p.r), c(p.g), c(p.b), 0};
}

}  // namespace

void CMetafilePlayer::StretchDib(Point a, Point b, int sx, int sy, int sw, int sh, const BYTE* info,
                                 std::size_t infoBytes, const BYTE* bits, std::size_t bitsBytes, DWORD rop,
                                 bool fromTop) {
  if (m_state.inPath) return;
  const auto dib = MetafileDib::Read(info, infoBytes, bits, bitsBytes);
  if (!dib) return;
  if (sw <= 0 || sh <= 0 || sx < 0 || sy < 0 || sx > dib->width - sw || sy > dib->Rows() - sh) return;
  if (fromTop) sy = RowsFromTop(*dib, sy, sh);
  // Operations that mix in the brush take the current one.
  if (UsesPattern(static_cast<std::uint8_t>(rop >> 16))) Tools(false, true);
  const POINT p = ToTarget(a), q = ToTarget(b);
  // At the bitmap's own size the pixels go across as they are.
  if (rop == SRCCOPY && q.x - p.x == sw && q.y - p.y == sh) {
    ::SetDIBitsToDevice(m_dc, p.x, p.y, static_cast<DWORD>(sw), static_cast<DWORD>(sh), sx, sy, 0,
                        static_cast<UINT>(dib->Rows()), dib->pixels.data(), dib->Info(), DIB_RGB_COLORS);
    return;
  }
  ::StretchDIBits(m_dc, p.x, p.y, q.x - p.x, q.y - p.y, sx, sy, sw, sh, dib->pixels.data(), dib->Info(),
                  DIB_RGB_COLORS, rop);
}

void CMetafilePlayer::DibToDevice(Point at, int w, int h, int sx, int sy, std::uint32_t startScan,
                                  std::uint32_t scans, const BYTE* info, std::size_t infoBytes,
                                  const BYTE* bits, std::size_t bitsBytes) {
  if (!info || infoBytes < 40) return;
  // The bytes hold `scans` rows from `startScan`: describe that band alone.
  std::vector<BYTE> band(info, info + infoBytes);
  const auto height = static_cast<std::int32_t>(Get32(band.data() + 8));
  if (scans == 0 || scans > 16384 || height == 0) return;
  const std::int32_t rows = height > 0 ? static_cast<std::int32_t>(scans) : -static_cast<std::int32_t>(scans);
  for (int i = 0; i < 4; ++i) band[8 + i] = static_cast<BYTE>(static_cast<std::uint32_t>(rows) >> (8 * i));
  const long long first = static_cast<long long>(sy) - startScan;
  if (first < 0 || first > 16384) return;
  StretchDib(at, {at.x + w, at.y + h}, sx, static_cast<int>(first), w, h, band.data(), band.size(), bits,
             bitsBytes, SRCCOPY);
}

void CMetafilePlayer::WarpDib(const Point corners[3], const Blit& b) {
  if (m_state.inPath) return;
  const auto src = MetafileDib::Read(b.info, b.infoBytes, b.bits, b.bitsBytes);
  if (!src || b.sw <= 0 || b.sh <= 0 || b.sx < 0 || b.sy < 0 || b.sx > src->width - b.sw ||
      b.sy > src->Rows() - b.sh)
    return;
  std::optional<MetafileDib> mask;
  if (b.maskInfo) {
    // A mask that is not monochrome fails the transfer, as the platform's does.
    mask = MetafileDib::Read(b.maskInfo, b.maskInfoBytes, b.maskBits, b.maskBitsBytes);
    if (!mask || mask->depth != 1) return;
  }
  // The corners as they fall, however far: the rows are found within the picture from the sides.
  const Warp warp(TargetPoint(corners[0]), TargetPoint(corners[1]), TargetPoint(corners[2]), *src,
                  mask ? &*mask : nullptr, b);
  if (!warp.Valid()) return;
  const RECT box = warp.Box(m_width, m_height);
  if (box.right <= box.left || box.bottom <= box.top) return;
  const DWORD rop = b.transparent ? MAKEROP4(SRCCOPY, 0x00AA0029u) : b.rop;
  if (UsesPattern(static_cast<std::uint8_t>(rop >> 16)) || UsesPattern(static_cast<std::uint8_t>(rop >> 24)))
    Tools(false, true);
  // The rows go across in bands of a bounded number of pixels, each band its rows' spans: a
  // parallelogram costs its own pixels, not its box's.
  std::vector<RECT> band;
  RECT bounds{0, 0, 0, 0};
  const auto flush = [&] {
    if (!band.empty()) warp.Draw(m_dc, band, bounds, rop);
    band.clear();
  };
  gdi::RasterWork& work = gdi::ThreadRasterWork();
  for (LONG y = box.top; y < box.bottom; ++y) {
    LONG left = 0, right = 0;
    if (!warp.Row(y, box, &left, &right, &work)) continue;
    const RECT grown{std::min(bounds.left, left), bounds.top, std::max(bounds.right, right), y + 1};
    if (!band.empty() && static_cast<std::int64_t>(grown.right - grown.left) * (grown.bottom - grown.top) > kBandPixels)
      flush();
    bounds = band.empty() ? RECT{left, y, right, y + 1} : grown;
    band.push_back({left, y, right, y + 1});
  }
  flush();
}

void CMetafilePlayer::AlphaDib(Point a, Point b, int sx, int sy, int sw, int sh, const BYTE* info,
                               std::size_t infoBytes, const BYTE* bits, std::size_t bitsBytes, DWORD blend) {
  if (m_state.inPath) return;
  const auto dib = MetafileDib::Read(info, infoBytes, bits, bitsBytes);
  if (!dib) return;
  if (sw <= 0 || sh <= 0 || sx < 0 || sy < 0 || sx > dib->width - sw || sy > dib->Rows() - sh) return;
  void* pixels = nullptr;
  HBITMAP section = ::CreateDIBSection(nullptr, dib->Info(), DIB_RGB_COLORS, &pixels, nullptr, 0);
  if (!section || !pixels) {
    if (section) ::DeleteObject(section);
    return;
  }
  std::memcpy(pixels, dib->pixels.data(), dib->pixelBytes);
  HDC source = ::CreateCompatibleDC(m_dc);
  HGDIOBJ old = ::SelectObject(source, section);
  const POINT p = ToTarget(a), q = ToTarget(b);
  const RECT r = Ordered(p, q);
  BLENDFUNCTION f;
  f.BlendOp = static_cast<BYTE>(blend);
  f.BlendFlags = static_cast<BYTE>(blend >> 8);
  f.SourceConstantAlpha = static_cast<BYTE>(blend >> 16);
  f.AlphaFormat = static_cast<BYTE>(blend >> 24);
  ::AlphaBlend(m_dc, r.left, r.top, r.right - r.left, r.bottom - r.top, source, sx, sy, sw, sh, f);
  ::SelectObject(source, old);
  ::DeleteDC(source);
  ::DeleteObject(section);
}

void CMetafilePlayer::PatBlt(Point a, Point b, DWORD rop) {
  const auto code = static_cast<std::uint8_t>(rop >> 16);
  if (m_state.inPath || UsesSource(code)) return;
  if (!Upright()) {
    // A turned box: the outline filled with the brush under the same operation.
    const int old = ::SetROP2(m_dc, Rop2Of(code));
    if (Tools(false, true)) {
      const std::vector<POINT> outline = RectOutline(a, b);
      ::Polygon(m_dc, outline.data(), static_cast<int>(outline.size()));
    }
    ::SetROP2(m_dc, old);
    return;
  }
  const RECT r = Ordered(ToTarget(a), ToTarget(b));
  Tools(false, true);
  ::PatBlt(m_dc, r.left, r.top, r.right - r.left, r.bottom - r.top, rop);
}

void CMetafilePlayer::GradientFill(const std::vector<Vertex>& vertices, const std::vector<std::uint32_t>& indices,
                                   ULONG mode) {
  if (m_state.inPath) return;
  // Vertices as they fall, however far: the cuts to the picture below keep their colours where they
  // cross it.
  const auto at = [&](std::uint32_t i) {
    const Point t = TargetPoint(vertices[i].at);
    return ColouredPoint{t.x, t.y, double(vertices[i].red), double(vertices[i].green), double(vertices[i].blue)};
  };
  // Triangles are cut to the picture first, so that one far outside costs no more than the
  // picture's own pixels; rectangles turned by the mapping become two triangles each.
  std::vector<std::array<ColouredPoint, 3>> triangles;
  const auto rect = [&](std::uint32_t i, std::uint32_t j) {
    const Vertex& u = vertices[i];
    const Vertex& v = vertices[j];
    // The corners with the colours of their edges: left and right, or top and bottom.
    const bool across = mode == GRADIENT_FILL_RECT_H;
    const Vertex corners[4] = {u,
                               {{v.at.x, u.at.y}, across ? v.red : u.red, across ? v.green : u.green, across ? v.blue : u.blue},
                               v,
                               {{u.at.x, v.at.y}, across ? u.red : v.red, across ? u.green : v.green, across ? u.blue : v.blue}};
    ColouredPoint c[4];
    for (int k = 0; k < 4; ++k) {
      const Point t = TargetPoint(corners[k].at);
      c[k] = {t.x, t.y, double(corners[k].red), double(corners[k].green), double(corners[k].blue)};
    }
    triangles.push_back({c[0], c[1], c[2]});
    triangles.push_back({c[0], c[2], c[3]});
  };
  if (mode == GRADIENT_FILL_TRIANGLE) {
    for (std::size_t k = 0; k + 2 < indices.size(); k += 3) {
      if (indices[k] >= vertices.size() || indices[k + 1] >= vertices.size() || indices[k + 2] >= vertices.size())
        return;
      triangles.push_back({at(indices[k]), at(indices[k + 1]), at(indices[k + 2])});
    }
  } else if (mode == GRADIENT_FILL_RECT_H || mode == GRADIENT_FILL_RECT_V) {
    for (std::size_t k = 0; k + 1 < indices.size(); k += 2) {
      if (indices[k] >= vertices.size() || indices[k + 1] >= vertices.size()) return;
      if (Upright()) {
        // Upright rectangles go to the layer as they are, cut to the picture with the colours
        // where the cut falls.
        ColouredPoint p = at(indices[k]), q = at(indices[k + 1]);
        const bool across = mode == GRADIENT_FILL_RECT_H;
        if ((across ? p.x > q.x : p.y > q.y)) std::swap(p, q);
        const double lo = -1, hiX = m_width + 1.0, hiY = m_height + 1.0;
        const double from = across ? p.x : p.y, to = across ? q.x : q.y, hi = across ? hiX : hiY;
        if (to <= lo || from >= hi) continue;
        const ColouredPoint pc = to > from && from < lo ? Between(p, q, (lo - from) / (to - from)) : p;
        const ColouredPoint qc = to > from && to > hi ? Between(p, q, (hi - from) / (to - from)) : q;
        TRIVERTEX tv[2] = {Trivertex(pc), Trivertex(qc)};
        if (across) {
          tv[0].y = static_cast<LONG>(std::lround(std::clamp(p.y, lo, hiY)));
          tv[1].y = static_cast<LONG>(std::lround(std::clamp(q.y, lo, hiY)));
        } else {
          tv[0].x = static_cast<LONG>(std::lround(std::clamp(p.x, lo, hiX)));
          tv[1].x = static_cast<LONG>(std::lround(std::clamp(q.x, lo, hiX)));
        }
        GRADIENT_RECT gr{0, 1};
        ::GradientFill(m_dc, tv, 2, &gr, 1, mode);
        continue;
      }
      rect(indices[k], indices[k + 1]);
    }
  } else {
    return;
  }
  const double w = m_width + 1.0, h = m_height + 1.0;
  for (const auto& t : triangles) {
    std::vector<ColouredPoint> poly(t.begin(), t.end());
    poly = Cut(poly, [](const ColouredPoint& p) { return p.x + 1; });
    poly = Cut(poly, [&](const ColouredPoint& p) { return w - p.x; });
    poly = Cut(poly, [](const ColouredPoint& p) { return p.y + 1; });
    poly = Cut(poly, [&](const ColouredPoint& p) { return h - p.y; });
    for (std::size_t k = 1; k + 1 < poly.size(); ++k) {
      TRIVERTEX tv[3] = {Trivertex(poly[0]), Trivertex(poly[k]), Trivertex(poly[k + 1])};
      GRADIENT_TRIANGLE gt{0, 1, 2};
      ::GradientFill(m_dc, tv, 3, &gt, 1, GRADIENT_FILL_TRIANGLE);
    }
  }
}
