#include <gtest/gtest.h>

#include <string>

#include "platform/base/Base.h"

namespace {

using Answer = int (*)();

class Modules : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = ProgramFolderUtf8();
    SetProgramFolderUtf8(ORV_PROBE_FOLDER);
  }
  void TearDown() override { SetProgramFolderUtf8(saved_); }

 private:
  std::string saved_;
};

TEST_F(Modules, DllNamesMapToLibrariesInTheProgramFolder) {
  struct Case {
    const char* name;
    std::string path;
  } const cases[] = {
      {"Telqua.dll", std::string(ORV_PROBE_FOLDER) + "/libTelqua.so"},
      {"BREVIX.DLL", std::string(ORV_PROBE_FOLDER) + "/libBREVIX.so"},
      {"quorbel", std::string(ORV_PROBE_FOLDER) + "/libquorbel.so"},
      {"C:\\Program Files\\x\\Telqua.dll", std::string(ORV_PROBE_FOLDER) + "/libTelqua.so"},
      {"../../etc/evil.dll", std::string(ORV_PROBE_FOLDER) + "/libevil.so"},
      {"..", ""},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(LibraryPathFor(c.name), c.path) << c.name;
}

TEST_F(Modules, LoadsByMappedNameAndFindsExports) {
  HMODULE module = LoadLibraryA("OrvProbe.dll");
  ASSERT_NE(module, nullptr);
  auto answer = reinterpret_cast<Answer>(GetProcAddress(module, "ProbeAnswer"));
  ASSERT_NE(answer, nullptr);
  EXPECT_EQ(answer(), 42);
  EXPECT_EQ(GetProcAddress(module, "NoSuchExport"), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PROC_NOT_FOUND));
  EXPECT_EQ(GetModuleHandle("OrvProbe.dll"), module);
  char path[4096];
  const DWORD n = GetModuleFileName(module, path, sizeof path);
  EXPECT_EQ(std::string(path, n), std::string(ORV_PROBE_FOLDER) + "/libOrvProbe.so");
  // A folder in the name never leads elsewhere.
  HMODULE again = LoadLibrary("/somewhere/else/OrvProbe.dll");
  EXPECT_EQ(again, module);
  FreeLibrary(again);
  EXPECT_TRUE(FreeLibrary(module));

  EXPECT_EQ(LoadLibraryA("Missing.dll"), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
  SetProgramFolderUtf8("/tmp");
  EXPECT_EQ(LoadLibraryA("OrvProbe.dll"), nullptr);
}

void FakeLayered() {}

TEST_F(Modules, SystemLibrariesAnswerRegisteredProcedures) {
  HMODULE user = GetModuleHandle("USER32.DLL");
  ASSERT_NE(user, nullptr);
  EXPECT_EQ(LoadLibrary("user32"), user);
  EXPECT_EQ(GetProcAddress(user, "SomethingElse"), nullptr);
  RegisterSystemProcedure("user32.dll", "SetLayeredWindowAttributes", FakeLayered);
  EXPECT_EQ(GetProcAddress(user, "SetLayeredWindowAttributes"), FakeLayered);
  EXPECT_EQ(GetProcAddress(GetModuleHandle("gdi32.dll"), "SetLayeredWindowAttributes"), nullptr);
  EXPECT_NE(GetModuleHandle(nullptr), nullptr);
  EXPECT_EQ(GetModuleHandle("NotLoaded.dll"), nullptr);
}

}  // namespace
