// Bitmap, pattern and gradient records: block transfers with and without a source, blends and
// gradient fills through the drawing layer's calls, kept to the picture's own pixels.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "imaging/MetafileDib.h"
#include "imaging/MetafilePlayer.h"

namespace {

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
  const auto at = [&](std::uint32_t i) {
    const POINT t = ToTarget(vertices[i].at);
    return ColouredPoint{double(t.x), double(t.y), double(vertices[i].red), double(vertices[i].green),
                         double(vertices[i].blue)};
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
      const POINT t = ToTarget(corners[k].at);
      c[k] = {double(t.x), double(t.y), double(corners[k].red), double(corners[k].green), double(corners[k].blue)};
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
          tv[0].y = static_cast<LONG>(std::clamp(p.y, lo, hiY)), tv[1].y = static_cast<LONG>(std::clamp(q.y, lo, hiY));
        } else {
          tv[0].x = static_cast<LONG>(std::clamp(p.x, lo, hiX)), tv[1].x = static_cast<LONG>(std::clamp(q.x, lo, hiX));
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
