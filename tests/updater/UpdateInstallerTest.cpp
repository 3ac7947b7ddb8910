#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdint>
#include <filesystem>
#include <vector>

#include "ZipBuilder.h"
#include "common/ProgramLock.h"
#include "platform/base/FileLock.h"
#include "platform/base/Trace.h"
#include "tests/platform/SmallDisk.h"
#include "tests/support/WaitUntil.h"
#include "updater/UpdateInstaller.h"

namespace fs = std::filesystem;

namespace {

// A program folder inside a scratch root, so that anything written beside it shows.
class UpdateInstall : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::temp_directory_path() / ("update-" + std::to_string(getpid()) + "-" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root_);
    folder_ = root_ / "prog";
    fs::create_directories(folder_ / "data");
    WriteFile(Path("Orvane"), "old program");
    chmod(Path("Orvane").c_str(), 0755);
    WriteFile(Path("libTelqua.so"), "old library");
    WriteFile(Path("data/keep.txt"), "kept");
  }
  void TearDown() override { fs::remove_all(root_); }

  std::string Path(const std::string& relative) const { return (folder_ / relative).string(); }
  bool Install(const std::vector<ZipItem>& items) {
    EXPECT_TRUE(WriteZip(Path("softup.rar"), items));
    UpdateInstaller installer(folder_.string());
    const bool ok = installer.Install("softup.rar");
    error_ = installer.Error();
    return ok;
  }
  void ExpectOldProgramIntact() const {
    EXPECT_EQ(ReadFile(Path("Orvane")), "old program");
    EXPECT_EQ(ReadFile(Path("libTelqua.so")), "old library");
    EXPECT_EQ(ReadFile(Path("data/keep.txt")), "kept");
    EXPECT_FALSE(fs::exists(Path(".update-staging")));
    EXPECT_TRUE(fs::exists(Path("softup.rar")));
    std::vector<std::string> rootItems;
    for (const auto& item : fs::directory_iterator(root_)) rootItems.push_back(item.path().filename().string());
    EXPECT_EQ(rootItems, std::vector<std::string>{"prog"});
  }

  // The real updater and its resources beside a stand-in main program that records where and
  // how it was started.
  void InstallPelluck() {
    for (const char* file : {"Pelluck", "libplatform.so"}) {
      fs::copy_file(fs::path(ORV_BIN_DIR) / file, folder_ / file, fs::copy_options::overwrite_existing);
    }
    fs::create_directories(folder_ / "resources");
    fs::copy(fs::path(ORV_BIN_DIR) / "resources/Pelluck", folder_ / "resources/Pelluck",
             fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    // The record appears whole: written aside, then moved into place.
    WriteFile(Path("Orvane"), "#!/bin/sh\n{ pwd; echo \"$#\"; } > started.tmp\nmv started.tmp started.txt\n");
    chmod(Path("Orvane").c_str(), 0755);
  }
  pid_t StartPelluck() {
    const std::string exe = Path("Pelluck");
    char arg0[] = "Pelluck";
    char* argv[] = {arg0, nullptr};
    pid_t child = 0;
    EXPECT_EQ(posix_spawn(&child, exe.c_str(), nullptr, nullptr, argv, environ), 0);
    return child;
  }

  fs::path root_;
  fs::path folder_;
  std::string error_;
};

// Makes every entry's headers state the unpacked size given, as a crafted archive would.
std::string StateUnpackedSize(std::string zip, std::uint32_t size) {
  const struct {
    const char* signature;
    std::size_t offset;
  } headers[] = {{"PK\x03\x04", 22}, {"PK\x01\x02", 24}};
  for (const auto& h : headers) {
    for (std::size_t at = zip.find(h.signature); at != std::string::npos; at = zip.find(h.signature, at + 4)) {
      for (int b = 0; b < 4; ++b) zip[at + h.offset + b] = static_cast<char>((size >> (8 * b)) & 0xFF);
    }
  }
  return zip;
}

mode_t ModeOf(const std::string& path) {
  struct stat st {};
  stat(path.c_str(), &st);
  return st.st_mode & 07777;
}

}  // namespace

TEST_F(UpdateInstall, ReplacesFilesAddsNewOnesAndKeepsModes) {
  ZipItem program{"Orvane", "new program", 0};  // an archive made without Unix modes
  ZipItem tool{"tools/helper", "#!/bin/sh\n", 3, 0100755ul << 16};
  ASSERT_TRUE(Install({program, {"libTelqua.so", "new library"}, {"data/new.txt", "added"}, {"plugins/", ""}, tool}))
      << error_;
  EXPECT_EQ(ReadFile(Path("Orvane")), "new program");
  EXPECT_EQ(ModeOf(Path("Orvane")), 0755u);
  EXPECT_EQ(ReadFile(Path("libTelqua.so")), "new library");
  EXPECT_EQ(ReadFile(Path("data/new.txt")), "added");
  EXPECT_EQ(ReadFile(Path("data/keep.txt")), "kept");
  EXPECT_TRUE(fs::is_directory(Path("plugins")));
  EXPECT_EQ(ModeOf(Path("tools/helper")), 0755u);
  EXPECT_FALSE(fs::exists(Path(".update-staging")));
}

TEST_F(UpdateInstall, HostileEntriesRefuseTheWholeArchive) {
  ZipItem link{"Orvane", "/bin/sh"};
  link.externalAttributes = 0120777ul << 16;
  const std::vector<ZipItem> hostile = {
      {"../x", "a"}, {"/abs", "b"}, {"a/../../b", "c"}, {"C:\\x", "d"}, link, {".update-staging/x", "e"},
  };
  for (const ZipItem& item : hostile) {
    EXPECT_FALSE(Install({{"libTelqua.so", "new library"}, item})) << item.name;
    ExpectOldProgramIntact();
  }
}

// Two entries of one name would leave the second's bytes under the first's name: refused before
// anything is written, with its own reason. A folder named twice is only one folder.
TEST_F(UpdateInstall, AnArchiveWithOneNameTwiceIsRefused) {
  const std::vector<ZipItem> twice[] = {
      {{"libTelqua.so", "new library"}, {"libTelqua.so", "other library"}},
      {{"data/x", "a file"}, {"data/x/", ""}},
      {{"plugins/", ""}, {"plugins", "a file"}},
  };
  for (const auto& items : twice) {
    SCOPED_TRACE(items[1].name);
    ASSERT_TRUE(WriteZip(Path("softup.rar"), items));
    UpdateInstaller installer(folder_.string());
    EXPECT_FALSE(installer.Install("softup.rar"));
    EXPECT_EQ(installer.FailureKind(), UpdateInstaller::Failure::kNameTwice) << installer.Error();
    ExpectOldProgramIntact();
  }
  EXPECT_TRUE(Install({{"plugins/", ""}, {"plugins/", ""}, {"plugins/a.so", "a"}})) << error_;
  EXPECT_EQ(ReadFile(Path("plugins/a.so")), "a");
}

TEST_F(UpdateInstall, NeverWritesThroughALinkPlantedInTheFolder) {
  fs::create_directories(root_ / "outside");
  fs::create_directory_symlink(root_ / "outside", folder_ / "plugins");
  EXPECT_FALSE(Install({{"plugins/evil.so", "x"}}));
  EXPECT_TRUE(fs::is_empty(root_ / "outside"));
  EXPECT_EQ(ReadFile(Path("Orvane")), "old program");
}

TEST_F(UpdateInstall, ALeadByteCannotHideAParentStepInFrontOfALink) {
  fs::create_directories(root_ / "outside");
  fs::create_directory_symlink(root_ / "outside", folder_ / "plugins");
  for (const char* name : {"a\x81/../plugins/evil.so", "\x81/../\x81/../plugins/evil.so"}) {
    EXPECT_FALSE(Install({{"libTelqua.so", "new library"}, {name, "x"}})) << name;
    EXPECT_TRUE(fs::is_empty(root_ / "outside")) << name;
    EXPECT_EQ(ReadFile(Path("libTelqua.so")), "old library");
  }
}

TEST_F(UpdateInstall, AnEmptyArchiveInstallsNothingAndSucceeds) {
  EXPECT_TRUE(Install({})) << error_;
  EXPECT_EQ(ReadFile(Path("Orvane")), "old program");
  EXPECT_FALSE(fs::exists(Path(".update-staging")));
}

TEST_F(UpdateInstall, ARefusedArchiveIsTraced) {
  setenv("ORVANE_TRACE", "warn", 1);
  TraceReadEnvironment();
  ::testing::internal::CaptureStderr();
  const bool installed = Install({{"../x", "a"}});
  const std::string traced = ::testing::internal::GetCapturedStderr();
  unsetenv("ORVANE_TRACE");
  TraceReadEnvironment();
  EXPECT_FALSE(installed);
  EXPECT_NE(traced.find(error_), std::string::npos) << traced;
  EXPECT_NE(traced.find("softup.rar"), std::string::npos) << traced;
}

// An archive whose entries unpack to more than any update of the program can be is refused before
// anything is written, whatever its own size.
TEST_F(UpdateInstall, AnArchiveBeyondTheBoundOfAnUpdateIsRefusedBeforeAnythingIsWritten) {
  const struct {
    const char* what;
    int entries;
    std::uint32_t stated;
  } cases[] = {
      {"one entry of nearly 4 GB", 1, 0xF0000000u},
      {"three entries of 200 MB each", 3, 200u << 20},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<ZipItem> items;
    for (int i = 0; i < c.entries; ++i) items.push_back({"big" + std::to_string(i) + ".so", std::string(100, 'x')});
    ASSERT_TRUE(WriteZip(Path("softup.rar"), items));
    WriteFile(Path("softup.rar"), StateUnpackedSize(ReadFile(Path("softup.rar")), c.stated));
    UpdateInstaller installer(folder_.string());
    EXPECT_FALSE(installer.Install("softup.rar"));
    EXPECT_EQ(installer.FailureKind(), UpdateInstaller::Failure::kTooLarge) << installer.Error();
    ExpectOldProgramIntact();
    for (int i = 0; i < c.entries; ++i) EXPECT_FALSE(fs::exists(Path("big" + std::to_string(i) + ".so")));
  }
}

TEST_F(UpdateInstall, ACorruptEntryLeavesEveryOldFile) {
  std::string data(4000, '\0');
  for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>((i * 131) ^ (i >> 3));
  ASSERT_TRUE(WriteZip(Path("softup.rar"), {{"libTelqua.so", "new library"}, {"Orvane", data}}));
  std::string bytes = ReadFile(Path("softup.rar"));
  const std::size_t second = bytes.find("Orvane") + 6;  // the second entry's data
  bytes[second + 200] = static_cast<char>(bytes[second + 200] ^ 0x5A);
  WriteFile(Path("softup.rar"), bytes);

  UpdateInstaller installer(folder_.string());
  EXPECT_FALSE(installer.Install("softup.rar"));
  ExpectOldProgramIntact();
}

// A disk that fills while the archive unpacks (here it runs out of files, which the check of the
// free bytes before does not see) is told as a full disk, not as a damaged archive: the user keeps
// a good download.
TEST_F(UpdateInstall, ADiskThatFillsWhileUnpackingIsToldAsNoRoom) {
  const std::string disk = (root_ / "disk").string();
  fs::create_directories(disk);
  const SmallDiskRun run = OnATmpfs(disk, "size=64m,nr_inodes=16", [&] {
    const fs::path folder = fs::path(disk) / "prog";
    fs::create_directories(folder / "data");
    WriteFile((folder / "Orvane").string(), "old program");
    WriteFile((folder / "data/keep.txt").string(), "kept");
    std::vector<ZipItem> items;
    for (int i = 0; i < 40; ++i) items.push_back({"notes/n" + std::to_string(i) + ".txt", "note"});
    if (!WriteZip((folder / "softup.rar").string(), items)) return std::string("no archive");
    UpdateInstaller installer(folder.string());
    std::string failed;
    if (installer.Install("softup.rar")) failed += "installed on a full disk; ";
    if (installer.FailureKind() != UpdateInstaller::Failure::kNoRoom) {
      failed += "failure " + std::to_string(static_cast<int>(installer.FailureKind())) + " (" + installer.Error() +
                "); ";
    }
    if (ReadFile((folder / "Orvane").string()) != "old program") failed += "the program changed; ";
    if (!fs::exists(folder / "softup.rar")) failed += "the archive went; ";
    if (fs::exists(folder / ".update-staging")) failed += "staging stayed; ";
    return failed;
  });
  if (!run.ran) GTEST_SKIP() << run.why;
  EXPECT_EQ(run.failures, "");
}

TEST_F(UpdateInstall, AMissingArchiveChangesNothing) {
  UpdateInstaller installer(folder_.string());
  EXPECT_FALSE(installer.Install("softup.rar"));
  EXPECT_EQ(ReadFile(Path("Orvane")), "old program");
}

TEST_F(UpdateInstall, WaitsForTheRunningProgramToExit) {
  fs::copy_file("/bin/sleep", Path("Orvane"), fs::copy_options::overwrite_existing);
  const std::string exe = Path("Orvane");
  char arg0[] = "Orvane";
  char arg1[] = "30";
  char* argv[] = {arg0, arg1, nullptr};
  pid_t child = 0;
  ASSERT_EQ(posix_spawn(&child, exe.c_str(), nullptr, nullptr, argv, environ), 0);

  UpdateInstaller installer(folder_.string());
  EXPECT_FALSE(installer.WaitForExit("Orvane", 300));
  kill(child, SIGTERM);
  waitpid(child, nullptr, 0);
  EXPECT_TRUE(installer.WaitForExit("Orvane", 300));
}

TEST_F(UpdateInstall, ChineseNamesReachTheDiskAsUtf8) {
  ZipItem gbName{"\xB1\xB3\xBE\xB0.txt", "gb"};  // "背景" in the program's code page
  ASSERT_TRUE(Install({gbName}));
  // Literals here are program text; the name on disk is spelled in UTF-8.
  EXPECT_EQ(ReadFile(Path(reinterpret_cast<const char*>(u8"背景.txt"))), "gb");
}

// The real program with its countdown window, copied into a scratch program folder.
TEST_F(UpdateInstall, PelluckUnpacksDeletesTheArchiveAndRestartsTheMainProgram) {
  InstallPelluck();
  ASSERT_TRUE(WriteZip(Path("softup.rar"), {{"libTelqua.so", "new library"}}));
  const pid_t child = StartPelluck();
  ASSERT_GT(child, 0);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_EQ(WEXITSTATUS(status), 0);

  EXPECT_EQ(ReadFile(Path("libTelqua.so")), "new library");
  EXPECT_FALSE(fs::exists(Path("softup.rar")));
  testwait::Until([&] { return fs::exists(Path("started.txt")); });
  EXPECT_EQ(ReadFile(Path("started.txt")), folder_.string() + "\n0\n");
}

// The running program holds the folder's lock until it has ended; the update waits for it however
// long that takes, and the program is started again only after the update.
TEST_F(UpdateInstall, PelluckWaitsForTheProgramFolderLock) {
  InstallPelluck();
  ASSERT_TRUE(WriteZip(Path("softup.rar"), {{"libTelqua.so", "new library"}}));
  FileLock running;
  ASSERT_EQ(running.TryLock(Path(kProgramLockName)), FileLock::kTaken);
  const pid_t child = StartPelluck();
  ASSERT_GT(child, 0);
  // Past the three ticks: still waiting, nothing replaced.
  for (int i = 0; i < 50; ++i) {
    ASSERT_EQ(waitpid(child, nullptr, WNOHANG), 0) << "the updater did not wait for the lock";
    usleep(100000);
  }
  EXPECT_EQ(ReadFile(Path("libTelqua.so")), "old library");
  EXPECT_TRUE(fs::exists(Path("softup.rar")));
  EXPECT_FALSE(fs::exists(Path("started.txt")));

  running.Unlock();
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(ReadFile(Path("libTelqua.so")), "new library");
  EXPECT_FALSE(fs::exists(Path("softup.rar")));
}

// An archive with no entries is deleted and the program started again.
TEST_F(UpdateInstall, PelluckDeletesAnEmptyArchive) {
  InstallPelluck();
  ASSERT_TRUE(WriteZip(Path("softup.rar"), {}));
  const pid_t child = StartPelluck();
  ASSERT_GT(child, 0);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_FALSE(fs::exists(Path("softup.rar")));
  testwait::Until([&] { return fs::exists(Path("started.txt")); });
  EXPECT_TRUE(fs::exists(Path("started.txt")));
}
