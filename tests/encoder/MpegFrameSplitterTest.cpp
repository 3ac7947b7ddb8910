#include <gtest/gtest.h>

#include "encoder/MpegFrameSplitter.h"

namespace {

// A Layer III header with the given version field, bit-rate index, rate index and padding.
std::vector<std::uint8_t> Frame(int version, int rateIndex, int srIndex, int padding) {
  std::vector<std::uint8_t> header = {
      0xFF, static_cast<std::uint8_t>(0xE0 | (version << 3) | (1 << 1) | 1),
      static_cast<std::uint8_t>((rateIndex << 4) | (srIndex << 2) | (padding << 1)), 0x44};
  header.resize(MpegFrameSplitter::FrameLength(header.data()), 0x11);
  return header;
}

TEST(MpegFrameSplitter, FrameLengthsOfTheThreeVersions) {
  struct Case {
    int version, rateIndex, srIndex, padding;
    size_t length;
  };
  const Case cases[] = {
      {3, 9, 0, 0, 417},    // MPEG-1 128 kbit/s 44100 Hz
      {3, 9, 0, 1, 418},    // with padding
      {3, 14, 2, 0, 1440},  // MPEG-1 320 kbit/s 32000 Hz
      {2, 8, 0, 0, 208},    // MPEG-2 64 kbit/s 22050 Hz
      {0, 1, 2, 0, 72},     // MPEG-2.5 8 kbit/s 8000 Hz
      {3, 0, 0, 0, 0},      // free format
      {3, 15, 0, 0, 0},     // bad bit rate
      {3, 9, 3, 0, 0},      // reserved rate
      {1, 9, 0, 0, 0},      // reserved version
  };
  for (const Case& c : cases) {
    const std::uint8_t h[4] = {
        0xFF, static_cast<std::uint8_t>(0xE0 | (c.version << 3) | 2 | 1),
        static_cast<std::uint8_t>((c.rateIndex << 4) | (c.srIndex << 2) | (c.padding << 1)), 0};
    EXPECT_EQ(c.length, MpegFrameSplitter::FrameLength(h)) << c.version << " " << c.rateIndex;
  }
}

TEST(MpegFrameSplitter, HandsOnlyCompleteFramesThatFit) {
  const auto a = Frame(3, 9, 0, 0), b = Frame(3, 9, 0, 1);
  MpegFrameSplitter splitter;
  std::vector<std::uint8_t> out(2000);
  splitter.Append(a.data(), a.size() - 1);
  EXPECT_EQ(0u, splitter.TakeFrames(out.data(), out.size()));
  splitter.Append(&a.back(), 1);
  splitter.Append(b.data(), 10);
  EXPECT_EQ(a.size(), splitter.TakeFrames(out.data(), out.size()));
  splitter.Append(b.data() + 10, b.size() - 10);
  splitter.Append(a.data(), a.size());
  // Room for one frame only: the second waits for the next call.
  EXPECT_EQ(b.size(), splitter.TakeFrames(out.data(), b.size() + 100));
  EXPECT_EQ(out[0], 0xFF);
  EXPECT_EQ(a.size(), splitter.TakeFrames(out.data(), out.size()));
  EXPECT_EQ(0u, splitter.PendingBytes());
}

}  // namespace
