// The recorder's noise filters change 16-bit PCM in place on a path of their own; it must give the
// samples the general sample codec gives around the same filter, loud edges and clipping included.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "pcmconvert/BiquadFilter.h"
#include "pcmconvert/vemopcmchange.h"
#include "pcmconvert/PcmSampleCodec.h"

namespace {

// Fixed-seed noise in -8192..8191 over a per-channel sine; in frames 700-1399, 2800-3499 and so
// on, runs of seven samples alternate between the two full-scale values.
std::vector<std::int16_t> Signal(int channels, int frames) {
  std::vector<std::int16_t> s(static_cast<size_t>(frames) * channels);
  unsigned seed = 3;
  for (int i = 0; i < frames; ++i)
    for (int c = 0; c < channels; ++c) {
      seed = seed * 1103515245u + 12345u;
      double v = 9000 * std::sin(0.031 * i * (c + 1)) + ((seed >> 16) & 0x3FFF) - 8192;
      if ((i / 700) % 3 == 1) v = (i / 7) % 2 ? 32767 : -32768;  // full-scale edges that clip
      s[static_cast<size_t>(i) * channels + c] =
          static_cast<std::int16_t>(v > 32767 ? 32767 : v < -32768 ? -32768 : v);
    }
  return s;
}

TEST(FilterPath, SixteenBitFiltersGiveWhatTheGeneralCodecGives) {
  for (int channels : {1, 2, 6}) {
    SCOPED_TRACE(channels);
    Cvemopcmchange pcm;
    ASSERT_EQ(pcm.set_low_filter(3000, 0.5, 44100, channels), 0);
    ASSERT_EQ(pcm.set_high_filter(120, 0.5, 44100, channels), 0);
    BiquadFilter low, high;
    low.Design(BiquadFilter::Kind::kLowPass, 3000, 0.5, 44100);
    high.Design(BiquadFilter::Kind::kHighPass, 120, 0.5, 44100);
    std::vector<std::int16_t> got = Signal(channels, 9000), want = got;
    // Blocks hold whole frames, so the filters' per-channel state lines up; 9000 frames give eight
    // blocks of 1024 and a last one of 808.
    const int block = 1024 * channels;
    for (size_t at = 0; at < got.size(); at += static_cast<size_t>(block)) {
      const int n = static_cast<int>(std::min<size_t>(static_cast<size_t>(block), got.size() - at));
      auto* bytes = reinterpret_cast<unsigned char*>(got.data() + at);
      // n counts samples, so each filter must report all 2*n bytes done.
      EXPECT_EQ(pcm.low_filter_data(bytes, 2 * n, channels, 16), 2 * n);
      EXPECT_EQ(pcm.high_filter_data(bytes, 2 * n, channels, 16), 2 * n);
      // The reference runs low then high over the block, as the in-place path does, with channel i
      // % channels.
      for (BiquadFilter* f : {&low, &high})
        for (int i = 0; i < n; ++i) {
          auto* p = reinterpret_cast<std::uint8_t*>(want.data() + at + static_cast<size_t>(i));
          // The codec reads, filters and writes back with its own rounding and clipping.
          pcmcodec::Write(p, 16, f->Process(i % channels, pcmcodec::Read(p, 16)));
        }
    }
    // Exact equality: rounding and clipping must match bit for bit.
    EXPECT_EQ(got, want);
  }
}

}  // namespace
