#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "audio/Mp3FileInfo.h"
#include "audio/Mp3FrameSplitter.h"
#include "tests/audio_engine/AudioTestFiles.h"

namespace {

struct Cut {
  std::vector<std::vector<std::uint8_t>> frames;
  int firsts = 0;
  static void Sink(void* context, const std::uint8_t* frame, int length, bool first) {
    auto* self = static_cast<Cut*>(context);
    self->frames.emplace_back(frame, frame + length);
    self->firsts += first ? 1 : 0;
  }
};

// Whole frames of a stream, cut by their header lengths.
std::vector<std::vector<std::uint8_t>> FramesOf(const std::vector<std::uint8_t>& stream) {
  std::vector<std::vector<std::uint8_t>> frames;
  size_t at = 0;
  while (at + 4 <= stream.size()) {
    int length = Mpeg1Layer3FrameLength(stream.data() + at);
    if (length == 0 || at + length > stream.size()) break;
    frames.emplace_back(stream.begin() + at, stream.begin() + at + length);
    at += length;
  }
  return frames;
}

// Synthetic frames: a header and `length - 4` zero bytes each.
std::vector<std::uint8_t> SyntheticStream(const std::vector<std::array<std::uint8_t, 4>>& headers,
                                          int length) {
  std::vector<std::uint8_t> bytes;
  for (const auto& h : headers) {
    bytes.insert(bytes.end(), h.begin(), h.end());
    bytes.resize(bytes.size() + length - 4, 0);
  }
  return bytes;
}

void FeedInChunks(Mp3FrameSplitter& splitter, const std::vector<std::uint8_t>& stream, int vbrKind,
                  Cut& cut, const std::vector<int>& chunks = {77, 313, 768, 1001, 5, 640, 384}) {
  size_t at = 0;
  for (size_t i = 0; at < stream.size(); ++i) {
    int n = std::min<int>(chunks[i % chunks.size()], static_cast<int>(stream.size() - at));
    splitter.Feed(stream.data() + at, n, vbrKind, &Cut::Sink, &cut);
    at += n;
  }
}

TEST(Mp3FrameSplitterTest, EncodedStreamsAreCutIntoExactlyTheirFrames) {
  TempFolder folder;
  std::string wav = folder.File("t.wav");
  if (!MakeTone(wav, 2) || !Encode(wav, folder.File("cbr.mp3"), "-b 128") ||
      !Encode(wav, folder.File("vbr.mp3"), "-V 2")) {
    GTEST_SKIP() << "sox or lame missing";
  }
  // Mixed chunks, and a byte or three at a time: the cut goes on where the last one stopped.
  const std::vector<int> plans[] = {{77, 313, 768, 1001, 5, 640, 384}, {1}, {3, 1, 2}};
  for (const char* name : {"cbr.mp3", "vbr.mp3"}) for (const std::vector<int>& plan : plans) {
    SCOPED_TRACE(std::string(name) + " chunks from " + std::to_string(plan[0]));
    std::vector<std::uint8_t> stream = ReadAll(folder.File(name));
    auto expected = FramesOf(stream);
    ASSERT_GT(expected.size(), 50u);
    int offset = -1, vbrKind = -1;
    int layer, version;
    ASSERT_EQ(Mp3ReadFirstFrame(folder.File(name).c_str(), &layer, &vbrKind, &version, &offset, nullptr), 0);
    auto splitter = std::make_unique<Mp3FrameSplitter>();
    Cut cut;
    FeedInChunks(*splitter, stream, vbrKind, cut, plan);
    // The last frame has no successor to end it: it stays carried.
    ASSERT_EQ(cut.frames.size(), expected.size() - 1);
    for (size_t i = 0; i < cut.frames.size(); ++i) ASSERT_EQ(cut.frames[i], expected[i]) << "frame " << i;
    EXPECT_EQ(cut.firsts, 1);
    EXPECT_EQ(splitter->m_nSync, static_cast<int>(expected[0].size()));
    const auto& last = expected.back();
    ASSERT_GE(splitter->m_nCarryLen, static_cast<int>(last.size()));
    EXPECT_EQ(0, std::memcmp(splitter->m_carry, last.data(), last.size()));
  }
}

constexpr std::array<std::uint8_t, 4> kH = {0xFF, 0xFB, 0x90, 0x64};

TEST(Mp3FrameSplitterTest, CollectsUntil1200BytesThen400) {
  auto stream = SyntheticStream(std::vector(10, kH), 417);
  auto splitter = std::make_unique<Mp3FrameSplitter>();
  Cut cut;
  splitter->Feed(stream.data(), 768, 0, &Cut::Sink, &cut);
  EXPECT_EQ(splitter->m_nCarryLen, 768);
  EXPECT_EQ(splitter->m_nSync, 0);
  splitter->Feed(stream.data() + 768, 768, 0, &Cut::Sink, &cut);
  EXPECT_EQ(cut.frames.size(), 3u);
  EXPECT_EQ(splitter->m_nSync, 417);
  EXPECT_EQ(splitter->m_nCarryLen, 1536 - 3 * 417);
  // 285 carried + 100 < 400: collected only.
  splitter->Feed(stream.data() + 1536, 100, 0, &Cut::Sink, &cut);
  EXPECT_EQ(cut.frames.size(), 3u);
  EXPECT_EQ(splitter->m_nCarryLen, 385);
}

TEST(Mp3FrameSplitterTest, PendingBytesAbove8000AreDropped) {
  for (int pending : {8000, 8001}) {
    SCOPED_TRACE(pending);
    auto stream = SyntheticStream(std::vector(30, kH), 417);
    auto splitter = std::make_unique<Mp3FrameSplitter>();
    Cut cut;
    splitter->Feed(stream.data(), 1199, 1, &Cut::Sink, &cut);
    splitter->Feed(stream.data() + 1199, pending - 1199, 1, &Cut::Sink, &cut);
    EXPECT_EQ(cut.frames.size(), pending == 8000 ? 19u : 0u);
    EXPECT_EQ(splitter->m_nSync, pending == 8000 ? 417 : 0);
  }
}

TEST(Mp3FrameSplitterTest, WhichHeadersContinueTheStream) {
  struct Case {
    const char* what;
    std::array<std::uint8_t, 4> header;
    bool accepted;
  };
  const Case cases[] = {
      {"bitrate, rate, padding and private bits", {0xFF, 0xFB, 0x53, 0x64}, true},
      {"mode extension", {0xFF, 0xFB, 0x90, 0x74}, true},
      {"channel mode", {0xFF, 0xFB, 0x90, 0xC4}, false},
      {"copyright", {0xFF, 0xFB, 0x90, 0x6C}, false},
      {"emphasis", {0xFF, 0xFB, 0x90, 0x65}, false},
      {"protection bit", {0xFF, 0xFA, 0x90, 0x64}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Every second frame carries the changed header; a refused one joins its predecessor.
    auto stream = SyntheticStream({kH, c.header, kH, c.header, kH, kH}, 300);
    auto splitter = std::make_unique<Mp3FrameSplitter>();
    Cut cut;
    splitter->Feed(stream.data(), static_cast<int>(stream.size()), 1, &Cut::Sink, &cut);
    if (c.accepted) {
      EXPECT_EQ(cut.frames.size(), 5u);
    } else {
      ASSERT_EQ(cut.frames.size(), 3u);
      EXPECT_EQ(cut.frames[0].size(), 600u);
    }
  }
}

TEST(Mp3FrameSplitterTest, FrameDistanceMustLieBetween81And1599) {
  for (int length : {80, 81, 1599, 1600}) {
    SCOPED_TRACE(length);
    auto stream = SyntheticStream(std::vector(4, kH), length);
    stream.resize(std::max<size_t>(stream.size(), 1300), 0);
    auto splitter = std::make_unique<Mp3FrameSplitter>();
    Cut cut;
    splitter->Feed(stream.data(), static_cast<int>(stream.size()), 1, &Cut::Sink, &cut);
    // A header too close is passed over, so the frame runs on to the next one.
    size_t expected = length == 80 ? 160 : length == 1600 ? 0 : length;
    if (expected == 0) {
      EXPECT_TRUE(cut.frames.empty());
    } else {
      ASSERT_FALSE(cut.frames.empty());
      EXPECT_EQ(cut.frames[0].size(), expected);
    }
  }
}

TEST(Mp3FrameSplitterTest, SyncNeedsASecondByteBelowFF) {
  std::vector<std::uint8_t> stream = {0xFF, 0xFF, 0x00, 0x00};
  auto frames = SyntheticStream(std::vector(5, kH), 300);
  stream.insert(stream.end(), frames.begin(), frames.end());
  auto splitter = std::make_unique<Mp3FrameSplitter>();
  Cut cut;
  splitter->Feed(stream.data(), static_cast<int>(stream.size()), 1, &Cut::Sink, &cut);
  ASSERT_EQ(cut.frames.size(), 4u);
  EXPECT_EQ(cut.frames[0][1], 0xFB);
}

TEST(Mp3FrameSplitterTest, ResynchronisingAcceptsOnlyTheSameStream) {
  auto splitter = std::make_unique<Mp3FrameSplitter>();
  Cut cut;
  auto first = SyntheticStream(std::vector(5, kH), 300);
  splitter->Feed(first.data(), static_cast<int>(first.size()), 1, &Cut::Sink, &cut);
  ASSERT_EQ(cut.frames.size(), 4u);
  splitter->m_nSync = 0;  // as after an overflow
  splitter->m_nCarryLen = 0;
  const std::array<std::uint8_t, 4> other = {0xFF, 0xF3, 0x90, 0x64};  // MPEG-2
  auto stream = SyntheticStream({other, other, other, kH, kH, kH, kH, kH}, 300);
  splitter->Feed(stream.data(), static_cast<int>(stream.size()), 1, &Cut::Sink, &cut);
  ASSERT_EQ(cut.frames.size(), 8u);
  EXPECT_EQ(cut.frames[4][1], 0xFB);
  EXPECT_EQ(cut.firsts, 1);
}

}  // namespace
