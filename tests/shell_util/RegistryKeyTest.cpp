/*
 * Tests the registry key wrapper against a file-backed registry that each test points at a fresh
 * temp folder. It covers failed opens that keep the root, values the registry already holds, round
 * trips of signed and unsigned dwords and strings, the 200-byte string limit, deletion, saving and
 * restoring a key, and created keys that are not kept when the file is loaded again.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "TempFolder.h"
#include "util/RegistryKey.h"

namespace {

class RegistryKeyTest : public ::testing::Test {
 protected:
  void SetUp() override { SetRegistryFileUtf8(dir / "registry.dat"); }
  TempFolder dir;
};

TEST_F(RegistryKeyTest, MissingKeysFailAndKeepTheStoredKey) {
  CRegistryKey key(HKEY_LOCAL_MACHINE);
  EXPECT_FALSE(key.Open("Software\\Nobody"));
  // A failed Open keeps the root handle the key was made with.
  EXPECT_EQ(key.GetKey(), HKEY_LOCAL_MACHINE);
  CString text("unchanged");
  EXPECT_FALSE(key.ReadString("Version", text));
  EXPECT_EQ(text, "unchanged");
}

TEST_F(RegistryKeyTest, ReadsTheDirectXVersionAndShellFolders) {
  CRegistryKey key(HKEY_LOCAL_MACHINE);
  ASSERT_TRUE(key.Open("Software\\Microsoft\\DirectX"));
  CString version;
  ASSERT_TRUE(key.ReadString("Version", version));
  // The start-up check: the number between the first two dots must be at least 7.
  const CString minor = version.Mid(version.Find('.') + 1);
  // Example: "4.09.00.0904" gives "09.00.0904" after the first dot, then "09" before the next one,
  // and 9 is at least 7.
  EXPECT_GE(atoi(minor.Left(minor.Find('.'))), 7);

  CRegistryKey folders(HKEY_LOCAL_MACHINE);
  ASSERT_TRUE(folders.Open("SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders"));
  for (const char* name : {"Common Templates", "Common Desktop", "Common Programs"}) {
    CString value;
    EXPECT_TRUE(folders.ReadString(name, value)) << name;
    EXPECT_GT(value.GetLength(), 3) << name;
  }
  // Close returns the key itself and clears the stored handle.
  EXPECT_EQ(&folders.Close(), &folders);
  EXPECT_EQ(folders.GetKey(), nullptr);
}

TEST_F(RegistryKeyTest, WritesAndReadsValuesOfItsOwnKey) {
  CRegistryKey key(HKEY_CURRENT_USER);
  ASSERT_TRUE(key.Create("Software\\Zentravo\\Test"));
  // The int overload stores -5 and reads it back as -5.
  EXPECT_TRUE(key.WriteDword("Count", -5));
  EXPECT_TRUE(key.WriteDword("Mask", DWORD{0x80000000u}));
  EXPECT_TRUE(key.WriteString("Name", "广告"));
  int count = 0;
  DWORD mask = 0;
  CString name;
  EXPECT_TRUE(key.ReadDword("Count", count));
  EXPECT_EQ(count, -5);
  EXPECT_TRUE(key.ReadDword("Mask", mask));
  EXPECT_EQ(mask, 0x80000000u);
  EXPECT_TRUE(key.ReadString("Name", name));
  EXPECT_EQ(name, "广告");

  const std::string limit(200, 'x');  // exactly the buffer: no terminator fits
  // 199 characters plus the terminator fill the 200-byte buffer exactly.
  EXPECT_TRUE(key.WriteString("Long", limit.substr(0, 199).c_str()));
  EXPECT_TRUE(key.ReadString("Long", name));
  EXPECT_EQ(name.GetLength(), 199);
  // Writing 200 characters succeeds; only reading them fails.
  EXPECT_TRUE(key.WriteString("TooLong", limit.c_str()));
  EXPECT_FALSE(key.ReadString("TooLong", name));

  EXPECT_TRUE(key.DeleteValue("Count"));
  // The second delete fails because the value is already gone.
  EXPECT_FALSE(key.DeleteValue("Count"));
  EXPECT_TRUE(CRegistryKey::DeleteValue(key.GetKey(), "Mask"));

  const std::string saved = dir / "key.sav";
  EXPECT_TRUE(key.SaveKey(saved.c_str()));
  CRegistryKey copy(HKEY_CURRENT_USER);
  ASSERT_TRUE(copy.Create("Software\\Zentravo\\Copy"));
  // Restoring into a different key brings back the values saved from the first one.
  EXPECT_TRUE(copy.RestoreKey(saved.c_str()));
  EXPECT_TRUE(copy.ReadString("Name", name));
  EXPECT_EQ(name, "广告");
}

TEST_F(RegistryKeyTest, CreatedKeysAreVolatile) {
  {
    CRegistryKey key(HKEY_CURRENT_USER);
    ASSERT_TRUE(key.Create("Software\\Zentravo\\Session"));
    EXPECT_TRUE(key.WriteDword("x", 1));
  }
  // Loading the same file again drops the key created above, since created keys are volatile.
  SetRegistryFileUtf8(dir / "registry.dat");
  CRegistryKey again(HKEY_CURRENT_USER);
  EXPECT_FALSE(again.Open("Software\\Zentravo\\Session"));
}

}  // namespace
