// The frame cutter that the encoder and the decoder's tools share: which headers each rule takes,
// a whole file cut past its tag and garbage, and a stream cut in pieces giving the same frames.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "audio/MpaFrameCutter.h"

namespace {

// Header bytes from the second byte's version and layer bits, bit-rate and rate index.
std::vector<std::uint8_t> Frame(std::uint8_t versionLayer, int bitrateIndex, int rateIndex, int padding) {
  const std::uint8_t h[4] = {
      0xFF, static_cast<std::uint8_t>(0xE1 | versionLayer),
      static_cast<std::uint8_t>((bitrateIndex << 4) | (rateIndex << 2) | (padding << 1)), 0xC0};
  std::vector<std::uint8_t> frame(h, h + 4);
  frame.resize(MpaFrameLength(h, MpaFrameRule::kDecodable), 0x33);
  return frame;
}

constexpr std::uint8_t kMpeg1Layer3 = 0x1A, kMpeg1Layer2 = 0x1C, kMpeg25Layer3 = 0x02, kReservedLayer3 = 0x0A;

TEST(MpaFrameCutter, EachRuleTakesItsHeaders) {
  struct Case {
    std::uint8_t versionLayer;
    int bitrateIndex, rateIndex;
    std::size_t decodable, layer3;
  };
  const Case cases[] = {
      {kMpeg1Layer3, 9, 0, 417, 417},  // what an encoder writes
      {kMpeg25Layer3, 1, 2, 72, 72},
      {kMpeg1Layer2, 9, 0, 522, 0},    // the decoder takes Layer II, an encoder never writes it
      {kReservedLayer3, 1, 2, 72, 0},  // the decoder reads the reserved version as MPEG-2.5
      {kMpeg1Layer3, 0, 0, 0, 0},      // free format
      {kMpeg1Layer3, 9, 3, 0, 0},      // reserved rate
  };
  for (const Case& c : cases) {
    const std::uint8_t h[4] = {0xFF, static_cast<std::uint8_t>(0xE1 | c.versionLayer),
                               static_cast<std::uint8_t>((c.bitrateIndex << 4) | (c.rateIndex << 2)), 0};
    EXPECT_EQ(MpaFrameLength(h, MpaFrameRule::kDecodable), c.decodable) << int{c.versionLayer};
    EXPECT_EQ(MpaFrameLength(h, MpaFrameRule::kLayer3), c.layer3) << int{c.versionLayer};
  }
}

TEST(MpaFrameCutter, AFileIsCutPastItsTagAndGarbage) {
  const auto a = Frame(kMpeg1Layer3, 9, 0, 0), b = Frame(kMpeg1Layer2, 10, 1, 0),
             c = Frame(kMpeg1Layer3, 9, 0, 1);
  // A tag of 20 bytes whose body looks like a header, then a, garbage, b, c and half of a.
  std::vector<std::uint8_t> file = {'I', 'D', '3', 4, 0, 0, 0, 0, 0, 20};
  file.insert(file.end(), a.begin(), a.begin() + 20);
  const std::size_t at = file.size();
  file.insert(file.end(), a.begin(), a.end());
  file.insert(file.end(), {0xFF, 0xFF, 0x00, 0x12});
  file.insert(file.end(), b.begin(), b.end());
  file.insert(file.end(), c.begin(), c.end());
  file.insert(file.end(), a.begin(), a.begin() + a.size() / 2);

  const auto spans = MpaCutFrames(file.data(), file.size(), MpaFrameRule::kDecodable);
  ASSERT_EQ(spans.size(), 3u);
  EXPECT_EQ(spans[0].offset, at);
  EXPECT_EQ(spans[1].offset, at + a.size() + 4);
  EXPECT_EQ(spans[2].offset, at + a.size() + 4 + b.size());
  EXPECT_EQ(spans[2].bytes, static_cast<int>(c.size()));
  // The Layer III rule passes over the Layer II frame as over garbage.
  const auto layer3 = MpaCutFrames(file.data(), file.size(), MpaFrameRule::kLayer3);
  ASSERT_EQ(layer3.size(), 2u);
  EXPECT_EQ(layer3[1].offset, spans[2].offset);
}

TEST(MpaFrameCutter, AStreamInPiecesGivesTheFramesOfTheWhole) {
  std::vector<std::uint8_t> stream = {0x00, 0xFF, 0x12};  // bytes before the first header
  for (int i = 0; i < 12; ++i) {
    const auto f = Frame(i % 3 == 0 ? kMpeg25Layer3 : kMpeg1Layer3, 1 + i % 14, i % 3, i % 2);
    stream.insert(stream.end(), f.begin(), f.end());
  }
  const auto whole = MpaCutFrames(stream.data(), stream.size(), MpaFrameRule::kLayer3);
  ASSERT_EQ(whole.size(), 12u);

  MpaFrameCutter cutter(MpaFrameRule::kLayer3);
  std::vector<std::uint8_t> out(4096), taken;
  for (std::size_t at = 0; at < stream.size(); at += 97) {
    cutter.Append(stream.data() + at, std::min<std::size_t>(97, stream.size() - at));
    const std::size_t n = cutter.TakeFrames(out.data(), out.size());
    taken.insert(taken.end(), out.begin(), out.begin() + static_cast<std::ptrdiff_t>(n));
  }
  EXPECT_EQ(cutter.PendingBytes(), 0u);
  EXPECT_EQ(taken, std::vector<std::uint8_t>(stream.begin() + static_cast<std::ptrdiff_t>(whole[0].offset),
                                             stream.end()));
}

}  // namespace
