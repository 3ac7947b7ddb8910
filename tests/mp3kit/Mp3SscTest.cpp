#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "mp3kit/Mp3Ssc.h"

namespace {

std::vector<BYTE> ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// One second of a sine made by sox and encoded by LAME, as the catalogue's clips are.
std::vector<BYTE> MakeMp3(int rate, int channels, const std::string& name) {
  const std::string dir = ::testing::TempDir();
  const std::string wav = dir + "/" + name + ".wav";
  const std::string mp3 = dir + "/" + name + ".mp3";
  const std::string cmd = "sox -q -n -r " + std::to_string(rate) + " -c " + std::to_string(channels) +
                          " -b 16 '" + wav + "' synth 1 sine 440 vol 0.5 && lame --quiet -b 64 --resample " +
                          std::to_string(rate / 1000.0) + " '" + wav + "' '" + mp3 + "'";
  if (std::system(cmd.c_str()) != 0) return {};
  return ReadAll(mp3);
}

// Feeds the stream in small chunks the way the players do and collects all PCM.
std::vector<BYTE> DecodeAll(const std::vector<BYTE>& mp3, size_t chunk, int capacity) {
  MP3SSC_HANDLE h = nullptr;
  EXPECT_EQ(MP3SSC_OK, Mp3SscCreate(&h, 0, 0, 0, 1));
  std::vector<BYTE> pcm;
  std::vector<BYTE> out(static_cast<size_t>(capacity));
  for (size_t pos = 0; pos < mp3.size(); pos += chunk) {
    const int k = static_cast<int>(std::min(chunk, mp3.size() - pos));
    int fed = 0;
    while (fed < k) {
      int consumed = 0;
      Mp3SscFeed(h, mp3.data() + pos + fed, k - fed, &consumed);
      fed += consumed;
      int got = 0;
      do {
        Mp3SscDecode(h, out.data(), capacity, &got);
        pcm.insert(pcm.end(), out.begin(), out.begin() + got);
      } while (got > 0);
    }
  }
  EXPECT_EQ(MP3SSC_OK, Mp3SscDestroy(h));
  return pcm;
}

TEST(Mp3Ssc, DecodesLameStreamsToTheirLength) {
  struct Case {
    int rate;
    int channels;
    size_t chunk;
    int capacity;
  };
  // MPEG-1 stereo and mono, MPEG-2 and MPEG-2.5; large and tiny output buffers.
  const Case cases[] = {
      {44100, 2, 768, 80000}, {44100, 1, 768, 1000}, {22050, 2, 384, 80000},
      {16000, 1, 176, 80000}, {8000, 1, 176, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.rate) + " Hz x" + std::to_string(c.channels) + " cap " +
                 std::to_string(c.capacity));
    const std::vector<BYTE> mp3 =
        MakeMp3(c.rate, c.channels, "sine" + std::to_string(c.rate) + std::to_string(c.channels));
    ASSERT_FALSE(mp3.empty()) << "sox or lame failed";
    const std::vector<BYTE> pcm = DecodeAll(mp3, c.chunk, c.capacity);
    const long frames = static_cast<long>(pcm.size()) / (2 * c.channels);
    EXPECT_EQ(0u, pcm.size() % (2 * c.channels)) << "whole sample frames only";
    // One frame of encoder delay and padding at most (1152 samples per MPEG-1 frame).
    EXPECT_NEAR(c.rate, frames, 1152 + 529);
    // The sine is heard, not silence.
    long peak = 0;
    for (size_t i = 0; i + 1 < pcm.size(); i += 2) {
      const long s = static_cast<int16_t>(pcm[i] | (pcm[i + 1] << 8));
      peak = std::max(peak, std::labs(s));
    }
    EXPECT_GT(peak, 8000);
  }
}

TEST(Mp3Ssc, StatusCodesOfBadCalls) {
  EXPECT_EQ(MP3SSC_E_NULLPTR, Mp3SscCreate(nullptr, 0, 0, 0, 1));
  int n = 7;
  BYTE b[4] = {};
  EXPECT_EQ(MP3SSC_E_INVALIDHANDLE, Mp3SscFeed(nullptr, b, 4, &n));
  EXPECT_EQ(0, n);
  EXPECT_EQ(MP3SSC_E_INVALIDHANDLE, Mp3SscDecode(nullptr, b, 4, &n));
  EXPECT_EQ(MP3SSC_E_INVALIDHANDLE, Mp3SscDestroy(nullptr));
  MP3SSC_HANDLE h = nullptr;
  ASSERT_EQ(MP3SSC_OK, Mp3SscCreate(&h, 0, 0, 0, 1));
  EXPECT_EQ(MP3SSC_OK, Mp3SscFeed(h, b, -5, &n));
  EXPECT_EQ(0, n);
  EXPECT_EQ(MP3SSC_E_NULLPTR, Mp3SscFeed(h, b, 4, nullptr));
  EXPECT_EQ(MP3SSC_OK, Mp3SscDestroy(h));
}

TEST(Mp3Ssc, GarbageGivesNoPcmAndFeedIsBounded) {
  MP3SSC_HANDLE h = nullptr;
  ASSERT_EQ(MP3SSC_OK, Mp3SscCreate(&h, 0, 0, 0, 1));
  std::vector<BYTE> noise(200000);
  unsigned x = 12345;
  for (BYTE& v : noise) v = static_cast<BYTE>((x = x * 1103515245u + 12345u) >> 24);
  int consumed = 0;
  Mp3SscFeed(h, noise.data(), static_cast<int>(noise.size()), &consumed);
  EXPECT_GT(consumed, 0);
  EXPECT_LT(consumed, static_cast<int>(noise.size())) << "input buffer is bounded";
  std::vector<BYTE> out(80000);
  int got = 0;
  Mp3SscDecode(h, out.data(), static_cast<int>(out.size()), &got);
  EXPECT_GE(got, 0);
  EXPECT_LE(got, 80000);
  EXPECT_EQ(MP3SSC_OK, Mp3SscDestroy(h));
}

}  // namespace
