// The real program, started headless from a scratch program folder whose settings point at the
// local catalogue server: it fetches the published catalogue into its key-data folder, ends with
// exit code 0 when the system asks it to, and writes nothing outside its folder.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "tests/shell_app/ScratchProgram.h"
#include "tests/shell_online/CatalogueServer.h"
#include "tests/shell_online/TestSupport.h"
#include "webdata/CatalogueRecords.h"

namespace {

namespace fs = std::filesystem;

// The settings file in the program's code page: GB18030 keys.
std::string SettingsText(const CatalogueServer& server) {
  return "[" + std::string("Ardento") + "]\n" + Gb("广告制作参数访问路径") + "=" + server.DataBase() + "\n" +
         Gb("广告制作内容访问路径") + "=" + server.ClipBase() + "\n";
}

std::int32_t CountOf(const std::string& path) {
  const std::string bytes = ReadFile(path);
  std::int32_t count = -1;
  if (bytes.size() >= sizeof count) std::memcpy(&count, bytes.data(), sizeof count);
  return count;
}

// What a folder holds, for the message of a check that expects nothing.
std::string Contents(const fs::path& folder) {
  std::string out;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) out += entry.path().string() + "\n";
  return out;
}

class ProgramTest : public ::testing::Test {
 protected:
  ScratchProgram run;
  const ScratchFolder &program = run.program, &home = run.home, &cwd = run.cwd;
  pid_t child = -1;

  void SetUp() override { run.Install({"Orvane"}, {"Orvane", "skin"}); }
  void TearDown() override {
    if (child > 0) {
      kill(child, SIGKILL);
      waitpid(child, nullptr, 0);
    }
  }

  void StartProgram() {
    child = run.Start();
    ASSERT_GT(child, 0);
  }

  // The wait status once the program has ended; false when it is still running after `cap`.
  bool Ended(int& status, std::chrono::seconds cap = std::chrono::seconds(60)) {
    const auto deadline = std::chrono::steady_clock::now() + cap;
    while (std::chrono::steady_clock::now() < deadline) {
      const pid_t ended = waitpid(child, &status, WNOHANG);
      if (ended == child) {
        child = -1;
        return true;
      }
      if (ended < 0) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
  }
};

TEST_F(ProgramTest, FetchesThePublishedCatalogueAndEndsCleanlyOnSigterm) {
  CatalogueServer server;
  ASSERT_TRUE(server.Running());
  WriteFile(program.File("Quenzo.ini"), SettingsText(server));
  StartProgram();

  // The synchronisation writes "adinfo.dat" last; then the catalogue is complete.
  const std::string keydat = program.File("keydat");
  const fs::path published = fs::path(ORV_CATALOGUE_SAMPLE) / "data";
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
  while (CountOf(keydat + "/adinfo.dat") != 6 && std::chrono::steady_clock::now() < deadline) {
    ASSERT_EQ(waitpid(child, nullptr, WNOHANG), 0) << "the program ended by itself";
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  ASSERT_EQ(CountOf(keydat + "/adinfo.dat"), 6);
  for (const char* file : {"downdict.dat", "downkey.dat", "downad.dat"}) {
    EXPECT_EQ(ReadFile(keydat + "/" + file), ReadFile((published / file).string())) << file;
  }
  EXPECT_EQ(CountOf(keydat + "/key.dat"), 12);
  EXPECT_EQ(CountOf(keydat + "/recorddict.dat"), 2);

  ASSERT_EQ(kill(child, SIGTERM), 0);
  int status = 0;
  ASSERT_TRUE(Ended(status)) << "still running";
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0);

  EXPECT_EQ(Contents(home.Path()), "") << "nothing in the user's home: no shortcut from a temporary folder";
  EXPECT_EQ(Contents(cwd.Path()), "") << "nothing in the folder it was started from";
  EXPECT_TRUE(fs::exists(program.File("Quenzo.ini")));
}

// Ctrl+C in the terminal that started it closes it as its close button does, while the
// synchronisation may still be writing: every key-data file it left is whole, none half written.
TEST_F(ProgramTest, InterruptEndsItCleanlyWithNoFileHalfWritten) {
  CatalogueServer server;
  ASSERT_TRUE(server.Running());
  WriteFile(program.File("Quenzo.ini"), SettingsText(server));
  StartProgram();

  // The key-data folder is made by the start-up, long after the program took charge of signals.
  const fs::path keydat = program.File("keydat");
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
  while (!fs::exists(keydat) && std::chrono::steady_clock::now() < deadline) {
    ASSERT_EQ(waitpid(child, nullptr, WNOHANG), 0) << "the program ended by itself";
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_TRUE(fs::exists(keydat));
  ASSERT_EQ(kill(child, SIGINT), 0);
  int status = 0;
  ASSERT_TRUE(Ended(status)) << "still running";
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0);

  const fs::path published = fs::path(ORV_CATALOGUE_SAMPLE) / "data";
  for (const auto& entry : fs::directory_iterator(keydat)) {
    const std::string name = entry.path().filename().string();
    EXPECT_EQ(name.find(".part"), std::string::npos) << "a file left half written: " << name;
    if (fs::exists(published / name)) {
      EXPECT_EQ(ReadFile(entry.path().string()), ReadFile((published / name).string())) << name;
    }
  }
  EXPECT_EQ(Contents(cwd.Path()), "") << "nothing in the folder it was started from";
}

// A download that trickles in (a byte every half second) does not hold the program: SIGTERM
// ends it cleanly long before the trickle could have ended.
TEST_F(ProgramTest, SigtermEndsItPromptlyWhileADownloadTrickles) {
  CatalogueServer server;
  ASSERT_TRUE(server.Running());
  server.Set("trickle=downdict.dat");
  WriteFile(program.File("Quenzo.ini"), SettingsText(server));
  StartProgram();

  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
  while (server.Requests("downdict.dat") == 0 && std::chrono::steady_clock::now() < deadline) {
    ASSERT_EQ(waitpid(child, nullptr, WNOHANG), 0) << "the program ended by itself";
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  ASSERT_EQ(server.Requests("downdict.dat"), 1);
  std::this_thread::sleep_for(std::chrono::milliseconds(500));  // a few bytes are in
  ASSERT_EQ(kill(child, SIGTERM), 0);
  // Half the time the whole file takes to trickle: a program that waited for it is still running.
  const auto bytes = fs::file_size(fs::path(ORV_CATALOGUE_SAMPLE) / "data" / "downdict.dat");
  const std::chrono::seconds trickle(static_cast<long>(bytes / 2));
  ASSERT_GE(trickle, std::chrono::seconds(60)) << "too small a file to tell waiting from ending";
  int status = 0;
  ASSERT_TRUE(Ended(status, trickle / 2)) << "still running: the trickling download holds it";
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

// A second copy on the same program folder would save its own stale lists over the first one's:
// it asks the running copy to come forward and ends at once. Leftover temporary files of a killed
// run are cleaned when the folder's copy starts.
TEST_F(ProgramTest, ASecondCopyOnTheFolderEndsAndTheFirstCleansLeftovers) {
  CatalogueServer server;
  ASSERT_TRUE(server.Running());
  WriteFile(program.File("Quenzo.ini"), SettingsText(server));
  fs::create_directories(program.File("keydat"));
  const std::string leftovers[] = {program.File("keydat/key.dat.part99999999-1"),
                                   program.File("keydat/adinfo.dat.part4194303-0"), program.File("list.dat.partQ1w2E3")};
  for (const std::string& file : leftovers) WriteFile(file, "half");
  StartProgram();
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
  while (!fs::exists(program.File("keydat/key.dat")) && std::chrono::steady_clock::now() < deadline) {
    ASSERT_EQ(waitpid(child, nullptr, WNOHANG), 0) << "the program ended by itself";
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  for (const std::string& file : leftovers) EXPECT_FALSE(fs::exists(file)) << file;

  const pid_t second = run.Start();
  ASSERT_GT(second, 0);
  int status = -1;
  pid_t ended = 0;
  for (int i = 0; i < 1000 && ended == 0; ++i) {
    ended = waitpid(second, &status, WNOHANG);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  if (ended == 0) {
    kill(second, SIGKILL);
    waitpid(second, nullptr, 0);
  }
  ASSERT_EQ(ended, second) << "the second copy kept running";
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(waitpid(child, nullptr, WNOHANG), 0) << "the first copy still runs";

  ASSERT_EQ(kill(child, SIGTERM), 0);
  ASSERT_TRUE(Ended(status)) << "still running";
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
