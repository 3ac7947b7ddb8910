// Layer III Huffman code tables (big-value tables 0-31 and the count1 tables A and B) as the
// codes and lengths of every symbol, and the lookup tables built from them.
#pragma once

#include <cstdint>

struct MpaHuffmanCodeTable {
  int size;  // x and y run over 0..size-1; symbol index = x * size + y
  int linbits;
  const std::uint16_t* codes;
  const std::uint8_t* lengths;
};

// Big-value tables 0..31 (tables 0, 4 and 14 have no codes: size 0 or 1).
const MpaHuffmanCodeTable& MpaBigValueCodes(int table);
// Count1 tables: 0 = table A, 1 = table B; symbol index = v * 8 + w * 4 + x * 2 + y.
const MpaHuffmanCodeTable& MpaCount1Codes(int table);

// Multi-level lookup for one code table. An entry is either a leaf (bit 31 clear): length in bits
// 16-20, symbol in bits 0-7 (x << 4 | y for pair tables, vwxy for count1 tables); or a link (bit 31 set):
// look-ahead bits of the next level in bits 24-27 and its first entry in bits 0-23. The root level reads
// kMpaHuffRootBits bits.
constexpr int kMpaHuffRootBits = 8;
struct MpaHuffmanLookup {
  const std::uint32_t* entries = nullptr;
  int linbits = 0;
  int size = 0;
};

const MpaHuffmanLookup& MpaBigValueLookup(int table);
const MpaHuffmanLookup& MpaCount1Lookup(int table);
