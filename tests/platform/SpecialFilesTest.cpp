// A FIFO under a file's name (another program's, or one a user made) never holds the program: every
// opener of the layer returns at once and takes it for a file that cannot be opened. A settings
// file that is a FIFO reads as one that says nothing, and no write replaces it.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>

#include "TempFolder.h"
#include "platform/base/Base.h"
#include "platform/base/RegularFile.h"

namespace {

namespace fs = std::filesystem;

// Runs the call in a child under a guard; true when it returned, and returned true, in time.
::testing::AssertionResult ReturnsAtOnce(const std::function<bool()>& call) {
  const pid_t child = fork();
  if (child == 0) {
    alarm(60);
    _exit(call() ? 0 : 1);
  }
  int status = 0;
  if (waitpid(child, &status, 0) != child) return ::testing::AssertionFailure() << "no child";
  if (WIFSIGNALED(status)) return ::testing::AssertionFailure() << "it waited on the FIFO";
  if (WEXITSTATUS(status) != 0) return ::testing::AssertionFailure() << "it returned the wrong result";
  return ::testing::AssertionSuccess();
}

class SpecialFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = ProgramFolderUtf8();
    SetProgramFolderUtf8(dir.path());
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  }
  void TearDown() override { SetProgramFolderUtf8(saved_); }

  TempFolder dir;
  std::string fifo = dir / "Quenzo.ini";

 private:
  std::string saved_;
};

TEST_F(SpecialFiles, EveryOpenerReturnsAtOnceFromAFifo) {
  const std::string path = fifo;
  const struct Case {
    const char* what;
    std::function<bool()> call;  // true when the opener refused the FIFO
  } cases[] = {
      {"fopen to read", [&] { return PlatformFopen(path.c_str(), "rb") == nullptr; }},
      {"fopen to write", [&] { return PlatformFopen(path.c_str(), "wb") == nullptr; }},
      {"fopen to update", [&] { return PlatformFopen(path.c_str(), "r+b") == nullptr; }},
      {"fopen to append", [&] { return PlatformFopen(path.c_str(), "ab") == nullptr; }},
      {"a handle to read",
       [&] {
         return CreateFileA(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr) ==
                INVALID_HANDLE_VALUE;
       }},
      {"a handle to write",
       [&] {
         return CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr) ==
                INVALID_HANDLE_VALUE;
       }},
      {"the class library's file",
       [&] {
         CFile file;
         return !file.Open(path.c_str(), CFile::modeRead);
       }},
      {"a number from the settings",
       [&] {
         return GetPrivateProfileIntA("Ardento", "key", -100, "Quenzo.ini") == static_cast<UINT>(-100);
       }},
      {"a text from the settings",
       [&] {
         char value[32] = "#";
         GetPrivateProfileStringA("Ardento", "key", "dflt", value, sizeof value, "Quenzo.ini");
         return std::string(value) == "dflt";
       }},
      {"a library",
       [&] {
         if (mkfifo((dir / "libfifo.so").c_str(), 0600) != 0) return false;
         return LoadLibraryA("fifo.dll") == nullptr;
       }},
  };
  for (const Case& c : cases) EXPECT_TRUE(ReturnsAtOnce(c.call)) << c.what;
}

// A settings file that is a FIFO is one that cannot be read: its values are missing, and a write
// fails at once and leaves the FIFO where it is.
TEST_F(SpecialFiles, ASettingsFifoIsNeverReplaced) {
  ASSERT_TRUE(
      ReturnsAtOnce([] { return WritePrivateProfileStringA("Ardento", "key", "7", "Quenzo.ini") == FALSE; }));
  EXPECT_EQ(fs::symlink_status(fifo).type(), fs::file_type::fifo);
  EXPECT_TRUE(ProfileFileUnreadable("Quenzo.ini"));
  EXPECT_EQ(GetPrivateProfileIntA("Ardento", "key", -100, "Quenzo.ini"), static_cast<UINT>(-100));
}

// A regular file still opens in every mode, and only once a FIFO is gone is its name free again.
TEST_F(SpecialFiles, RegularFilesOpenAsBefore) {
  for (const char* mode : {"wb", "rb", "r+b", "ab", "w+b", "a+b", "wxb"}) {
    const std::string path = dir / "plain.bin";
    if (std::string(mode) == "wxb") fs::remove(path);
    FILE* f = FopenRegularFile(path.c_str(), mode);
    ASSERT_NE(f, nullptr) << mode;
    if (mode[0] != 'r' || std::string(mode).find('+') != std::string::npos) {
      EXPECT_EQ(std::fputc('x', f), 'x') << mode;
    }
    EXPECT_EQ(std::fclose(f), 0) << mode;
  }
  EXPECT_EQ(FopenRegularFile((dir / "plain.bin").c_str(), "wxb"), nullptr) << "x keeps an existing file";
  EXPECT_EQ(FopenRegularFile(dir.path().c_str(), "rb"), nullptr) << "a folder";
  EXPECT_EQ(errno, EISDIR);
}

}  // namespace
