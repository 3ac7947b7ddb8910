/*
 * Checks the pure layout of key-word segments: LayOutKeyWords places fixed texts and slot boxes
 * into rows and picks which records each box lists and which line it selects, KeyWordTextPlaces
 * gives where the fixed texts are drawn, and IsKeyPhraseVisibleToUser decides who is offered a
 * category-1 key word. The figures the tests fix are a start at x = 3 and y = 6, rows 28 pixels
 * apart, fixed texts 6 pixels per byte and boxes 72 pixels wide for short lines.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "production/windows/KeyWordLayout.h"

namespace {

// Ordinal and kind -1 mark a fixed text, which gets a place but no box.
KeyWordSegment Fixed(const std::string& text) { return {-1, -1, 0, text}; }
KeyWordSegment Slot(int ordinal, int kind, int category, const std::string& text) {
  return {ordinal, kind, category, text};
}

// r{} zeroes the record, so copying at most size - 1 bytes leaves the text terminated; at most
// four user names are copied, 31 bytes each.
KeyPhraseRecord Record(int artist, int kind, int category, const char* text,
                       std::vector<const char*> users = {}) {
  KeyPhraseRecord r{};
  r.artistId = artist;
  r.kind = kind;
  r.category = category;
  std::strncpy(r.text, text, sizeof r.text - 1);
  for (std::size_t i = 0; i < users.size() && i < 4; ++i) std::strncpy(r.users[i], users[i], 31);
  return r;
}

TEST(KeyWordLayout, FixedTextsAndSlotsFormRows) {
  // Fixed text A, a key-word slot, fixed B, fixed C, a phrase slot, then two slots in a row.
  const std::vector<KeyWordSegment> segments = {
      Fixed("AAAA"), Slot(0, 2, 51, "k"), Fixed("BB"), Fixed("CCC"), Slot(1, 3, 61, "p"), Slot(2, 2, 51, "k"),
  };
  const std::vector<KeyPhraseRecord> records = {Record(11, 2, 51, "k"), Record(11, 3, 61, "p")};
  // Artist 11 matches both records, the user name is empty and both previous scroll sizes are 0.
  const KeyWordLayout l = LayOutKeyWords(segments, records, 11, "", 0, 0);
  struct Place {
    int x, y, width;
  };
  // "AAAA" is 4 bytes × 6 = 24 pixels from x = 3, so box 0 starts at 27; B and C are fixed texts
  // in a row, so C starts row 2 at y = 6 + 2 × 28 = 62, and box 1 follows C's 18 pixels at 3 + 18
  // = 21.
  const Place expected[] = {
      {3, 6, 24},          // row 0: text A
      {27, 6, 72},         // row 0: box 0 after A's 24 pixels
      {3, 34, 12},         // row 1: text B
      {3, 62, 18},         // row 2: text C on a row of its own
      {21, 62, 72},        // row 2: box 1
      {3, 90, 72},         // row 3: the second slot in a row starts at x = 3
  };
  // One rect per segment, fixed text or slot alike.
  ASSERT_EQ(l.rects.size(), segments.size());
  for (std::size_t i = 0; i < segments.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(l.rects[i].x, expected[i].x);
    EXPECT_EQ(l.rects[i].y, expected[i].y);
    EXPECT_EQ(l.rects[i].width, expected[i].width);
    EXPECT_EQ(l.rects[i].height, 28);
  }
  // One box per slot, numbered in slot order; box 1 belongs to segment 4.
  ASSERT_EQ(l.boxes.size(), 3u);
  EXPECT_EQ(l.boxes[1].box, 1);
  EXPECT_EQ(l.boxes[1].segment, 4);
  EXPECT_EQ(l.boxes[1].window.top, 62);
  EXPECT_EQ(l.boxes[1].window.bottom, 62 + 128) << "the box's window holds its opened list";
  // The widest row ends at box 0's right edge, 27 + 72 = 99.
  EXPECT_EQ(l.scrollWidth, 27 + 72);
  EXPECT_EQ(l.scrollHeight, 90 + 28) << "the last row, not the opened list below it";

  // The fixed texts are drawn on the same rows, 6 pixels lower.
  const auto texts = KeyWordTextPlaces(segments);
  ASSERT_EQ(texts.size(), 3u);
  EXPECT_EQ(texts[0].rect.top, 12);
  EXPECT_EQ(texts[1].rect.top, 40);
  EXPECT_EQ(texts[2].rect.top, 68);
  // Text C runs from x = 3 to 3 + 18 = 21.
  EXPECT_EQ(texts[2].rect.right, 21);
}

TEST(KeyWordLayout, ScrollSizesOnlyGrow) {
  const std::vector<KeyWordSegment> segments = {Slot(0, 2, 51, "k")};
  // One slot gives a width of 3 + 72 = 75 and a height of 6 + 28 = 34; the previous 900 and 40 are
  // larger and are kept, while a previous height of 20 gives way to 34.
  const KeyWordLayout l = LayOutKeyWords(segments, {}, 11, "", 900, 40);
  EXPECT_EQ(l.scrollWidth, 900);
  EXPECT_EQ(l.scrollHeight, 40);
  EXPECT_EQ(LayOutKeyWords(segments, {}, 11, "", 0, 20).scrollHeight, 6 + 28);
}

TEST(KeyWordLayout, BoxWidthFollowsTheLongestLine) {
  struct Case {
    int bytes;
    int width;
  };
  // Each case gives the one matching record that many 'x' bytes while the segment's own text is
  // empty, so the record's line alone sets the width; 0, 4 and 6 bytes all give 72.
  for (const Case c : {Case{0, 72}, Case{4, 72}, Case{6, 72}, Case{9, 102}, Case{10, 102}, Case{12, 120},
                       Case{19, 183}, Case{20, 152}, Case{25, 187}}) {
    SCOPED_TRACE(c.bytes);
    const std::vector<KeyWordSegment> segments = {Slot(0, 2, 51, "")};
    const std::vector<KeyPhraseRecord> records = {Record(11, 2, 51, std::string(static_cast<std::size_t>(c.bytes), 'x').c_str())};
    const KeyWordLayout l = LayOutKeyWords(segments, records, 11, "", 0, 0);
    ASSERT_EQ(l.boxes.size(), 1u);
    EXPECT_EQ(l.boxes[0].width, c.width);
  }
}

TEST(KeyWordLayout, ABoxListsTheArtistsRecordsOfItsKindAndCategoryAndSelectsTheMatch) {
  const std::vector<KeyPhraseRecord> records = {
      Record(11, 2, 51, "one"),  Record(12, 2, 51, "other artist"), Record(11, 3, 51, "a phrase"),
      Record(11, 2, 52, "other category"), Record(11, 2, 51, "two"), Record(11, 2, 51, "two"),
  };
  const std::vector<KeyWordSegment> segments = {Slot(0, 2, 51, "two"), Slot(1, 2, 51, "none of them")};
  const KeyWordLayout l = LayOutKeyWords(segments, records, 11, "", 0, 0);
  ASSERT_EQ(l.boxes.size(), 2u);
  // Records 0, 4 and 5 are artist 11, kind 2, category 51; the rest differ in artist, kind or
  // category. The duplicate "two" is listed as well.
  EXPECT_EQ(l.boxes[0].records, (std::vector<int>{0, 4, 5}));
  EXPECT_EQ(l.boxes[0].selection, 1) << "the first line equal to the segment's text";
  // No listed line equals "none of them", so nothing is selected.
  EXPECT_EQ(l.boxes[1].selection, -1);
  // A slot of another kind lists nothing and keeps its box hidden; it still ends its row.
  const std::vector<KeyWordSegment> odd = {Slot(0, 5, 51, "x"), Fixed("AB")};
  const KeyWordLayout o = LayOutKeyWords(odd, records, 11, "", 0, 0);
  EXPECT_TRUE(o.boxes.empty());
  // The fixed text after the hidden slot stands on row 1, at 6 + 28.
  EXPECT_EQ(o.rects[1].y, 34);
}

TEST(KeyWordLayout, KeyWordsOfCategoryOneAreOfferedOnlyToTheirUsers) {
  struct Case {
    KeyPhraseRecord record;
    const char* user;
    bool visible;
  };
  // A user named in any of the four places sees the key word, as does anyone when the record names
  // nobody; with all four places filled an empty name matches none of them.
  const Case cases[] = {
      {Record(11, 2, 1, "k", {"张三", "李四"}), "李四", true},
      {Record(11, 2, 1, "k", {"张三", "李四"}), "王五", false},
      {Record(11, 2, 1, "k", {"张三", "李四"}), "", true},  // an empty name equals an empty place
      {Record(11, 2, 1, "k", {"a", "b", "c", "d"}), "", false},
      {Record(11, 2, 1, "k"), "王五", true},
      {Record(11, 2, 2, "k", {"张三"}), "王五", true},  // other categories are for everybody
      {Record(11, 3, 1, "p", {"张三"}), "王五", true},  // and so are phrases
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.user);
    EXPECT_EQ(IsKeyPhraseVisibleToUser(c.record, c.user), c.visible);
  }
  const std::vector<KeyPhraseRecord> records = {cases[0].record, cases[4].record};
  const std::vector<KeyWordSegment> segments = {Slot(0, 2, 1, "k")};
  // For 王五 only record 1, which names no users, is listed; record 0 names two others.
  EXPECT_EQ(LayOutKeyWords(segments, records, 11, "王五", 0, 0).boxes[0].records, (std::vector<int>{1}));
}

}  // namespace
