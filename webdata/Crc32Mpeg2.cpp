/*
 * Computes the MPEG-2 CRC-32 a byte at a time from a lookup table that is built once and shared by
 * every Crc32Mpeg2 object. Crc32OfFile feeds a whole file through one object in 4096-byte blocks.
 */
#include "webdata/Crc32Mpeg2.h"

#include <array>
#include <cstdio>

#include "platform/base/Path.h"

namespace {

std::array<std::uint32_t, 256> MakeTable() {
  std::array<std::uint32_t, 256> table{};
  for (std::uint32_t i = 0; i < 256; ++i) {
    // Entry i is byte i placed in the top bits and put through eight steps of
    // most-significant-bit-first division by the polynomial.
    std::uint32_t v = i << 24;
    for (int bit = 0; bit < 8; ++bit) v = (v & 0x80000000u) ? (v << 1) ^ 0x04C11DB7u : v << 1;
    table[i] = v;
  }
  return table;
}

}  // namespace

const std::uint32_t* Crc32BuildTable() {
  // A function-local static: built on first use, once, with thread-safe initialisation.
  static const std::array<std::uint32_t, 256> table = MakeTable();
  return table.data();
}

std::uint32_t Crc32Mpeg2::Update(const void* bytes, std::size_t count) {
  const std::uint32_t* table = Crc32BuildTable();
  const auto* p = static_cast<const std::uint8_t*>(bytes);
  // The state's top byte XORed with the input byte picks the entry, which is XORed into the state
  // shifted left by 8.
  for (std::size_t i = 0; i < count; ++i) m_value = (m_value << 8) ^ table[(m_value >> 24) ^ p[i]];
  return m_value;
}

std::int32_t Crc32OfFile(const char* path) {
  FILE* f = PlatformFopen(path, "rb");
  if (!f) return 0;
  Crc32Mpeg2 crc;
  unsigned char block[4096];
  std::size_t n;
  while ((n = std::fread(block, 1, sizeof block, f)) > 0) crc.Update(block, n);
  std::fclose(f);
  // The value is reinterpreted as signed: an empty file keeps 0xFFFFFFFF and gives -1.
  return static_cast<std::int32_t>(crc.Value());
}

std::uint32_t ByteSwap32(std::uint32_t value) {
  // Reverses the byte order: 0x11223344 becomes 0x44332211.
  return (value >> 24) | ((value >> 8) & 0xFF00u) | ((value << 8) & 0xFF0000u) | (value << 24);
}
