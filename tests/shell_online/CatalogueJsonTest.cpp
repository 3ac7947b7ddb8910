/*
 * Tests how ParseDictionaries, ParseKeyPhraseInfo and ParseKeyPhraseMp3Info turn catalogue replies
 * into the program's global tables, its .dat files and its status text. Each CatalogueJson test
 * starts from ResetCatalogueState on a fresh scratch folder. It writes a reply with Reply, passes
 * that file's path to a parser, and then checks globals such as g_nKeyTypeDictCount, the files in
 * the folder, g_szStatusText and the PN_STATUS_TEXT notices. Reply stores the UTF-8 JSON as
 * program text through Gb, so the parsers never see UTF-8. The last test calls ReadKeyPhraseReply
 * directly on text held in memory.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "common/PrivateNotify.h"
#include "online/CatalogueJson.h"
#include "online/KeyDataFiles.h"
#include "platform/base/CodePage.h"
#include "program/CatalogueTables.h"
#include "program/Globals.h"
#include "tests/shell_online/TestSupport.h"

namespace {

// Fixture giving every test its own folder, notice recorder and reset catalogue state, so counts
// such as g_nKeyTypeDictCount start at 0.
class CatalogueJson : public ::testing::Test {
 protected:
  ScratchFolder dir;
  NoticeRecorder notices;
  // Points the catalogue state at this test's folder, so .dat files written by the parsers land
  // where dir.File can find them.
  void SetUp() override { ResetCatalogueState(dir.Path()); }
  // Reply files hold program text, as the text requests hand it over.
  std::string Reply(const char* utf8Json) {
    // Every call writes the same reply.txt, so each Reply replaces the previous one. Callers use
    // .c_str() on the returned temporary, which stays valid until the end of the parser call's
    // full expression.
    const std::string path = dir.File("reply.txt");
    WriteFile(path, Gb(utf8Json));
    return path;
  }
};

// The reply has one keytype entry, three record_dict entries (one with a null name and one with no
// name), an empty industry_dict, no activity member and one phrasetype entry. Empty or absent
// members must leave their files untouched.
TEST_F(CatalogueJson, DictionariesReplaceOnlyNonEmptyMembers) {
  WriteFile(dir.File("industrydict.dat"), "old");
  ParseDictionaries(Reply(R"({
    // comments are allowed
    "keytype": [{"id": "51", "name": "店名"}],
    "record_dict": [{"id": "11", "name": "晓晓"}, {"id": "12", "name": null}, {"id": "13"}],
    "industry_dict": [],
    "phrasetype_dict": [{"id": "61", "name": "优惠"}]})").c_str());
  EXPECT_EQ(g_nKeyTypeDictCount, 1);
  EXPECT_EQ(g_aKeyTypeDict[0].id, 51);
  EXPECT_EQ(std::string(g_aKeyTypeDict[0].name), Gb("店名"));
  EXPECT_EQ(g_nArtistDictCount, 3);
  // A null name is stored as an empty string, not rejected.
  EXPECT_STREQ(g_aArtistDict[1].name, "");
  // No default was set before, so the second record_dict id, 12, becomes the default.
  EXPECT_EQ(g_nDefaultArtistId, 12);
  // An entry with no name still gets a fetch slot, in reply order: the third slot holds 13.
  EXPECT_EQ(g_aArtistFetch[2].artistId, 13);
  EXPECT_EQ(ReadFile(dir.File("industrydict.dat")), "old");
  EXPECT_FALSE(Exists(dir.File("activitydict.dat")));
  // A 4-byte count followed by one DictEntry.
  EXPECT_EQ(ReadFile(dir.File("keydict.dat")).size(), 4u + sizeof(DictEntry));
  EXPECT_EQ(std::string(g_szStatusText), Gb("字典信息更新完成 1 1"));
  EXPECT_EQ(notices.Details(PN_STATUS_TEXT).size(), 1u);
}

// A default artist that is already set survives a reply that would otherwise supply 12.
TEST_F(CatalogueJson, DefaultArtistFromTheReplyOnlyWhenNoneIsSet) {
  g_nDefaultArtistId = 5;
  ParseDictionaries(Reply(R"({"record_dict": [{"id": "11"}, {"id": "12"}]})").c_str());
  EXPECT_EQ(g_nDefaultArtistId, 5);
}

TEST_F(CatalogueJson, UnreadableRepliesChangeNothing) {
  // The fourth case has a numeric id where a string is expected. In a dictionary reply that
  // rejects the whole reply, whereas a key-word reply stops reading at such an entry.
  for (const char* bad : {"", "not json", "[1,2]", R"({"keytype": [{"id": 51, "name": "x"}]})"}) {
    SCOPED_TRACE(bad);
    ParseDictionaries(Reply(bad).c_str());
    EXPECT_EQ(g_nKeyTypeDictCount, 0);
    EXPECT_FALSE(Exists(dir.File("keydict.dat")));
  }
}

// The second argument 2 selects the "keyinfo" member. The first page adds three records. In the
// second page, id 9 has the same recordid and name as record 0 and replaces its fields (one
// change). Id 8 has a different recordid and is added (one addition). The numeric id 7 ends the
// page, so id 6 is never read. The status text carries 1, 1 and 4.
TEST_F(CatalogueJson, KeyWordsAreUpdatedOrAddedAndANumberEndsThePage) {
  ParseKeyPhraseInfo(Reply(R"({"keyinfo": [
      {"id": "1", "recordid": "11", "mp3id": "100", "typeid": "51", "begin": "0", "end": "9", "name": "好运超市", "user": "a|b"},
      {"id": "2", "recordid": "11", "mp3id": "200", "typeid": "51", "begin": "0", "end": "9", "name": "", "user": ""},
      {"id": "3", "recordid": "11", "mp3id": "300", "typeid": "51", "begin": "0", "end": "9", "name": "", "user": ""}]})")
                         .c_str(),
                     2);
  ASSERT_EQ(g_nKeyPhraseCount, 3);  // empty names are always added
  EXPECT_EQ(std::string(g_szStatusText), Gb("下载解析关键字完成 增加3 改变0 总3"));

  ParseKeyPhraseInfo(Reply(R"({"keyinfo": [
      {"id": "9", "recordid": "11", "mp3id": "900", "typeid": "51", "begin": "2", "end": "5", "name": "好运超市", "user": "c"},
      {"id": "8", "recordid": "12", "mp3id": "800", "typeid": "51", "name": "好运超市"},
      {"id": 7, "recordid": "11", "name": "never"},
      {"id": "6", "recordid": "11", "name": "after the number"}]})")
                         .c_str(),
                     2);
  ASSERT_EQ(g_nKeyPhraseCount, 4);
  const KeyPhraseRecord& first = g_pKeyPhraseRecords[0];
  EXPECT_EQ(first.id, 9);
  EXPECT_EQ(first.mp3id, 900);
  EXPECT_EQ(first.begin, 2);
  EXPECT_STREQ(first.users[0], "");  // "c" is too short to split
  // The added record takes its artistId from recordid 12 and its kind from the argument 2.
  EXPECT_EQ(g_pKeyPhraseRecords[3].artistId, 12);
  EXPECT_EQ(g_pKeyPhraseRecords[3].kind, 2);
  EXPECT_EQ(std::string(g_szStatusText), Gb("下载解析关键字完成 增加1 改变1 总4"));
  // A 4-byte count plus four whole records.
  EXPECT_EQ(ReadFile(dir.File("key.dat")).size(), 4u + 4 * sizeof(KeyPhraseRecord));

  // The phrase reply uses its own member; a key-word member in it is not read.
  ParseKeyPhraseInfo(Reply(R"({"keyinfo": [{"id": "1", "name": "x"}]})").c_str(), 3);
  EXPECT_EQ(g_nKeyPhraseCount, 4);
}

// The kind 3 phrase reply fills four records with mp3ids 100 to 400. The mp3 reply then fills the
// record whose mp3id equals each entry's id, with the same recordid and typeid as here. Id 999 has
// no such record.
TEST_F(CatalogueJson, ClipParametersFillMatchingRecordsAndKeepClipNamesAsSent) {
  ParseKeyPhraseInfo(Reply(R"({"phrinfo": [
      {"id": "1", "recordid": "11", "mp3id": "100", "typeid": "61", "name": "A"},
      {"id": "2", "recordid": "11", "mp3id": "200", "typeid": "61", "name": "B"},
      {"id": "3", "recordid": "11", "mp3id": "300", "typeid": "61", "name": "C"},
      {"id": "4", "recordid": "11", "mp3id": "400", "typeid": "61", "name": "D"}]})")
                         .c_str(),
                     3);
  ASSERT_EQ(g_nKeyPhraseCount, 4);
  ParseKeyPhraseMp3Info(Reply(R"({"phrmp3info": [
      {"id": "100", "recordid": "11", "typeid": "61", "sample": "22050", "ch": "1", "mp3len": "5000",
       "mp3crc": "77", "mp3mode": "3", "mp3time": "2", "mp3vbr": "0", "mp3speed": "32", "mp3cmp": "16909060",
       "name": "clip_a.mp3key", "mp3text": "A"},
      {"id": "200", "recordid": "11", "typeid": "61", "name": "../x"},
      {"id": "300", "recordid": "11", "typeid": "61", "name": "a\\..\\b"},
      {"id": "400", "recordid": "11", "typeid": "61", "name": "/etc/passwd"},
      {"id": "999", "recordid": "11", "typeid": "61", "name": "nowhere.mp3key"}]})")
                            .c_str(),
                        3);
  EXPECT_EQ(g_nKeyPhraseCount, 4);  // no match adds nothing
  const KeyPhraseRecord& a = g_pKeyPhraseRecords[0];
  EXPECT_STREQ(a.clip, "clip_a.mp3key");
  EXPECT_EQ(a.sample, 22050);
  EXPECT_EQ(a.mp3len, 5000);
  EXPECT_EQ(a.mp3speed, 32);
  // The decimal 16909060 is 0x01020304, and it is stored as the integer's bytes in memory order:
  // 4, 3, 2, 1.
  const std::uint8_t cmp[4] = {4, 3, 2, 1};
  EXPECT_EQ(std::memcmp(a.mp3cmp, cmp, 4), 0);
  // Names are kept as sent; the check comes where a path or an address is made of one.
  const char* const sent[] = {"../x", "a\\..\\b", "/etc/passwd"};
  // Records 1 to 3 hold the names with separators and parent steps byte for byte.
  for (int i = 1; i < 4; ++i) EXPECT_STREQ(g_pKeyPhraseRecords[i].clip, sent[i - 1]) << i;
}

TEST(CatalogueJsonReaders, ValuesBecomeProgramText) {
  std::vector<KeyPhraseInfo> items;
  // A double-byte character whose second byte is a backslash in the program's code page.
  const std::string text = Gb(R"({"keyinfo": [{"name": "乗\"x", "user": "甲 | 乙"}]})");
  ASSERT_TRUE(ReadKeyPhraseReply(text, 2, items));
  ASSERT_EQ(items.size(), 1u);
  // The character's trailing backslash byte does not swallow the JSON escape after it. The name
  // comes back as that character, a quote, and x.
  EXPECT_EQ(items[0].name, Gb("乗\"x"));
  // The user list is split on '|' with the surrounding spaces dropped.
  EXPECT_EQ(std::string(items[0].users[1]), Gb("乙"));
  // Truncated JSON is a failed read.
  EXPECT_FALSE(ReadKeyPhraseReply("{", 2, items));
  // A "keyinfo" that is an object rather than an array still reads as success, but with no items.
  // The vector is also emptied of the item left from the earlier call.
  ASSERT_TRUE(ReadKeyPhraseReply(R"({"keyinfo": {"id": "1"}})", 2, items));
  EXPECT_TRUE(items.empty());
}

}  // namespace
