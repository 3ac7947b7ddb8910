#include "imaging/EmfFile.h"

#include <string>

#include "imaging/MetafileBytes.h"
#include "platform/base/CodePage.h"

namespace {

constexpr std::uint32_t kHeader = 1;
constexpr std::uint32_t kEndOfFile = 14;
constexpr std::uint32_t kSignature = 0x464D4520;  // " EMF"
constexpr std::size_t kHeaderBytes = 88;
constexpr long kMostPixels = 8192;

using Point = CMetafilePlayer::Point;
using Object = CMetafilePlayer::Object;

Point At32(const CMetafileBytes& r, std::size_t at) {
  return {double(r.I32(at)), double(r.I32(at + 4))};
}

bool PixelsFit(long long himetric) {
  const long long pixels = (himetric * 96 + 1270) / 2540;
  return pixels > 0 && pixels <= kMostPixels;
}

// Poly records: bounds, a count, then the points.
std::vector<Point> Points(const CMetafileBytes& r, bool small) {
  return r.Points(28, r.U32(24), !small);
}

// Poly-poly records: bounds, the number of parts, the number of points, the counts, the points.
std::vector<std::vector<Point>> Parts(const CMetafileBytes& r, bool small) {
  std::vector<std::vector<Point>> parts;
  const std::size_t count = r.U32(24), total = r.U32(28);
  if (!r.Holds(32, count, 4)) return parts;
  std::size_t at = 32 + count * 4, used = 0;
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t n = r.U32(32 + 4 * i);
    if (n > total - used) return {};
    parts.push_back(r.Points(at, n, !small));
    if (parts.back().size() != n) return {};
    at += n * (small ? 4 : 8);
    used += n;
  }
  return parts;
}

Object Pen(std::uint32_t style, double width, COLORREF color, bool cosmetic) {
  Object o;
  o.kind = Object::kPen;
  o.style = static_cast<int>(style & PS_STYLE_MASK);
  o.width = width;
  o.cosmetic = cosmetic;
  o.color = color & 0xFFFFFF;
  return o;
}

Object Font(const CMetafileBytes& r) {
  Object o;
  o.kind = Object::kFont;
  o.font = r.Font(12, true);
  return o;
}

void Text(CMetafilePlayer& player, const CMetafileBytes& r, bool wide) {
  const std::size_t count = r.U32(44), at = r.U32(48);
  const UINT options = r.U32(52);
  if (!r.Holds(at, count, wide ? 2 : 1)) return;
  std::string text;
  if (wide) {
    std::u16string utf16;
    for (std::size_t i = 0; i < count; ++i) utf16.push_back(r.U16(at + 2 * i));
    text = Utf16ToGb(utf16);
  } else {
    text.assign(reinterpret_cast<const char*>(r.At(at)), count);
  }
  const Point clip[2] = {At32(r, 56), At32(r, 64)};
  player.Text(At32(r, 36), text, options, (options & (ETO_OPAQUE | ETO_CLIPPED)) ? clip : nullptr);
}

// A bitmap record's header and pixels, where the record says they are.
void Dib(CMetafilePlayer& player, const CMetafileBytes& r, Point a, Point b, int sx, int sy, int sw, int sh,
         std::size_t fields, DWORD rop) {
  const std::size_t infoAt = r.U32(fields), infoBytes = r.U32(fields + 4);
  const std::size_t bitsAt = r.U32(fields + 8), bitsBytes = r.U32(fields + 12);
  if (infoBytes == 0 || !r.Holds(infoAt, infoBytes, 1) || !r.Holds(bitsAt, bitsBytes, 1)) return;
  player.StretchDib(a, b, sx, sy, sw, sh, r.At(infoAt), infoBytes, r.At(bitsAt), bitsBytes, rop);
}

}  // namespace

bool CEmfFile::Claims(const BYTE* bytes, std::size_t length) {
  const CMetafileBytes b(bytes, length);
  return b.U32(0) == kHeader && b.U32(40) == kSignature;
}

std::unique_ptr<CEmfFile> CEmfFile::Read(const BYTE* bytes, std::size_t length) {
  if (!Claims(bytes, length)) return nullptr;
  const CMetafileBytes all(bytes, length);
  if (all.U32(4) < kHeaderBytes) return nullptr;
  auto file = std::unique_ptr<CEmfFile>(new CEmfFile);
  file->m_frame = {all.I32(24), all.I32(28), all.I32(32), all.I32(36)};
  file->m_objects = all.U16(56);
  file->m_devicePixels = {all.I32(72), all.I32(76)};
  file->m_deviceMm = {all.I32(80), all.I32(84)};
  const long long width = static_cast<long long>(file->m_frame.right) - file->m_frame.left;
  const long long height = static_cast<long long>(file->m_frame.bottom) - file->m_frame.top;
  if (file->m_devicePixels.cx <= 0 || file->m_devicePixels.cy <= 0 || file->m_deviceMm.cx <= 0 ||
      file->m_deviceMm.cy <= 0 || !PixelsFit(width) || !PixelsFit(height)) {
    return nullptr;
  }
  file->m_himetric = {static_cast<LONG>(width), static_cast<LONG>(height)};
  std::size_t at = 0;
  for (bool ended = false; !ended;) {
    if (!all.Holds(at, 8, 1)) return nullptr;
    const std::size_t size = all.U32(at + 4);
    if (size < 8 || size % 4 != 0 || size > length - at) return nullptr;
    ended = all.U32(at) == kEndOfFile;
    at += size;
  }
  file->m_records.assign(bytes, bytes + at);
  return file;
}

void CEmfFile::Play(HDC dc, int width, int height) const {
  CMetafilePlayer player(dc, width, height, m_objects);
  // Reference pixels to 0.01 mm, then the frame onto the target.
  const SIZE frame = Himetric();
  const double hmX = 100.0 * m_deviceMm.cx / m_devicePixels.cx,
               hmY = 100.0 * m_deviceMm.cy / m_devicePixels.cy;
  const double toX = static_cast<double>(width) / frame.cx, toY = static_cast<double>(height) / frame.cy;
  player.SetPlacement(hmX * toX, hmY * toY, -m_frame.left * toX, -m_frame.top * toY);
  player.SetPixelsPerMm(static_cast<double>(m_devicePixels.cx) / m_deviceMm.cx,
                        static_cast<double>(m_devicePixels.cy) / m_deviceMm.cy);
  const CMetafileBytes all(m_records.data(), m_records.size());
  for (std::size_t at = 0; at < m_records.size();) {
    const std::size_t size = all.U32(at + 4);
    PlayRecord(player, all.U32(at), CMetafileBytes(all.At(at), size));
    at += size;
  }
}

void CEmfFile::PlayRecord(CMetafilePlayer& player, std::uint32_t type, const CMetafileBytes& r) const {
  switch (type) {
    case 2:
      player.PolyBezier(Points(r, false), false);
      break;
    case 3:
      player.PolyPolygon({Points(r, false)});
      break;
    case 4:
      player.Polyline(Points(r, false), false);
      break;
    case 5:
      player.PolyBezier(Points(r, false), true);
      break;
    case 6:
      player.Polyline(Points(r, false), true);
      break;
    case 7:
      player.PolyPolyline(Parts(r, false));
      break;
    case 8:
      player.PolyPolygon(Parts(r, false));
      break;
    case 9:
      player.SetWindowExt(r.I32(8), r.I32(12));
      break;
    case 10:
      player.SetWindowOrg(r.I32(8), r.I32(12));
      break;
    case 11:
      player.SetViewportExt(r.I32(8), r.I32(12));
      break;
    case 12:
      player.SetViewportOrg(r.I32(8), r.I32(12));
      break;
    case 15:
      player.SetPixel(At32(r, 8), r.U32(16) & 0xFFFFFF);
      break;
    case 17:
      player.SetMapMode(r.I32(8));
      break;
    case 18:
      player.SetBkMode(r.I32(8));
      break;
    case 19:
      player.SetPolyFillMode(r.I32(8));
      break;
    case 20:
      player.SetRop2(r.I32(8));
      break;
    case 22:
      player.SetTextAlign(r.U32(8));
      break;
    case 24:
      player.SetTextColor(r.U32(8) & 0xFFFFFF);
      break;
    case 25:
      player.SetBkColor(r.U32(8) & 0xFFFFFF);
      break;
    case 27:
      player.MoveTo(At32(r, 8));
      break;
    case 29:
      player.ExcludeClip(At32(r, 8), At32(r, 16));
      break;
    case 30:
      player.IntersectClip(At32(r, 8), At32(r, 16));
      break;
    case 33:
      player.Save();
      break;
    case 34:
      player.Restore(r.I32(8));
      break;
    case 35:
    case 36: {
      const float m[6] = {r.F32(8), r.F32(12), r.F32(16), r.F32(20), r.F32(24), r.F32(28)};
      player.ModifyWorldTransform(m, type == 35 ? 4 : static_cast<int>(r.U32(32)));
      break;
    }
    case 37:
      player.SelectObject(r.U32(8));
      break;
    case 38:
      player.PutObject(r.U32(8), Pen(r.U32(12), r.I32(16), r.U32(24), r.I32(16) <= 0));
      break;
    case 39:
      player.PutObject(r.U32(8), {Object::kBrush, static_cast<int>(r.U32(12)), 0, false, r.U32(16) & 0xFFFFFF,
                                  static_cast<int>(r.U32(20))});
      break;
    case 40:
      player.DeleteObject(r.U32(8));
      break;
    case 42:
      player.Ellipse(At32(r, 8), At32(r, 16));
      break;
    case 43:
      player.Rectangle(At32(r, 8), At32(r, 16));
      break;
    case 44:
      player.RoundRect(At32(r, 8), At32(r, 16), r.I32(24), r.I32(28));
      break;
    case 49:
      player.PutObject(r.U32(8), {Object::kOther});
      break;
    case 54:
      player.Polyline({At32(r, 8)}, true);
      break;
    case 59:
      player.BeginPath();
      break;
    case 60:
      player.EndPath();
      break;
    case 61:
      player.CloseFigure();
      break;
    case 62:
      player.FillPath();
      break;
    case 63:
      player.StrokeAndFillPath();
      break;
    case 64:
      player.StrokePath();
      break;
    case 68:
      player.AbortPath();
      break;
    case 76:  // a bitmap copied
      Dib(player, r, At32(r, 24), {double(r.I32(24)) + r.I32(32), double(r.I32(28)) + r.I32(36)}, r.I32(44),
          r.I32(48), r.I32(32), r.I32(36), 84, r.U32(40));
      break;
    case 77:  // a bitmap stretched
      Dib(player, r, At32(r, 24), {double(r.I32(24)) + r.I32(32), double(r.I32(28)) + r.I32(36)}, r.I32(44),
          r.I32(48), r.I32(100), r.I32(104), 84, r.U32(40));
      break;
    case 81:  // DIB pixels stretched
      Dib(player, r, At32(r, 24), {double(r.I32(24)) + r.I32(72), double(r.I32(28)) + r.I32(76)}, r.I32(32),
          r.I32(36), r.I32(40), r.I32(44), 48, r.U32(68));
      break;
    case 82:
      player.PutObject(r.U32(8), Font(r));
      break;
    case 83:
      Text(player, r, false);
      break;
    case 84:
      Text(player, r, true);
      break;
    case 85:
      player.PolyBezier(Points(r, true), false);
      break;
    case 86:
      player.PolyPolygon({Points(r, true)});
      break;
    case 87:
      player.Polyline(Points(r, true), false);
      break;
    case 88:
      player.PolyBezier(Points(r, true), true);
      break;
    case 89:
      player.Polyline(Points(r, true), true);
      break;
    case 90:
      player.PolyPolyline(Parts(r, true));
      break;
    case 91:
      player.PolyPolygon(Parts(r, true));
      break;
    // Pattern brushes are kept without their pattern: shapes drawn with them are not filled.
    case 93:
    case 94:
      player.PutObject(r.U32(8), {Object::kBrush, BS_NULL});
      break;
    case 95: {
      const std::uint32_t style = r.U32(28);
      const bool geometric = (style & PS_TYPE_MASK) == PS_GEOMETRIC;
      Object pen = Pen(style, r.U32(32), r.U32(40), !geometric);
      // A pen drawn by a brush the layer has no pattern for is left out.
      if (r.U32(36) != BS_SOLID) pen.style = PS_NULL;
      player.PutObject(r.U32(8), pen);
      break;
    }
    default:
      break;  // a record the drawing layer has no call for
  }
}
