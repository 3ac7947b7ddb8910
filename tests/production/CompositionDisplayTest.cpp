/*
 * Checks CompositionDisplay::Build, which turns a SegmentList into a joined block track, block and
 * byte ranges for each segment, one coloured run per segment and a status text made of every
 * segment's text. Segment builds tables whose source offsets carry tag * 1000 + block, and whose
 * left and right values carry the tag and its negative. That way every entry in the joined track
 * can be traced back to its segment and block. The tests cover joining with rebased PCM offsets,
 * wild tables that would overflow, colours and heights, and cutting long labels.
 */
#include <gtest/gtest.h>

#include "production/model/CompositionDisplay.h"
#include "tests/production/ProductionTestSupport.h"
#include "tests/shell_online/TestSupport.h"

namespace {

// A segment of n blocks whose PCM offsets step by pcmStep from pcmStart and whose source offsets
// are tagged with tag * 1000 + block.
CompositionSegment Segment(const std::string& text, int kind, int ordinal, int n, int pcmStart, int pcmStep,
                           int tag) {
  // A segment tied to a slot (ordinal 0 or more) gets audio source 0; any other ordinal gets -1.
  CompositionSegment s;
  s.SetText(text.c_str());
  s.kind = kind;
  s.slotOrdinal = ordinal;
  s.audioSource = ordinal >= 0 ? 0 : -1;
  BlockTables t;
  for (int i = 0; i < n; ++i) {
    t.srcOffsets.push_back(tag * 1000 + i);
    t.pcmOffsets.push_back(pcmStart + i * pcmStep);
    t.left.push_back(static_cast<std::int16_t>(tag));
    t.right.push_back(static_cast<std::int16_t>(-tag));
  }
  s.TakeAudio(std::move(t));
  return s;
}

TEST(CompositionDisplay, TracksJoinBlocksWithContinuousPcm) {
  SegmentList list;
  // PCM offsets 5000..5300; the track rebases them to 0..300.
  list.Append(Segment(Gb("欢迎光临"), kFixedPart, -1, 4, 5000, 100, 1));  // span 300
  CompositionSegment sub = Segment(Gb("好运超市"), kKeyWord, 0, 8, 0, 10, 2);
  sub.firstBlock = 2;
  sub.endBlock = 5;  // a true sub-range: blocks 2..4, span 30
  list.Append(std::move(sub));
  CompositionSegment whole = Segment("AB", kPhrase, 1, 3, 40, 7, 3);
  whole.firstBlock = 0;
  whole.endBlock = 2;  // end at n - 1 is no sub-range: all 3 blocks, span 14
  list.Append(std::move(whole));
  list.Append(Segment("missing", kKeyWord, 2, 0, 0, 0, 4));          // no blocks
  list.Append(Segment(Gb("，本店"), kFixedPart, -1, 2, 900, 50, 5));  // span 50

  const CompositionDisplay d = CompositionDisplay::Build(list);
  // Only joined blocks count: 4, the 3 of the sub-range, all 3 of the whole segment, none for
  // "missing", and 2.
  EXPECT_EQ(d.count, 4 + 3 + 3 + 2);
  EXPECT_EQ(d.track.srcOffsets,
            (std::vector<std::int32_t>{1000, 1001, 1002, 1003, 2002, 2003, 2004, 3000, 3001, 3002, 5000, 5001}));
  // Each segment continues where the previous one's span ends. The first ends at 300. Blocks 2..4
  // of the second (20, 30, 40) become 300..320 and span 50 - 20 = 30, so the third's 40, 47, 54
  // start at 330 and span 14. The empty segment adds nothing, so 900 and 950 become 344 and 394.
  EXPECT_EQ(d.track.pcmOffsets,
            (std::vector<std::int32_t>{0, 100, 200, 300, 300, 310, 320, 330, 337, 344, 344, 394}));
  EXPECT_EQ(d.track.left[4], 2);
  EXPECT_EQ(d.track.right[11], -5);
  // Spans of key words and phrases are left out; pcmBytes sums only the fixed parts' spans.
  EXPECT_EQ(d.pcmBytes, 300 + 50);  // the fixed parts only

  // Text ranges span every segment's full block count, joined or not.
  const std::pair<int, int> spans[] = {{0, 4}, {4, 12}, {12, 15}, {15, 15}, {15, 17}};
  // The second segment covers 4..12 although only 3 of its 8 blocks join the track, and the
  // block-less segment is an empty range at 15.
  ASSERT_EQ(d.textRanges.size(), 5u);
  for (std::size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(d.textRanges[i].startBlock, spans[i].first) << i;
    EXPECT_EQ(d.textRanges[i].endBlock, spans[i].second) << i;
  }
  // Editor ranges are byte positions of the code-page-936 text.
  const std::pair<int, int> bytes[] = {{0, 8}, {8, 16}, {16, 18}, {18, 25}, {25, 31}};
  // In code page 936 each of these Chinese characters takes two bytes: four characters make 8
  // bytes, and the full-width comma plus two characters make 6, so the last range is 25..31.
  ASSERT_EQ(d.ranges.size(), 5u);
  for (std::size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(d.ranges[i].firstChar, bytes[i].first) << i;
    EXPECT_EQ(d.ranges[i].endChar, bytes[i].second) << i;
    EXPECT_EQ(d.ranges[i].kind, list[static_cast<int>(i)].kind) << i;
  }
  EXPECT_EQ(d.ranges[1].text, Gb("好运超市"));
  // Every segment's text is joined, including the one with no blocks.
  EXPECT_EQ(d.statusText, Gb("欢迎光临好运超市") + "ABmissing" + Gb("，本店"));
  // Runs are per segment too, so run 3 exists for the block-less segment.
  EXPECT_EQ(d.runs[3].text, "missing");
}

TEST(CompositionDisplay, TablesFromADamagedFileGiveNoOverflow) {
  SegmentList list;
  CompositionSegment wild = Segment("a", kFixedPart, -1, 2, 0, 0, 1);
  // The span, 2000000000 minus -2000000000, does not fit in 32 bits.
  wild.blocks.pcmOffsets = {-2000000000, 2000000000};  // a span of four billion bytes
  list.Append(std::move(wild));
  list.Append(Segment("b", kFixedPart, -1, 2, 0, 1000, 2));
  const CompositionDisplay d = CompositionDisplay::Build(list);
  EXPECT_EQ(d.count, 4);
  // The total is held at INT32_MAX instead of wrapping, and stays there when the second segment's
  // 1000 is added.
  EXPECT_EQ(d.pcmBytes, INT32_MAX);
  // The first joined block still starts at 0 despite the wild first offset.
  EXPECT_EQ(d.track.pcmOffsets[0], 0);
}

TEST(CompositionDisplay, ColoursFollowKindAndListPosition) {
  SegmentList list;
  list.Append(Segment("f", kFixedPart, -1, 1, 0, 1, 1));
  list.Append(Segment("k", kKeyWord, 0, 1, 0, 1, 1));
  list.Append(Segment("t", kKeyWord, -1, 1, 0, 1, 1));  // a slot that kept the template's recording
  // Phrase colours follow list position and repeat every three places: positions 3, 4, 5, 6, 7 get
  // red, magenta, blue, red, magenta.
  for (int i = 0; i < 5; ++i) list.Append(Segment("p", kPhrase, 1 + i, 1, 0, 1, 1));  // positions 3..7
  list.Append(Segment("o", 4, -2, 1, 0, 1, 1));
  list.Append(Segment("x", 5, 9, 1, 0, 1, 1));
  // Fixed parts, a key word without a slot and kind 4 get black at 200 twips; a key word with a
  // slot gets green at 260; phrases get 240; kind 5 gets 220.
  const struct {
    COLORREF colour;
    int height;
  } want[] = {{RGB(0, 0, 0), 200},     {RGB(0, 165, 0), 260},   {RGB(0, 0, 0), 200},     {RGB(195, 0, 0), 240},
              {RGB(175, 0, 175), 240}, {RGB(0, 0, 175), 240},   {RGB(195, 0, 0), 240},   {RGB(175, 0, 175), 240},
              {RGB(0, 0, 0), 200},     {RGB(5, 5, 0), 220}};
  const CompositionDisplay d = CompositionDisplay::Build(list);
  ASSERT_EQ(d.runs.size(), std::size(want));
  for (std::size_t i = 0; i < std::size(want); ++i) {
    EXPECT_EQ(d.runs[i].colour, want[i].colour) << i;
    EXPECT_EQ(d.runs[i].heightTwips, want[i].height) << i;
  }
}

TEST(CompositionDisplay, LabelsAreCutAtACharacterBoundary) {
  SegmentList list;
  std::string text;
  while (text.size() < 300) text += Gb("超");  // two bytes each: the 255th byte would split one
  list.Append(Segment(text, kFixedPart, -1, 1, 0, 1, 1));
  const CompositionDisplay d = CompositionDisplay::Build(list);
  // The label stops at 254 bytes because a 255th byte would end halfway through the 128th
  // character.
  EXPECT_EQ(d.textRanges[0].text.size(), 254u);
  EXPECT_EQ(d.ranges[0].text, text.substr(0, 254));
  // Only labels are cut: the byte range and the run still cover all 300 bytes.
  EXPECT_EQ(d.ranges[0].endChar, static_cast<int>(text.size()));
  EXPECT_EQ(d.runs[0].text, text);
  // An empty list gives no blocks and no ranges.
  const CompositionDisplay empty = CompositionDisplay::Build(SegmentList());
  EXPECT_EQ(empty.count, 0);
  EXPECT_TRUE(empty.ranges.empty());
}

}  // namespace
