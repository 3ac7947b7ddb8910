// The whole road of an update, with the real programs in a scratch program folder: the local
// catalogue server announces version 9 with a signed archive, the real Orvane offers it, downloads
// it when "升级" is pressed and hands over to the real Pelluck, which installs it and starts the new
// Orvane; a tampered archive is refused and changes nothing.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "common/UpdateArchive.h"
#include "platform/Platform.h"
#include "platform/base/CodePage.h"
#include "tests/shell_app/ScratchProgram.h"
#include "tests/shell_online/CatalogueServer.h"
#include "tests/shell_online/TestSupport.h"
#include "tests/shell_update/StoppedRelease.h"
#include "tests/updater/ZipBuilder.h"

namespace {

// Generous because the whole road runs here: download, program exit, install by the updater and a
// fresh start; polling every 100 ms makes at most about 1800 checks.
constexpr auto kDeadline = std::chrono::seconds(180);
// Zip entries carry the Unix mode in the top 16 bits of the external attributes; 0100755 is a
// regular file with rwxr-xr-x, which the access check below relies on.
constexpr unsigned long kExecutable = 0100755ul << 16;
constexpr unsigned long kPlainFile = 0100644ul << 16;

std::string SampleKey() {
  // Line ends are stripped so the key sits on one line of the ini value; "\r\n" loses both bytes.
  std::string key = ReadFile(std::string(ORV_CATALOGUE_SAMPLE) + "/update/public-key.txt");
  while (!key.empty() && (key.back() == '\n' || key.back() == '\r')) key.pop_back();
  return key;
}

bool WaitFor(const std::function<bool()>& condition) {
  const auto end = std::chrono::steady_clock::now() + kDeadline;
  // The condition is tried before the deadline, so a condition that already holds succeeds at
  // once.
  while (!condition()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return true;
}

class UpdateProgramTest : public ::testing::Test {
 protected:
  ScratchProgram run;
  const ScratchFolder& program = run.program;
  ScratchFolder work;
  CatalogueServer server{CatalogueServer::Announce::kUpdate};
  pid_t child = -1;

  void SetUp() override {
    ASSERT_TRUE(server.Running());
    run.Install({"Orvane", "Pelluck"}, {"Orvane", "Pelluck", "skin"});
    WriteFile(program.File("Quenzo.ini"),
              "[Ardento]\n" + Gb("广告制作参数访问路径") + "=" + server.DataBase() + "\n" + Gb("广告制作内容访问路径") + "=" +
                  server.ClipBase() + "\n" + Gb("软件升级公钥") + "=" + SampleKey() + "\n");
  }

  void TearDown() override {
    // A test that failed midway leaves its child running; it is killed and reaped here.
    if (child > 0) {
      kill(child, SIGKILL);
      waitpid(child, nullptr, 0);
    }
    for (const char* exe : {"Orvane", "Pelluck"}) {
      // This also ends the Orvane the updater started, which is no child of this process.
      for (pid_t pid : stopped::RunningFrom(program.File(exe))) kill(pid, SIGKILL);
    }
  }

  // The archive of version 9: the program and its resources naming the new version, and a new file.
  std::string PublishVersion9() {
    std::string script = ReadFile(std::string(ORV_BIN_DIR) + "/resources/Orvane/Orvane.rc");
    // The shipped script names version 8; with 9 in its place the archive's program announces the
    // new version.
    const std::string line = "IDS_PROGRAM_VERSION \"8\"";
    const std::size_t at = script.find(line);
    EXPECT_NE(at, std::string::npos) << "the resources name the version";
    // If the line is missing the expectation fails, but the archive is still built, with the
    // script unchanged.
    if (at != std::string::npos) script.replace(at, line.size(), "IDS_PROGRAM_VERSION \"9\"");
    const std::string archive = work.File("version9.zip");
    EXPECT_TRUE(WriteZip(archive, {ZipItem("Orvane", ReadFile(std::string(ORV_BIN_DIR) + "/Orvane"), 3, kExecutable),
                                   ZipItem("resources/Orvane/Orvane.rc", script, 3, kPlainFile),
                                   ZipItem("update-notes.txt", "version 9\n", 3, kPlainFile)}));
    // The local server now announces this archive as version 9.
    server.Publish("archive=" + archive + "&version=9&mode=0&picture=shop01");
    return script;
  }

  // The real program, headless, with the preloaded clicker that clicks "升级" once.
  void StartProgram() {
    // Stderr goes to a file in the work folder so failed waits can print what the program said.
    child = run.Start({"ORVANE_TRACE=error", "LD_PRELOAD=" + PreloadList(ORV_UPGRADE_CLICKER)},
                      work.File("stderr.txt"));
    ASSERT_GT(child, 0);
  }

  std::string InstalledVersion() {
    // The empty default makes a missing key come back as "".
    char value[64] = "";
    GetPrivateProfileStringA("Ardento", Gb("最新软件版本").c_str(), "", value, sizeof value,
                             program.File("Quenzo.ini").c_str());
    return value;
  }
};

TEST_F(UpdateProgramTest, TheAnnouncedArchiveIsInstalledAndTheNewProgramStarts) {
  const std::string newScript = PublishVersion9();
  // Read before the start, since the update overwrites this file.
  const std::string oldScript = ReadFile(program.File("resources/Orvane/Orvane.rc"));
  StartProgram();

  // The program ends by itself once the updater runs.
  int status = -1;
  // With WNOHANG, waitpid returns the child's id only once it has ended.
  ASSERT_TRUE(WaitFor([&] { return waitpid(child, &status, WNOHANG) == child; }))
      << "the program did not hand over\n" << ReadFile(work.File("stderr.txt"));
  // Already reaped, so TearDown must not kill or wait for this id again.
  child = -1;
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0);

  // The new program records its version on its first start.
  ASSERT_TRUE(WaitFor([&] { return InstalledVersion() == "9"; })) << "installed: " << InstalledVersion();
  // Without a difference between the scripts, the next check would prove nothing.
  EXPECT_NE(newScript, oldScript);
  EXPECT_EQ(ReadFile(program.File("resources/Orvane/Orvane.rc")), newScript);
  EXPECT_EQ(ReadFile(program.File("update-notes.txt")), "version 9\n");
  EXPECT_FALSE(Exists(program.File("softup.rar"))) << "the updater deletes the installed archive";
  EXPECT_FALSE(Exists(program.File(kHandOverMarkName))) << "the updater removes the hand-over's mark";
  EXPECT_EQ(access(program.File("Orvane").c_str(), X_OK), 0);
  const auto restarted = stopped::RunningFrom(program.File("Orvane"));
  // Exactly one Orvane from the scratch folder: the restarted one, since the first has ended.
  ASSERT_EQ(restarted.size(), 1u);
  // The archive is fetched once.
  EXPECT_EQ(server.Requests("softup.rar"), 1);

  // The restarted program is ended here and awaited, so the test leaves no program behind.
  kill(restarted.front(), SIGTERM);
  EXPECT_TRUE(WaitFor([&] { return stopped::RunningFrom(program.File("Orvane")).empty(); }));
}

TEST_F(UpdateProgramTest, ATamperedArchiveIsRefusedAndNothingChanges) {
  PublishVersion9();
  // Set after publishing, so the announced archive stays the same while the served bytes differ
  // from it.
  server.Set("tamper=1");
  const std::string oldScript = ReadFile(program.File("resources/Orvane/Orvane.rc"));
  const std::string oldProgram = ReadFile(program.File("Orvane"));
  StartProgram();

  // The program's error message is the only sign that it refused the archive.
  ASSERT_TRUE(WaitFor([&] {
    return ReadFile(work.File("stderr.txt")).find("the archive is not the announced one") != std::string::npos;
  })) << ReadFile(work.File("stderr.txt"));
  // With WNOHANG, 0 means the child is still running.
  EXPECT_EQ(waitpid(child, nullptr, WNOHANG), 0) << "the program runs on";
  // The updater was never started.
  EXPECT_TRUE(stopped::RunningFrom(program.File("Pelluck")).empty());
  EXPECT_FALSE(Exists(program.File("softup.rar")));
  EXPECT_FALSE(Exists(program.File("update-notes.txt")));
  EXPECT_EQ(ReadFile(program.File("resources/Orvane/Orvane.rc")), oldScript);
  EXPECT_EQ(ReadFile(program.File("Orvane")), oldProgram);
  // The old program still records 8.
  EXPECT_EQ(InstalledVersion(), "8");

  // SIGTERM must end the program through a normal exit, not kill it by the signal.
  ASSERT_EQ(kill(child, SIGTERM), 0);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  child = -1;
  EXPECT_TRUE(WIFEXITED(status));
}

}  // namespace
