#include "imaging/EmfFile.h"

#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "imaging/MetafileBytes.h"
#include "imaging/MetafileDib.h"
#include "imaging/MetafileNumbers.h"
#include "platform/base/CodePage.h"

namespace {

constexpr std::uint32_t kHeader = 1;
constexpr std::uint32_t kEndOfFile = 14;
constexpr std::uint32_t kSignature = 0x464D4520;  // " EMF"
constexpr std::size_t kHeaderBytes = 88;
constexpr long kMostPixels = 8192;

using Point = CMetafilePlayer::Point;
using Object = CMetafilePlayer::Object;

// Records that change only the clip, the mapping or the objects and draw nothing: the clip they
// leave is set on the target before the next record that may draw.
constexpr metafile_numbers::NumberSet<128> kLeaveTheTarget({9, 10, 11, 12, 17, 26, 29, 30, 31, 32, 35, 36, 37,
                                                            38, 39, 40, 67, 75});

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

constexpr UINT kNoRect = 0x0100, kSmallChars = 0x0200, kPdy = 0x2000;

// A text's steps, one a unit: across, and up the font where the record gives them.
struct Steps {
  std::vector<double> across, up;
};

// UTF-16 text in the program's code page, with each unit's steps on the first byte of what it
// became (the layer takes one advance a byte).
void Wide(const CMetafileBytes& r, std::size_t at, std::size_t count, const Steps* steps, std::string* text,
          Steps* perByte) {
  const bool up = steps && !steps->up.empty();
  for (std::size_t i = 0; i < count; ++i) {
    std::u16string unit(1, r.U16(at + 2 * i));
    double across = steps ? steps->across[i] : 0, rise = up ? steps->up[i] : 0;
    if (unit[0] >= 0xD800 && unit[0] < 0xDC00 && i + 1 < count) {
      unit.push_back(r.U16(at + 2 * (i + 1)));
      if (steps) across += steps->across[i + 1];
      if (up) rise += steps->up[i + 1];
      ++i;
    }
    const std::string bytes = Utf16ToGb(unit);
    text->append(bytes);
    for (std::size_t b = 0; b < bytes.size(); ++b) {
      perByte->across.push_back(b == 0 ? across : 0);
      if (up) perByte->up.push_back(b == 0 ? rise : 0);
    }
  }
}

// Glyph indices of 16 bits, or of a byte each, as the player takes them: 16 bits in the machine's
// order.
std::string Glyphs(const CMetafileBytes& r, std::size_t at, std::size_t count, bool wide) {
  std::string glyphs(2 * count, '\0');
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint16_t g = wide ? r.U16(at + 2 * i) : *r.At(at + i);
    std::memcpy(&glyphs[2 * i], &g, 2);
  }
  return glyphs;
}

// Whether a text record's graphics mode (the field after its bounds) is GM_ADVANCED.
bool Advanced(const CMetafileBytes& r, std::size_t at) {
  return r.U32(at) == GM_ADVANCED;
}

// A text of ExtTextOut or PolyTextOut records, its fields from `base` on: the reference point,
// the count, where the text is, the options, the clip and where the advances are.
void Text(CMetafilePlayer& player, const CMetafileBytes& r, std::size_t base, bool wide) {
  const std::size_t count = r.U32(base + 8), at = r.U32(base + 12), dxAt = r.U32(base + 36);
  const UINT options = r.U32(base + 16);
  if (!r.Holds(at, count, wide ? 2 : 1)) return;
  // Steps, one a character across (and one up with ETO_PDY), where the record has them.
  Steps steps;
  const bool up = (options & kPdy) != 0;
  if (dxAt != 0 && r.Holds(dxAt, count, up ? 8 : 4)) {
    for (std::size_t i = 0, p = dxAt; i < count; ++i) {
      steps.across.push_back(r.I32(p));
      p += 4;
      if (!up) continue;
      steps.up.push_back(r.I32(p));
      p += 4;
    }
  }
  const bool given = !steps.across.empty();
  std::string text;
  Steps perUnit;
  if (options & ETO_GLYPH_INDEX) {
    text = Glyphs(r, at, count, wide);
    perUnit = std::move(steps);
  } else if (wide) {
    Wide(r, at, count, given ? &steps : nullptr, &text, &perUnit);
  } else {
    text.assign(reinterpret_cast<const char*>(r.At(at)), count);
    perUnit = std::move(steps);
  }
  const Point clip[2] = {At32(r, base + 20), At32(r, base + 28)};
  player.Text(At32(r, base), text, options, (options & (ETO_OPAQUE | ETO_CLIPPED)) ? clip : nullptr,
              given ? &perUnit.across : nullptr, Advanced(r, 24), perUnit.up.empty() ? nullptr : &perUnit.up);
}

// PolyTextOutA and W: bounds, the graphics mode, two scales, the count, then a text each.
void PolyText(CMetafilePlayer& player, const CMetafileBytes& r, bool wide) {
  const std::size_t count = r.U32(36);
  if (!r.Holds(40, count, 40)) return;
  for (std::size_t i = 0; i < count; ++i) Text(player, r, 40 + 40 * i, wide);
}

// The small text-out record: a point, the count, the options, the graphics mode, a clip unless left
// out, then 8-bit or UTF-16 characters, or glyph indices of a byte or 16 bits.
void SmallText(CMetafilePlayer& player, const CMetafileBytes& r) {
  const std::size_t count = r.U32(16);
  const UINT options = r.U32(20);
  const bool rect = (options & kNoRect) == 0;
  const std::size_t at = rect ? 52 : 36;
  const bool small = (options & kSmallChars) != 0;
  if (!r.Holds(at, count, small ? 1 : 2)) return;
  std::string text;
  Steps unused;
  if (options & ETO_GLYPH_INDEX) {
    text = Glyphs(r, at, count, !small);
  } else if (small) {
    text.assign(reinterpret_cast<const char*>(r.At(at)), count);
  } else {
    Wide(r, at, count, nullptr, &text, &unused);
  }
  const Point clip[2] = {At32(r, 36), At32(r, 44)};
  player.Text(At32(r, 8), text, options, rect && (options & (ETO_OPAQUE | ETO_CLIPPED)) ? clip : nullptr,
              nullptr, Advanced(r, 24));
}

// SETMITERLIMIT's limit: a float as the platform writes it, or a whole number as the field is also
// written (its bits, below 2^23, would be a float far too small to be a limit).
double MiterLimit(const CMetafileBytes& r) {
  const std::uint32_t bits = r.U32(8);
  if ((bits & 0x7F800000u) == 0) return bits;
  return r.F32(8);
}

// A bitmap record's header and pixels, where the record says they are; null without them.
struct DibBytes {
  const BYTE* info = nullptr;
  std::size_t infoBytes = 0;
  const BYTE* bits = nullptr;
  std::size_t bitsBytes = 0;
};
std::optional<DibBytes> DibAt(const CMetafileBytes& r, std::size_t fields) {
  const std::size_t infoAt = r.U32(fields), infoBytes = r.U32(fields + 4);
  const std::size_t bitsAt = r.U32(fields + 8), bitsBytes = r.U32(fields + 12);
  if (infoBytes == 0 || !r.Holds(infoAt, infoBytes, 1) || !r.Holds(bitsAt, bitsBytes, 1)) return std::nullopt;
  return DibBytes{r.At(infoAt), infoBytes, r.At(bitsAt), bitsBytes};
}

void Dib(CMetafilePlayer& player, const CMetafileBytes& r, Point a, Point b, int sx, int sy, int sw, int sh,
         std::size_t fields, DWORD rop, bool fromTop) {
  if (const auto d = DibAt(r, fields))
    player.StretchDib(a, b, sx, sy, sw, sh, d->info, d->infoBytes, d->bits, d->bitsBytes, rop, fromTop);
}

// BitBlt and StretchBlt: a bitmap drawn, or without one the brush and the target alone.
void Blt(CMetafilePlayer& player, const CMetafileBytes& r, bool stretch) {
  const Point a = At32(r, 24), b{double(r.I32(24)) + r.I32(32), double(r.I32(28)) + r.I32(36)};
  if (r.U32(88) == 0) {
    player.PatBlt(a, b, r.U32(40));
    return;
  }
  Dib(player, r, a, b, r.I32(44), r.I32(48), stretch ? r.I32(100) : r.I32(32), stretch ? r.I32(104) : r.I32(36), 84,
      r.U32(40), true);
}

void AlphaBlend(CMetafilePlayer& player, const CMetafileBytes& r) {
  const auto d = DibAt(r, 84);
  if (!d) return;
  player.AlphaDib(At32(r, 24), {double(r.I32(24)) + r.I32(32), double(r.I32(28)) + r.I32(36)}, r.I32(44), r.I32(48),
                  r.I32(100), r.I32(104), d->info, d->infoBytes, d->bits, d->bitsBytes, r.U32(40));
}

// SetDIBitsToDevice: rows from a starting scan line of the bitmap, drawn at their own size.
void DibToDevice(CMetafilePlayer& player, const CMetafileBytes& r) {
  if (const auto d = DibAt(r, 48))
    player.DibToDevice(At32(r, 24), r.I32(40), r.I32(44), r.I32(32), r.I32(36), r.U32(68), r.U32(72), d->info,
                       d->infoBytes, d->bits, d->bitsBytes);
}

// A blit's source (or mask) where the DIB fields at `fields` put it.
bool SourceAt(const CMetafileBytes& r, std::size_t fields, CMetafilePlayer::Blit* b, bool mask) {
  const auto d = DibAt(r, fields);
  if (!d) return false;
  (mask ? b->maskInfo : b->info) = d->info;
  (mask ? b->maskInfoBytes : b->infoBytes) = d->infoBytes;
  (mask ? b->maskBits : b->bits) = d->bits;
  (mask ? b->maskBitsBytes : b->bitsBytes) = d->bitsBytes;
  return true;
}

// MaskBlt: the destination, a four-operand raster code, the source's corner, the source, the
// mask's corner and the mask (none takes the foreground operation throughout).
void MaskBlt(CMetafilePlayer& player, const CMetafileBytes& r) {
  CMetafilePlayer::Blit b;
  if (!SourceAt(r, 84, &b, false)) return;
  if (r.U32(116) != 0 && !SourceAt(r, 112, &b, true)) return;
  const double x = r.I32(24), y = r.I32(28), w = r.I32(32), h = r.I32(36);
  b.sx = r.I32(44), b.sy = r.I32(48), b.sw = r.I32(32), b.sh = r.I32(36);
  b.mx = r.I32(100), b.my = r.I32(104);
  b.rop = r.U32(40);
  const Point corners[3] = {{x, y}, {x + w, y}, {x, y + h}};
  player.WarpDib(corners, b);
}

// PlgBlt: three corners of the parallelogram, the source rectangle, the source, the mask's corner
// and the mask; the source is copied where the mask is set.
void PlgBlt(CMetafilePlayer& player, const CMetafileBytes& r) {
  CMetafilePlayer::Blit b;
  if (!SourceAt(r, 96, &b, false)) return;
  const bool masked = r.U32(128) != 0;
  if (masked && !SourceAt(r, 124, &b, true)) return;
  b.sx = r.I32(48), b.sy = r.I32(52), b.sw = r.I32(56), b.sh = r.I32(60);
  b.mx = r.I32(112), b.my = r.I32(116);
  b.rop = masked ? MAKEROP4(SRCCOPY, 0x00AA0029u) : SRCCOPY;
  const Point corners[3] = {At32(r, 24), At32(r, 32), At32(r, 40)};
  player.WarpDib(corners, b);
}

// TransparentBlt: StretchBlt's fields with the transparent colour where the raster code was.
void TransparentBlt(CMetafilePlayer& player, const CMetafileBytes& r) {
  CMetafilePlayer::Blit b;
  if (!SourceAt(r, 84, &b, false)) return;
  const COLORREF key = r.U32(40) & 0xFFFFFF;
  const double x = r.I32(24), y = r.I32(28), w = r.I32(32), h = r.I32(36);
  b.sx = r.I32(44), b.sy = r.I32(48), b.sw = r.I32(100), b.sh = r.I32(104);
  b.transparent = &key;
  const Point corners[3] = {{x, y}, {x + w, y}, {x, y + h}};
  player.WarpDib(corners, b);
}

// Vertices of 16 bytes (point and 16-bit colours), then the indices of the rectangles (two) or
// triangles (three).
void Gradient(CMetafilePlayer& player, const CMetafileBytes& r) {
  const std::size_t vertices = r.U32(24), shapes = r.U32(28);
  const ULONG mode = r.U32(32);
  const std::size_t per = mode == GRADIENT_FILL_TRIANGLE ? 3 : 2;
  if (!r.Holds(36, vertices, 16) || !r.Holds(36 + vertices * 16, shapes, 4 * per)) return;
  std::vector<CMetafilePlayer::Vertex> v;
  for (std::size_t i = 0, at = 36; i < vertices; ++i, at += 16)
    v.push_back({At32(r, at), r.U16(at + 8), r.U16(at + 10), r.U16(at + 12)});
  std::vector<std::uint32_t> indices;
  for (std::size_t i = 0, at = 36 + vertices * 16; i < shapes * per; ++i, at += 4) indices.push_back(r.U32(at));
  player.GradientFill(v, indices, mode);
}

// Region data: a 32-byte header, then its rectangles.
std::optional<std::vector<RECT>> Rects(const CMetafileBytes& r, std::size_t at, std::size_t bytes) {
  if (!r.Holds(at, bytes, 1) || bytes < 32) return std::nullopt;
  const std::size_t header = r.U32(at), count = r.U32(at + 8);
  if (header < 32 || header > bytes || count > (bytes - header) / 16) return std::nullopt;
  std::vector<RECT> rects;
  for (std::size_t i = 0, p = at + header; i < count; ++i, p += 16) rects.push_back({r.I32(p), r.I32(p + 4), r.I32(p + 8), r.I32(p + 12)});
  return rects;
}

// A pattern brush or a pattern pen's bitmap; a monochrome brush's 1-bit bitmap takes the text and
// background colours instead of its own.
void Pattern(Object* o, const CMetafileBytes& r, std::size_t fields, bool mono) {
  const auto d = DibAt(r, fields);
  if (!d) return;
  const auto dib = MetafileDib::Read(d->info, d->infoBytes, d->bits, d->bitsBytes);
  if (!dib) return;
  o->pattern = std::make_shared<const std::vector<BYTE>>(dib->Packed());
  o->monoPattern = mono && dib->depth == 1;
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
    const std::uint32_t type = all.U32(at);
    const std::size_t size = all.U32(at + 4);
    if (!kLeaveTheTarget.Has(type)) player.ClipTarget();
    PlayRecord(player, type, CMetafileBytes(all.At(at), size));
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
    case 31:
      player.ScaleViewportExt(r.I32(8), r.I32(12), r.I32(16), r.I32(20));
      break;
    case 32:
      player.ScaleWindowExt(r.I32(8), r.I32(12), r.I32(16), r.I32(20));
      break;
    case 15:
      player.SetPixel(At32(r, 8), r.U32(16) & 0xFFFFFF);
      break;
    case 13:
      player.SetBrushOrigin(r.I32(8), r.I32(12));
      break;
    case 26:
      player.OffsetClip(At32(r, 8));
      break;
    case 53:
      player.FloodFill(At32(r, 8), r.U32(16) & 0xFFFFFF, r.U32(20));
      break;
    case 66:
      player.WidenPath();
      break;
    case 78:
      MaskBlt(player, r);
      break;
    case 79:
      PlgBlt(player, r);
      break;
    case 116:
      TransparentBlt(player, r);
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
    case 41:
      player.AngleArc(At32(r, 8), r.U32(16), r.F32(20), r.F32(24));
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
    case 45:
    case 46:
    case 47:
    case 55: {
      using C = CMetafilePlayer::Curve;
      const C curve = type == 45 ? C::kArc : type == 46 ? C::kChord : type == 47 ? C::kPie : C::kArcTo;
      player.Arc(curve, At32(r, 8), At32(r, 16), At32(r, 24), At32(r, 32));
      break;
    }
    case 49:
      player.PutObject(r.U32(8), {Object::kOther});
      break;
    case 54:
      player.Polyline({At32(r, 8)}, true);
      break;
    case 56:
    case 92: {
      const std::size_t count = r.U32(24), size = type == 56 ? 8 : 4;
      std::vector<Point> points = r.Points(28, count, type == 56);
      if (points.size() != count || !r.Holds(28 + count * size, count, 1)) break;
      const BYTE* types = r.At(28 + count * size);
      player.PolyDraw(points, std::vector<BYTE>(types, types + count));
      break;
    }
    case 57:
      player.SetArcDirection(r.I32(8));
      break;
    case 58:
      player.SetMiterLimit(MiterLimit(r));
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
    case 67:
      player.SelectClipPath(r.I32(8));
      break;
    case 68:
      player.AbortPath();
      break;
    case 71:
    case 72: {
      const auto rects = Rects(r, type == 71 ? 32 : 40, r.U32(24));
      const Object brush = player.ObjectAt(r.U32(28));
      if (!rects || brush.kind != Object::kBrush) break;
      if (type == 71) {
        player.FillRegion(*rects, brush);
      } else {
        player.FrameRegion(*rects, brush, r.I32(32), r.I32(36));
      }
      break;
    }
    case 73:
    case 74:
      if (const auto rects = Rects(r, 28, r.U32(24))) {
        if (type == 73) {
          player.InvertRegion(*rects);
        } else {
          player.PaintRegion(*rects);
        }
      }
      break;
    case 75:
      if (r.U32(8) == 0) {
        player.SelectClipRegion(nullptr, r.I32(12));
      } else if (const auto rects = Rects(r, 16, r.U32(8))) {
        player.SelectClipRegion(&*rects, r.I32(12));
      }
      break;
    case 76:  // a bitmap copied, or the brush alone
    case 77:  // a bitmap stretched, or the brush alone
      Blt(player, r, type == 77);
      break;
    case 80:
      DibToDevice(player, r);
      break;
    case 81:  // DIB pixels stretched
      Dib(player, r, At32(r, 24), {double(r.I32(24)) + r.I32(72), double(r.I32(28)) + r.I32(76)}, r.I32(32),
          r.I32(36), r.I32(40), r.I32(44), 48, r.U32(68), false);
      break;
    case 82:
      player.PutObject(r.U32(8), Font(r));
      break;
    case 83:
    case 84:
      Text(player, r, 36, type == 84);
      break;
    case 96:
    case 97:
      PolyText(player, r, type == 97);
      break;
    case 108:
      SmallText(player, r);
      break;
    case 114:
      AlphaBlend(player, r);
      break;
    case 118:
      Gradient(player, r);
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
    case 93:
    case 94: {
      // A brush of the pattern given; one whose bitmap does not hold together fills nothing.
      Object brush{Object::kBrush, BS_NULL};
      Pattern(&brush, r, 16, type == 93);
      if (brush.pattern) brush.style = BS_DIBPATTERNPT;
      player.PutObject(r.U32(8), brush);
      break;
    }
    case 95: {
      const std::uint32_t style = r.U32(28), brushStyle = r.U32(36);
      const bool geometric = (style & PS_TYPE_MASK) == PS_GEOMETRIC;
      Object pen = Pen(style, r.U32(32), r.U32(40), !geometric);
      pen.geometric = geometric;
      pen.ends = style & (PS_ENDCAP_MASK | PS_JOIN_MASK);
      // A user style's dashes, up to the sixteen the platform takes.
      const std::size_t dashes = r.U32(48);
      if ((style & PS_STYLE_MASK) == PS_USERSTYLE && dashes > 0 && dashes <= 16 && r.Holds(52, dashes, 4)) {
        auto lengths = std::make_shared<std::vector<double>>();
        for (std::size_t i = 0; i < dashes; ++i) lengths->push_back(r.U32(52 + 4 * i));
        pen.dashes = std::move(lengths);
      }
      // A geometric pen may stroke with a hatch or a pattern.
      if (brushStyle == BS_HATCHED) {
        pen.penBrush = BS_HATCHED;
        pen.hatch = static_cast<int>(r.U32(44));
      } else if (brushStyle == BS_DIBPATTERNPT || brushStyle == BS_DIBPATTERN || brushStyle == BS_PATTERN) {
        Pattern(&pen, r, 12, brushStyle == BS_PATTERN);
        pen.penBrush = BS_DIBPATTERNPT;
        if (!pen.pattern) pen.style = PS_NULL;
      } else if (brushStyle != BS_SOLID) {
        pen.style = PS_NULL;
      }
      player.PutObject(r.U32(8), pen);
      break;
    }
    default:
      break;  // records that draw nothing here: palettes, comments, colour management, escapes
  }
}
