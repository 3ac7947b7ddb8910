#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "TempFolder.h"
#include "platform/base/Base.h"
#include "tests/support/WaitUntil.h"

namespace {

void WriteScript(const std::string& path, const std::string& body) {
  FILE* f = std::fopen(path.c_str(), "w");
  ASSERT_NE(f, nullptr);
  std::fputs(("#!/bin/sh\n" + body).c_str(), f);
  std::fclose(f);
  chmod(path.c_str(), 0755);
}

// The lines a fake program wrote, once it has written them (bounded wait).
std::vector<std::string> WaitForLog(const std::string& path) {
  testwait::Until([&] { return std::filesystem::exists(path); });
  std::vector<std::string> lines;
  FILE* f = std::fopen(path.c_str(), "r");
  if (f == nullptr) return lines;
  std::string current;
  for (int c; (c = std::fgetc(f)) != EOF;) {
    if (c == '\0') {
      lines.push_back(current);
      current.clear();
    } else {
      current += static_cast<char>(c);
    }
  }
  std::fclose(f);
  return lines;
}

// A program folder with an own program "Helper", and an xdg-open on PATH; both record their argv.
class Launch : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(programs);
    std::filesystem::create_directories(tools);
    const std::string record = "printf '%s\\0' \"$@\" > \"$0.tmp\"; mv \"$0.tmp\" \"$0.log\"\n";
    WriteScript(tools + "/xdg-open", record);
    WriteScript(programs + "/Helper",
                "printf '%s\\0' \"$(pwd)\" \"$@\" > \"$0.tmp\"; mv \"$0.tmp\" \"$0.log\"\n");
    savedFolder = ProgramFolderUtf8();
    SetProgramFolderUtf8(programs);
    const char* path = std::getenv("PATH");
    savedPath = path != nullptr ? path : "";
    setenv("PATH", (tools + ":" + savedPath).c_str(), 1);
  }
  void TearDown() override {
    SetProgramFolderUtf8(savedFolder);
    setenv("PATH", savedPath.c_str(), 1);
  }

  static INT_PTR Open(const char* file, const char* verb = "open", const char* parameters = nullptr) {
    return reinterpret_cast<INT_PTR>(ShellExecute(nullptr, verb, file, parameters, nullptr, SW_SHOWNORMAL));
  }

  TempFolder dir;
  std::string programs = dir / "bin";
  std::string tools = dir / "tools";
  std::string savedFolder;
  std::string savedPath;
};

TEST_F(Launch, LinksGoToXdgOpenAsOneArgument) {
  const std::string url = "https://example.com/a?q=1;touch${IFS}PWNED&x=$(touch PWNED)`touch PWNED`|cat 'x\"";
  EXPECT_GT(Open(url.c_str()), 32);
  EXPECT_EQ(WaitForLog(tools + "/xdg-open.log"), std::vector<std::string>{url});
  std::filesystem::remove(tools + "/xdg-open.log");

  EXPECT_GT(Open("mailto:shop@example.com?subject=广告", nullptr), 32);
  EXPECT_EQ(
      WaitForLog(tools + "/xdg-open.log"),
      std::vector<std::string>{reinterpret_cast<const char*>(u8"mailto:shop@example.com?subject=广告")});
  EXPECT_FALSE(std::filesystem::exists(dir / "PWNED"));
  EXPECT_FALSE(std::filesystem::exists("PWNED"));
}

TEST_F(Launch, OwnProgramsStartInTheProgramFolder) {
  EXPECT_GT(Open("Helper.exe", "open", "-a \"two words\" 中"), 32);
  const std::vector<std::string> want = {std::filesystem::canonical(programs).string(), "-a", "two words",
                                         reinterpret_cast<const char*>(u8"中")};
  EXPECT_EQ(WaitForLog(programs + "/Helper.log"), want);
  std::filesystem::remove(programs + "/Helper.log");

  EXPECT_GT(Open((NativeToPath(programs) + "\\Helper.exe").c_str()), 32);
  EXPECT_EQ(WaitForLog(programs + "/Helper.log").size(), 1u);
  std::filesystem::remove(programs + "/Helper.log");

  EXPECT_GT(WinExec("Helper.exe x", SW_SHOW), 31u);
  EXPECT_EQ(WaitForLog(programs + "/Helper.log").size(), 2u);
  std::filesystem::remove(programs + "/Helper.log");

  EXPECT_EQ(Open("Missing.exe"), SE_ERR_FNF);
}

TEST_F(Launch, EverythingElseIsRefused) {
  WriteScript(dir / "Outside", "touch \"$0.ran\"\n");
  WriteScript(programs + "/tool.sh", "touch \"$0.ran\"\n");
  const std::string outside = dir / "Outside";
  const char* const refused[] = {
      "file:///etc/passwd",          "/bin/sh",       "sh",      "ftp://example.com/x", "javascript:alert(1)",
      "C:\\Windows\\notepad.exe",    "notes.txt",     "tool.sh", "..\\Outside",         "../bin/../Outside",
      "http://example.com/\nsecond", outside.c_str(),
  };
  for (const char* target : refused) {
    const INT_PTR result = Open(target);
    EXPECT_LE(result, 32) << target;
    EXPECT_NE(result, 0) << target;
  }
  EXPECT_LE(Open("https://example.com", "print"), 32);
  EXPECT_LE(Open("Helper.exe", "runas"), 32);
  EXPECT_LE(WinExec("sh -c \"touch PWNED\"", SW_SHOW), 31u);
  EXPECT_LE(WinExec((outside + " x").c_str(), SW_SHOW), 31u);
  Sleep(50);
  EXPECT_FALSE(std::filesystem::exists(tools + "/xdg-open.log"));
  EXPECT_FALSE(std::filesystem::exists(programs + "/Helper.log"));
  EXPECT_FALSE(std::filesystem::exists(outside + ".ran"));
  EXPECT_FALSE(std::filesystem::exists(programs + "/tool.sh.ran"));

  setenv("PATH", "/nonexistent", 1);
  EXPECT_EQ(Open("https://example.com"), SE_ERR_NOASSOC);
}

}  // namespace
