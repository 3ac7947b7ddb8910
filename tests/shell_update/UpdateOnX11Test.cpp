// The updater and the start of the program on a 1024x768 X desktop, without a window manager and
// under openbox, driven by X input: the box of a stopped update that cannot be ended, shown by the
// start without the program proper, and the countdown window of Pelluck, which no key ends. The
// screens are saved to build/test-artifacts/.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/ProgramLock.h"
#include "platform/base/FileLock.h"
#include "tests/shell_update/StoppedRelease.h"
#include "tests/support/WaitUntil.h"
#include "tests/x11/DesktopFixture.h"
#include "tests/x11/X11ProgramSupport.h"

namespace {

namespace fs = std::filesystem;
using namespace stopped;
using x11desktop::Painted;

template <typename Wm>
class UpdateOnX11 : public ::testing::Test {
 protected:
  std::unique_ptr<XvfbServer> x;
  std::unique_ptr<Openbox> wm;
  std::unique_ptr<XScreen> screen;
  pid_t child = -1;
  std::vector<unsigned long> before_;

  void SetUp() override {
    if (const std::string skip = x11desktop::OpenDesktop<Wm>(&x, &wm, &screen); !skip.empty()) GTEST_SKIP() << skip;
    ASSERT_TRUE(screen->Open());
    ASSERT_TRUE(screen->HasXTest());
  }

  void TearDown() override {
    if (child > 0) {
      kill(child, SIGKILL);
      waitpid(child, nullptr, 0);
    }
  }

  std::vector<std::string> OnDisplay(const char* trace) const {
    return {"DISPLAY=" + x->Display(), "SDL_VIDEODRIVER=x11", std::string("ORVANE_TRACE=") + trace};
  }

  std::string Shot(const char* what) const {
    return x11test::ArtifactPath((std::string("update-") + Wm::kName + "-" + what + ".png").c_str());
  }

  // The child has ended; it is left for Ended() to collect.
  bool Gone() const {
    siginfo_t info{};
    return waitid(P_PID, static_cast<id_t>(child), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == child;
  }

  // The windows on the screen before the child starts (a window manager's own among them).
  void NoteWindowsBefore() {
    before_.clear();
    for (const XClient& c : screen->Clients()) before_.push_back(c.window);
  }

  // The child's first window once it shows, painted; none when the child ended first.
  XClient FirstWindow() {
    XClient found;
    testwait::Until([&] {
      for (const XClient& c : screen->Clients()) {
        if (std::find(before_.begin(), before_.end(), c.window) == before_.end()) found = c;
      }
      return found.window != 0 || Gone();
    });
    if (found.window == 0) return found;
    testwait::Until([&] { return Painted(screen->Grab(), found.rect) > found.rect.w * found.rect.h / 2; });
    return found;
  }

  // The child's exit status once it has ended; -1 when it still runs when the wait gives up.
  int Ended() {
    int status = 0;
    if (!WaitForEnd(child, status, testwait::kLimit)) return -1;
    child = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
};

TYPED_TEST_SUITE(UpdateOnX11, x11desktop::WindowManagers, x11desktop::WmName);

// An update the start cannot end: staging that can be neither finished nor rolled back, and the
// owner's staging that the user who starts the program may not read. The start shows its own box,
// which names the folder, without loading the program proper; Enter closes it and the start ends
// with status 1.
TYPED_TEST(UpdateOnX11, AStoppedUpdateThatCannotBeEndedShowsABoxAndLoadsNothing) {
  const struct {
    const char* what;
    bool othersStaging;  // else staging loses files
  } cases[] = {{"stuck", false}, {"others-staging", true}};
  const ReleaseArchive made;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Installed installed(made.release, made.archive);
    ASSERT_TRUE(installed.StopInstallAfterMove(kOldNotes));
    if (!c.othersStaging) installed.LoseStagedFiles();
    std::optional<OthersStaging> others;
    if (c.othersStaging) others.emplace(installed.run);

    const std::string errors = made.work.File("stderr.txt");
    this->NoteWindowsBefore();
    this->child = installed.run.Start(this->OnDisplay("error"), errors,
                                      others ? others->Launcher() : std::vector<std::string>{});
    ASSERT_GT(this->child, 0);
    const XClient box = this->FirstWindow();
    ASSERT_NE(box.window, 0u) << "no box showed\n" << ReadFile(errors);
    EXPECT_FALSE(LoadedProgram(this->child)) << "the program proper was loaded over an update it did not end";
    EXPECT_EQ(this->screen->Bytes(box.window, "_NET_WM_NAME"), "Orvane");
    EXPECT_GT(box.rect.w, 200);
    EXPECT_GT(box.rect.h, 80);
    ASSERT_TRUE(this->screen->SavePng(x11test::Settled(*this->screen),
                                      this->Shot((std::string(c.what) + "-box").c_str())));
    EXPECT_NE(ReadFile(errors).find(installed.run.program.Path()), std::string::npos) << ReadFile(errors);

    this->screen->Key("Return");
    EXPECT_EQ(this->Ended(), 1) << ReadFile(errors);
    others.reset();
    EXPECT_TRUE(Exists(installed.run.program.File(".update-staging/moves")));
  }
}

// The countdown window has no buttons: Escape and Enter pressed in it end nothing. The countdown
// goes on, and once the program has let go of its folder the archive is installed and the program
// started again.
TYPED_TEST(UpdateOnX11, EscapeAndEnterLeaveTheCountdownRunning) {
  ScratchProgram run;
  run.Install({"Pelluck"}, {"Pelluck"});
  // A stand-in program that notes its start.
  WriteFile(run.program.File("Orvane"), "#!/bin/sh\ntouch started.txt\n");
  fs::permissions(run.program.File("Orvane"), fs::perms::owner_all);
  ASSERT_TRUE(WriteZip(run.program.File("softup.rar"), {{"notes.txt", "new notes"}}));
  // The program still holds the folder: the countdown ticks on until it lets go.
  FileLock running;
  ASSERT_EQ(running.TryLock(run.program.File(kProgramLockName)), FileLock::kTaken);

  const std::string errors = run.cwd.File("stderr.txt");
  this->NoteWindowsBefore();
  this->child = StartPelluck(run, this->OnDisplay("debug"), errors);
  ASSERT_GT(this->child, 0);
  const XClient window = this->FirstWindow();
  ASSERT_NE(window.window, 0u) << "the countdown did not show\n" << ReadFile(errors);
  this->screen->Click(window.rect.x + window.rect.w / 2, window.rect.y + window.rect.h / 2);
  this->screen->Key("Escape");
  this->screen->Key("Return");
  this->screen->Sync();

  // Two more ticks that find the folder held: the keys, which came before them, have been handled.
  auto ticks = [&] {
    const std::string text = ReadFile(errors);
    int n = 0;
    for (std::size_t at = text.find("still holds its folder"); at != std::string::npos;
         at = text.find("still holds its folder", at + 1))
      ++n;
    return n;
  };
  const int before = ticks();
  testwait::Until([&] { return ticks() >= before + 2 || this->Gone(); });
  ASSERT_GE(ticks(), before + 2) << "the updater ended by a key";
  EXPECT_NE(this->FirstWindow().window, 0u) << "the countdown window went";
  ASSERT_TRUE(this->screen->SavePng(x11test::Settled(*this->screen), this->Shot("countdown-after-keys")));

  running.Unlock();
  EXPECT_EQ(this->Ended(), 0);
  EXPECT_EQ(ReadFile(run.program.File("notes.txt")), "new notes");
  EXPECT_FALSE(Exists(run.program.File("softup.rar")));
  EXPECT_TRUE(testwait::Until([&] { return Exists(run.program.File("started.txt")); }));
}

}  // namespace
