#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "TempFolder.h"
#include "platform/base/Base.h"

namespace {

const char kShellFolders[] = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";

class Registry : public ::testing::Test {
 protected:
  void SetUp() override { SetRegistryFileUtf8(store); }
  void TearDown() override { SetRegistryFileUtf8(dir / "unused.dat"); }

  static std::string Text(HKEY key, const char* name) {
    char buffer[512] = {};
    DWORD size = sizeof buffer;
    DWORD type = 0;
    if (RegQueryValueEx(key, name, nullptr, &type, reinterpret_cast<LPBYTE>(buffer), &size) !=
        ERROR_SUCCESS) {
      return "<missing>";
    }
    EXPECT_EQ(type, REG_SZ);
    return buffer;
  }

  TempFolder dir;
  std::string store = dir / "config/orvane/registry.dat";
};

TEST_F(Registry, KeysThatDoNotExistDoNotOpen) {
  HKEY key = nullptr;
  EXPECT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, "Software\\Nobody\\Here", 0, KEY_READ, &key),
            ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(RegOpenKeyEx(HKEY_CLASSES_ROOT, ".htm", 0, KEY_READ, &key), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(RegOpenKeyEx(reinterpret_cast<HKEY>(0x1234), "x", 0, KEY_READ, &key), ERROR_INVALID_HANDLE);
  EXPECT_FALSE(std::filesystem::exists(store));  // reading never writes
}

TEST_F(Registry, ValuesRoundTripAndPersist) {
  HKEY key = nullptr;
  DWORD disposition = 0;
  ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, "Software\\Zentravo\\Ardento", 0, nullptr,
                           REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &key, &disposition),
            ERROR_SUCCESS);
  EXPECT_EQ(disposition, REG_CREATED_NEW_KEY);
  const char text[] = "输出 路径=%x";
  const DWORD number = 0xDEADBEEF;
  const BYTE blob[] = {0, 1, 2, 0xFF};
  ASSERT_EQ(RegSetValueEx(key, "Path", 0, REG_SZ, reinterpret_cast<const BYTE*>(text), sizeof text),
            ERROR_SUCCESS);
  ASSERT_EQ(RegSetValueEx(key, "Count", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number), 4),
            ERROR_SUCCESS);
  ASSERT_EQ(RegSetValueEx(key, "", 0, REG_BINARY, blob, sizeof blob), ERROR_SUCCESS);
  RegCloseKey(key);

  SetRegistryFileUtf8(store);  // reload from the file
  ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "software\\ZENTRAVO\\ardento", 0, KEY_READ, &key), ERROR_SUCCESS);
  EXPECT_EQ(Text(key, "PATH"), text);
  DWORD read = 0;
  DWORD size = sizeof read;
  DWORD type = 0;
  ASSERT_EQ(RegQueryValueEx(key, "count", nullptr, &type, reinterpret_cast<LPBYTE>(&read), &size),
            ERROR_SUCCESS);
  EXPECT_EQ(type, REG_DWORD);
  EXPECT_EQ(read, number);
  BYTE bytes[8] = {};
  size = 2;
  EXPECT_EQ(RegQueryValueEx(key, nullptr, nullptr, &type, bytes, &size), ERROR_MORE_DATA);
  EXPECT_EQ(size, 4u);
  EXPECT_EQ(RegQueryValueEx(key, nullptr, nullptr, &type, bytes, &size), ERROR_SUCCESS);
  EXPECT_EQ(std::memcmp(bytes, blob, 4), 0);
  EXPECT_EQ(RegQueryValueEx(key, "Count", nullptr, nullptr, nullptr, &size), ERROR_SUCCESS);
  EXPECT_EQ(size, 4u);

  char name[64];
  DWORD chars = sizeof name;
  EXPECT_EQ(RegEnumValueA(key, 1, name, &chars, nullptr, nullptr, nullptr, nullptr), ERROR_SUCCESS);
  EXPECT_STREQ(name, "Count");
  chars = sizeof name;
  EXPECT_EQ(RegEnumValueA(key, 3, name, &chars, nullptr, nullptr, nullptr, nullptr), ERROR_NO_MORE_ITEMS);

  EXPECT_EQ(RegDeleteValue(key, "Path"), ERROR_SUCCESS);
  EXPECT_EQ(RegDeleteValue(key, "Path"), ERROR_FILE_NOT_FOUND);
  RegCloseKey(key);
  EXPECT_EQ(RegCloseKey(key), ERROR_INVALID_HANDLE);

  HKEY parent = nullptr;
  ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Zentravo", 0, KEY_READ, &parent), ERROR_SUCCESS);
  chars = sizeof name;
  EXPECT_EQ(RegEnumKeyExA(parent, 0, name, &chars, nullptr, nullptr, nullptr, nullptr), ERROR_SUCCESS);
  EXPECT_STREQ(name, "Ardento");
  EXPECT_EQ(RegDeleteKey(HKEY_CURRENT_USER, "Software\\Zentravo"), ERROR_ACCESS_DENIED);  // has a sub-key
  EXPECT_EQ(RegDeleteKey(parent, "Ardento"), ERROR_SUCCESS);
  EXPECT_EQ(RegQueryValueEx(key, "Count", nullptr, nullptr, nullptr, &size), ERROR_INVALID_HANDLE);
  RegCloseKey(parent);
}

TEST_F(Registry, VolatileKeysAreNotSaved) {
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, "Volatile", 0, nullptr, REG_OPTION_VOLATILE, KEY_ALL_ACCESS,
                           nullptr, &key, nullptr),
            ERROR_SUCCESS);
  const DWORD one = 1;
  EXPECT_EQ(RegSetValueEx(key, "v", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&one), 4), ERROR_SUCCESS);
  HKEY child = nullptr;
  EXPECT_EQ(RegCreateKeyEx(key, "Lasting", 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr,
                           &child, nullptr),
            ERROR_CHILD_MUST_BE_VOLATILE);
  RegCloseKey(key);
  SetRegistryFileUtf8(store);
  EXPECT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Volatile", 0, KEY_READ, &key), ERROR_FILE_NOT_FOUND);
}

TEST_F(Registry, AnswersShellFoldersDirectXAndThemeFromThisSystem) {
  const std::string home = dir / "home";
  const char* savedHome = std::getenv("HOME");
  const char* savedConfig = std::getenv("XDG_CONFIG_HOME");
  const std::string oldHome = savedHome ? savedHome : "";
  const std::string oldConfig = savedConfig ? savedConfig : "";
  std::filesystem::create_directories(home + "/.config");
  FILE* dirs = std::fopen((home + "/.config/user-dirs.dirs").c_str(), "w");
  ASSERT_NE(dirs, nullptr);
  std::fputs(reinterpret_cast<const char*>(u8"XDG_DESKTOP_DIR=\"$HOME/桌面\"\n"), dirs);  // the file is UTF-8
  std::fclose(dirs);
  setenv("HOME", home.c_str(), 1);
  unsetenv("XDG_CONFIG_HOME");
  SetRegistryFileUtf8(store);

  HKEY key = nullptr;
  ASSERT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, kShellFolders, 0, KEY_READ, &key), ERROR_SUCCESS);
  const std::string homeGb = NativeToPath(home);
  EXPECT_EQ(Text(key, "Common Desktop"), homeGb + "/桌面");
  EXPECT_EQ(Text(key, "Common Programs"), homeGb + "/.local/share/applications");
  EXPECT_EQ(Text(key, "Common Templates"), homeGb + "/Templates");
  RegCloseKey(key);
  ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, kShellFolders, 0, KEY_READ, &key), ERROR_SUCCESS);
  EXPECT_EQ(Text(key, "Desktop"), homeGb + "/桌面");
  EXPECT_EQ(Text(key, "Start Menu"), homeGb + "/.local/share/applications");
  RegCloseKey(key);
  ASSERT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, "Software\\Microsoft\\DirectX", 0, KEY_READ, &key),
            ERROR_SUCCESS);
  EXPECT_EQ(Text(key, "Version"), "4.09.00.0904");
  RegCloseKey(key);
  char theme[64];
  LONG size = sizeof theme;
  EXPECT_EQ(RegQueryValueA(HKEY_CURRENT_USER, "Software\\Microsoft\\Plus!\\Themes\\Current", theme, &size),
            ERROR_SUCCESS);
  EXPECT_STREQ(theme, "Windows Classic.theme");

  // A write elsewhere saves the store, but never the seeded answers.
  ASSERT_EQ(RegCreateKeyA(HKEY_CURRENT_USER, "Software\\Zentravo", &key), ERROR_SUCCESS);
  RegCloseKey(key);
  std::filesystem::remove(home + "/.config/user-dirs.dirs");
  SetRegistryFileUtf8(store);
  ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, kShellFolders, 0, KEY_READ, &key), ERROR_SUCCESS);
  EXPECT_EQ(Text(key, "Desktop"), homeGb + "/Desktop");
  RegCloseKey(key);

  setenv("HOME", oldHome.c_str(), 1);
  if (!oldConfig.empty()) setenv("XDG_CONFIG_HOME", oldConfig.c_str(), 1);
}

TEST_F(Registry, SaveAndRestoreAKey) {
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyA(HKEY_CURRENT_USER, "Software\\Saved\\Inner", &key), ERROR_SUCCESS);
  const char text[] = "x";
  ASSERT_EQ(RegSetValueEx(key, "v", 0, REG_SZ, reinterpret_cast<const BYTE*>(text), 2), ERROR_SUCCESS);
  RegCloseKey(key);
  ASSERT_EQ(RegOpenKeyA(HKEY_CURRENT_USER, "Software\\Saved", &key), ERROR_SUCCESS);
  const std::string file = dir / "saved.reg";
  EXPECT_EQ(RegSaveKey(key, file.c_str(), nullptr), ERROR_SUCCESS);
  EXPECT_EQ(RegSaveKey(key, file.c_str(), nullptr), ERROR_ALREADY_EXISTS);
  RegCloseKey(key);
  ASSERT_EQ(RegCreateKeyA(HKEY_CURRENT_USER, "Software\\Copy", &key), ERROR_SUCCESS);
  EXPECT_EQ(RegRestoreKey(key, file.c_str(), 0), ERROR_SUCCESS);
  RegCloseKey(key);
  ASSERT_EQ(RegOpenKeyA(HKEY_CURRENT_USER, "Software\\Copy\\Inner", &key), ERROR_SUCCESS);
  EXPECT_EQ(Text(key, "v"), "x");
  RegCloseKey(key);
}

}  // namespace
