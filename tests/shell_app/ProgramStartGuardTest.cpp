// The real program, headless, on a program folder where a name holds something other than a file
// (a FIFO a user or another program made), or on a file system that takes no lock, or without its
// resources: it never waits before its window. A start that cannot go on says why on standard error
// and in a box, and ends with a status that is not 0; SIGTERM or Ctrl+C close a start-up box and end
// the program as they do with the main window.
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

// A UTF-8 literal, as standard error shows the program's texts.
std::string f8(const char8_t* text) { return reinterpret_cast<const char*>(text); }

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

// A refusal's box stays until the user answers it; a signal answers it instead, and the program ends
// on its own (no one needs to kill it) with a status that is not 0, having said on standard error
// what stopped it.
TEST_F(ProgramStartGuard, AStartUpBoxEndsWithTheProgramOnASignal) {
  const struct Case {
    const char* what;
    std::function<void(const ScratchFolder&)> prepare;
    std::vector<std::string> environment;
    int signal;
    const char* told;  // the start-up's trace of the box it shows
    std::string said;  // what standard error holds besides the trace
  } cases[] = {
      {"no resources",
       [](const ScratchFolder& f) { fs::remove_all(f.File("resources")); },
       {},
       SIGTERM,
       "start-up refused",
       f8(u8"Orvane: 缺少程序的资源文件") + "{program}/resources/Orvane/Orvane.rc"},
      {"Orvane.lock is a FIFO",
       [](const ScratchFolder& f) { ASSERT_EQ(mkfifo(f.File("Orvane.lock").c_str(), 0600), 0); },
       {},
       SIGTERM,
       "start-up refused",
       f8(u8"Orvane: 程序文件夹中的Orvane.lock无法打开或加锁")},
      {"a file system that takes no lock",
       [](const ScratchFolder&) {},
       {"LD_PRELOAD=" + PreloadList(ORV_FLOCK_REFUSED_SHIM),
        // The address sanitizer's runtime is preloaded first; the check of its place sees the shim.
        "ASAN_OPTIONS=" + std::string(std::getenv("ASAN_OPTIONS") ? std::getenv("ASAN_OPTIONS") : "") +
            ":verify_asan_link_order=0"},
       SIGTERM,
       "start-up refused",
       f8(u8"Orvane: 程序文件夹中的Orvane.lock无法打开或加锁")},
      {"Orvane.lock is a folder",
       [](const ScratchFolder& f) { fs::create_directory(f.File("Orvane.lock")); },
       {},
       SIGTERM,
       "start-up refused",
       f8(u8"Orvane: 程序文件夹中的Orvane.lock无法打开或加锁")},
      {"Ctrl+C at the lock box",
       [](const ScratchFolder& f) { ASSERT_EQ(mkfifo(f.File("Orvane.lock").c_str(), 0600), 0); },
       {},
       SIGINT,
       "start-up refused",
       f8(u8"Orvane: 程序文件夹中的Orvane.lock无法打开或加锁")},
      {"a library that is a FIFO",
       [](const ScratchFolder& f) {
         fs::remove(f.File("libTelqua.so"));
         ASSERT_EQ(mkfifo(f.File("libTelqua.so").c_str(), 0600), 0);
       },
       {},
       SIGTERM,
       "Telqua.dll not loaded",
       f8(u8"Orvane: 装载动态库Telqua.dll错误")},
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
    EXPECT_NE(WEXITSTATUS(status), 0);
    EXPECT_NE(
        Trace().find(c.signal == SIGINT ? "SIGINT: closing the program" : "SIGTERM: closing the program"),
        std::string::npos)
        << Trace();
    std::string said = c.said;
    if (const auto at = said.find("{program}"); at != std::string::npos) said.replace(at, 9, program.Path());
    EXPECT_NE(Trace().find(said), std::string::npos) << "standard error does not say " << said << ":\n" << Trace();
    EXPECT_FALSE(fs::exists(program.File("keydat"))) << "the start-up went on past its box";
  }
}

// FIFOs under the names of the settings and of the libraries' preset files do not hold the start:
// the settings read as a file that cannot be read (every default, nothing written over the FIFO, and
// a box that says so), and the program runs until SIGTERM ends it.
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
  ASSERT_TRUE(WhileRunning([&] { return Trace().find("start-up done") != std::string::npos; }))
      << "the start-up did not end:\n"
      << Trace();
  ASSERT_TRUE(WhileRunning([&] { return Trace().find("the settings file cannot be read") != std::string::npos; }))
      << "no box tells of the settings:\n"
      << Trace();
  EXPECT_EQ(fs::symlink_status(program.File("Quenzo.ini")).type(), fs::file_type::fifo);
  Signal(SIGTERM);
  int status = 0;
  ASSERT_TRUE(Ended(status)) << "still running after SIGTERM:\n" << Trace();
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
