// The real program, headless, on a program folder where a name holds something other than a file
// (a FIFO a user or another program made), or on a file system that takes no lock: it never waits
// before its window. A lock it cannot take shows the lock box, and SIGTERM or Ctrl+C close a
// start-up box and end the program as they do with the main window.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "tests/shell_app/ScratchProgram.h"
#include "tests/shell_online/TestSupport.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Only a guard against a hang: every wait below is for a condition.
constexpr auto kGuard = std::chrono::seconds(120);

class ProgramStartGuard : public ::testing::Test {
 protected:
  void TearDown() override { Kill(); }

  // A scratch program folder of its own for each run; the one before is killed if it still runs.
  ScratchProgram& Fresh() {
    Kill();
    run_ = std::make_unique<ScratchProgram>();
    run_->Install({"Orvane"}, {"Orvane", "skin"});
    return *run_;
  }
  std::string Trace() const { return ReadFile(logs_.File("stderr.txt")); }

  void Start(std::vector<std::string> environment = {}) {
    environment.push_back("ORVANE_TRACE=info");
    child_ = run_->Start(environment, logs_.File("stderr.txt"));
    ASSERT_GT(child_, 0);
  }
  bool Running() const { return waitpid(child_, nullptr, WNOHANG) == 0; }
  void Signal(int signal) const { ASSERT_EQ(kill(child_, signal), 0); }

  // Waits while the program runs until the condition holds; false when it ended or the guard ran out.
  bool WhileRunning(const std::function<bool()>& condition) const {
    const auto deadline = Clock::now() + kGuard;
    while (Clock::now() < deadline) {
      if (condition()) return true;
      if (!Running()) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
  }

  // The wait status once the program has ended; false when it still runs when the guard runs out.
  bool Ended(int& status) {
    if (!WaitForEnd(child_, status, kGuard)) return false;
    child_ = -1;
    return true;
  }

 private:
  void Kill() {
    if (child_ <= 0) return;
    kill(child_, SIGKILL);
    waitpid(child_, nullptr, 0);
    child_ = -1;
  }

  std::unique_ptr<ScratchProgram> run_;
  ScratchFolder logs_;
  pid_t child_ = -1;
};

// The lock box stays until the user answers it; a signal answers it instead, and the program ends
// on its own (no one needs to kill it) with status 0.
TEST_F(ProgramStartGuard, AStartUpBoxEndsWithTheProgramOnASignal) {
  const struct Case {
    const char* what;
    std::function<void(const ScratchFolder&)> prepare;
    std::vector<std::string> environment;
    int signal;
    const char* told;  // the start-up's trace of the box it shows
  } cases[] = {
      {"Orvane.lock is a FIFO",
       [](const ScratchFolder& f) { ASSERT_EQ(mkfifo(f.File("Orvane.lock").c_str(), 0600), 0); },
       {},
       SIGTERM,
       "start-up refused"},
      {"a file system that takes no lock",
       [](const ScratchFolder&) {},
       {"LD_PRELOAD=" + PreloadList(ORV_FLOCK_REFUSED_SHIM),
        // The address sanitizer's runtime is preloaded first; the check of its place sees the shim.
        "ASAN_OPTIONS=" + std::string(std::getenv("ASAN_OPTIONS") ? std::getenv("ASAN_OPTIONS") : "") +
            ":verify_asan_link_order=0"},
       SIGTERM,
       "start-up refused"},
      {"Orvane.lock is a folder",
       [](const ScratchFolder& f) { fs::create_directory(f.File("Orvane.lock")); },
       {},
       SIGTERM,
       "start-up refused"},
      {"Ctrl+C at the lock box",
       [](const ScratchFolder& f) { ASSERT_EQ(mkfifo(f.File("Orvane.lock").c_str(), 0600), 0); },
       {},
       SIGINT,
       "start-up refused"},
      {"a library that is a FIFO",
       [](const ScratchFolder& f) {
         fs::remove(f.File("libTelqua.so"));
         ASSERT_EQ(mkfifo(f.File("libTelqua.so").c_str(), 0600), 0);
       },
       {},
       SIGTERM,
       "Telqua.dll not loaded"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const ScratchFolder& program = Fresh().program;
    c.prepare(program);
    Start(c.environment);
    ASSERT_TRUE(WhileRunning([&] { return Trace().find(c.told) != std::string::npos; }))
        << "no box before the program ended or the guard ran out:\n"
        << Trace();
    // The box waits for its answer.
    ASSERT_TRUE(Running()) << "the program ended without the signal";
    Signal(c.signal);
    int status = 0;
    ASSERT_TRUE(Ended(status)) << "still running after the signal:\n" << Trace();
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_NE(
        Trace().find(c.signal == SIGINT ? "SIGINT: closing the program" : "SIGTERM: closing the program"),
        std::string::npos)
        << Trace();
    EXPECT_FALSE(fs::exists(program.File("keydat"))) << "the start-up went on past its box";
  }
}

// FIFOs under the names of the settings and of the libraries' preset files do not hold the start:
// the settings read as a damaged file (every default, written back in a file of its own), and the
// program runs until SIGTERM ends it.
TEST_F(ProgramStartGuard, FifosUnderItsFilesNamesDoNotHoldTheStart) {
  const ScratchFolder& program = Fresh().program;
  for (const char* name : {"Quenzo.ini", "vemoeqset.eq", "audioeqset.eq"}) {
    ASSERT_EQ(mkfifo(program.File(name).c_str(), 0600), 0) << name;
  }
  fs::create_directories(program.File("keydat"));
  for (const char* name : {"keydat/adinfo.dat", "keydat/key.dat", "keydat/recorddict.dat"}) {
    ASSERT_EQ(mkfifo(program.File(name).c_str(), 0600), 0) << name;
  }
  Start();
  // The defaults are written back early in the start-up, which then goes on to its end.
  ASSERT_TRUE(WhileRunning([&] {
    return fs::is_regular_file(fs::symlink_status(program.File("Quenzo.ini"))) &&
           ReadFile(program.File("Quenzo.ini")).find(Gb("制作广告重复次数") + "=3") != std::string::npos;
  })) << "the settings were not repaired:\n"
      << Trace();
  ASSERT_TRUE(WhileRunning([&] { return Trace().find("start-up done") != std::string::npos; }))
      << "the start-up did not end:\n"
      << Trace();
  Signal(SIGTERM);
  int status = 0;
  ASSERT_TRUE(Ended(status)) << "still running after SIGTERM:\n" << Trace();
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
