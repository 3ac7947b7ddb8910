/*
 * Checks how TemplateSegmentBuilder splits a template into a segment list. Fixed parts come from
 * the template's own audio between slots. Slots are filled from key-phrase records of the
 * template's artist, whose clips are read from the scratch folder. Each test edits a Fixture and
 * compares Describe's text:kind/ordinal/blocks summary, one entry per segment. SetUp writes
 * six-block clips, so a filled slot shows 6 blocks while template parts show their own counts.
 * Further tests check the fields of filled and fixed segments, the clips to be downloaded, and the
 * limit on how many segments a template may give.
 */
#include <gtest/gtest.h>

#include <functional>

#include "production/model/TemplateSegmentBuilder.h"
#include "program/Globals.h"
#include "tests/production/ProductionTestSupport.h"
#include "tests/shell_online/TestSupport.h"

namespace {

// text: kind / slot ordinal / blocks, one segment after the other.
std::string Describe(const SegmentList& list) {
  std::string out;
  for (int i = 0; i < list.Count(); ++i) {
    const CompositionSegment& s = list[i];
    out += std::string(i ? " " : "") + s.text + ":" + std::to_string(s.kind) + "/" + std::to_string(s.slotOrdinal) +
           "/" + std::to_string(s.blockCount);
  }
  return out;
}

// "aaaa" KEY1 "bbbb" PHR1 "cccc" over 10 blocks.
struct Fixture {
  AdVoiceTemplate voice;
  std::string text = "aaaaKEY1bbbbPHR1cccc";
  std::vector<KeyPhraseRecord> records;
  Fixture() {
    voice.header.record.artist_id = 11;
    voice.header.record.sample = 22050;
    voice.header.record.ch = 1;
    voice.header.record.mp3mode = 3;
    // Each fixed part carries this as its sourceStartValue.
    voice.header.record.aux_1576 = 5;
    // Source offsets 0, 100 … 900 over 1000 bytes of audio. The text splits at 4, 8, 12 and 16, so
    // the fixed parts aaaa, bbbb and cccc span blocks 0..2, 4..6 and 8..10, 2 blocks each.
    voice.blocks = MakeTables(10, 100, 1152);
    voice.audio = std::make_shared<TemplateAudio>();
    voice.audio->bytes = 1000;
    voice.slots = {Slot(2, 4, 2, 51, 4, 8, "KEY1"), Slot(6, 8, 3, 61, 12, 16, "PHR1")};
    // The artist-12 record is never used, so records 1 and 2 fill KEY1 and PHR1.
    records = {Record(12, 2, 51, "KEY1", "other-artist.mp3key", 0, 3, 10),
               Record(11, 2, 51, "KEY1", "k1.mp3key", 1, 4, 10), Record(11, 3, 61, "PHR1", "p1.mp3key", 0, 5, 10)};
  }
};

class SegmentBuilding : public ::testing::Test {
 protected:
  ScratchFolder dir;
  void SetUp() override {
    ResetCatalogueState(dir.Path());
    // Plain six-block clips; only the second test names k2.
    for (const char* name : {"k1.mp3key", "p1.mp3key", "k2.mp3key"})
      WriteFile(dir.File(name), ClipFileBytes(MakeTables(6, 50, 1152), std::vector<std::uint8_t>(300, 0xAB), nullptr));
  }
  TemplateSegments Build(const Fixture& f, SegmentList& list) {
    // The template path given here becomes the source path of every fixed part.
    TemplateSegmentBuilder builder(f.voice, f.text.c_str(), dir.File("t.tpl").c_str(), f.records);
    return builder.Build(list);
  }
};

TEST_F(SegmentBuilding, SegmentsFollowTheSlotsAndTheRecordsFound) {
  struct Case {
    const char* what;
    std::function<void(Fixture&)> edit;
    const char* segments;
  } cases[] = {
      {"two slots filled", [](Fixture&) {}, "aaaa:-1/-1/2 KEY1:2/0/6 bbbb:-1/-1/2 PHR1:3/1/6 cccc:-1/-1/2"},
      {"no slots: one part with everything",
       [](Fixture& f) { f.voice.slots.clear(); }, "aaaaKEY1bbbbPHR1cccc:-1/-1/10"},
      {"no slots, no text: still one part",
       [](Fixture& f) {
         f.voice.slots.clear();
         f.text.clear();
       },
       ":-1/-1/10"},
      {"last slot at the end of the text: no trailing part",
       [](Fixture& f) { f.text = "aaaaKEY1bbbbPHR1"; }, "aaaa:-1/-1/2 KEY1:2/0/6 bbbb:-1/-1/2 PHR1:3/1/6"},
      {"a slot of kind 1 gives neither text nor audio",
       [](Fixture& f) { f.voice.slots[0].kind = 1; }, "aaaa:-1/-1/2 bbbb:-1/-1/2 PHR1:3/0/6 cccc:-1/-1/2"},
      {"found only under another category",
       [](Fixture& f) { f.voice.slots[0].category = 99; }, "aaaa:-1/-1/2 KEY1:2/0/6 bbbb:-1/-1/2 PHR1:3/1/6 cccc:-1/-1/2"},
      {"no record of this artist: the template's own recording",
       [](Fixture& f) { f.voice.header.record.artist_id = 13; },
       "aaaa:-1/-1/2 KEY1:2/-1/2 bbbb:-1/-1/2 PHR1:3/-1/2 cccc:-1/-1/2"},
      {"an empty slot text matches nothing",
       [](Fixture& f) {
         // The record with the matching text is emptied as well, yet KEY1 still keeps its 2
         // template blocks.
         f.voice.slots[0].text[0] = '\0';
         f.records[1].text[0] = '\0';
       },
       "aaaa:-1/-1/2 KEY1:2/-1/2 bbbb:-1/-1/2 PHR1:3/0/6 cccc:-1/-1/2"},
      {"adjacent slots leave no part between them",
       [](Fixture& f) {
         f.text = "aaaaKEY1PHR1cccc";
         // PHR1 starts at block 4 and text 8, exactly where KEY1 ends.
         f.voice.slots = {Slot(2, 4, 2, 51, 4, 8, "KEY1"), Slot(4, 8, 3, 61, 8, 12, "PHR1")};
       },
       "aaaa:-1/-1/2 KEY1:2/0/6 PHR1:3/1/6 cccc:-1/-1/2"},
      {"a part with text but no blocks is left out",
       [](Fixture& f) { f.voice.slots[1].startBlock = 4; }, "aaaa:-1/-1/2 KEY1:2/0/6 PHR1:3/1/6 cccc:-1/-1/2"},
      {"text positions outside the text are kept inside it",
       [](Fixture& f) { f.voice.slots[1].textEnd = 400; }, "aaaa:-1/-1/2 KEY1:2/0/6 bbbb:-1/-1/2 PHR1:3/1/6"},
  };
  for (const Case& c : cases) {
    Fixture f;
    c.edit(f);
    SegmentList list;
    const TemplateSegments result = Build(f, list);
    EXPECT_TRUE(result.fits) << c.what;
    EXPECT_EQ(Describe(list), c.segments) << c.what;
  }
  // Filled from another category, the segment takes the record's.
  Fixture f;
  // No record has category 99, yet KEY1 is still filled from record 1.
  f.voice.slots[0].category = 99;
  SegmentList list;
  Build(f, list);
  EXPECT_EQ(list[1].category, 51);
}

TEST_F(SegmentBuilding, ClipSegmentsCarryTheirRecordAndTemplatePartsTheirTables) {
  Fixture f;
  // Block 9 and text 18..20 are left after this slot, giving a trailing one-block part also named
  // cc.
  f.voice.slots.push_back(Slot(8, 9, 2, 52, 16, 18, "cc"));
  f.records.push_back(Record(11, 2, 52, "cc", "k2.mp3key", 0, 2, 10));
  SegmentList list;
  Build(f, list);
  ASSERT_EQ(Describe(list), "aaaa:-1/-1/2 KEY1:2/0/6 bbbb:-1/-1/2 PHR1:3/1/6 cc:2/2/6 cc:-1/-1/1");
  const CompositionSegment& key = list[1];
  EXPECT_EQ(key.audioSource, 0);  // the slot it fills
  EXPECT_EQ(key.category, 51);
  // First and end blocks come from the record's begin 1 and end 4.
  EXPECT_EQ(key.firstBlock, 1);
  EXPECT_EQ(key.endBlock, 4);
  EXPECT_EQ(key.slotValue, 24);
  // An index into f.records; index 0 is the other artist's record.
  EXPECT_EQ(key.recordIndex, 1);
  EXPECT_EQ(key.textEnd, 4);
  EXPECT_EQ(std::string(key.sourcePath), dir.File("k1.mp3key"));
  const CompositionSegment& first = list[0];
  EXPECT_EQ(first.audioSource, -1);
  EXPECT_EQ(first.sourceStartValue, 5);
  EXPECT_EQ(first.category, 51);  // the slot after it
  EXPECT_EQ(first.slotValue, 77);
  EXPECT_EQ(std::string(first.sourcePath), dir.File("t.tpl"));
  // A part ending inside the template carries the start of the next block as one more offset;
  // the part that ends with the template runs to the end of its data.
  EXPECT_EQ(first.blocks.srcOffsets, (std::vector<std::int32_t>{0, 100, 200}));
  // Two blocks give two PCM offsets; only the source offsets get the extra entry.
  EXPECT_EQ(first.blocks.pcmOffsets.size(), 2u);
  // Block 9 starts at 900 and ends at the audio's 1000 bytes.
  EXPECT_EQ(list[5].blocks.srcOffsets, (std::vector<std::int32_t>{900, 1000}));
  EXPECT_EQ(list[5].category, 0);
}

TEST_F(SegmentBuilding, MissingClipsAreFetchedAndUnusableNamesAreNot) {
  Fixture f;
  // Only the name after the backslash is kept, so the path points into the folder, where no such
  // file exists.
  f.records[2] = Record(11, 3, 61, "PHR1", "voices\\absent.mp3key", 0, 5, 10);
  f.voice.slots.push_back(Slot(8, 9, 2, 52, 16, 18, "cc"));
  // A name that reaches out of the folder gets no path and is not fetched.
  f.records.push_back(Record(11, 2, 52, "cc", "../k2.mp3key", 0, 2, 10));
  SegmentList list;
  const TemplateSegments result = Build(f, list);
  // Both clips are unreadable, so their segments have 0 blocks.
  ASSERT_EQ(Describe(list), "aaaa:-1/-1/2 KEY1:2/0/6 bbbb:-1/-1/2 PHR1:3/1/0 cc:2/2/0 cc:-1/-1/1");
  ASSERT_EQ(result.fetches.size(), 1u);
  EXPECT_EQ(result.fetches[0].recordIndex, 2);
  EXPECT_EQ(result.fetches[0].segmentIndex, 3);
  EXPECT_EQ(result.fetches[0].kind, 3);
  EXPECT_EQ(std::string(list[3].sourcePath), dir.File("absent.mp3key"));
  EXPECT_STREQ(list[4].sourcePath, "");  // never a path outside the folder

  // A clip file without blocks gives a segment without audio and no download.
  WriteFile(dir.File("p1.mp3key"), std::string(4, '\0'));
  // Four zero bytes read as a plain clip whose block count is 0.
  Fixture g;
  const TemplateSegments second = Build(g, list);
  EXPECT_EQ(Describe(list), "aaaa:-1/-1/2 KEY1:2/0/6 bbbb:-1/-1/2 PHR1:3/1/0 cccc:-1/-1/2");
  EXPECT_TRUE(second.fetches.empty());
}

TEST_F(SegmentBuilding, TemplatesBeyondTheListAreRefused) {
  struct Case {
    int slots;
    int kind;
    bool gaps;  // a fixed part before every slot
    bool fits;
  } cases[] = {
      {128, 2, true, true},    // 256 segments, slot ordinals 0..127
      {129, 2, true, false},   // 258 segments
      {128, 4, true, true},    // other clip kinds take no choice box
      {129, 1, true, true},    // kind 1: only the 129 fixed parts
      {128, 3, false, true},
      {129, 3, false, false},  // 129 segments, but a 129th choice box
  };
  for (const Case& c : cases) {
    Fixture f;
    f.text.clear();
    f.voice.slots.clear();
    // With gaps, slot i covers blocks 2i+1..2i+2 after an "ab" part; without, it covers blocks
    // i..i+1 and the texts follow each other. One spare block is added at the end. For example,
    // with gaps slot 0 gets blocks 1..2 and text 2..4.
    const int step = c.gaps ? 2 : 1;
    f.voice.blocks = MakeTables(step * c.slots + 1, 10, 10);
    for (int i = 0; i < c.slots; ++i) {
      if (c.gaps) f.text += "ab";
      const int at = Bytes(f.text);
      f.text += "kw";
      f.voice.slots.push_back(Slot(step * i + step - 1, step * i + step, c.kind, 0, at, at + 2, "kw"));
    }
    // One record matches every slot's text, kind and category, so every slot is filled from a
    // clip.
    f.records = {Record(11, c.kind, 0, "kw", "k1.mp3key", 0, 4, 10)};
    SegmentList list;
    EXPECT_EQ(Build(f, list).fits, c.fits) << c.slots << " of kind " << c.kind;
  }
}

}  // namespace
