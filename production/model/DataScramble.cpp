/*
 * XORs bytes with a 4-byte key aligned to their data position.
 */
#include "production/model/DataScramble.h"

void XorWithKey(std::uint8_t* data, std::size_t count, const std::uint8_t key[4], std::int64_t position) {
  // Data at position 6 starts at key byte 2.
  const auto phase = static_cast<std::size_t>(position & 3);
  for (std::size_t i = 0; i < count; ++i) data[i] ^= key[(phase + i) & 3];
}
