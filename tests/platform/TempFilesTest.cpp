// The temporary files written beside their targets: their names, and the leftovers of a killed
// writer removed at a later start.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "TempFolder.h"
#include "platform/base/TempFiles.h"

namespace {

void Touch(const std::string& path) {
  FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr) << path;
  std::fclose(f);
}

std::vector<std::string> Names(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& item : std::filesystem::directory_iterator(folder)) names.push_back(item.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

// A process id that no process has any more.
pid_t EndedProcess() {
  const pid_t child = fork();
  if (child == 0) _exit(0);
  waitpid(child, nullptr, 0);
  return child;
}

TEST(TempFiles, OnlyLeftoversOfEndedWritersAreRemoved) {
  TempFolder folder;
  const std::string gone = std::to_string(EndedProcess());
  const std::string alive = std::to_string(getppid());
  const std::string own = std::to_string(getpid());
  const std::vector<std::string> files = {
      "a.dat",           "a.dat.part" + gone + "-3",  "b.dat.part" + alive + "-0", "c.dat.part" + own + "-1",
      "list.dat.partAb3x9Z", "x.partial",             "y.part12-ab",               ".part" + gone + "-1",
  };
  for (const std::string& name : files) Touch(folder / name);
  EXPECT_EQ(TempNameBeside("/f/a.dat", 7), "/f/a.dat.part" + own + "-7");

  EXPECT_EQ(RemoveLeftoverTempFiles(folder.path(), false), 1);
  std::vector<std::string> expected = files;
  expected.erase(std::find(expected.begin(), expected.end(), "a.dat.part" + gone + "-3"));
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(Names(folder.path()), expected);

  // In a folder that only this copy of the program writes, the live writer's file and an older
  // name without a process id are leftovers too; this process's own files never are.
  EXPECT_EQ(RemoveLeftoverTempFiles(folder.path(), true), 2);
  EXPECT_EQ(Names(folder.path()), (std::vector<std::string>{".part" + gone + "-1", "a.dat", "c.dat.part" + own + "-1",
                                                             "x.partial", "y.part12-ab"}));
}

}  // namespace

namespace {

// The settings and registry writers write "<file>.tmp<pid>" and rename it; a writer killed between
// the two leaves it behind. It goes like the other temporary names; names that only resemble it stay.
TEST(TempFiles, TheSettingsWritersCopiesAreLeftoversToo) {
  TempFolder folder;
  const std::string gone = std::to_string(EndedProcess());
  const std::string alive = std::to_string(getppid());
  const std::string own = std::to_string(getpid());
  const std::vector<std::string> kept = {"Quenzo.ini", "Quenzo.ini.tmp" + own, "notes.tmp", "a.tmpx1", ".tmp" + gone};
  for (const std::string& name : kept) Touch(folder / name);
  Touch(folder / ("Quenzo.ini.tmp" + gone));
  Touch(folder / ("Quenzo.ini.tmp" + alive));

  EXPECT_EQ(RemoveLeftoverTempFiles(folder.path(), false), 1);
  EXPECT_FALSE(std::filesystem::exists(folder / ("Quenzo.ini.tmp" + gone)));
  EXPECT_EQ(RemoveLeftoverTempFiles(folder.path(), true), 1) << "the live writer's copy, in a folder of our own";
  std::vector<std::string> expected = kept;
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(Names(folder.path()), expected);

  // The registry's folder is cleaned by the file's own name: only its copies of ended writers go.
  Touch(folder / ("registry.dat.tmp" + gone));
  Touch(folder / ("registry.dat.tmp" + alive));
  Touch(folder / ("other.dat.tmp" + gone));
  EXPECT_EQ(RemoveLeftoverCopiesOf(folder / "registry.dat"), 1);
  EXPECT_FALSE(std::filesystem::exists(folder / ("registry.dat.tmp" + gone)));
  EXPECT_TRUE(std::filesystem::exists(folder / ("registry.dat.tmp" + alive)));
  EXPECT_TRUE(std::filesystem::exists(folder / ("other.dat.tmp" + gone)));
}

}  // namespace
