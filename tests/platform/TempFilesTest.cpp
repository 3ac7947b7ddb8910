// The temporary files written beside their targets: their names, a name already taken never
// reused, and a whole file replacing its target or nothing left behind.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "SmallFiles.h"
#include "TempFolder.h"
#include "platform/base/TempFiles.h"

namespace {

// The serial of a temporary file's name.
unsigned SerialOf(const std::string& temp) { return static_cast<unsigned>(std::stoul(temp.substr(temp.rfind('-') + 1))); }

TEST(TempFiles, ATemporaryFileIsNewAndBesideItsTarget) {
  TempFolder folder;
  const std::string own = std::to_string(getpid());
  EXPECT_EQ(TempNameBeside("/f/a.dat", 7), "/f/a.dat.part" + own + "-7");

  std::string probe;
  const int first = CreateTempBeside(folder / "probe.dat", &probe);
  ASSERT_GE(first, 0);
  close(first);
  EXPECT_EQ(probe.rfind(folder / "probe.dat.part" + own + "-", 0), 0u) << probe;
  EXPECT_EQ(ReadText(probe), "");

  // The next names are taken (a user's files, a writer's of an earlier boot with the same process
  // id, a link to a file of the user's): they are passed over and left as they are.
  const unsigned next = SerialOf(probe) + 1;
  WriteText(folder / "victim", "the user's");
  for (unsigned serial = next; serial < next + 40; ++serial) {
    if (serial % 2 == 0) {
      WriteText(TempNameBeside(folder / "a.dat", serial), "taken");
    } else {
      ASSERT_EQ(symlink((folder / "victim").c_str(), TempNameBeside(folder / "a.dat", serial).c_str()), 0);
    }
  }
  std::string temp;
  const int fd = CreateTempBeside(folder / "a.dat", &temp);
  ASSERT_GE(fd, 0);
  close(fd);
  EXPECT_EQ(temp, TempNameBeside(folder / "a.dat", next + 40));
  for (unsigned serial = next; serial < next + 40; ++serial) {
    EXPECT_EQ(ReadText(TempNameBeside(folder / "a.dat", serial)), serial % 2 == 0 ? "taken" : "the user's");
  }
  EXPECT_EQ(ReadText(folder / "victim"), "the user's");
}

TEST(TempFiles, AWholeFileReplacesItsTargetOrNothingChanges) {
  TempFolder folder;
  const std::string target = folder / "settings.ini";
  WriteText(target, "old");
  ASSERT_TRUE(ReplaceFileWhole(target, "new text", 8));
  EXPECT_EQ(ReadText(target), "new text");
  ASSERT_TRUE(ReplaceFileWhole(target, "", 0));
  EXPECT_EQ(ReadText(target), "");
  EXPECT_EQ(NamesIn(folder.path()), std::vector<std::string>{"settings.ini"}) << "no temporary file left";

  // Made executable where asked, as desktop entries must be.
  const std::string entry = folder / "a.desktop";
  ASSERT_TRUE(ReplaceFileWhole(entry, "[Desktop Entry]\n", 16, 0755));
  struct stat st {};
  ASSERT_EQ(stat(entry.c_str(), &st), 0);
  EXPECT_TRUE(st.st_mode & S_IXUSR);

  // A target in a folder that is not there: false, and nothing made.
  EXPECT_FALSE(ReplaceFileWhole(folder / "missing/x.ini", "x", 1));
  EXPECT_EQ(NamesIn(folder.path()), (std::vector<std::string>{"a.desktop", "settings.ini"}));
}

}  // namespace
