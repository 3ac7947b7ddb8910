/*
 * Reads a device-independent bitmap from a record's header and pixel bytes, refuses sizes, depths
 * and compressions it cannot read, and copies it into a rebuilt header (40-byte header, any masks,
 * then the colour table) and 32-bit-word pixel storage. ReadPacked splits one packed block into
 * those two parts for Read. Packed joins them again, and Colour reads one pixel as 0x00RRGGBB.
 */
#include "imaging/MetafileDib.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "imaging/MetafileNumbers.h"

namespace {

using metafile_numbers::Get32;

// Read refuses a width or absolute height above this.
constexpr long kMostDibSide = 16384;

// Colour masks sit at offset 40, inside a longer header or after a short one; colours follow both.
std::size_t MaskBytes(std::uint32_t compression) { return compression == BI_BITFIELDS ? 12 : 0; }

// A depth of 8 or less with no count used gets the full table, e.g. depth 4 gives 16 entries;
// deeper pixels have no table.
std::size_t Colours(int depth, std::uint32_t used) { return depth <= 8 ? (used != 0 ? used : 1u << depth) : 0; }

}  // namespace

std::vector<BYTE> MetafileDib::Packed() const {
  // Only pixelBytes are copied, so up to three padding bytes of the last pixel word are dropped.
  std::vector<BYTE> out(header.size() * 4 + pixelBytes);
  std::memcpy(out.data(), header.data(), header.size() * 4);
  std::memcpy(out.data() + header.size() * 4, pixels.data(), pixelBytes);
  return out;
}

std::uint32_t MetafileDib::Colour(long x, long y) const {
  const auto* head = reinterpret_cast<const BYTE*>(header.data());
  const std::uint32_t compression = Get32(head + 16);
  // Rows are padded to four bytes: a width of 10 at depth 4 is 40 bits, (40 + 31) / 32 = 2 words,
  // so 8 bytes.
  const std::size_t stride =
      ((static_cast<std::size_t>(width) * static_cast<std::size_t>(depth) + 31) / 32) * 4;
  // A positive height stores rows bottom up, so y counts back from the last stored row.
  const long row = height > 0 ? Rows() - 1 - y : y;
  const BYTE* p = reinterpret_cast<const BYTE*>(pixels.data()) + stride * static_cast<std::size_t>(row);
  if (depth <= 8) {
    const std::size_t bit = static_cast<std::size_t>(x) * static_cast<std::size_t>(depth);
    // The leftmost pixel sits in the high bits: depth 4, x = 3 gives bit 12, byte 1, shift 8 - 4 -
    // 4 = 0, the low nibble.
    const unsigned index = (p[bit / 8] >> (8 - depth - bit % 8)) & ((1u << depth) - 1);
    // Read sets biClrUsed to the table's length, so an index past it reads as 0.
    const std::size_t colours = Get32(head + 32), at = 40 + MaskBytes(compression);
    if (index >= colours) return 0;
    return Get32(head + at + 4 * index) & 0xFFFFFF;  // blue, green, red: 0x00RRGGBB
  }
  std::uint32_t value = 0;
  // Pixel bytes are little-endian.
  for (int i = 0; i < depth / 8; ++i) value |= static_cast<std::uint32_t>(p[x * (depth / 8) + i]) << (8 * i);
  if (depth == 24 || (depth == 32 && compression == BI_RGB)) return value & 0xFFFFFF;
  // Without bitfields, 16-bit pixels use five bits per channel.
  const std::uint32_t masks[3] = {compression == BI_BITFIELDS ? Get32(head + 40) : 0x7C00u,
                                  compression == BI_BITFIELDS ? Get32(head + 44) : 0x03E0u,
                                  compression == BI_BITFIELDS ? Get32(head + 48) : 0x001Fu};
  std::uint32_t out = 0;
  for (const std::uint32_t mask : masks) {
    std::uint32_t channel = 0;
    if (mask != 0) {
      const int shift = __builtin_ctz(mask);
      const std::uint32_t top = mask >> shift;
      // Scales the channel to 0..255 with rounding: a 5-bit 16 gives (16 * 255 + 15) / 31 = 132.
      channel = static_cast<std::uint32_t>(
          (static_cast<std::uint64_t>((value & mask) >> shift) * 255 + top / 2) / top);
    }
    // Red, green, then blue are shifted in from high to low.
    out = out << 8 | std::min<std::uint32_t>(channel, 255);
  }
  return out;
}

std::optional<MetafileDib> MetafileDib::Read(const BYTE* info, std::size_t infoBytes, const BYTE* bits,
                                             std::size_t bitsBytes) {
  if (infoBytes < 40 || Get32(info) < 40) return std::nullopt;
  MetafileDib d;
  d.width = static_cast<std::int32_t>(Get32(info + 4));
  d.height = static_cast<std::int32_t>(Get32(info + 8));
  d.depth = info[14] | (info[15] << 8);
  const std::uint32_t compression = Get32(info + 16), used = Get32(info + 32);
  if (d.width <= 0 || d.width > kMostDibSide || d.height == 0 || std::labs(d.height) > kMostDibSide)
    return std::nullopt;
  if (d.depth != 1 && d.depth != 4 && d.depth != 8 && d.depth != 16 && d.depth != 24 && d.depth != 32)
    return std::nullopt;
  if (compression != BI_RGB && !(compression == BI_BITFIELDS && (d.depth == 16 || d.depth == 32)))
    return std::nullopt;
  const std::size_t colours = Colours(d.depth, used), masks = MaskBytes(compression);
  // A 40-byte header with bitfields puts the table after its 12 mask bytes, at 52.
  const std::size_t size = Get32(info), coloursAt = std::max<std::size_t>(size, 40 + masks);
  if (colours > 256u || coloursAt > infoBytes || colours * 4 > infoBytes - coloursAt) return std::nullopt;
  const std::size_t stride = ((static_cast<std::size_t>(d.width) * static_cast<std::size_t>(d.depth) + 31) / 32) * 4;
  d.pixelBytes = stride * static_cast<std::size_t>(d.Rows());
  if (d.pixelBytes > bitsBytes) return std::nullopt;
  // For example, 8-bit with 256 colours needs 40 + 1024 = 1064 bytes, or 266 words.
  d.header.assign((40 + masks + colours * 4 + 3) / 4, 0);
  auto* clean = reinterpret_cast<BYTE*>(d.header.data());
  std::memcpy(clean, info, 40 + masks);
  std::memcpy(clean + 40 + masks, info + coloursAt, colours * 4);
  auto* h = reinterpret_cast<BITMAPINFOHEADER*>(clean);
  // The copied layout has a 40-byte header and an exact table, so the fields are rewritten to
  // match it.
  h->biSize = 40;
  h->biClrUsed = static_cast<DWORD>(colours);
  h->biSizeImage = 0;
  d.pixels.assign((d.pixelBytes + 3) / 4, 0);
  std::memcpy(d.pixels.data(), bits, d.pixelBytes);
  return d;
}

std::optional<MetafileDib> MetafileDib::ReadPacked(const BYTE* bytes, std::size_t length) {
  if (length < 40) return std::nullopt;
  const std::uint32_t size = Get32(bytes), compression = Get32(bytes + 16), used = Get32(bytes + 32);
  const int depth = bytes[14] | (bytes[15] << 8);
  const std::size_t colours = depth >= 1 && depth <= 8 ? Colours(depth, used) : 0;
  const std::size_t masks = size == 40 ? MaskBytes(compression) : 0;
  // Masks are added only after a 40-byte header; longer headers already hold them.
  if (size < 40 || colours > 256 || size > length || masks + colours * 4 > length - size) return std::nullopt;
  const std::size_t infoBytes = size + masks + colours * 4;
  // The pixels start right after the colour table.
  return Read(bytes, infoBytes, bytes + infoBytes, length - infoBytes);
}
