/*
 * Tests system helpers on this platform: the version kind and system folder, calling a probe DLL's
 * register and unregister entry points, and emptying a folder tree through links without touching
 * their targets.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "TempFolder.h"
#include "util/SystemUtil.h"

namespace fs = std::filesystem;

namespace {

void Touch(const std::string& path) {
  FILE* f = std::fopen(path.c_str(), "w");
  ASSERT_NE(f, nullptr);
  std::fclose(f);
}

TEST(SystemUtil, VersionKindAndSystemFolder) {
  EXPECT_EQ(WindowsVersionKind(), 1);  // NT family, build 2600
  EXPECT_EQ(SystemFolderPath(), "/usr/lib/");
}

TEST(SystemUtil, RegisterServerDllCallsTheEntryPoints) {
  const std::string saved = ProgramFolderUtf8();
  // The DLL name is looked up through the program folder set here; none of the checks stop the
  // test early, so the saved folder is always restored.
  SetProgramFolderUtf8(ORV_PROBE_FOLDER);
  EXPECT_TRUE(RegisterServerDll("OrvProbe.dll", TRUE));
  EXPECT_FALSE(RegisterServerDll("OrvProbe.dll", FALSE));  // its unregister entry fails
  EXPECT_FALSE(RegisterServerDll("Missing.dll", TRUE));
  EXPECT_FALSE(RegisterServerDll(nullptr, TRUE));
  SetProgramFolderUtf8(saved);
}

TEST(SystemUtil, DeleteFolderContentsEmptiesTheTreeButNotLinkedFolders) {
  TempFolder dir;
  const std::string target = dir / "target";
  const std::string outside = dir / "outside";
  fs::create_directories(target + "/sub/deeper");
  fs::create_directories(outside);
  Touch(target + "/a.txt");
  Touch(target + "/sub/b.txt");
  Touch(target + "/sub/deeper/c.txt");
  // The non-ASCII name is created through the platform's own open, so the delete must handle names
  // in that encoding.
  FILE* chinese = PlatformFopen((NativeToPath(target) + "/中文.txt").c_str(), "w");
  ASSERT_NE(chinese, nullptr);
  std::fclose(chinese);
  Touch(outside + "/keep.txt");
  // Links to a folder and a file outside the tree: the links must go, but what they point to must
  // stay.
  fs::create_directory_symlink(outside, target + "/link-to-outside");
  fs::create_symlink(outside + "/keep.txt", target + "/link-to-file");

  DeleteFolderContents(NativeToPath(target).c_str());
  EXPECT_TRUE(fs::exists(target));
  // Only the contents are removed; the target folder itself is kept.
  EXPECT_TRUE(fs::is_empty(target));
  EXPECT_TRUE(fs::exists(outside + "/keep.txt"));

  Touch(target + "/again.txt");
  // A trailing backslash on the path is accepted as well.
  DeleteFolderContents((NativeToPath(target) + "\\").c_str());
  EXPECT_TRUE(fs::is_empty(target));
  // A null or missing path must return without effect.
  DeleteFolderContents(nullptr);
  DeleteFolderContents((dir / "missing").c_str());
}

}  // namespace
