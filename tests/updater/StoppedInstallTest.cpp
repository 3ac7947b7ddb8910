// An install stopped in the middle of its moves, as a kill or a logout stops it: the folder ends
// all old or all new, byte for byte, once the next start has run, and nothing stays in staging.
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "ZipBuilder.h"
#include "common/ProgramLock.h"
#include "tests/updater/NoExchangeFileSystem.h"
#include "updater/UpdateInstaller.h"
#include "updater/moves/FileDigests.h"
#include "updater/moves/FileIdentity.h"
#include "updater/moves/PendingUpdate.h"

namespace fs = std::filesystem;

namespace {

constexpr char kArchive[] = "softup.rar";

// Path -> what stands there: the bytes and mode of a file, "folder" for a folder. The lock file
// that a start takes is no file of the program.
using FolderImage = std::map<std::string, std::string>;

FolderImage ImageOf(const fs::path& folder) {
  FolderImage image;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    const std::string relative = fs::relative(entry.path(), folder).string();
    if (relative == kProgramLockName) continue;
    struct stat st {};
    lstat(entry.path().c_str(), &st);
    if (S_ISDIR(st.st_mode)) {
      image[relative] = "folder";
    } else {
      image[relative] = std::to_string(st.st_mode & 07777) + ":" + ReadFile(entry.path().string());
    }
  }
  return image;
}

std::string Describe(const FolderImage& image) {
  std::string text;
  for (const auto& [path, what] : image) text += "  " + path + " = " + what.substr(0, 40) + "\n";
  return text;
}

// The folder before the update, and the archive: a program library in the middle, files that are
// new, a new folder, and files that the archive does not name.
void MakeOldFolder(const fs::path& folder) {
  fs::create_directories(folder / "data");
  WriteFile((folder / "Orvane").string(), "old program");
  chmod((folder / "Orvane").c_str(), 0755);
  WriteFile((folder / "libplatform.so").string(), "old platform");
  WriteFile((folder / "libTelqua.so").string(), "old library");
  WriteFile((folder / "data/a.txt").string(), "old a");
  WriteFile((folder / "data/keep.txt").string(), "kept");
  ASSERT_TRUE(WriteZip((folder / kArchive).string(),
                       {{"Orvane", "new program"},
                        {"data/a.txt", "new a"},
                        {"libplatform.so", "new platform"},
                        {"data/b.txt", "added b"},
                        {"plugins/", ""},
                        {"plugins/x.so", "added x"},
                        {"libTelqua.so", "new library"}}));
}

// The bytes of the old files the archive replaces: Orvane, data/a.txt, libplatform.so, libTelqua.so.
constexpr std::uint64_t kReplacedBytes =
    sizeof "old program" + sizeof "old a" + sizeof "old platform" + sizeof "old library" - 4;

// The moves in archive order: 0 Orvane, 1 data/a.txt, 2 libplatform.so, 3 data/b.txt, 4 plugins/x.so,
// 5 libTelqua.so.
constexpr std::size_t kMoves = 6;
constexpr std::size_t kLibraryMove = 2;

// The call run by another user than the staging's owner, in a child process; its result is the
// child's exit status. As root the child becomes nobody, who may not look into the updater's 0700
// staging; as any other user the staging is closed to its owner as well while the call runs.
int AsAnotherUser(const fs::path& staging, const std::function<int()>& call) {
  constexpr uid_t kNobody = 65534;
  const bool root = geteuid() == 0;
  if (!root) chmod(staging.c_str(), 0);
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child == 0) {
    if (root && (setgroups(0, nullptr) != 0 || setresgid(kNobody, kNobody, kNobody) != 0 ||
                 setresuid(kNobody, kNobody, kNobody) != 0)) {
      _exit(125);
    }
    _exit(call());
  }
  int status = 0;
  waitpid(child, &status, 0);
  if (!root) chmod(staging.c_str(), 0700);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class StoppedInstall : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::temp_directory_path() / ("stopped-install-" + std::to_string(getpid()) + "-" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root_);
    // The folder all new: the same archive installed without a stop.
    const fs::path whole = root_ / "whole";
    MakeOldFolder(whole);
    UpdateInstaller installer(whole.string());
    ASSERT_TRUE(installer.Install(kArchive)) << installer.Error();
    allNew_ = ImageOf(whole);
  }
  void TearDown() override { fs::remove_all(root_); }

  // A fresh old folder for one case.
  fs::path OldFolder(const std::string& name) {
    const fs::path folder = root_ / name;
    MakeOldFolder(folder);
    allOld_ = ImageOf(folder);
    return folder;
  }

  // Runs the install in a child process that the hook may end; the child's wait status.
  static int InstallInChild(const fs::path& folder, const std::function<void(std::size_t)>& hook) {
    const pid_t child = fork();
    if (child == 0) {
      UpdateInstaller installer(folder.string());
      installer.SetMoveHook(hook);
      _exit(installer.Install(kArchive) ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return status;
  }

  void ExpectAllOldOrAllNew(const fs::path& folder) const {
    const FolderImage now = ImageOf(folder);
    EXPECT_TRUE(now == allOld_ || now == allNew_) << "the folder is mixed:\n"
                                                  << Describe(now) << "all old:\n"
                                                  << Describe(allOld_) << "all new:\n"
                                                  << Describe(allNew_);
    EXPECT_FALSE(fs::exists(folder / ".update-staging"));
  }

  fs::path root_;
  FolderImage allOld_, allNew_;
};

}  // namespace

// A kill after any move, then the next start of either program.
TEST_F(StoppedInstall, AKillAfterAnyMoveEndsAllOldOrAllNewAtTheNextStart) {
  const struct {
    const char* what;
    std::size_t after;
  } cases[] = {
      {"first move", 0}, {"program library's move", kLibraryMove}, {"middle move", kMoves / 2}, {"last move", kMoves - 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path folder = OldFolder(std::string("kill-") + std::to_string(c.after));
    const int status = InstallInChild(folder, [&](std::size_t done) {
      if (done == c.after) raise(SIGKILL);
    });
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the install was not stopped";
    FinishPendingUpdate(folder.string());
    ExpectAllOldOrAllNew(folder);
  }
}

// What a logout or a shutdown sends: the moves end first, then the process does, by the signal.
TEST_F(StoppedInstall, ASignalInTheMiddleOfTheMovesEndsTheProcessAfterThem) {
  for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
    SCOPED_TRACE(strsignal(signal));
    const fs::path folder = OldFolder(std::string("signal-") + std::to_string(signal));
    const int status = InstallInChild(folder, [&](std::size_t done) {
      if (done == kMoves / 2) kill(getpid(), signal);
    });
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << "status " << status;
    EXPECT_TRUE(ImageOf(folder) == allNew_) << "not all new:\n" << Describe(ImageOf(folder));
    EXPECT_FALSE(fs::exists(folder / ".update-staging"));
  }
}

// Staging no longer holds what finishing needs: the next start puts every old file back and keeps
// the archive, whether an old file waits where the exchange left it or under the second name a
// file system without exchange gives it.
TEST_F(StoppedInstall, WhatCannotBeFinishedIsRolledBack) {
  const fs::path folder = OldFolder("rolled-back");
  ASSERT_TRUE(WIFSIGNALED(InstallInChild(folder, [](std::size_t done) {
    if (done == kLibraryMove) raise(SIGKILL);
  })));
  const fs::path staging = folder / ".update-staging";
  fs::rename(staging / "files/Orvane", staging / "backup/0");
  fs::remove(staging / "files/libTelqua.so");
  EXPECT_EQ(FinishPendingUpdate(folder.string()), PendingOutcome::kRolledBack);
  EXPECT_TRUE(ImageOf(folder) == allOld_) << "not all old:\n" << Describe(ImageOf(folder));
  EXPECT_FALSE(fs::exists(staging));
}

// Neither way is open (an old file and a new one both gone): staging and its note stay for a
// person to look at, and the next install refuses rather than unpack over them.
TEST_F(StoppedInstall, StagingThatCanNeitherFinishNorRollBackIsKept) {
  const fs::path folder = OldFolder("stuck");
  ASSERT_TRUE(WIFSIGNALED(InstallInChild(folder, [](std::size_t done) {
    if (done == kLibraryMove) raise(SIGKILL);
  })));
  const fs::path staging = folder / ".update-staging";
  fs::remove(staging / "files/Orvane");
  fs::remove(staging / "files/libTelqua.so");
  const FolderImage stopped = ImageOf(folder);
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(FinishPendingUpdate(folder.string()), PendingOutcome::kStuck);
  EXPECT_NE(::testing::internal::GetCapturedStderr().find(".update-staging"), std::string::npos);
  EXPECT_TRUE(ImageOf(folder) == stopped);

  UpdateInstaller installer(folder.string());
  EXPECT_FALSE(installer.Install(kArchive));
  EXPECT_EQ(installer.FailureKind(), UpdateInstaller::Failure::kStuck);
  EXPECT_TRUE(ImageOf(folder) == stopped) << Describe(ImageOf(folder));
}

// The owner's stopped update, whose staging another user may not read: that user's start is told that
// only the owner can end it, and an install of that user refuses; nothing changes until the owner's
// start ends the update.
TEST_F(StoppedInstall, StagingAnotherUserMayNotReadIsLeftToItsOwner) {
  const fs::path folder = OldFolder("another-user");
  ASSERT_TRUE(WIFSIGNALED(InstallInChild(folder, [](std::size_t done) {
    if (done == kLibraryMove) raise(SIGKILL);
  })));
  const fs::path staging = folder / ".update-staging";
  const FolderImage stopped = ImageOf(folder);
  const int started =
      AsAnotherUser(staging, [&] { return static_cast<int>(FinishPendingUpdate(folder.string())); });
  EXPECT_EQ(started, static_cast<int>(PendingOutcome::kOwnerMustEnd));
  const int installed = AsAnotherUser(staging, [&] {
    UpdateInstaller installer(folder.string());
    return installer.Install(kArchive) ? 255 : static_cast<int>(installer.FailureKind());
  });
  EXPECT_EQ(installed, static_cast<int>(UpdateInstaller::Failure::kOwnerMustEnd));
  EXPECT_TRUE(ImageOf(folder) == stopped) << Describe(ImageOf(folder));

  EXPECT_EQ(FinishPendingUpdate(folder.string()), PendingOutcome::kFinished);
  ExpectAllOldOrAllNew(folder);
}

// A folder copied or restored after a stop (cp -a, rsync -a, a backup, a new disk) holds every file
// the moves need, under new inodes: its own start ends the update there as in the original.
TEST_F(StoppedInstall, ACopyOfAStoppedFolderEndsAllOldOrAllNewAtItsStart) {
  for (const std::size_t after : {std::size_t{0}, kLibraryMove, kMoves - 1}) {
    SCOPED_TRACE("stopped after move " + std::to_string(after));
    const fs::path folder = OldFolder("original-" + std::to_string(after));
    ASSERT_TRUE(WIFSIGNALED(InstallInChild(folder, [&](std::size_t done) {
      if (done == after) raise(SIGKILL);
    })));
    const fs::path copy = root_ / ("copy-" + std::to_string(after));
    fs::copy(folder, copy, fs::copy_options::recursive | fs::copy_options::copy_symlinks);
    fs::remove_all(folder);
    EXPECT_EQ(FinishPendingUpdate(copy.string()), PendingOutcome::kFinished);
    ExpectAllOldOrAllNew(copy);
  }
}

// Where the file system cannot exchange two names, each old file gets a second name in staging
// before the new one takes its name: a kill after any move still ends all old or all new.
TEST_F(StoppedInstall, WithoutExchangeAKillAfterAnyMoveEndsAllOldOrAllNew) {
  const NoExchangeFileSystem withLinksOnly(NoExchangeFileSystem::Links::kHard);
  for (const std::size_t after : {std::size_t{0}, kLibraryMove, kMoves - 1}) {
    SCOPED_TRACE("stopped after move " + std::to_string(after));
    const fs::path folder = OldFolder("without-exchange-" + std::to_string(after));
    ASSERT_TRUE(WIFSIGNALED(InstallInChild(folder, [&](std::size_t done) {
      if (done == after) raise(SIGKILL);
    })));
    EXPECT_TRUE(fs::exists(folder / ".update-staging/backup/0")) << "the old program was not kept by a link";
    EXPECT_EQ(FinishPendingUpdate(folder.string()), PendingOutcome::kFinished);
    ExpectAllOldOrAllNew(folder);
  }
}

// Where the folder was not copied the inodes settle every file: an install reads back no file it
// unpacked (their digests are taken as they are written) and reads each file it replaces once, for
// the note that a copy of the folder is ended by; the start after a stop at any move, or one that
// rolls the moves back, reads no file at all.
TEST_F(StoppedInstall, TheDigestsReadOnlyWhatTheInodesDoNotSettle) {
  FileStat probe;
  if (!StatAt(AT_FDCWD, root_.c_str(), &probe) || !probe.identity.known) {
    GTEST_SKIP() << "the file system of " << root_ << " keeps no birth times: every file is known by its content";
  }
  {
    const fs::path folder = OldFolder("read-by-install");
    const std::uint64_t before = FileDigests::BytesRead();
    UpdateInstaller installer(folder.string());
    ASSERT_TRUE(installer.Install(kArchive)) << installer.Error();
    EXPECT_EQ(FileDigests::BytesRead() - before, kReplacedBytes) << "bytes read for the digests of the install";
    EXPECT_TRUE(ImageOf(folder) == allNew_) << Describe(ImageOf(folder));
  }
  const struct {
    const char* what;
    std::size_t after;
    PendingOutcome outcome;
  } cases[] = {
      {"first move", 0, PendingOutcome::kFinished},
      {"program library's move", kLibraryMove, PendingOutcome::kFinished},
      {"last move", kMoves - 1, PendingOutcome::kFinished},
      {"a roll back", kLibraryMove, PendingOutcome::kRolledBack},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path folder = OldFolder(std::string("read-by-start-") + std::to_string(&c - cases));
    ASSERT_TRUE(WIFSIGNALED(InstallInChild(folder, [&](std::size_t done) {
      if (done == c.after) raise(SIGKILL);
    })));
    // The new library gone from staging: the moves cannot be finished.
    if (c.outcome == PendingOutcome::kRolledBack) fs::remove(folder / ".update-staging/files/libTelqua.so");
    const std::uint64_t before = FileDigests::BytesRead();
    EXPECT_EQ(FinishPendingUpdate(folder.string()), c.outcome);
    EXPECT_EQ(FileDigests::BytesRead() - before, 0u) << "bytes read for the digests of the start";
    ExpectAllOldOrAllNew(folder);
  }
}

// An old file written over in place after a stop keeps its inode but not its content: it is read,
// found to be neither the old file nor the new one, and kept as it is, as before.
TEST_F(StoppedInstall, AFileWrittenOverInPlaceIsKnownByItsContent) {
  const fs::path folder = OldFolder("written-over");
  // Its time before the change lies well apart from the change's.
  const timespec past[2] = {{1000000000, 0}, {1000000000, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, (folder / "libTelqua.so").c_str(), past, 0), 0);
  ASSERT_TRUE(WIFSIGNALED(InstallInChild(folder, [](std::size_t done) {
    if (done == kLibraryMove) raise(SIGKILL);
  })));
  struct stat before {};
  lstat((folder / "libTelqua.so").c_str(), &before);
  WriteFile((folder / "libTelqua.so").string(), "odd library");
  struct stat after {};
  lstat((folder / "libTelqua.so").c_str(), &after);
  ASSERT_EQ(before.st_ino, after.st_ino) << "not written over in place";
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(FinishPendingUpdate(folder.string()), PendingOutcome::kStuck);
  ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(ReadFile((folder / "libTelqua.so").string()), "odd library");
}
