// The streaming decoder of mpadec: pieces of any size give the same PCM as cutting the whole
// file at once, with tags and garbage around the frames, and the PCM leaves batch by batch.
#include <gtest/gtest.h>

#include "tests/audio_decoder/MpaTestSupport.h"
#include "tools/mpadec/MpaStreamDecoder.h"

namespace {

std::vector<std::uint8_t> DecodeWhole(const std::vector<std::uint8_t>& file) {
  static MpaFrameBatch batch;
  std::vector<std::uint8_t> pcm;
  mpadec::DecodeFrames(file, mpadec::CutFrames(file), 11, batch, pcm);
  return pcm;
}

struct Streamed {
  std::vector<std::uint8_t> pcm;
  std::size_t largestDelivery = 0;
  bool ok = false;
};

Streamed DecodeInPieces(const std::vector<std::uint8_t>& file, std::size_t piece) {
  Streamed s;
  mpadec::MpaStreamDecoder decoder(11, [&s](const std::uint8_t* pcm, std::size_t bytes) {
    s.pcm.insert(s.pcm.end(), pcm, pcm + bytes);
    s.largestDelivery = std::max(s.largestDelivery, bytes);
  });
  bool fed = true;
  for (std::size_t pos = 0; pos < file.size() && fed; pos += piece)
    fed = decoder.Feed(file.data() + pos, std::min(piece, file.size() - pos));
  s.ok = fed && decoder.Finish();
  return s;
}

TEST(MpaStreamDecoder, PiecesOfAnySizeGiveTheWholeFileResult) {
  // An ID3v2 tag larger than the smaller pieces, garbage between frames and a frame cut short at
  // the end.
  std::vector<std::uint8_t> tagged = {'I', 'D', '3', 4, 0, 0, 0, 0, 0x0B, 0x38};  // 1464 bytes of tag
  tagged.resize(10 + 1464, 0xFF);
  for (const char* name : {"l3-compl", "l2-fl10", "l1-fl7", "M2L3_bitrate_22_all"}) {
    SCOPED_TRACE(name);
    const std::vector<std::uint8_t> plain = ReadFileBytes(ConformanceDir() + name + ".bit");
    ASSERT_FALSE(plain.empty());
    std::vector<std::uint8_t> file = tagged;
    const std::size_t half = mpadec::CutFrames(plain)[20].offset;
    file.insert(file.end(), plain.begin(), plain.begin() + static_cast<std::ptrdiff_t>(half));
    file.insert(file.end(), {0x00, 0x13, 0xFF, 0x00});
    file.insert(file.end(), plain.begin() + static_cast<std::ptrdiff_t>(half), plain.end() - 100);

    const std::vector<std::uint8_t> whole = DecodeWhole(file);
    ASSERT_GT(whole.size(), 0u);
    for (std::size_t piece : {std::size_t{1}, std::size_t{7}, std::size_t{1000}, std::size_t{65536}, file.size()}) {
      SCOPED_TRACE(piece);
      const Streamed s = DecodeInPieces(file, piece);
      EXPECT_TRUE(s.ok);
      EXPECT_EQ(s.pcm, whole);
      // The PCM leaves a batch at a time rather than at the end.
      EXPECT_LE(s.largestDelivery, 31u * 4608u);
    }
  }
}

TEST(MpaStreamDecoder, StreamsWithoutFramesOrRefusedAreReported) {
  EXPECT_FALSE(DecodeInPieces(std::vector<std::uint8_t>(5000, 0x55), 512).ok);
  EXPECT_FALSE(DecodeInPieces({}, 512).ok);
  // Stereo Layer II at 80 kbit/s has no allocation table: the open refuses it.
  std::vector<std::uint8_t> frame(240, 0);
  frame[0] = 0xFF;
  frame[1] = 0xFD;
  frame[2] = 0x54;  // 80 kbit/s, 48 kHz
  frame[3] = 0x00;
  const Streamed s = DecodeInPieces(frame, 64);
  EXPECT_FALSE(s.ok);
  EXPECT_TRUE(s.pcm.empty());
}

}  // namespace
