/*
 * Checks Crc32Mpeg2 against the standard check value for "123456789", the same value when the
 * input is fed in pieces, and 0xFFFFFFFF from a fresh object. It then checks Crc32OfFile on a
 * small, an empty, a 10000-byte and a missing file, and ByteSwap32.
 */
#include <gtest/gtest.h>

#include "tests/shell_online/TestSupport.h"
#include "webdata/Crc32Mpeg2.h"

namespace {

TEST(Crc32Mpeg2, CheckValueAndFiles) {
  Crc32Mpeg2 crc;
  EXPECT_EQ(crc.Update("123456789", 9), 0x0376E6E7u);

  // Fed in pieces, one computation gives the same value; another starts afresh.
  Crc32Mpeg2 pieces;
  pieces.Update("1234", 4);
  EXPECT_EQ(pieces.Update("56789", 5), 0x0376E6E7u);
  EXPECT_EQ(Crc32Mpeg2().Value(), 0xFFFFFFFFu);

  ScratchFolder dir;
  WriteFile(dir.File("digits"), "123456789");
  WriteFile(dir.File("empty"), "");
  std::string big(10000, 'x');
  // The digits sit at offsets 4095 to 4103, across the 4096-byte mark.
  big.replace(4095, 9, "123456789");
  WriteFile(dir.File("big"), big);
  Crc32Mpeg2 whole;
  whole.Update(big.data(), big.size());
  EXPECT_EQ(Crc32OfFile(dir.File("digits").c_str()), 0x0376E6E7);
  // An empty file leaves the starting value unchanged.
  EXPECT_EQ(Crc32OfFile(dir.File("empty").c_str()), static_cast<std::int32_t>(0xFFFFFFFFu));
  EXPECT_EQ(Crc32OfFile(dir.File("big").c_str()), static_cast<std::int32_t>(whole.Value()));
  // A missing file gives 0.
  EXPECT_EQ(Crc32OfFile(dir.File("missing").c_str()), 0);
  EXPECT_EQ(ByteSwap32(0x11223344u), 0x44332211u);
}

}  // namespace
