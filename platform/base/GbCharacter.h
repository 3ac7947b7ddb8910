// The length of one character of program text (GB18030) by its form alone, whether or not it
// converts: what stepping over program text and finding its separators go by.
#pragma once

#include <cstddef>

// Byte length (1, 2 or 4) of the character at p with n bytes left; 0 when n is 0. A lead byte
// without its trail counts as one byte so that stepping never runs past the end.
inline int GbCharLength(const char* p, std::size_t n) {
  if (p == nullptr || n == 0) return 0;
  const auto b = [p](std::size_t i) { return static_cast<unsigned char>(p[i]); };
  if (b(0) <= 0x80 || b(0) == 0xFF || n < 2) return 1;
  if (b(1) >= 0x30 && b(1) <= 0x39) {
    // Four-byte form: lead, digit, lead, digit.
    if (n >= 4 && b(2) >= 0x81 && b(2) <= 0xFE && b(3) >= 0x30 && b(3) <= 0x39) return 4;
    return 1;
  }
  return b(1) == 0 ? 1 : 2;
}
