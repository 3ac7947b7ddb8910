// PNG files that state a picture's size in their header whatever data follows: a small file may claim a
// huge picture. The header chunk is whole (with its CRC), one row of image data follows, then the end.
#pragma once

#include <cstdint>
#include <string>

namespace stated_png {

inline std::uint32_t Crc32(const std::string& bytes) {
  std::uint32_t c = 0xFFFFFFFFu;
  for (unsigned char b : bytes) {
    c ^= b;
    for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
  }
  return ~c;
}

inline void PutBe32(std::string* s, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) s->push_back(static_cast<char>((v >> shift) & 0xFF));
}

inline void PutChunk(std::string* file, const char* type, const std::string& data) {
  PutBe32(file, static_cast<std::uint32_t>(data.size()));
  const std::string body = std::string(type, 4) + data;
  *file += body;
  PutBe32(file, Crc32(body));
}

// An 8-bit grey picture of w x h.
inline std::string PngStating(std::uint32_t w, std::uint32_t h) {
  std::string file("\x89PNG\r\n\x1a\n", 8), ihdr;
  PutBe32(&ihdr, w);
  PutBe32(&ihdr, h);
  ihdr += std::string("\x08\x00\x00\x00\x00", 5);
  PutChunk(&file, "IHDR", ihdr);
  // A zlib stream of one stored block: the filter byte of the first row and nothing more.
  PutChunk(&file, "IDAT", std::string("\x78\x01\x01\x01\x00\xfe\xff\x00\x00\x01\x00\x01", 12));
  PutChunk(&file, "IEND", "");
  return file;
}

// An icon file with one entry: the PNG.
inline std::string IconHolding(const std::string& png) {
  std::string ico("\0\0\1\0\1\0", 6);
  ico += std::string("\0\0\0\0\1\0\x20\0", 8);  // 256 x 256, 1 plane, 32 bits
  for (std::uint32_t v : {static_cast<std::uint32_t>(png.size()), 22u})
    for (int i = 0; i < 4; ++i) ico.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
  return ico + png;
}

}  // namespace stated_png
