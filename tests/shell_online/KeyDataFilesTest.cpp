/*
 * Tests the binary formats and the file handling behind the key data. It covers IsPlainFileName,
 * SplitUserList, IsAcceptedDownload, the ParseDownKey, ParseDownAd and ParseDownDict readers,
 * LoadKeyData at start-up, RefreshTemplatePresence, and AtomicFileWriter with WriteWholeFile.
 * Put32 builds downloaded files in host byte order, and At32 reads a 32-bit field back from a
 * record at a byte offset, so tests can check where each downloaded field lands in KeyPhraseRecord
 * and AdCatalogueRecord. StartupLoad tests reset the catalogue for a scratch folder, write .dat
 * files there and call LoadKeyData.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <vector>

#include "online/KeyDataFiles.h"
#include "program/CatalogueTables.h"
#include "program/Globals.h"
#include "tests/platform/SmallDisk.h"
#include "tests/shell_online/TestSupport.h"

namespace {

// Appends the four bytes of v in host order, matching the layout of the records read back.
void Put32(std::string& out, std::int32_t v) { out.append(reinterpret_cast<const char*>(&v), 4); }
template <typename T>
std::int32_t At32(const T& record, std::size_t offset) {
  std::int32_t v;
  // Goes through memcpy so an offset that is not aligned for int32 is still read correctly.
  std::memcpy(&v, reinterpret_cast<const char*>(&record) + offset, 4);
  return v;
}
const BYTE* Bytes(const std::string& s) { return reinterpret_cast<const BYTE*>(s.data()); }

// Both '/' and '\\' count as separators, and ".", "..", the empty name and a newline are refused.
TEST(KeyDataFiles, PlainFileNames) {
  const struct {
    const char* name;
    bool plain;
  } cases[] = {
      {"ad_11_1001.tpl", true},  {"clip 1.mp3key", true}, {"../x", false},    {"a\\..\\b", false},
      {"/etc/passwd", false},    {"a/b", false},          {"..", false},      {".", false},
      {"", false},               {"dir\\", false},        {"x\ny", false},
      {"\x95\x5C.dat", true},  // the second byte of a double-byte character, not a separator
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(IsPlainFileName(c.name), c.plain);
  }
  EXPECT_FALSE(IsPlainFileName(nullptr));
}

// Up to four names of at most 31 bytes, split on '|' with spaces trimmed. A fifth name is dropped,
// and text with no '|' gives four empty names.
TEST(KeyDataFiles, UserListSplit) {
  const struct {
    std::string text;
    std::vector<std::string> names;
  } cases[] = {
      {"Tom|Ann", {"Tom", "Ann", "", ""}},
      {" a | b |c|d|e", {"a", "b", "c", "d"}},
      {"x", {"", "", "", ""}},
      {std::string(255, 'n'), {"", "", "", ""}},
      {std::string(40, 'n') + "|z", {std::string(31, 'n'), "z", "", ""}},
      // 0x7C as the second byte of a double-byte character does not split.
      {"\x81\x7C" "a|b", {"\x81\x7C" "a", "b", "", ""}},
      // A name cut to 31 bytes never ends inside a double-byte character.
      {std::string(30, 'n') + "\xB0\xA1|q", {std::string(30, 'n'), "q", "", ""}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    char users[4][32];
    // Filling with 'X' makes each test prove that every slot, used or not, gets a terminated
    // string.
    std::memset(users, 'X', sizeof users);
    SplitUserList(c.text.c_str(), c.text.size(), users);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(users[i], c.names[static_cast<std::size_t>(i)]);
  }
}

// 100 bytes pass and 99 do not. A page carrying the DOCTYPE marker is refused, but a marker after
// the first zero byte goes unseen.
TEST(KeyDataFiles, AcceptanceOfDownloads) {
  const std::string big(100, 'a');
  const std::string page = std::string(200, ' ') + "<!DOCTYPE html> 404.0";
  std::string hidden = std::string(150, 'b');
  hidden[10] = '\0';
  hidden.replace(20, 8, "!DOCTYPE");  // after the first zero byte: not looked at
  EXPECT_TRUE(IsAcceptedDownload(Bytes(big), 100));
  EXPECT_FALSE(IsAcceptedDownload(Bytes(big), 99));
  EXPECT_FALSE(IsAcceptedDownload(nullptr, 0));
  EXPECT_FALSE(IsAcceptedDownload(Bytes(page), static_cast<int>(page.size())));
  EXPECT_TRUE(IsAcceptedDownload(Bytes(hidden), static_cast<int>(hidden.size())));
}

// Builds one downloaded key record: 18 int32 fields base+0 to base+17, the 4-byte "CMP!", the
// text, clip and user lengths, then those bytes. A forced textLength outside 1 to 1023 writes the
// length but no text bytes.
std::string DownKeyRecord(std::int32_t base, const std::string& text, const std::string& clip,
                          const std::string& users, std::int32_t textLength = -1) {
  std::string out;
  for (int i = 0; i < 18; ++i) Put32(out, base + i);
  out += "CMP!";
  Put32(out, textLength >= 0 ? textLength : static_cast<std::int32_t>(text.size()));
  Put32(out, static_cast<std::int32_t>(clip.size()));
  Put32(out, static_cast<std::int32_t>(users.size()));
  return out + (textLength >= 0 && (textLength < 1 || textLength > 1023) ? "" : text) + clip + users;
}

TEST(KeyDataFiles, DownKeyRecordsLandAtTheirOffsets) {
  std::string file;
  Put32(file, 3);
  file += DownKeyRecord(100, "hello", "c.mp3key", "Tom|Ann");
  file += DownKeyRecord(200, "ignored", "../x", "x", 5000);  // text length out of range: no bytes
  file += DownKeyRecord(300, "t", "/etc/passwd", "");
  std::vector<KeyPhraseRecord> out;
  std::int32_t announced = 0;
  ASSERT_TRUE(ParseDownKey(Bytes(file), file.size(), out, announced));
  ASSERT_EQ(out.size(), 3u);
  EXPECT_EQ(announced, 3);
  // head offset -> record offset
  const std::size_t moved[][2] = {{0, 0},      {24, 24},     {28, 1564},   {32, 1568}, {36, 1572},
                                  {40, 1576},  {44, 1580},   {48, 1584},   {52, 1588}, {68, 1604}};
  for (const auto& m : moved) EXPECT_EQ(At32(out[0], m[1]), 100 + static_cast<std::int32_t>(m[0] / 4)) << m[1];
  EXPECT_EQ(std::memcmp(out[0].mp3cmp, "CMP!", 4), 0);
  EXPECT_STREQ(out[0].text, "hello");
  EXPECT_STREQ(out[0].clip, "c.mp3key");
  EXPECT_STREQ(out[0].users[1], "Ann");
  // The out-of-range text length leaves the text empty.
  EXPECT_STREQ(out[1].text, "");
  // Clip names keep their bytes; the check comes where a path or an address is made of one.
  EXPECT_STREQ(out[1].clip, "../x");
  EXPECT_STREQ(out[2].clip, "/etc/passwd");

  // Cut short: the whole file is refused.
  std::vector<KeyPhraseRecord> cut;
  // One byte short, and the whole file is refused.
  EXPECT_FALSE(ParseDownKey(Bytes(file), file.size() - 1, cut, announced));
}

// The file really holds kMaxKeyPhraseRecords+5 records, but only the table's capacity is kept.
TEST(KeyDataFiles, DownKeyKeepsAtMostTheTableCapacity) {
  std::string file;
  Put32(file, kMaxKeyPhraseRecords + 5);
  const std::string one = DownKeyRecord(1, "", "", "");
  for (int i = 0; i < kMaxKeyPhraseRecords + 5; ++i) file += one;
  std::vector<KeyPhraseRecord> out;
  std::int32_t announced = 0;
  ASSERT_TRUE(ParseDownKey(Bytes(file), file.size(), out, announced));
  EXPECT_EQ(out.size(), static_cast<std::size_t>(kMaxKeyPhraseRecords));
  std::string huge;
  Put32(huge, 0x7FFFFFFF);  // a count no file can hold
  EXPECT_FALSE(ParseDownKey(Bytes(huge + one), huge.size() + one.size(), out, announced));
}

// Builds one downloaded ad record: ad_id, adId+1 to adId+4, the text length, adId+6, the name
// length, the value 7, adId+9 to adId+22, the value 1, 99999, and adId+25, followed by the text
// and the name.
std::string DownAdRecord(std::int32_t adId, const std::string& text, const std::string& name) {
  std::string out;
  Put32(out, adId);
  for (int i = 1; i < 5; ++i) Put32(out, adId + i);
  Put32(out, static_cast<std::int32_t>(text.size()));
  Put32(out, adId + 6);
  Put32(out, static_cast<std::int32_t>(name.size()));
  out += std::string("\x07\0\0\0", 4);
  for (int i = 9; i < 23; ++i) Put32(out, adId + i);
  out += std::string("\x01\0\0\0", 4);
  Put32(out, 99999);
  Put32(out, adId + 25);
  return out + text + name;
}

TEST(KeyDataFiles, DownAdRecordsLandAtTheirOffsetsAndHostileNamesAreEmptied) {
  std::string file;
  Put32(file, 5);
  file += DownAdRecord(1000, "text", "a.tpl");
  file += DownAdRecord(2000, "x", "../x");
  file += DownAdRecord(3000, "x", "a\\..\\b");
  file += DownAdRecord(4000, "", "b.tpl");
  file += DownAdRecord(5000, "y", "");
  std::vector<AdCatalogueRecord> out;
  std::int32_t announced = 0;
  ASSERT_TRUE(ParseDownAd(Bytes(file), file.size(), out, announced));
  // Every record keeps its place; an unsafe or empty template name becomes empty.
  ASSERT_EQ(out.size(), 5u);
  const std::pair<std::int32_t, const char*> kept[] = {
      {1000, "a.tpl"}, {2000, ""}, {3000, ""}, {4000, "b.tpl"}, {5000, ""}};
  for (std::size_t i = 0; i < out.size(); ++i) {
    EXPECT_EQ(out[i].ad_id, kept[i].first) << i;
    EXPECT_STREQ(out[i].name, kept[i].second) << i;
  }
  const AdCatalogueRecord& a = out[0];
  EXPECT_EQ(a.ad_id, 1000);
  // The fifth field, adId+4, becomes activeid, and the seventh, adId+6, becomes mp3id.
  EXPECT_EQ(a.activeid, 1004);
  EXPECT_EQ(a.text_len, 4);
  EXPECT_EQ(a.mp3id, 1006);
  // The constant 7 at head offset 32 lands in aux_1564.
  EXPECT_EQ(a.aux_1564, 7);
  // For example, head offset 36 holds 1009 and must be found at record offset 1568.
  const std::size_t moved[][2] = {{36, 1568}, {44, 1576}, {68, 1600}, {76, 1608}, {88, 1620}, {100, 1632}};
  for (const auto& m : moved) EXPECT_EQ(At32(a, m[1]), 1000 + static_cast<std::int32_t>(m[0] / 4)) << m[1];
  EXPECT_STREQ(a.name, "a.tpl");
  // A record whose name was emptied keeps its other fields, such as the text length 1.
  EXPECT_EQ(out[2].text_len, 1);
}

// The layout is two CRCs and a count, then per entry an int32 id, a kind byte, a name-length byte,
// two padding bytes and the name. Kind 7 is kept as sent.
TEST(KeyDataFiles, DownDictEntries) {
  std::string file;
  Put32(file, 11);
  Put32(file, 22);
  Put32(file, 3);
  auto entry = [&](std::int32_t id, int kind, const std::string& name) {
    Put32(file, id);
    file += static_cast<char>(kind);
    file += static_cast<char>(name.size());
    file += std::string(2, '\0');
    file += name;
  };
  entry(1, 1, "Ann");
  entry(2, 7, "odd");
  entry(3, 5, "");
  DownDictData d;
  ASSERT_TRUE(ParseDownDict(Bytes(file), file.size(), d));
  EXPECT_EQ(d.keyCatalogueCrc, 11);
  EXPECT_EQ(d.adCatalogueCrc, 22);
  ASSERT_EQ(d.entries.size(), 3u);
  EXPECT_EQ(d.entries[0].name, "Ann");
  EXPECT_EQ(d.entries[1].kind, 7);
  EXPECT_EQ(d.entries[2].name, "");
  // One byte short, and the file is refused.
  EXPECT_FALSE(ParseDownDict(Bytes(file), file.size() - 1, d));
}

class StartupLoad : public ::testing::Test {
 protected:
  ScratchFolder dir;
  void SetUp() override { ResetCatalogueState(dir.Path()); }
};

// key.dat announces 50000 records but holds only kMaxKeyPhraseRecords+1 zeroed ones, and the load
// keeps the capacity. The ad records check template presence against the folder.
TEST_F(StartupLoad, KeepsAtMostTheCapacityAndRefreshesTemplatePresence) {
  {
    std::string key;
    Put32(key, 50000);
    WriteFile(dir.File("key.dat"), key);
    // Zero records, held sparsely.
    std::filesystem::resize_file(dir.File("key.dat"), 4 + sizeof(KeyPhraseRecord) * (kMaxKeyPhraseRecords + 1));
  }
  std::string ad;
  Put32(ad, 3);
  AdCatalogueRecord r{};
  std::strcpy(r.name, "there.tpl");
  r.file_present = 0;
  ad.append(reinterpret_cast<const char*>(&r), sizeof r);
  // The record r is reused, so the third record also starts with file_present 1 and file_len 777
  // from the second.
  std::strcpy(r.name, "absent.tpl");
  r.file_present = 1;
  r.file_len = 777;
  ad.append(reinterpret_cast<const char*>(&r), sizeof r);
  std::strcpy(r.name, "../there.tpl");
  ad.append(reinterpret_cast<const char*>(&r), sizeof r);
  WriteFile(dir.File("adinfo.dat"), ad);
  WriteFile(dir.File("there.tpl"), "12345");

  LoadKeyData();
  EXPECT_EQ(g_nKeyPhraseCount, kMaxKeyPhraseRecords);
  ASSERT_EQ(g_nAdCatalogueCount, 3);
  EXPECT_EQ(g_pAdCatalogue[0].file_present, 1);
  // there.tpl exists with 5 bytes, so its stored flag of 0 is replaced.
  EXPECT_EQ(g_pAdCatalogue[0].file_len, 5);
  EXPECT_EQ(g_pAdCatalogue[1].file_present, 0);
  EXPECT_EQ(g_pAdCatalogue[1].file_len, 0);
  EXPECT_EQ(g_pAdCatalogue[2].file_present, 0);  // never looked up outside the folder
  EXPECT_STREQ(g_pAdCatalogue[2].name, "");
}

// Writes a 4-byte count and then one zeroed DictEntry per id.
void WriteDictionary(const std::string& path, std::vector<std::int32_t> ids) {
  std::string out;
  Put32(out, static_cast<std::int32_t>(ids.size()));
  for (auto id : ids) {
    DictEntry e{};
    e.id = id;
    out.append(reinterpret_cast<const char*>(&e), sizeof e);
  }
  WriteFile(path, out);
}

// One artist leaves the default at 42, while three make the second, 8, the default. 100 phrase
// types are cut to kMaxDictEntries, and a missing keydict.dat gives 0 key types.
TEST_F(StartupLoad, DefaultArtistIsTheSecondOfSeveral) {
  g_nDefaultArtistId = 42;
  WriteDictionary(dir.File("recorddict.dat"), {7});
  LoadKeyData();
  EXPECT_EQ(g_nArtistDictCount, 1);
  EXPECT_EQ(g_nDefaultArtistId, 42);
  EXPECT_EQ(g_aArtistFetch[0].artistId, 7);

  WriteDictionary(dir.File("recorddict.dat"), {7, 8, 9});
  std::vector<std::int32_t> many(100, 3);
  WriteDictionary(dir.File("phrdict.dat"), many);
  LoadKeyData();
  EXPECT_EQ(g_nArtistDictCount, 3);
  EXPECT_EQ(g_nDefaultArtistId, 8);
  EXPECT_EQ(g_nPhraseTypeDictCount, kMaxDictEntries);
  EXPECT_EQ(g_nKeyTypeDictCount, 0);
}

TEST(AtomicFileWriter, TargetIsOldOrWholeNeverHalf) {
  ScratchFolder dir;
  const std::string target = dir.File("key.dat");
  WriteFile(target, "old");
  {
    // Until Commit, the writer's bytes do not reach the target.
    AtomicFileWriter w(target);
    ASSERT_TRUE(w.Write("new-but-unfinished", 18));
    EXPECT_EQ(ReadFile(target), "old");
  }  // dropped without Commit
  EXPECT_EQ(ReadFile(target), "old");
  EXPECT_TRUE(WriteWholeFile(target, "new", 3));
  EXPECT_EQ(ReadFile(target), "new");
  int files = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.Path())) ++files;
  EXPECT_EQ(files, 1);  // no temporary left behind
  // A missing folder makes the write fail.
  EXPECT_FALSE(WriteWholeFile(dir.File("no/such/folder/x"), "x", 1));
}

// On a full disk the write fails and says so, the old file stays whole and no temporary is left.
TEST(AtomicFileWriter, AFullDiskFailsTheWriteAndKeepsTheOldFile) {
  ScratchFolder dir;
  const std::string disk = dir.File("disk");
  ASSERT_TRUE(std::filesystem::create_directory(disk));
  const std::string target = disk + "/adinfo.dat";
  const SmallDiskRun run = OnASmallDisk(disk, 8192, [&] {
    std::string failures;
    if (!WriteWholeFile(target, "old", 3)) failures += "the first write failed; ";
    // Clears any earlier failure note so the later check sees only the full-disk write.
    TakeWriteFailure();
    const std::vector<char> big(40000, 'n');
    if (WriteWholeFile(target, big.data(), big.size())) failures += "a full disk was reported as written; ";
    if (TakeWriteFailure() != ENOSPC) failures += "the failure was not noted as a full disk; ";
    if (ReadFile(target) != "old") failures += "the old file changed; ";
    for (const auto& e : std::filesystem::directory_iterator(disk)) {
      if (e.path() != target) failures += e.path().string() + " was left; ";
    }
    return failures;
  });
  if (!run.ran) GTEST_SKIP() << run.why;
  EXPECT_EQ(run.failures, "");
}

TEST(AtomicFileWriter, FilesGetTheUsualPermissions) {
  ScratchFolder dir;
  // Saves the process umask and restores it after the loop.
  const mode_t old = umask(0);
  for (const mode_t mask : {mode_t{022}, mode_t{077}, mode_t{002}}) {
    umask(mask);
    const std::string target = dir.File("clip.mp3key");
    ASSERT_TRUE(WriteWholeFile(target, "x", 1));
    struct stat info {};
    ASSERT_EQ(stat(target.c_str(), &info), 0);
    // For example, a mask of 022 gives 0644, 077 gives 0600 and 002 gives 0664.
    EXPECT_EQ(info.st_mode & 0777, 0666 & ~mask) << std::oct << mask;
  }
  umask(old);
}

}  // namespace

// The start-up lists the key-data folder once for a whole catalogue's template checks: only
// regular files count, with their sizes.
TEST_F(StartupLoad, TemplateChecksUseOneListingOfTheFolder) {
  WriteFile(dir.File("a.tpl"), "123");
  WriteFile(dir.File("empty.tpl"), "");
  std::filesystem::create_directory(dir.File("folder.tpl"));
  // The index is built after the files exist, and every case is checked against that one listing.
  const KeyDataFolderIndex folder;
  struct Case {
    const char* name;
    int present;
    int length;
  } const cases[] = {{"a.tpl", 1, 3}, {"empty.tpl", 1, 0}, {"folder.tpl", 0, 0}, {"missing.tpl", 0, 0},
                     {"../a.tpl", 0, 0}};
  for (const Case& c : cases) {
    AdCatalogueRecord r{};
    std::strcpy(r.name, c.name);
    r.file_present = 1;
    // Starting from 1 and 99 makes each case prove that both fields are overwritten: a folder, a
    // missing file and a name with a parent step all become 0 and 0.
    r.file_len = 99;
    RefreshTemplatePresence(r, folder);
    EXPECT_EQ(r.file_present, c.present) << c.name;
    EXPECT_EQ(r.file_len, c.length) << c.name;
  }
}
