// The WAV test of the clip adders: only a canonical header makes a file a WAV clip.
#include <gtest/gtest.h>

#include "ClipsTestSupport.h"
#include "clips/WavHeader.h"

namespace {

using namespace clipstest;

TEST(WavHeaderTest, OnlyTheCanonicalHeaderIsTaken) {
  ScratchFolder folder;
  const std::vector<std::uint8_t> canonical = WavHeaderBytes(44100, 2, 16, 352800);

  // The same audio with an 18-byte fmt chunk (two bytes of extension) and with a LIST chunk first.
  std::vector<std::uint8_t> fmt18(canonical.begin(), canonical.begin() + 36);
  fmt18[16] = 18;
  fmt18.insert(fmt18.end(), {0, 0});
  fmt18.insert(fmt18.end(), canonical.begin() + 36, canonical.end());
  std::vector<std::uint8_t> listFirst(canonical.begin(), canonical.begin() + 36);
  PutText(listFirst, "LIST");
  PutLe(listFirst, 4, 4);
  PutText(listFirst, "INFO");
  listFirst.insert(listFirst.end(), canonical.begin() + 36, canonical.end());

  const struct {
    const char* name;
    std::vector<std::uint8_t> bytes;
    int result;
  } cases[] = {
      {"canonical", canonical, 352836},
      {"fmt18", fmt18, 3},
      {"list", listFirst, 3},
      {"text", {'h', 'e', 'l', 'l', 'o'}, 0},
      {"empty", {}, 0},
      {"avi", {'R', 'I', 'F', 'F', 4, 0, 0, 0, 'A', 'V', 'I', ' ', 'L', 'I', 'S', 'T'}, 2},
      {"cut-in-fmt", std::vector<std::uint8_t>(canonical.begin(), canonical.begin() + 20), 3},
      {"cut-before-data", std::vector<std::uint8_t>(canonical.begin(), canonical.begin() + 39), 3},
      {"header-only", std::vector<std::uint8_t>(canonical.begin(), canonical.begin() + 44), 352836},
  };
  for (const auto& c : cases) {
    const std::string path = folder / (std::string(c.name) + ".wav");
    WriteBytes(path, c.bytes);
    PcmWaveFormat format{};
    EXPECT_EQ(ReadWavHeader(path.c_str(), &format), c.result) << c.name;
    if (c.result > 10) {
      EXPECT_EQ(format.nChannels, 2);
      EXPECT_EQ(format.nSamplesPerSec, 44100u);
      EXPECT_EQ(format.nAvgBytesPerSec, 176400u);
      EXPECT_EQ(format.wBitsPerSample, 16);
    }
  }
  PcmWaveFormat format{};
  EXPECT_EQ(ReadWavHeader((folder / "missing.wav").c_str(), &format), 1);
}

}  // namespace
