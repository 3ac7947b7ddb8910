#include "imaging/WmfFile.h"

#include <cstdlib>
#include <string>

#include "imaging/MetafileBytes.h"

namespace {

constexpr std::uint32_t kPlaceableKey = 0x9AC6CDD7u;
constexpr std::size_t kPlaceableBytes = 22;
constexpr std::size_t kHeaderBytes = 18;
constexpr std::uint16_t kEndOfFile = 0x0000;
constexpr std::uint16_t kSetWindowOrg = 0x020B;
constexpr std::uint16_t kSetWindowExt = 0x020C;
// A metafile without a placeable header is drawn one logical unit to a pixel of this screen.
constexpr int kScreenDpi = 96;
constexpr long kMostPixels = 8192;

LONG ToHimetric(long units, long perInch) {
  return static_cast<LONG>((units * 2540 + perInch / 2) / perInch);
}

bool PixelsFit(long himetric) {
  const long pixels = (himetric * kScreenDpi + 1270) / 2540;
  return pixels > 0 && pixels <= kMostPixels;
}

CMetafilePlayer::Object Pen(const CMetafileBytes& p) {
  CMetafilePlayer::Object o;
  o.kind = CMetafilePlayer::Object::kPen;
  o.style = p.U16(0);
  o.width = p.I16(2);
  o.cosmetic = o.width <= 0;
  o.color = p.U32(6) & 0xFFFFFF;
  return o;
}

CMetafilePlayer::Object Brush(const CMetafileBytes& p) {
  CMetafilePlayer::Object o;
  o.kind = CMetafilePlayer::Object::kBrush;
  o.style = p.U16(0);
  o.color = p.U32(2) & 0xFFFFFF;
  o.hatch = p.U16(6);
  return o;
}

CMetafilePlayer::Object Font(const CMetafileBytes& p) {
  CMetafilePlayer::Object o;
  o.kind = CMetafilePlayer::Object::kFont;
  o.font = p.Font(0, false);
  return o;
}

// Rectangles are stored bottom, right, top, left.
void Corners(const CMetafileBytes& p, std::size_t at, CMetafilePlayer::Point* a, CMetafilePlayer::Point* b) {
  *a = {double(p.I16(at + 6)), double(p.I16(at + 4))};
  *b = {double(p.I16(at + 2)), double(p.I16(at))};
}

CMetafilePlayer::Point YX(const CMetafileBytes& p, std::size_t at) {
  return {double(p.I16(at + 2)), double(p.I16(at))};
}

// A packed DIB: its header and colours, then the pixels.
void Dib(CMetafilePlayer& player, CMetafilePlayer::Point a, CMetafilePlayer::Point b, int sx, int sy, int sw,
         int sh, const CMetafileBytes& p, std::size_t at, DWORD rop) {
  if (!p.Holds(at, 40, 1)) return;
  const CMetafileBytes dib(p.At(at), p.Length() - at);
  const std::uint32_t size = dib.U32(0), compression = dib.U32(16), used = dib.U32(32);
  const int depth = dib.U16(14);
  const std::size_t colours = depth >= 1 && depth <= 8 ? (used != 0 ? used : 1u << depth) : 0;
  const std::size_t masks = compression == BI_BITFIELDS && size == 40 ? 12 : 0;
  if (size < 40 || colours > 256 || !dib.Holds(size + masks, colours, 4)) return;
  const std::size_t bits = size + masks + colours * 4;
  player.StretchDib(a, b, sx, sy, sw, sh, dib.At(0), bits, dib.At(bits), dib.Length() - bits, rop);
}

}  // namespace

bool CWmfFile::Claims(const BYTE* bytes, std::size_t length) {
  const CMetafileBytes b(bytes, length);
  if (b.U32(0) == kPlaceableKey) return true;
  return (b.U16(0) == 1 || b.U16(0) == 2) && b.U16(2) == kHeaderBytes / 2 &&
         (b.U16(4) == 0x0100 || b.U16(4) == 0x0300);
}

std::unique_ptr<CWmfFile> CWmfFile::Read(const BYTE* bytes, std::size_t length) {
  if (!Claims(bytes, length)) return nullptr;
  const CMetafileBytes all(bytes, length);
  const bool placeable = all.U32(0) == kPlaceableKey;
  const std::size_t header = placeable ? kPlaceableBytes : 0;
  if (!all.Holds(header, kHeaderBytes, 1) || !Claims(all.At(header), length - header)) return nullptr;
  auto file = std::unique_ptr<CWmfFile>(new CWmfFile);
  file->m_objects = all.U16(header + 10);
  // Every record inside the bytes, up to the end record.
  const std::size_t first = header + kHeaderBytes;
  std::size_t at = first;
  bool ended = false;
  bool hasOrigin = false, hasExtent = false;
  while (!ended) {
    if (!all.Holds(at, 6, 1)) return nullptr;
    const std::uint64_t size = std::uint64_t{all.U32(at)} * 2;
    if (size < 6 || size > length - at) return nullptr;
    const std::uint16_t function = all.U16(at + 4);
    ended = function == kEndOfFile;
    if (function == kSetWindowOrg && !hasOrigin && size >= 10) {
      hasOrigin = true;
      file->m_frame.left = all.I16(at + 8);
      file->m_frame.top = all.I16(at + 6);
    }
    if (function == kSetWindowExt && !hasExtent && size >= 10) {
      hasExtent = true;
      file->m_frame.right = all.I16(at + 8);
      file->m_frame.bottom = all.I16(at + 6);
    }
    at += static_cast<std::size_t>(size);
  }
  file->m_records.assign(bytes + first, bytes + at);
  if (placeable) {
    const long inch = all.U16(14);
    file->m_frame = {all.I16(6), all.I16(8), all.I16(10) - all.I16(6), all.I16(12) - all.I16(8)};
    if (inch == 0) return nullptr;
    file->m_himetric = {ToHimetric(std::labs(file->m_frame.right), inch),
                        ToHimetric(std::labs(file->m_frame.bottom), inch)};
  } else {
    if (!hasExtent) return nullptr;
    file->m_himetric = {ToHimetric(std::labs(file->m_frame.right), kScreenDpi),
                        ToHimetric(std::labs(file->m_frame.bottom), kScreenDpi)};
  }
  if (!PixelsFit(file->m_himetric.cx) || !PixelsFit(file->m_himetric.cy)) return nullptr;
  return file;
}

void CWmfFile::Play(HDC dc, int width, int height) const {
  CMetafilePlayer player(dc, width, height, m_objects);
  // The frame's window onto the whole target; the records may set their own window after it.
  player.SetMapMode(CMetafilePlayer::kAnisotropic);
  player.SetWindowOrg(m_frame.left, m_frame.top);
  player.SetWindowExt(m_frame.right, m_frame.bottom);
  player.SetViewportExt(width, height);
  const CMetafileBytes all(m_records.data(), m_records.size());
  for (std::size_t at = 0; at < m_records.size();) {
    const std::size_t size = std::size_t{all.U32(at)} * 2;
    PlayRecord(player, all.U16(at + 4), all.At(at + 6), size - 6);
    at += size;
  }
}

void CWmfFile::PlayRecord(CMetafilePlayer& player, std::uint16_t function, const BYTE* params,
                          std::size_t length) const {
  using Point = CMetafilePlayer::Point;
  const CMetafileBytes p(params, length);
  Point a{}, b{};
  switch (function) {
    case 0x001E:
      player.Save();
      break;
    case 0x0127:
      player.Restore(p.I16(0));
      break;
    case 0x0201:
      player.SetBkColor(p.U32(0) & 0xFFFFFF);
      break;
    case 0x0102:
      player.SetBkMode(p.U16(0));
      break;
    case 0x0103:
      player.SetMapMode(p.U16(0));
      break;
    case 0x0104:
      player.SetRop2(p.U16(0));
      break;
    case 0x0106:
      player.SetPolyFillMode(p.U16(0));
      break;
    case 0x012E:
      player.SetTextAlign(p.U16(0));
      break;
    case 0x0209:
      player.SetTextColor(p.U32(0) & 0xFFFFFF);
      break;
    case kSetWindowOrg:
      player.SetWindowOrg(p.I16(2), p.I16(0));
      break;
    case kSetWindowExt:
      player.SetWindowExt(p.I16(2), p.I16(0));
      break;
    case 0x020D:
      player.SetViewportOrg(p.I16(2), p.I16(0));
      break;
    case 0x020E:
      player.SetViewportExt(p.I16(2), p.I16(0));
      break;
    case 0x020F:
      player.OffsetWindowOrg(p.I16(2), p.I16(0));
      break;
    case 0x0211:
      player.OffsetViewportOrg(p.I16(2), p.I16(0));
      break;
    case 0x0213:
      player.LineTo(YX(p, 0));
      break;
    case 0x0214:
      player.MoveTo(YX(p, 0));
      break;
    case 0x0416:
      Corners(p, 0, &a, &b), player.IntersectClip(a, b);
      break;
    case 0x0415:
      Corners(p, 0, &a, &b), player.ExcludeClip(a, b);
      break;
    case 0x041B:
      Corners(p, 0, &a, &b), player.Rectangle(a, b);
      break;
    case 0x0418:
      Corners(p, 0, &a, &b), player.Ellipse(a, b);
      break;
    case 0x061C:
      Corners(p, 4, &a, &b), player.RoundRect(a, b, p.I16(2), p.I16(0));
      break;
    case 0x041F:
      player.SetPixel(YX(p, 4), p.U32(0) & 0xFFFFFF);
      break;
    case 0x0324:
      player.PolyPolygon({p.Points(2, p.U16(0), false)});
      break;
    case 0x0325:
      player.Polyline(p.Points(2, p.U16(0), false), false);
      break;
    case 0x0538: {
      const std::size_t polygons = p.U16(0);
      if (!p.Holds(2, polygons, 2)) break;
      std::vector<std::vector<Point>> all;
      std::size_t at = 2 + polygons * 2;
      for (std::size_t i = 0; i < polygons; ++i) {
        const std::size_t count = p.U16(2 + 2 * i);
        all.push_back(p.Points(at, count, false));
        at += count * 4;
      }
      player.PolyPolygon(all);
      break;
    }
    case 0x02FA:
      player.AddObject(Pen(p));
      break;
    case 0x02FC:
      player.AddObject(Brush(p));
      break;
    case 0x02FB:
      player.AddObject(Font(p));
      break;
    // Pattern brushes are kept without their pattern: shapes drawn with them are not filled.
    case 0x0142:
    case 0x01F9:
      player.AddObject({CMetafilePlayer::Object::kBrush, BS_NULL});
      break;
    case 0x00F7:
    case 0x06FF:
      player.AddObject({CMetafilePlayer::Object::kOther});
      break;
    case 0x012D:
      player.SelectObject(p.U16(0));
      break;
    case 0x01F0:
      player.DeleteObject(p.U16(0));
      break;
    case 0x0521: {
      const std::size_t count = p.U16(0), after = 2 + (count + 1) / 2 * 2;
      if (!p.Holds(2, count, 1)) break;
      player.Text(YX(p, after), std::string(reinterpret_cast<const char*>(p.At(2)), count), 0, nullptr);
      break;
    }
    case 0x0A32: {
      const std::size_t count = p.U16(4);
      const UINT options = p.U16(6);
      const bool rect = (options & (ETO_OPAQUE | ETO_CLIPPED)) != 0;
      const std::size_t text = rect ? 16 : 8;
      if (!p.Holds(text, count, 1)) break;
      const Point clip[2] = {{double(p.I16(8)), double(p.I16(10))}, {double(p.I16(12)), double(p.I16(14))}};
      player.Text(YX(p, 0), std::string(reinterpret_cast<const char*>(p.At(text)), count), options,
                  rect ? clip : nullptr);
      break;
    }
    case 0x0F43:  // a DIB stretched
      Dib(player, {double(p.I16(20)), double(p.I16(18))},
          {double(p.I16(20) + p.I16(16)), double(p.I16(18) + p.I16(14))}, p.I16(12), p.I16(10), p.I16(8),
          p.I16(6), p, 22, p.U32(0));
      break;
    case 0x0B41:  // a DIB stretched by a raster operation
      Dib(player, {double(p.I16(18)), double(p.I16(16))},
          {double(p.I16(18) + p.I16(14)), double(p.I16(16) + p.I16(12))}, p.I16(10), p.I16(8), p.I16(6),
          p.I16(4), p, 20, p.U32(0));
      break;
    case 0x0940:  // a DIB copied
      Dib(player, {double(p.I16(14)), double(p.I16(12))},
          {double(p.I16(14) + p.I16(10)), double(p.I16(12) + p.I16(8))}, p.I16(6), p.I16(4), p.I16(10),
          p.I16(8), p, 16, p.U32(0));
      break;
    default:
      break;  // a record the drawing layer has no call for
  }
}
