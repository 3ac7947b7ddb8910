/*
 * Checks three catalogue helpers. FilterAdCatalogue returns the indices of the records that match
 * an artist plus optional holiday, industry, activity and key-word filters. SearchKeyWord shortens
 * a long key word without splitting a double-byte character. ListPhraseEntries keeps only records
 * of one kind, artist and category, in their input order. Each record is zeroed first, and its
 * text is copied into one byte less than its field, so the text always stays terminated.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "production/windows/AdCatalogueFilter.h"
#include "production/windows/PhraseEntries.h"

namespace {

AdCatalogueRecord Ad(int artist, int holiday, int industry, int activity, const char* text) {
  AdCatalogueRecord r{};
  r.artist_id = artist;
  r.horidayid = holiday;
  r.industryid = industry;
  r.activeid = activity;
  std::strncpy(r.text, text, sizeof r.text - 1);
  return r;
}

TEST(AdCatalogueFilter, ListsTheArtistsAdvertisementsThatSuitEveryFilter) {
  const std::vector<AdCatalogueRecord> ads = {
      Ad(11, 41, 21, 31, "春节超市开业"), Ad(11, 42, 21, 32, "国庆超市促销"), Ad(11, 41, 22, 31, "春节餐饮开业"),
      Ad(12, 41, 21, 31, "春节超市开业"), Ad(0, 0, 0, 0, "无录音师"),
  };
  struct Case {
    const char* what;
    AdCatalogueFilter filter;
    std::vector<int> listed;
  };
  // A zero holiday, industry or activity leaves that field unchecked, while the artist is always
  // compared. So {11,0,21,0} lists records 0 and 1 across holidays 41 and 42, and {0,0,0,0} lists
  // only record 4, whose artist is 0.
  const Case cases[] = {
      {"every advertisement of the artist", {11, 0, 0, 0, ""}, {0, 1, 2}},
      {"any holiday of industry 21", {11, 0, 21, 0, ""}, {0, 1}},
      {"holiday and activity", {11, 41, 0, 31, ""}, {0, 2}},
      {"another artist never shows", {12, 0, 0, 0, ""}, {3}},
      {"artist 0 is compared too", {0, 0, 0, 0, ""}, {4}},
      {"a key word in the text", {11, 0, 0, 0, "超市"}, {0, 1}},
      {"a key word in no text", {11, 0, 0, 0, "鲜花"}, {}},
      {"the key word is case-sensitive", {0, 0, 0, 0, "无录音师X"}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(FilterAdCatalogue(ads.data(), static_cast<int>(ads.size()), c.filter), c.listed);
  }
}

TEST(AdCatalogueFilter, ALongKeyWordIsCutAtACharacterBoundary) {
  // 200 single-byte characters are cut to 127 bytes, the most a kept key word holds.
  EXPECT_EQ(SearchKeyWord(std::string(200, 'a').c_str()).size(), 127u);
  // 63 double-byte characters and one more: the 64th would pass byte 127.
  std::string chinese;
  for (int i = 0; i < 64; ++i) chinese += "店";
  EXPECT_EQ(SearchKeyWord(chinese.c_str()).size(), 126u);
  EXPECT_EQ(SearchKeyWord("超市"), "超市");
  // A null key word gives an empty string, which the filter treats as no key word.
  EXPECT_EQ(SearchKeyWord(nullptr), "");
}

TEST(PhraseEntries, OnlyTheModesKindOfTheArtistInTheCategory) {
  auto rec = [](int artist, int kind, int category, const char* text) {
    KeyPhraseRecord r{};
    r.artistId = artist;
    r.kind = kind;
    r.category = category;
    std::strncpy(r.text, text, sizeof r.text - 1);
    return r;
  };
  const std::vector<KeyPhraseRecord> records = {rec(11, 3, 61, "全场八折"), rec(11, 2, 61, "key"),
                                                rec(12, 3, 61, "other"), rec(11, 3, 62, "other category"),
                                                rec(11, 3, 61, "买一送一")};
  // Kind 3, artist 11 and category 61 match records 0 and 4. Record 1 differs in kind, record 2 in
  // artist and record 3 in category. Each entry keeps the index of its record in the input.
  const auto phrases = ListPhraseEntries(records, 3, 11, 61);
  ASSERT_EQ(phrases.size(), 2u);
  EXPECT_EQ(phrases[0].record, 0);
  EXPECT_EQ(phrases[1].record, 4);
  EXPECT_EQ(phrases[1].text, "买一送一");
  EXPECT_EQ(ListPhraseEntries(records, 2, 11, 61).size(), 1u);
  // No record has category 51, so nothing is listed even for a matching kind and artist.
  EXPECT_TRUE(ListPhraseEntries(records, 2, 11, 51).empty());
}

}  // namespace
