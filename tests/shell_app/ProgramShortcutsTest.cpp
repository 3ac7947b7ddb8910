// The program's shortcuts as desktop entries: written once each, left alone when they exist, and
// never written for a program that runs from the templates or the temporary folder.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/base/CodePage.h"
#include "shell/app/ProgramShortcuts.h"
#include "tests/shell_online/TestSupport.h"

namespace {

namespace fs = std::filesystem;

class ProgramShortcutsTest : public ::testing::Test {
 protected:
  ScratchFolder root;
  ShortcutFolders folders;
  std::string program;

  void SetUp() override {
    for (const char* f : {"Desktop", "applications", "Templates", "opt/orvane"}) fs::create_directories(root.File(f));
    folders = {root.File("Desktop"), root.File("applications"), root.File("Templates")};
    program = root.File("opt/orvane/Orvane");
    WriteFile(program, "");
  }
  // The file name on disk (UTF-8) of the entry written for a link name.
  std::string Entry(const std::string& folder, const char* name) {
    return folder + "/" + GbToUtf8(Gb(name)) + ".desktop";
  }
};

TEST_F(ProgramShortcutsTest, FourEntriesWrittenOnceEach) {
  EXPECT_EQ(CreateProgramShortcuts(program, folders, "/var/tmp-elsewhere"), 4);
  const std::string group = folders.programs + "/Zentravo";
  for (const std::string& entry : {Entry(folders.desktop, "Ardento"), Entry(group, "Ardento"),
                                   Entry(group, "访问Zentravo网站"), Entry(group, "Zentravo广告录制网站")}) {
    EXPECT_TRUE(Exists(entry)) << entry;
  }
  EXPECT_NE(ReadFile(Entry(folders.desktop, "Ardento")).find(program), std::string::npos);

  // What the user changed in an entry stays.
  WriteFile(Entry(folders.desktop, "Ardento"), "[Desktop Entry]\nName=mine\n");
  EXPECT_EQ(CreateProgramShortcuts(program, folders, "/var/tmp-elsewhere"), 0);
  EXPECT_EQ(ReadFile(Entry(folders.desktop, "Ardento")), "[Desktop Entry]\nName=mine\n");
}

TEST_F(ProgramShortcutsTest, NothingWrittenFromTheTemplatesOrTemporaryFolderOrWithoutFolders) {
  struct Case {
    const char* name;
    std::string programPath;
    std::string templates;
    std::string temp;
    std::string desktop;
  } const cases[] = {
      {"run from the temporary folder", program, folders.templates, root.File("opt"), folders.desktop},
      {"run from the templates", folders.templates + "/Orvane", folders.templates, "/var/none", folders.desktop},
      {"no templates folder", program, "", "/var/none", folders.desktop},
      {"no desktop folder", program, folders.templates, "/var/none", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ShortcutFolders f = folders;
    f.templates = c.templates;
    f.desktop = c.desktop;
    EXPECT_EQ(CreateProgramShortcuts(c.programPath, f, c.temp), 0);
    EXPECT_TRUE(fs::is_empty(folders.desktop));
    EXPECT_TRUE(fs::is_empty(folders.programs));
  }
}

}  // namespace
