// One running copy per program folder: the second claim on a folder fails and brings the first
// copy's window forward; other folders and later copies are not held up. The activation FIFO lives
// in the user's runtime folder and goes with the copy; a folder that cannot be locked is refused.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

#include "platform/Platform.h"
#include "shell/app/ProgramInstance.h"
#include "tests/shell_online/TestSupport.h"
#include "tests/support/WaitUntil.h"

namespace {

namespace fs = std::filesystem;

// The FIFOs directly in a folder.
int FifosIn(const std::string& folder) {
  int count = 0;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(folder, ec)) count += entry.symlink_status().type() == fs::file_type::fifo;
  return count;
}

// Points the runtime folder (or, when runtime is empty, the temporary folder) at scratch folders
// for one test and puts the variables back after it.
class ScopedVariable {
 public:
  ScopedVariable(const char* name, const std::string& value) : name_(name) {
    if (const char* old = std::getenv(name)) {
      old_ = old;
      had_ = true;
    }
    if (value.empty()) unsetenv(name);
    else setenv(name, value.c_str(), 1);
  }
  ~ScopedVariable() {
    if (had_) setenv(name_, old_.c_str(), 1);
    else unsetenv(name_);
  }

 private:
  const char* name_;
  std::string old_;
  bool had_ = false;
};

bool WaitFor(const std::atomic<int>& value, int wanted) {
  return testwait::Until([&] { return value.load() >= wanted; });
}

TEST(ProgramInstance, ASecondCopyOnTheFolderAsksTheFirstAndDoesNotRun) {
  ScratchFolder folder, other, runtime;
  ScopedVariable runtimeDir("XDG_RUNTIME_DIR", runtime.Path());
  std::atomic<int> asked{0};
  {
    ProgramInstance first;
    ASSERT_EQ(first.Claim(folder.Path()), ProgramInstance::kAlone);
    EXPECT_TRUE(first.Alone());
    first.Listen([&asked] { ++asked; });
    for (int copy = 1; copy <= 2; ++copy) {
      ProgramInstance second;
      EXPECT_EQ(second.Claim(folder.Path()), ProgramInstance::kElsewhere);
      EXPECT_FALSE(second.Alone());
      EXPECT_TRUE(WaitFor(asked, copy)) << "the running copy was not asked to show its window";
    }
    ProgramInstance elsewhere;
    EXPECT_EQ(elsewhere.Claim(other.Path()), ProgramInstance::kAlone);
  }
  EXPECT_EQ(asked.load(), 2);
  ProgramInstance later;
  EXPECT_EQ(later.Claim(folder.Path()), ProgramInstance::kAlone) << "the lock ends with the copy that held it";
}

// Tools that open every file of the program folder (a backup, a sync client, grep -r) would block
// on a FIFO there: it lives in the runtime folder, one per program folder, and goes with the copy.
// Without a runtime folder a private one in the temporary folder takes its place.
TEST(ProgramInstance, TheActivationFifoLivesOutsideTheProgramFolderAndGoesWithTheCopy) {
  ScratchFolder folder, other, runtime, temporary;
  ScopedVariable temporaryDir("TMPDIR", temporary.Path());
  for (const bool withRuntime : {true, false}) {
    SCOPED_TRACE(withRuntime ? "runtime folder" : "no runtime folder");
    ScopedVariable runtimeDir("XDG_RUNTIME_DIR", withRuntime ? runtime.Path() : "");
    const std::string place = withRuntime ? runtime.Path() : temporary.File("orvane-" + std::to_string(geteuid()));
    {
      ProgramInstance first, second;
      ASSERT_EQ(first.Claim(folder.Path()), ProgramInstance::kAlone);
      ASSERT_EQ(second.Claim(other.Path()), ProgramInstance::kAlone);
      EXPECT_EQ(FifosIn(folder.Path()), 0);
      EXPECT_EQ(FifosIn(place), 2) << "one FIFO for each program folder";
      struct stat st {};
      ASSERT_EQ(lstat(place.c_str(), &st), 0);
      EXPECT_TRUE(S_ISDIR(st.st_mode));
      EXPECT_EQ(st.st_mode & 077, 0u) << "the folder is the user's alone";
      first.Release();
      EXPECT_EQ(FifosIn(place), 1);
      EXPECT_FALSE(first.Alone());
    }
    EXPECT_EQ(FifosIn(place), 0);
    EXPECT_EQ(FifosIn(folder.Path()), 0);
  }
}

// A FIFO an older run left beside the program is its own: the copy that takes the folder removes it.
TEST(ProgramInstance, AnOldFifoBesideTheProgramIsRemoved) {
  ScratchFolder folder, runtime;
  ScopedVariable runtimeDir("XDG_RUNTIME_DIR", runtime.Path());
  ASSERT_EQ(mkfifo(folder.File("Orvane.activate").c_str(), 0600), 0);
  ProgramInstance instance;
  ASSERT_EQ(instance.Claim(folder.Path()), ProgramInstance::kAlone);
  EXPECT_EQ(FifosIn(folder.Path()), 0);
}

// The request brings the main window back from the task bar on its own thread.
TEST(ProgramInstance, TheRequestRestoresTheMainWindow) {
  WNDCLASSA wc{};
  wc.lpfnWndProc = DefWindowProcA;
  wc.lpszClassName = "OrvActivationProbe";
  RegisterClassA(&wc);
  HWND window = CreateWindowExA(0, wc.lpszClassName, "probe", WS_POPUP | WS_CAPTION | WS_SYSMENU, 10, 10, 200, 100,
                                nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(window, nullptr);
  ShowWindow(window, SW_MINIMIZE);
  ASSERT_TRUE(IsIconic(window));
  PostActivation();  // no target yet: nothing happens
  PlatformPumpMessages();
  EXPECT_TRUE(IsIconic(window));
  SetActivationTarget(window);
  PostActivation();
  PlatformPumpMessages();
  EXPECT_FALSE(IsIconic(window));
  EXPECT_TRUE(IsWindowVisible(window));
  SetActivationTarget(nullptr);
  DestroyWindow(window);
}

// Two copies on one folder without a lock would save their lists over each other's: a lock file
// that cannot be opened refuses the folder, and no activation FIFO is made for it.
TEST(ProgramInstance, AFolderWhoseLockCannotBeOpenedIsRefused) {
  ScratchFolder runtime, elsewhere;
  ScopedVariable runtimeDir("XDG_RUNTIME_DIR", runtime.Path());
  struct Case {
    const char* what;
    std::function<std::string(const ScratchFolder&)> prepare;  // the folder to claim
  } const cases[] = {
      {"a folder in its place", [](const ScratchFolder& f) { fs::create_directory(f.File("Orvane.lock")); return f.Path(); }},
      {"a link in its place",
       [&elsewhere](const ScratchFolder& f) {
         fs::create_symlink(elsewhere.File("lock"), f.File("Orvane.lock"));
         return f.Path();
       }},
      {"a folder that is not there", [](const ScratchFolder& f) { return f.File("missing"); }},
      {"a read-only folder",
       [](const ScratchFolder& f) {
         fs::create_directory(f.File("ro"));
         chmod(f.File("ro").c_str(), 0555);
         return f.File("ro");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (geteuid() == 0 && std::string(c.what) == "a read-only folder") continue;  // root writes anyway
    ScratchFolder folder;
    const std::string claimed = c.prepare(folder);
    {
      ProgramInstance instance;
      EXPECT_EQ(instance.Claim(claimed), ProgramInstance::kNoLock);
      EXPECT_FALSE(instance.Alone());
      EXPECT_EQ(FifosIn(runtime.Path()), 0);
    }
    chmod(folder.File("ro").c_str(), 0755);
  }
}

}  // namespace
