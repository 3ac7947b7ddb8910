#include <gtest/gtest.h>

#include "production/model/SegmentLimits.h"
#include "production/model/SegmentList.h"
#include "tests/production/ProductionTestSupport.h"

namespace {

CompositionSegment Segment(const std::string& text, int kind, int blocks) {
  CompositionSegment s;
  s.SetText(text.c_str());
  s.kind = kind;
  s.audioSource = kind > 1 ? 0 : -1;
  s.TakeAudio(MakeTables(blocks, 10, 10));
  return s;
}

std::string Texts(const SegmentList& list) {
  std::string out;
  for (int i = 0; i < list.Count(); ++i) out += std::string(i ? "," : "") + list[i].text + std::to_string(list[i].slotOrdinal);
  return out;
}

TEST(SegmentLimits, SegmentsClipsAndTextAreBounded) {
  struct Case {
    const char* what;
    int fixedParts;
    int clips;
    int textBytes;   // of the joined segments
    int addedBytes;  // of the record added
    int code;
  } cases[] = {
      {"room", 10, 5, 100, 4, 0},
      {"256 segments, whatever the text", 200, 56, 0, 0, -1},
      {"255 segments", 200, 55, 0, 0, 0},
      {"127 clips", 0, 127, 0, 2, -2},
      {"126 clips", 0, 126, 0, 2, 0},
      {"joined text of 2047 bytes", 3, 0, 2000, 47, 0},
      {"joined text of 2048 bytes", 3, 0, 2000, 48, -3},
      {"a long list text alone", 4, 0, 4000, 1, -3},
  };
  for (const Case& c : cases) {
    SegmentList list;
    const int parts = c.fixedParts + c.clips;
    int remaining = c.textBytes;
    for (int i = 0; i < parts; ++i) {
      const int bytes = std::min(remaining, 1000);
      remaining -= bytes;
      list.Append(Segment(std::string(static_cast<std::size_t>(bytes), 'x'), i < c.fixedParts ? kFixedPart : kPhrase, 1));
    }
    ASSERT_EQ(list.JoinedText().size(), static_cast<std::size_t>(c.textBytes)) << c.what;
    list.RenumberSlots();
    const SegmentLimitResult r = CheckSegmentLimits(list, std::string(static_cast<std::size_t>(c.addedBytes), 'y').c_str());
    EXPECT_EQ(r.code, c.code) << c.what;
    if (c.code == -3) {
      EXPECT_STREQ(r.message, "添加关键词火短语太长，超过系统范围，添加失败");
    } else if (c.code < 0) {
      EXPECT_STREQ(r.message, "添加关键词火短语太多，超过系统范围，添加失败");
    }
    if (c.code < 0) {
      EXPECT_STREQ(r.title, "添加关键词火短语");
    }
  }
}

TEST(SegmentList, UsedRangeIsNormalisedInPlace) {
  struct Case {
    int blocks, first, end;
    int wantFirst, wantEnd;
  } cases[] = {
      {10, 2, 6, 2, 6},    // inside: kept
      {10, 5, 3, 0, 9},    // end before first: the whole clip but its last block
      {10, -1, 6, 0, 6},   // first below 0
      {10, 10, 6, 0, 6},   // first not below n
      {10, 12, 11, 0, 9},  // both outside
      {10, 3, 10, 0, 9},   // end not below n
      {10, 3, 3, 3, 3},    // empty range inside the clip stays empty
      {10, 0, 0, 0, 0},
      {0, 7, 2, 7, 2},     // no blocks: nothing to correct
  };
  for (const Case& c : cases) {
    CompositionSegment s = Segment("k", kKeyWord, c.blocks);
    s.firstBlock = c.first;
    s.endBlock = c.end;
    s.NormaliseUsedRange();
    EXPECT_EQ(s.firstBlock, c.wantFirst) << c.first << ".." << c.end;
    EXPECT_EQ(s.endBlock, c.wantEnd) << c.first << ".." << c.end;
  }
}

TEST(SegmentList, OpeningAndClosingEntriesMoveOwnership) {
  SegmentList list;
  for (const char* t : {"a", "B", "c", "D"}) list.Append(Segment(t, t[0] < 'a' ? kKeyWord : kFixedPart, 3));
  list[0].kind = kFixedPart;
  list.RenumberSlots();
  ASSERT_EQ(Texts(list), "a-1,B0,c-1,D1");

  // Opening moves the entries above up; the count grows only when the entry is counted in.
  ASSERT_TRUE(list.OpenEntry(1));
  EXPECT_EQ(list.Count(), 4);
  EXPECT_EQ(list[1].blockCount, 0);
  EXPECT_TRUE(list[1].blocks.Empty());
  EXPECT_STREQ(list[4].text, "D");
  EXPECT_EQ(list[4].blocks.Count(), 3);
  list[1] = Segment("E", kPhrase, 2);
  list.CountOpenedEntry();
  list.RenumberSlots();
  EXPECT_EQ(Texts(list), "a-1,E0,B1,c-1,D2");

  // Closing frees the entry, moves the rest down and leaves no tables past the count.
  list.CloseEntry(2);
  EXPECT_EQ(Texts(list), "a-1,E0,c-1,D1");
  EXPECT_TRUE(list[4].blocks.Empty());
  list.CloseEntry(3);
  EXPECT_EQ(Texts(list), "a-1,E0,c-1");
  EXPECT_TRUE(list[3].blocks.Empty());
  EXPECT_EQ(list[3].blockCount, 0);

  // Opening at the end appends; cancelling puts the list back as it was.
  ASSERT_TRUE(list.OpenEntry(3));
  list.CancelOpenedEntry(3);
  ASSERT_TRUE(list.OpenEntry(0));
  list.CancelOpenedEntry(0);
  EXPECT_EQ(Texts(list), "a-1,E0,c-1");
  EXPECT_EQ(list[2].blocks.Count(), 3);

  // Closing outside the list changes nothing; a full list opens no entry.
  list.CloseEntry(3);
  list.CloseEntry(-1);
  EXPECT_EQ(list.Count(), 3);
  SegmentList full;
  for (int i = 0; i < SegmentList::kCapacity; ++i) full.Append(Segment("x", kFixedPart, 1));
  EXPECT_FALSE(full.OpenEntry(0));
  EXPECT_FALSE(full.Append(Segment("x", kFixedPart, 1)));
}

TEST(SegmentList, RenumberingCountsKeyWordsAndPhrasesOnly) {
  SegmentList list;
  const int kinds[] = {kFixedPart, kKeyWord, 4, kPhrase, kFixedPart, kKeyWord};
  for (int kind : kinds) list.Append(Segment("s", kind, 1));
  list.RenumberSlots();
  const int want[] = {-1, 0, -2, 1, -1, 2};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(list[i].slotOrdinal, want[i]) << i;
  list.ReleaseAllAudio();
  EXPECT_EQ(list.Count(), 6);
  EXPECT_EQ(list[1].blockCount, 0);
  list.Clear();
  EXPECT_EQ(list.Count(), 0);
}

}  // namespace
