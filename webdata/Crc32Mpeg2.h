// CRC-32 with the MPEG-2 parameters: polynomial 0x04C11DB7, most significant bit first,
// initial value 0xFFFFFFFF, no final XOR. Each object is one computation.
#pragma once

#include <cstddef>
#include <cstdint>

class Crc32Mpeg2 {
 public:
  // Feeds bytes into the running value and returns it.
  std::uint32_t Update(const void* bytes, std::size_t count);
  std::uint32_t Value() const { return m_value; }

 private:
  std::uint32_t m_value = 0xFFFFFFFFu;
};

// The 256-entry table built from the polynomial.
const std::uint32_t* Crc32BuildTable();
// CRC of a whole file (program-text path); 0 when it cannot be opened.
std::int32_t Crc32OfFile(const char* path);
std::uint32_t ByteSwap32(std::uint32_t value);
