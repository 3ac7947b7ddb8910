/*
 * Checks KeyPhraseClipFile against files built by ClipFileBytes, and checks the helpers in
 * ClipLocation that turn a clip name into a path and an address. The fixture keeps one scratch
 * folder and rewrites the same file for each case, so every Open sees only that case's bytes. The
 * first test reads both the plain and the scrambled form. The second gives headers whose counts
 * disagree with the file. The third sets the global key-data folder and clip base address, checks
 * names, paths and addresses, then clears the address again.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "production/model/ClipLocation.h"
#include "production/model/KeyPhraseClipFile.h"
#include "program/Globals.h"
#include "tests/production/ProductionTestSupport.h"
#include "tests/shell_online/TestSupport.h"

namespace {

// Passed to ClipFileBytes for the scrambled cases; the plain cases pass null in its place.
const std::uint8_t kKey[4] = {0x11, 0x22, 0x33, 0x44};

// Each byte equals its own index (mod 256), so Data(200) is 0..199 and a read that starts at the
// wrong place shows up as a mismatch.
std::vector<std::uint8_t> Data(int n) {
  std::vector<std::uint8_t> d(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) d[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i);
  return d;
}

class ClipFile : public ::testing::Test {
 protected:
  ScratchFolder dir;
  // Every call overwrites c.mp3key and returns its path, so a case never sees the bytes of the one
  // before.
  std::string Write(const std::string& bytes) {
    WriteFile(dir.File("c.mp3key"), bytes);
    return dir.File("c.mp3key");
  }
};

TEST_F(ClipFile, BothFormsGiveTablesAndUnscrambledData) {
  // Five blocks whose PCM offsets step by 1152, so block 4 starts at 4608.
  const BlockTables tables = MakeTables(5, 40, 1152);
  const auto data = Data(200);
  // Null builds the plain form and kKey the scrambled one; both must give the same tables and
  // bytes.
  for (const std::uint8_t* key : {static_cast<const std::uint8_t*>(nullptr), kKey}) {
    KeyPhraseClipFile clip;
    ASSERT_EQ(clip.Open(Write(ClipFileBytes(tables, data, key)).c_str()), KeyPhraseClipFile::Status::kOk);
    EXPECT_EQ(clip.Scrambled(), key != nullptr);
    EXPECT_EQ(clip.Blocks(), 5);
    // The MP3 data starts at 4 + 12n, or 12 + 12n in the scrambled form.
    EXPECT_EQ(clip.DataOffset(), key != nullptr ? 12 + 60 : 4 + 60);
    EXPECT_EQ(clip.Tables().pcmOffsets[4], 4 * 1152);
    EXPECT_EQ(clip.Tables().left[2], 2);
    // Reads at any offset unscramble by the position in the data.
    for (int from : {0, 1, 3, 41, 197}) {
      std::uint8_t got[64] = {};
      // ReadData returns how many bytes it copied: at offset 197 only 3 of the 200 remain, so the
      // answer is 3 rather than 10.
      const int n = clip.ReadData(from, 10, got);
      ASSERT_EQ(n, std::min(10, 200 - from)) << from;
      EXPECT_EQ(std::memcmp(got, data.data() + from, static_cast<std::size_t>(n)), 0) << from;
    }
    std::uint8_t got[8];
    // An offset at the end of the data, or before its start, copies nothing.
    EXPECT_EQ(clip.ReadData(200, 8, got), 0);
    EXPECT_EQ(clip.ReadData(-1, 8, got), 0);
  }
}

TEST_F(ClipFile, CountsAreCheckedAgainstTheFile) {
  struct Case {
    const char* what;
    std::string bytes;
    KeyPhraseClipFile::Status status;
  };
  // Packs each word's four bytes in host order, the way the header is read back.
  auto head = [](std::initializer_list<std::int32_t> words) {
    std::string s;
    for (std::int32_t w : words) s.append(reinterpret_cast<const char*>(&w), 4);
    return s;
  };
  // A scrambled file of three blocks: two header words (8 bytes), three 12-byte table entries
  // (36), the 4-byte key, then 30 data bytes; the last two cases cut it just before and just after
  // the key.
  const std::string whole = ClipFileBytes(MakeTables(3, 10, 10), Data(30), kKey);
  // A zero or negative count means no audio, while a count whose tables need more bytes than the
  // file holds means damage: for example, a million 12-byte entries in a 12-byte file.
  const Case cases[] = {
      {"empty file", "", KeyPhraseClipFile::Status::kNoAudio},
      {"count 0", head({0}), KeyPhraseClipFile::Status::kNoAudio},
      {"negative count", head({-4}), KeyPhraseClipFile::Status::kNoAudio},
      {"scrambled, count 0", head({1, 0}), KeyPhraseClipFile::Status::kNoAudio},
      {"count beyond the file", head({1000000, 0, 0}), KeyPhraseClipFile::Status::kDamaged},
      {"scrambled count beyond the file", head({1, 0x7FFFFFFF}), KeyPhraseClipFile::Status::kDamaged},
      {"scrambled without its key", whole.substr(0, 8 + 36), KeyPhraseClipFile::Status::kDamaged},
      {"scrambled with its key, no data", whole.substr(0, 8 + 36 + 4), KeyPhraseClipFile::Status::kOk},
  };
  for (const Case& c : cases) {
    KeyPhraseClipFile clip;
    EXPECT_EQ(clip.Open(Write(c.bytes).c_str()), c.status) << c.what;
  }
  BlockTables tables;
  // A file that does not exist reports kMissing, which is kept apart from damaged and empty files.
  EXPECT_EQ(KeyPhraseClipFile::ReadTables(dir.File("absent").c_str(), &tables), KeyPhraseClipFile::Status::kMissing);
}

TEST(ClipLocation, TheNamePartAfterTheLastBackslashNamesTheFile) {
  // Paths are built under this folder, so a valid name becomes "/k/" plus its last part.
  std::snprintf(g_szKeyDataDir, sizeof g_szKeyDataDir, "/k");
  // With no base address set, ClipAddress falls back to kLocalClipBaseUrl, as checked below.
  g_szClipBaseUrl[0] = '\0';
  const std::string lead = Gb("乗");  // 0x81 0x5C: its trail byte has the backslash's value
  ASSERT_EQ(lead.size(), 2u);
  // The name split must step over this trail byte as part of its character, not take it as a
  // separator.
  ASSERT_EQ(lead[1], '\\');
  // Where the last part is empty, is "..", holds a slash or begins with a backslash, no path is
  // built and the expected path is empty.
  struct Case {
    std::string name, part, path;
  } cases[] = {
      {"a.mp3key", "a.mp3key", "/k/a.mp3key"},
      {"voices\\a.mp3key", "a.mp3key", "/k/a.mp3key"},
      {"x\\y\\a.mp3key", "a.mp3key", "/k/a.mp3key"},
      {"\\a.mp3key", "\\a.mp3key", ""},  // a backslash only at the first place does not count
      {"voices\\", "", ""},
      {"voices\\..", "..", ""},
      {"../a.mp3key", "../a.mp3key", ""},
      {"voices\\a/b", "a/b", ""},
      {lead + "x.mp3key", lead + "x.mp3key", "/k/" + lead + "x.mp3key"},
      {"d\\" + lead + "x.mp3key", lead + "x.mp3key", "/k/" + lead + "x.mp3key"},
      {"", "", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ClipNamePart(c.name.c_str()), c.part) << c.name;
    EXPECT_EQ(ClipFilePath(c.name.c_str()), c.path) << c.name;
    // ClipAddress fails exactly when ClipFilePath does, so a name with no path also gets no
    // address.
    EXPECT_EQ(ClipAddress(c.name.c_str()).empty(), c.path.empty()) << c.name;
  }
  EXPECT_EQ(ClipAddress("voices\\a.mp3key"), std::string(kLocalClipBaseUrl) + "a.mp3key");
  // Once a base address is set, the address is that base followed by the name's last part, whether
  // it is reached from the name or from the local path.
  std::snprintf(g_szClipBaseUrl, sizeof g_szClipBaseUrl, "http://clips.example:81/keys/");
  EXPECT_EQ(ClipAddress("voices\\a.mp3key"), "http://clips.example:81/keys/a.mp3key");
  EXPECT_EQ(ClipAddressOfPath("/k/a.mp3key"), "http://clips.example:81/keys/a.mp3key");
  // Clearing the global keeps this address from leaking into later tests.
  g_szClipBaseUrl[0] = '\0';
}

}  // namespace
