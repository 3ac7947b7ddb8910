#include "imaging/WmfFile.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "imaging/MetafileBytes.h"
#include "imaging/MetafileDib.h"
#include "imaging/MetafileNumbers.h"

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
// Records that change only the clip, the mapping or the objects and draw nothing: the clip they
// leave is set on the target before the next record that may draw.
constexpr metafile_numbers::NumberSet<0x800> kLeaveTheTarget({0x0103, 0x012C, 0x012D, 0x01F0, 0x020B, 0x020C,
                                                              0x020D, 0x020E, 0x020F, 0x0211, 0x0220, 0x02FA,
                                                              0x02FC, 0x0410, 0x0412, 0x0415, 0x0416,
                                                              0x06FF});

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

// A packed DIB at `at`: its header and colours, then the pixels; false when the header and
// colours do not fit.
struct Packed {
  const BYTE* info;
  std::size_t infoBytes;
  const BYTE* bits;
  std::size_t bitsBytes;
};
bool PackedAt(const CMetafileBytes& p, std::size_t at, Packed* out) {
  if (!p.Holds(at, 40, 1)) return false;
  const CMetafileBytes dib(p.At(at), p.Length() - at);
  const std::uint32_t size = dib.U32(0), compression = dib.U32(16), used = dib.U32(32);
  const int depth = dib.U16(14);
  const std::size_t colours = depth >= 1 && depth <= 8 ? (used != 0 ? used : 1u << depth) : 0;
  const std::size_t masks = compression == BI_BITFIELDS && size == 40 ? 12 : 0;
  if (size < 40 || colours > 256 || !dib.Holds(size + masks, colours, 4)) return false;
  const std::size_t bits = size + masks + colours * 4;
  *out = {dib.At(0), bits, dib.At(bits), dib.Length() - bits};
  return true;
}

void Dib(CMetafilePlayer& player, CMetafilePlayer::Point a, CMetafilePlayer::Point b, int sx, int sy, int sw,
         int sh, const CMetafileBytes& p, std::size_t at, DWORD rop, bool fromTop) {
  Packed d;
  if (PackedAt(p, at, &d))
    player.StretchDib(a, b, sx, sy, sw, sh, d.info, d.infoBytes, d.bits, d.bitsBytes, rop, fromTop);
}

// SetDIBitsToDevice: colour use, scans, first scan, source y and x, height, width, destination y
// and x, then the packed DIB.
void DibToDevice(CMetafilePlayer& player, const CMetafileBytes& p) {
  Packed d;
  if (!PackedAt(p, 18, &d)) return;
  player.DibToDevice(YX(p, 14), p.I16(12), p.I16(10), p.I16(8), p.I16(6), p.U16(4), p.U16(2), d.info,
                     d.infoBytes, d.bits, d.bitsBytes);
}

// A device-dependent bitmap (width, height, bytes a row, planes, bits a pixel; rows top first at
// `bits`) as a packed top-down DIB: 1-bit ones draw 0 in `zero` and 1 in `one`, 24- and 32-bit
// ones their own colours. Empty for any other kind or for rows past the record.
std::vector<BYTE> Bitmap16(const CMetafileBytes& p, std::size_t at, std::size_t bits, COLORREF zero, COLORREF one) {
  const long w = p.I16(at + 2), h = p.I16(at + 4), rowBytes = p.I16(at + 6);
  const int planes = p.Holds(at + 8, 1, 1) ? *p.At(at + 8) : 0, depth = p.Holds(at + 9, 1, 1) ? *p.At(at + 9) : 0;
  if (w <= 0 || h <= 0 || planes != 1 || (depth != 1 && depth != 24 && depth != 32)) return {};
  if (rowBytes < (w * depth + 15) / 16 * 2 || !p.Holds(bits, static_cast<std::size_t>(h), static_cast<std::size_t>(rowBytes))) return {};
  const std::size_t stride = static_cast<std::size_t>((w * depth + 31) / 32 * 4), colours = depth == 1 ? 2 : 0;
  std::vector<BYTE> dib(40 + colours * 4 + stride * static_cast<std::size_t>(h));
  const auto put32 = [&](std::size_t o, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) dib[o + i] = static_cast<BYTE>(v >> (8 * i));
  };
  put32(0, 40);
  put32(4, static_cast<std::uint32_t>(w));
  put32(8, static_cast<std::uint32_t>(-h));
  put32(32, static_cast<std::uint32_t>(colours));
  dib[12] = 1;
  dib[14] = static_cast<BYTE>(depth);
  if (colours) {
    // Colour-table entries are blue, green, red.
    put32(40, static_cast<std::uint32_t>(GetBValue(zero) | GetGValue(zero) << 8 | GetRValue(zero) << 16));
    put32(44, static_cast<std::uint32_t>(GetBValue(one) | GetGValue(one) << 8 | GetRValue(one) << 16));
  }
  const std::size_t used = static_cast<std::size_t>((w * depth + 7) / 8);
  for (long y = 0; y < h; ++y)
    std::memcpy(dib.data() + 40 + colours * 4 + stride * static_cast<std::size_t>(y),
                p.At(bits + static_cast<std::size_t>(rowBytes) * static_cast<std::size_t>(y)), used);
  return dib;
}

// A record's region object: scans of spans, each span a rectangle from the scan's top to its
// bottom. Null when the scans run past the record.
std::shared_ptr<const std::vector<RECT>> Region(const CMetafileBytes& p) {
  const std::size_t scans = p.U16(10);
  auto rects = std::make_shared<std::vector<RECT>>();
  std::size_t at = 22;
  for (std::size_t i = 0; i < scans; ++i) {
    const std::size_t count = p.U16(at);
    if (count % 2 != 0 || !p.Holds(at, 4 + count, 2)) return nullptr;
    const LONG top = p.I16(at + 2), bottom = p.I16(at + 4);
    for (std::size_t k = 0; k < count; k += 2)
      rects->push_back({p.I16(at + 6 + 2 * k), top, p.I16(at + 8 + 2 * k), bottom});
    at += 2 * (4 + count);
  }
  return rects;
}

// BitBlt and StretchBlt records, old and DIB kinds. Without a bitmap the record is shorter by
// one word and draws the brush; a stretched one names its source size before the source.
void Blt(CMetafilePlayer& player, std::uint16_t function, const CMetafileBytes& p) {
  const bool stretch = function == 0x0B41 || function == 0x0B23, dib = function == 0x0940 || function == 0x0B41;
  const std::size_t words = function >> 8;
  const DWORD rop = p.U32(0);
  if (p.Length() == 2 * words) {
    const std::size_t d = stretch ? 14 : 10;  // destination height, width, y, x
    player.PatBlt({double(p.I16(d + 6)), double(p.I16(d + 4))},
                  {double(p.I16(d + 6)) + p.I16(d + 2), double(p.I16(d + 4)) + p.I16(d)}, rop);
    return;
  }
  const std::size_t s = stretch ? 8 : 4, d = stretch ? 12 : 8, bits = stretch ? 20 : 16;
  const int sw = stretch ? p.I16(6) : p.I16(d + 2), sh = stretch ? p.I16(4) : p.I16(d);
  const CMetafilePlayer::Point a{double(p.I16(d + 6)), double(p.I16(d + 4))};
  const CMetafilePlayer::Point b{a.x + p.I16(d + 2), a.y + p.I16(d)};
  if (dib) {
    Dib(player, a, b, p.I16(s + 2), p.I16(s), sw, sh, p, bits, rop, true);
    return;
  }
  const std::vector<BYTE> packed = Bitmap16(p, bits, bits + 10, player.TextColor(), player.BkColor());
  if (packed.empty()) return;
  const CMetafileBytes bytes(packed.data(), packed.size());
  Dib(player, a, b, p.I16(s + 2), p.I16(s), sw, sh, bytes, 0, rop, true);
}

// A brush of a DIB, or of an old bitmap whose 1-bit kind draws in the text and background colours.
CMetafilePlayer::Object PatternBrush(const CMetafilePlayer& player, std::uint16_t function, const CMetafileBytes& p) {
  CMetafilePlayer::Object o{CMetafilePlayer::Object::kBrush, BS_NULL};
  std::vector<BYTE> packed;
  bool mono = false;
  if (function == 0x0142 && p.U16(0) != BS_PATTERN) {
    if (const auto dib = MetafileDib::ReadPacked(p.At(4), p.Length() >= 4 ? p.Length() - 4 : 0)) packed = dib->Packed();
  } else {
    // The old record's bitmap header is followed by 18 unused bytes before the pixels.
    const std::size_t header = function == 0x0142 ? 4 : 0, bits = function == 0x0142 ? 14 : 32;
    packed = Bitmap16(p, header, bits, player.TextColor(), player.BkColor());
    mono = !packed.empty() && packed[14] == 1;
  }
  if (packed.empty()) return o;
  o.style = BS_DIBPATTERNPT;
  o.pattern = std::make_shared<const std::vector<BYTE>>(std::move(packed));
  o.monoPattern = mono;
  return o;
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
    const std::uint16_t function = all.U16(at + 4);
    if (!kLeaveTheTarget.Has(function)) player.ClipTarget();
    PlayRecord(player, function, all.At(at + 6), size - 6);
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
    case 0x0410:
      player.ScaleWindowExt(p.I16(6), p.I16(4), p.I16(2), p.I16(0));
      break;
    case 0x0412:
      player.ScaleViewportExt(p.I16(6), p.I16(4), p.I16(2), p.I16(0));
      break;
    case 0x0211:
      player.OffsetViewportOrg(p.I16(2), p.I16(0));
      break;
    case 0x0213:
      player.LineTo(YX(p, 0));
      break;
    case 0x0108:
      player.SetTextCharExtra(p.U16(0));
      break;
    case 0x012C:
      if (const auto region = player.ObjectAt(p.U16(0)); region.kind == CMetafilePlayer::Object::kRegion)
        player.SelectLogicalClip(region.rects);
      break;
    case 0x0220:
      player.OffsetClip(YX(p, 0));
      break;
    case 0x0419:  // a flood fill up to a border colour
      player.FloodFill(YX(p, 4), p.U32(0) & 0xFFFFFF, FLOODFILLBORDER);
      break;
    case 0x0548:
      player.FloodFill(YX(p, 6), p.U32(2) & 0xFFFFFF, p.U16(0));
      break;
    case 0x0D33:
      DibToDevice(player, p);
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
    case 0x0817:
    case 0x081A:
    case 0x0830: {
      using C = CMetafilePlayer::Curve;
      Corners(p, 8, &a, &b);
      player.Arc(function == 0x0817 ? C::kArc : function == 0x081A ? C::kPie : C::kChord, a, b, YX(p, 4), YX(p, 0));
      break;
    }
    case 0x061D:
      player.PatBlt({double(p.I16(10)), double(p.I16(8))},
                    {double(p.I16(10)) + p.I16(6), double(p.I16(8)) + p.I16(4)}, p.U32(0));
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
    case 0x0142:
    case 0x01F9:
      player.AddObject(PatternBrush(player, function, p));
      break;
    case 0x06FF: {
      CMetafilePlayer::Object region{CMetafilePlayer::Object::kOther};
      if ((region.rects = Region(p))) region.kind = CMetafilePlayer::Object::kRegion;
      player.AddObject(region);
      break;
    }
    case 0x00F7:
      player.AddObject({CMetafilePlayer::Object::kOther});
      break;
    case 0x0228:
    case 0x012B:
    case 0x0429:
    case 0x012A: {
      const auto region = player.ObjectAt(p.U16(0));
      if (region.kind != CMetafilePlayer::Object::kRegion) break;
      if (function == 0x012B) {
        player.PaintRegion(*region.rects);
      } else if (function == 0x012A) {
        player.InvertRegion(*region.rects);
      } else if (const auto brush = player.ObjectAt(p.U16(2)); brush.kind == CMetafilePlayer::Object::kBrush) {
        if (function == 0x0228) {
          player.FillRegion(*region.rects, brush);
        } else {
          player.FrameRegion(*region.rects, brush, p.I16(6), p.I16(4));
        }
      }
      break;
    }
    case 0x012D:
      player.SelectObject(p.U16(0));
      break;
    case 0x01F0:
      player.DeleteObject(p.U16(0));
      break;
    case 0x0521: {
      const std::size_t count = p.U16(0), after = 2 + (count + 1) / 2 * 2;
      if (!p.Holds(2, count, 1)) break;
      player.Text(YX(p, after), std::string(reinterpret_cast<const char*>(p.At(2)), count), 0, nullptr, nullptr);
      break;
    }
    case 0x0A32: {
      const std::size_t count = p.U16(4);
      // The string is bytes of characters: glyph indices are the enhanced records' alone.
      const UINT options = p.U16(6) & ~static_cast<UINT>(ETO_GLYPH_INDEX);
      const bool rect = (options & (ETO_OPAQUE | ETO_CLIPPED)) != 0;
      const std::size_t text = rect ? 16 : 8, dxAt = text + (count + 1) / 2 * 2;
      if (!p.Holds(text, count, 1)) break;
      const Point clip[2] = {{double(p.I16(8)), double(p.I16(10))}, {double(p.I16(12)), double(p.I16(14))}};
      // Advances, one a byte, where the record has room for them.
      std::vector<double> dx;
      if (count > 0 && p.Holds(dxAt, count, 2))
        for (std::size_t i = 0; i < count; ++i) dx.push_back(p.I16(dxAt + 2 * i));
      player.Text(YX(p, 0), std::string(reinterpret_cast<const char*>(p.At(text)), count), options,
                  rect ? clip : nullptr, dx.empty() ? nullptr : &dx);
      break;
    }
    case 0x0F43:  // a DIB stretched
      Dib(player, {double(p.I16(20)), double(p.I16(18))},
          {double(p.I16(20) + p.I16(16)), double(p.I16(18) + p.I16(14))}, p.I16(12), p.I16(10), p.I16(8),
          p.I16(6), p, 22, p.U32(0), false);
      break;
    case 0x0940:  // a bitmap copied: a DIB, the old kind of bitmap or none (the brush alone)
    case 0x0922:
    case 0x0B41:  // a bitmap stretched, likewise
    case 0x0B23:
      Blt(player, function, p);
      break;
    default:
      break;  // records that draw nothing here: palettes, escapes, justification, layout
  }
}
