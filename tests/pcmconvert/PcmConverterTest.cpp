// The direct 16-bit path against the general float path on the same input.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "pcmconvert/PcmConverter.h"

namespace {

// Tones on every channel, a little noise, and bursts of full-scale samples (the rate converter
// clips them on the way out).
std::vector<std::int16_t> Material(int channels, int frames) {
  std::vector<std::int16_t> pcm(static_cast<size_t>(frames * channels));
  unsigned seed = 7;
  for (int i = 0; i < frames; ++i) {
    for (int c = 0; c < channels; ++c) {
      seed = seed * 1103515245u + 12345u;
      double v = 20000 * std::sin(i * 0.01 * (c + 1)) + 12000 * std::sin(i * 0.37) +
                 static_cast<int>(seed >> 16) % 2001 - 1000;
      if (i % 5000 < 50) v = i % 2 ? 32767 : -32768;
      pcm[static_cast<size_t>(i * channels + c)] =
          static_cast<std::int16_t>(std::clamp(v, -32768.0, 32767.0));
    }
  }
  return pcm;
}

std::vector<std::int16_t> Convert(PcmConverter::Path path, double ratio, int inCh, int outCh,
                                  const std::vector<std::int16_t>& in) {
  PcmConverter conv;
  EXPECT_TRUE(conv.Start(ratio, inCh, 16, path));
  EXPECT_TRUE(conv.SetOutputChannels(outCh));
  EXPECT_TRUE(conv.SetOutputBits(16));
  std::vector<std::uint8_t> out(1 << 16);
  std::vector<std::int16_t> result;
  auto take = [&](int bytes) {
    if (bytes <= 0) return;
    const size_t at = result.size();
    result.resize(at + static_cast<size_t>(bytes) / 2);
    std::memcpy(&result[at], out.data(), static_cast<size_t>(bytes));
  };
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(in.data());
  const int total = static_cast<int>(in.size() * 2);
  // Blocks that split frames, and output that waits for room.
  for (int at = 0; at < total; at += 4097) {
    take(conv.Convert(bytes + at, std::min(4097, total - at), out.data(), static_cast<int>(out.size())));
    for (int r; (r = conv.Convert(nullptr, 0, out.data(), 1000)) > 0;) take(r);
  }
  for (int r; (r = conv.Flush(out.data(), static_cast<int>(out.size()))) > 0;) take(r);
  return result;
}

// Identical wherever the rate converter sees the same samples: same channels, more channels (copied
// after it), fewer channels picked, or no rate change. A mix-down before a rate change hands the
// converter the mean rounded to 16 bits instead of its exact value: within one step.
TEST(PcmConverter, SixteenBitPathGivesWhatTheFloatPathGives) {
  struct Layout {
    int in, out;
  };
  const Layout layouts[] = {{1, 1}, {1, 2}, {2, 1}, {2, 2}, {6, 2}, {2, 6}, {3, 1}};
  for (double ratio : {1.0, 2.0, 0.5, 48000.0 / 44100, 8000.0 / 48000}) {
    for (const Layout& l : layouts) {
      const std::vector<std::int16_t> in = Material(l.in, 20000);
      const auto direct = Convert(PcmConverter::Path::kAuto, ratio, l.in, l.out, in);
      const auto general = Convert(PcmConverter::Path::kGeneral, ratio, l.in, l.out, in);
      ASSERT_EQ(direct.size(), general.size()) << ratio << " " << l.in << ">" << l.out;
      EXPECT_NEAR(static_cast<double>(direct.size()), 20000.0 * ratio * l.out, 2.0 * l.out);
      const int allowed = l.out == 1 && l.in > 1 && ratio != 1.0 ? 1 : 0;
      int worst = 0;
      for (size_t i = 0; i < direct.size(); ++i) worst = std::max(worst, std::abs(direct[i] - general[i]));
      EXPECT_LE(worst, allowed) << "ratio " << ratio << " channels " << l.in << " to " << l.out;
    }
  }
}

TEST(PcmConverter, ChannelsAndWidthAreFixedOnceConversionBegins) {
  PcmConverter conv;
  ASSERT_TRUE(conv.Start(2.0, 2, 16));
  EXPECT_TRUE(conv.SetOutputChannels(1));
  EXPECT_TRUE(conv.SetOutputBits(24));
  EXPECT_TRUE(conv.SetOutputBits(16));
  std::uint8_t block[400] = {}, out[4096];
  EXPECT_EQ(conv.Convert(block, sizeof(block), out, sizeof(out)) % 2, 0);
  EXPECT_FALSE(conv.SetOutputBits(24));
  EXPECT_FALSE(conv.SetOutputChannels(2));
  // A new run starts afresh.
  ASSERT_TRUE(conv.Start(1.0, 2, 16));
  EXPECT_TRUE(conv.SetOutputBits(24));
}

}  // namespace
