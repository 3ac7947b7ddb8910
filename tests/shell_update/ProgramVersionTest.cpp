// Which version is installed: the running release's own, recorded by it on its first start, never
// one written before an install; the version put off is kept apart.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/Platform.h"
#include "platform/base/ProgramFolder.h"
#include "program/Globals.h"
#include "program/ProgramVersion.h"
#include "program/Settings.h"
#include "resources/Orvane/OrvaneIds.h"
#include "tests/shell_online/TestSupport.h"
#include "util/IniFile.h"

namespace {

// SetUp points the program folder at a scratch folder, so the helpers' resources and settings land
// there. TearDown registers the "Orvane" resources again with the folder set to the source tree
// before it puts the previous folder back, so later tests do not keep the last release.rc written
// here.
class ProgramVersionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previous = ProgramFolderUtf8();
    SetProgramFolderUtf8(folder.Path());
  }
  void TearDown() override {
    SetProgramFolderUtf8(ORV_SOURCE_DIR);
    AfxRegisterModuleResources(GetModuleHandleA(nullptr), "Orvane");
    SetProgramFolderUtf8(previous);
  }

  // The program's resources with this version text (none when null).
  void Release(const char* version) {
    // With "8" the table gets one entry, the IDS_PROGRAM_VERSION number followed by "8" in quotes.
    // With null the table is empty, which is the case of resources without a version. A failing
    // ASSERT ends only this helper, not the test.
    std::filesystem::create_directories(folder.File("resources/release"));
    std::string script = "STRINGTABLE\n";
    if (version) script += "  " + std::to_string(IDS_PROGRAM_VERSION) + " \"" + version + "\"\n";
    WriteFile(folder.File("resources/release/release.rc"), script + "END\n");
    ASSERT_TRUE(AfxRegisterModuleResources(GetModuleHandleA(nullptr), "release"));
  }
  void Store(const char* key, const char* value) {
    std::filesystem::remove(folder.File("Quenzo.ini"));
    if (value) CIniFile().WriteString(kSettingsSection, key, kSettingsFile, value);
  }
  std::string Stored(const char* key) {
    char value[CIniFile::kStringSize] = "";
    CIniFile().GetString(kSettingsSection, key, kSettingsFile, value);
    return value;
  }

  ScratchFolder folder;
  std::string previous;
};

// The release's own number wins over the recorded one in both directions ("8" over "9", "9" over
// "8"). Where the resources give no number or give a non-number, the recorded "9" is not taken
// either, and 8 is expected. Every case writes the current version back under the key.
TEST_F(ProgramVersionTest, TheRunningReleaseRecordsItsOwnVersion) {
  const struct {
    const char* what;
    const char* release;   // version text in the resources
    const char* recorded;  // "最新软件版本" before the start
    int current;
  } cases[] = {
      {"first start", "8", nullptr, 8},
      {"recorded before an install that did not happen", "8", "9", 8},
      {"first start of a new version", "9", "8", 9},
      {"resources without a version", nullptr, "9", 8},
      {"a version that is no number", "x", nullptr, 8},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Release(c.release);
    Store("最新软件版本", c.recorded);
    LoadVersionSettings();
    EXPECT_EQ(ProgramVersion(), c.current);
    EXPECT_EQ(g_nCurrentVersion, c.current);
    EXPECT_EQ(Stored("最新软件版本"), std::to_string(c.current));
  }
}

TEST_F(ProgramVersionTest, AVersionPutOffIsKeptApart) {
  Release("8");
  const struct {
    const char* stored;
    int skipped;
  } cases[] = {{nullptr, 0}, {"9", 9}, {"-3", 0}};
  for (const auto& c : cases) {
    Store("跳过软件版本", c.stored);
    LoadVersionSettings();
    EXPECT_EQ(SkippedVersion(), c.skipped);
    EXPECT_EQ(g_nCurrentVersion, 8);
  }
  // SkipVersion writes only its own key, so the recorded current version stays "8". After it only
  // ShouldOfferUpdate(10, 0) is refused; a second argument of 3, or the newer 11, is still
  // offered.
  SkipVersion(10);
  EXPECT_EQ(Stored("跳过软件版本"), "10");
  EXPECT_EQ(Stored("最新软件版本"), "8");
  EXPECT_FALSE(ShouldOfferUpdate(10, 0));
  EXPECT_TRUE(ShouldOfferUpdate(10, 3));
  EXPECT_TRUE(ShouldOfferUpdate(11, 0));
}

}  // namespace
