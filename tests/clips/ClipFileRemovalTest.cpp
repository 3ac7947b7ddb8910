// A delete removes a clip's two files only when its record names them inside the clip folders.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "clips/ClipFileRemoval.h"
#include "platform/base/ProgramFolder.h"
#include "tests/clips/ClipsTestSupport.h"

namespace {

namespace fs = std::filesystem;
using clipstest::ScratchFolder;

class ClipFileRemovalTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetProgramFolderUtf8(program_.path());
    fs::create_directories(program_ / "dat/sub");
    fs::create_directories(program_ / "pcmdat");
    for (const char* name : {"dat/a.dat", "pcmdat/a.dat", "dat/sub/b.dat", "keep.mp3"}) Touch(program_ / name);
    Touch(outside_ / "victim.txt");
  }
  static void Touch(const std::string& path) { clipstest::WriteBytes(path, {1}); }
  std::string Path(const char* name) const { return program_ / name; }

  ScratchFolder program_;
  ScratchFolder outside_;
};

TEST_F(ClipFileRemovalTest, OnlyFilesDirectlyInsideTheirFolderCount) {
  struct Case {
    std::string path;
    const char* folder;
    bool inside;
  };
  const Case cases[] = {
      {Path("dat/a.dat"), "dat", true},
      {Path("pcmdat/a.dat"), "pcmdat", true},
      {Path("pcmdat/a.dat"), "dat", false},
      {Path("dat/sub/b.dat"), "dat", false},
      {Path("dat/../keep.mp3"), "dat", false},
      {Path("dat/.."), "dat", false},
      {Path("dat/"), "dat", false},
      {outside_ / "victim.txt", "dat", false},
      {"a.dat", "dat", false},
      {"", "dat", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsClipFileIn(c.path.c_str(), c.folder), c.inside) << c.path;
}

TEST_F(ClipFileRemovalTest, BothFilesGoOrNeither) {
  ClipRecord own{};
  std::strcpy(own.path, Path("keep.mp3").c_str());
  std::strcpy(own.peakIndexPath, Path("dat/a.dat").c_str());
  std::strcpy(own.pcmCachePath, Path("pcmdat/a.dat").c_str());
  EXPECT_TRUE(RemoveClipFiles(own));
  EXPECT_FALSE(fs::exists(Path("dat/a.dat")));
  EXPECT_FALSE(fs::exists(Path("pcmdat/a.dat")));
  EXPECT_TRUE(fs::exists(Path("keep.mp3")));

  // A list file that names another file for either one removes neither.
  Touch(Path("dat/a.dat"));
  ClipRecord foreign = own;
  std::strcpy(foreign.pcmCachePath, (outside_ / "victim.txt").c_str());
  EXPECT_FALSE(RemoveClipFiles(foreign));
  EXPECT_TRUE(fs::exists(Path("dat/a.dat")));
  EXPECT_TRUE(fs::exists(outside_ / "victim.txt"));
}

}  // namespace
