#include <gtest/gtest.h>
#include <unistd.h>

#include "platform/base/ProgramFolder.h"

TEST(ProgramFolder, IsTheFolderOfTheExecutableAndCanBeRedirected) {
  char exe[4096] = {};
  ASSERT_GT(readlink("/proc/self/exe", exe, sizeof exe - 1), 0);
  std::string expected(exe);
  expected.erase(expected.rfind('/'));
  EXPECT_EQ(ProgramFolderUtf8(), expected);

  SetProgramFolderUtf8("/tmp/orvane-home/");
  EXPECT_EQ(ProgramFolderUtf8(), "/tmp/orvane-home");
  SetProgramFolderUtf8(expected);
}
