// A bitmap a metafile record carries (header and colours, then pixels, each where the record
// says), checked against its bytes before any drawing call reads it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/gdi/Gdi.h"

struct MetafileDib {
  // A clean 40-byte header with its colour masks and colours behind it, aligned for the drawing
  // layer; the pixels likewise.
  std::vector<std::uint32_t> header;
  std::vector<std::uint32_t> pixels;
  long width = 0, height = 0;  // height negative for top-down rows
  int depth = 0;
  std::size_t pixelBytes = 0;

  const BITMAPINFO* Info() const { return reinterpret_cast<const BITMAPINFO*>(header.data()); }
  long Rows() const { return height < 0 ? -height : height; }
  // Header, colours and pixels in one block, as pattern brushes take them.
  std::vector<BYTE> Packed() const;
  // A pixel's colour as 0x00RRGGBB, its row counted from the top; (x, y) must lie inside.
  std::uint32_t Colour(long x, long y) const;

  // Null when the header does not describe the bytes given or asks for what the layer cannot draw.
  static std::optional<MetafileDib> Read(const BYTE* info, std::size_t infoBytes, const BYTE* bits,
                                         std::size_t bitsBytes);
  // A packed DIB: the header, its colours, then the pixels.
  static std::optional<MetafileDib> ReadPacked(const BYTE* bytes, std::size_t length);
};
