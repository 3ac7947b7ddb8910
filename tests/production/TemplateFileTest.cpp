/*
 * Writes template files with TemplateFileBytes into a scratch folder and checks what
 * AdVoiceTemplateFile::Read makes of them. ThreeSlotSpec is a valid start that each case edits.
 * Plain and scrambled files must load the same data, and the header's data length limits how much
 * is loaded. Bad types, counts, slot ranges and cut-short files are refused with the status listed
 * in each case.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "production/model/AdVoiceTemplateFile.h"
#include "tests/production/ProductionTestSupport.h"
#include "tests/shell_online/TestSupport.h"

namespace {

std::vector<std::uint8_t> Counting(int n) {
  std::vector<std::uint8_t> data(static_cast<std::size_t>(n));
  // Adding i/256 shifts each run of 256 bytes, so no 256-byte stretch repeats and data loaded from
  // the wrong place would not compare equal.
  for (int i = 0; i < n; ++i) data[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i * 7 + i / 256);
  return data;
}

TemplateSpec ThreeSlotSpec() {
  TemplateSpec spec;
  spec.blocks = MakeTables(10, 100, 1152);
  spec.mp3 = Counting(1000);
  // The slots are in block order and touch at block 3 without overlapping, with rising text
  // ranges; the last ends at block 10, the block count.
  spec.slots = {Slot(1, 3, 2, 51, 4, 8, "ab"), Slot(3, 5, 3, 61, 8, 12, "cd"), Slot(7, 10, 2, 52, 14, 16, "ef")};
  spec.header.record.artist_id = 11;
  return spec;
}

class TemplateFile : public ::testing::Test {
 protected:
  ScratchFolder dir;
  TemplateReadStatus ReadBytes(const std::string& bytes, AdVoiceTemplate* out) {
    WriteFile(dir.File("t.tpl"), bytes);
    return AdVoiceTemplateFile::Read(dir.File("t.tpl").c_str(), out);
  }
};

TEST_F(TemplateFile, PlainAndScrambledFilesGiveTheSameData) {
  // More than two chunks, so the scramble's position runs on across chunk boundaries: byte 4096
  // takes key byte 0 and byte 4097 key byte 1.
  const auto data = Counting(2 * AdVoiceTemplateFile::kChunkBytes + 555);
  for (std::int32_t type : {kTemplatePlain, kTemplateScrambled}) {
    TemplateSpec spec = ThreeSlotSpec();
    spec.type = type;
    spec.mp3 = data;
    AdVoiceTemplate t;
    ASSERT_EQ(ReadBytes(TemplateFileBytes(spec), &t), TemplateReadStatus::kLoaded) << type;
    ASSERT_NE(t.audio, nullptr);
    ASSERT_EQ(t.audio->bytes, static_cast<int>(data.size()));
    EXPECT_EQ(std::memcmp(t.audio->data, data.data(), data.size()), 0) << type;
    EXPECT_EQ(t.BlockCount(), 10);
    EXPECT_EQ(t.blocks.pcmOffsets[9], 9 * 1152);
    EXPECT_EQ(t.blocks.right[3], 103);
    ASSERT_EQ(t.slots.size(), 3u);
    EXPECT_STREQ(t.slots[1].text, "cd");
    EXPECT_EQ(t.header.record.artist_id, 11);
  }
}

TEST_F(TemplateFile, DataLengthDecidesHowMuchIsLoaded) {
  struct Case {
    int fileBytes;
    int announced;
    int loaded;
  } cases[] = {
      {5000, 5000, 5000},  // exact
      {5000, 4096, 4096},  // more data than announced: exactly mp3len
      {5000, 4097, 4097},
      {3000, 5000, 3000},  // less: what is there
      {5000, 0, 0},
  };
  for (const Case& c : cases) {
    TemplateSpec spec = ThreeSlotSpec();
    spec.type = kTemplateScrambled;
    spec.mp3 = Counting(c.fileBytes);
    std::string bytes = TemplateFileBytes(spec);
    std::int32_t announced = c.announced;
    // Overwrites mp3len in the written header, 4 bytes in after the type, after TemplateFileBytes
    // has set it from the data.
    std::memcpy(&bytes[4 + offsetof(AdCatalogueRecord, mp3len)], &announced, 4);
    AdVoiceTemplate t;
    ASSERT_EQ(ReadBytes(bytes, &t), TemplateReadStatus::kLoaded) << c.announced;
    EXPECT_EQ(t.audio->bytes, c.loaded) << c.announced;
    EXPECT_EQ(std::memcmp(t.audio->data, spec.mp3.data(), static_cast<std::size_t>(c.loaded)), 0);
  }
}

TEST_F(TemplateFile, RefusesCountsAndRangesTheFileCannotHold) {
  using Edit = std::function<void(TemplateSpec&)>;
  struct Case {
    const char* what;
    Edit edit;
    TemplateReadStatus status;
  } cases[] = {
      {"type 0", [](TemplateSpec& s) { s.type = 0; }, TemplateReadStatus::kNotATemplate},
      {"type 3", [](TemplateSpec& s) { s.type = 3; }, TemplateReadStatus::kNotATemplate},
      {"no blocks", [](TemplateSpec& s) { s.blocks = {}; s.slots.clear(); }, TemplateReadStatus::kNoBlocks},
      {"negative block count",
       [](TemplateSpec& s) {
         s.setCounts = false;
         s.header.record.block_count = -5;
       },
       TemplateReadStatus::kNoBlocks},
      {"block count beyond the file",
       [](TemplateSpec& s) {
         s.setCounts = false;
         // slot_count is kept right so that only the block count is wrong.
         s.header.record.slot_count = 3;
         s.header.record.block_count = 1000000;
       },
       TemplateReadStatus::kDamaged},
      {"257 slots",
       [](TemplateSpec& s) { s.slots.assign(257, Slot(0, 0, 1, 0, 0, 0, "")); }, TemplateReadStatus::kDamaged},
      {"257 entries", [](TemplateSpec& s) { s.aux.resize(257); }, TemplateReadStatus::kDamaged},
      {"slot past the blocks", [](TemplateSpec& s) { s.slots[2].endBlock = 11; }, TemplateReadStatus::kDamaged},
      {"slot before block 0", [](TemplateSpec& s) { s.slots[0].startBlock = -1; }, TemplateReadStatus::kDamaged},
      {"slots overlapping", [](TemplateSpec& s) { s.slots[1].startBlock = 2; }, TemplateReadStatus::kDamaged},
      {"slot ends before it starts", [](TemplateSpec& s) { s.slots[1].endBlock = 2; }, TemplateReadStatus::kDamaged},
      {"texts out of order", [](TemplateSpec& s) { s.slots[1].textStart = 6; }, TemplateReadStatus::kDamaged},
      {"negative data length",
       [](TemplateSpec& s) {
         s.setCounts = false;
         // The counts are set by hand to their true values, so the negative mp3len is the only
         // fault.
         s.header.record.slot_count = 3;
         s.header.record.block_count = 10;
         s.header.record.mp3len = -1;
       },
       TemplateReadStatus::kDamaged},
      {"256 slots and entries",
       [](TemplateSpec& s) {
         // 256 is the largest count accepted, both for slots and for aux entries.
         s.slots.assign(256, Slot(0, 0, 1, 0, 0, 0, ""));
         s.aux.resize(256);
       },
       TemplateReadStatus::kLoaded},
  };
  for (const Case& c : cases) {
    TemplateSpec spec = ThreeSlotSpec();
    c.edit(spec);
    AdVoiceTemplate t;
    EXPECT_EQ(ReadBytes(TemplateFileBytes(spec), &t), c.status) << c.what;
  }
  // Cut anywhere inside the head, the slots or the tables: refused, never read past.
  const std::string whole = TemplateFileBytes(ThreeSlotSpec());
  // 4 type bytes, 1736 header bytes, three slot records of 288 bytes and 12 table bytes per block
  // (two 32-bit offsets and two 16-bit levels).
  const std::size_t tablesEnd = 4 + 1736 + 3 * 288 + 12 * 10;
  // The cuts fall inside the type, inside the header, right at the header's end, inside the slots,
  // and one byte before the end of the tables.
  for (std::size_t cut : {std::size_t{2}, std::size_t{100}, std::size_t{1740}, std::size_t{1740 + 300}, tablesEnd - 1}) {
    AdVoiceTemplate t;
    EXPECT_NE(ReadBytes(whole.substr(0, cut), &t), TemplateReadStatus::kLoaded) << cut;
  }
  AdVoiceTemplate t;
  // A file that does not exist gives kMissing rather than a damaged status.
  EXPECT_EQ(AdVoiceTemplateFile::Read(dir.File("absent.tpl").c_str(), &t), TemplateReadStatus::kMissing);
}

}  // namespace
