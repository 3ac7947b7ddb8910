#include <gtest/gtest.h>

#include <cstddef>

#include "imaging/DibImage.h"
#include "tests/imaging/AllocationProbe.h"

namespace {

struct CountCase {
  const char* name;
  int bits, width, height;
  int colours;  // distinct pixel values drawn, cycling over the picture
  int expected;
};

// Pictures on each side of the point where counting by sorting gives way to a flag per value.
const CountCase kCountCases[] = {
    {"one bit", 1, 5, 3, 2, 2},
    {"four bits", 4, 7, 5, 9, 9},
    {"eight bits, four pixels", 8, 2, 2, 3, 3},
    {"eight bits, every value", 8, 40, 40, 256, 256},
    {"sixteen bits, small", 16, 30, 30, 700, 700},
    {"sixteen bits, large", 16, 300, 300, 65536, 65536},
    {"twenty-four bits, small", 24, 64, 64, 1000, 1000},
    {"twenty-four bits, large", 24, 600, 500, 300000, 300000},
    {"thirty-two bits, small", 32, 33, 17, 77, 77},
    {"thirty-two bits, large", 32, 700, 400, 5000, 5000},
};

DWORD ValueOf(int i, int bits) {
  switch (bits) {
    case 1: return static_cast<DWORD>(i % 2);
    case 4: return static_cast<DWORD>(i % 16);
    case 8: return static_cast<DWORD>(i % 256);
    case 16: return static_cast<DWORD>(i % 65536);
    // Spread over all three bytes; byte 3 of a 32-bit pixel varies too and is not a colour.
    default: return static_cast<DWORD>(i) * 2654435761u % 0xFFFFFFu | (bits == 32 ? DWORD(i % 7) << 24 : 0);
  }
}

TEST(DibColourCountTest, CountsDistinctValuesAtEveryDepth) {
  for (const CountCase& c : kCountCases) {
    SCOPED_TRACE(c.name);
    CDibImage image;
    ASSERT_TRUE(image.Create(c.width, c.height, c.bits));
    if (c.bits <= 8) {
      // A palette of distinct entries, so that indices stay distinct colours on a wider copy.
      RGBQUAD palette[256];
      for (int i = 0; i < 256; ++i) palette[i] = RGBQUAD{BYTE(i), BYTE(i * 7), BYTE(255 - i), 0};
      image.SetPalette(0, 1u << c.bits, palette);
    }
    for (int y = 0; y < c.height; ++y)
      for (int x = 0; x < c.width; ++x) image.SetPixel(x, y, ValueOf((y * c.width + x) % c.colours, c.bits));
    EXPECT_EQ(image.CountColours(), c.expected);
  }
}

// A thumbnail's colours were counted against a flag for each of the 16.7 million 24-bit values:
// 16 MB for every call, which made the clipboard picture's fuzz target crawl.
TEST(DibColourCountTest, SmallPictureTakesMemoryForItsPixelsOnly) {
  for (const int bits : {24, 32}) {
    SCOPED_TRACE(bits);
    CDibImage image;
    ASSERT_TRUE(image.Create(64, 64, bits));
    for (int y = 0; y < 64; ++y)
      for (int x = 0; x < 64; ++x) image.SetPixel(x, y, ValueOf(y * 64 + x, bits));
    AllocationProbe probe;
    EXPECT_EQ(image.CountColours(), 64 * 64);
    EXPECT_LE(probe.Largest(), std::size_t{64} * 64 * sizeof(DWORD));
  }
}

}  // namespace
