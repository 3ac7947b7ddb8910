// The built-in Huffman tables must be complete prefix codes, and the lookup tables built from
// them must give back every symbol with its length.
#include <gtest/gtest.h>

#include <vector>

#include "audio/MpaBitReader.h"
#include "audio/MpaHuffmanTables.h"

namespace {

void CheckTable(const MpaHuffmanCodeTable& t, const MpaHuffmanLookup& lut, int symbols, bool pairs) {
  // Kraft sum of exactly 1 (in units of 2^-20) and no code a prefix of another.
  std::uint64_t kraft = 0;
  for (int s = 0; s < symbols; ++s) kraft += std::uint64_t{1} << (20 - t.lengths[s]);
  EXPECT_EQ(kraft, std::uint64_t{1} << 20);
  for (int s = 0; s < symbols; ++s) {
    std::vector<std::uint8_t> bytes(8);
    const std::uint64_t code = std::uint64_t{t.codes[s]} << (64 - t.lengths[s]);
    for (int i = 0; i < 8; ++i) bytes[i] = static_cast<std::uint8_t>(code >> (56 - 8 * i));
    MpaBitReader br(bytes.data(), 8);
    br.Seek(0);
    std::uint32_t e = lut.entries[br.Peek(kMpaHuffRootBits)];
    int bits = kMpaHuffRootBits;
    while (e & 0x80000000u) {
      br.Skip(bits);
      bits = static_cast<int>((e >> 24) & 15);
      e = lut.entries[(e & 0xFFFFFFu) + br.Peek(bits)];
    }
    br.Skip(static_cast<int>((e >> 16) & 31));
    const std::uint32_t expected = pairs ? static_cast<std::uint32_t>(((s / t.size) << 4) | (s % t.size))
                                         : static_cast<std::uint32_t>(s);
    EXPECT_EQ(e & 0xFFu, expected) << "symbol " << s;
    EXPECT_EQ(br.Position(), t.lengths[s]) << "symbol " << s;
  }
}

TEST(MpaHuffmanTables, BigValueTablesAreCompleteAndDecodable) {
  for (int table = 0; table < 32; ++table) {
    const MpaHuffmanCodeTable& t = MpaBigValueCodes(table);
    if (t.codes == nullptr) continue;
    SCOPED_TRACE(table);
    CheckTable(t, MpaBigValueLookup(table), t.size * t.size, true);
  }
}

TEST(MpaHuffmanTables, Count1TablesAreCompleteAndDecodable) {
  for (int table = 0; table < 2; ++table) {
    SCOPED_TRACE(table);
    CheckTable(MpaCount1Codes(table), MpaCount1Lookup(table), 16, false);
  }
}

TEST(MpaBitReader, ReadsPastTheEndAsZerosAndKeepsCounting) {
  const std::vector<std::uint8_t> data = {0xA5, 0xFF};
  MpaBitReader br(data.data(), 2);
  br.Seek(0);
  EXPECT_EQ(br.Read(4), 0xAu);
  EXPECT_EQ(br.Read(12), 0x5FFu);
  EXPECT_EQ(br.Read(16), 0u);
  EXPECT_EQ(br.Position(), 32);
  br.Seek(1 << 20);
  EXPECT_EQ(br.Read(32), 0u);
}

}  // namespace
