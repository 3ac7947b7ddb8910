// The real program, started headless from a scratch program folder whose settings point at the
// local catalogue server: it fetches the published catalogue into its key-data folder, ends with
// exit code 0 when the system asks it to, and writes nothing outside its folder.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "shell/online/CatalogueRecords.h"
#include "tests/shell_online/CatalogueServer.h"
#include "tests/shell_online/TestSupport.h"

extern char** environ;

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
  // A desktop session gives its programs a runtime folder; the sound system keeps its state there.
  ScratchFolder program, home, cwd, cache, runtime;
  pid_t child = -1;

  void SetUp() override {
    const fs::path bin(ORV_BIN_DIR), to(program.Path());
    // The program finds its folder from its own file, so the program itself is a copy; the
    // libraries it loads from that folder may be links.
    fs::copy_file(bin / "Orvane", to / "Orvane");
    for (const char* library : {"libplatform.so", "libTelqua.so", "libBrevix.so", "libquorbel.so",
                                "libvemopcmchange.so", "libmp3kit.so"}) {
      fs::create_symlink(bin / library, to / library);
    }
    fs::create_directories(to / "resources");
    for (const char* module : {"Orvane", "skin"}) {
      fs::copy(bin / "resources" / module, to / "resources" / module, fs::copy_options::recursive);
    }
  }
  void TearDown() override {
    if (child > 0) {
      kill(child, SIGKILL);
      waitpid(child, nullptr, 0);
    }
  }

  void StartProgram() {
    std::vector<std::string> env = {"HOME=" + home.Path(), "XDG_CACHE_HOME=" + cache.Path(),
                                    "XDG_RUNTIME_DIR=" + runtime.Path(),
                                    "SDL_VIDEODRIVER=offscreen", "SDL_AUDIODRIVER=dummy",
                                    "TMPDIR=" + std::string(fs::temp_directory_path())};
    for (char** e = environ; *e; ++e) {
      if (std::strncmp(*e, "PATH=", 5) == 0 || std::strncmp(*e, "LANG=", 5) == 0) env.emplace_back(*e);
    }
    std::vector<char*> envp;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string exe = program.File("Orvane");
    char* argv[] = {exe.data(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, cwd.Path().c_str());
    ASSERT_EQ(posix_spawn(&child, exe.c_str(), &actions, nullptr, argv, envp.data()), 0);
    posix_spawn_file_actions_destroy(&actions);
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
  ASSERT_EQ(waitpid(child, &status, 0), child);
  child = -1;
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0);

  EXPECT_EQ(Contents(home.Path()), "") << "nothing in the user's home: no shortcut from a temporary folder";
  EXPECT_EQ(Contents(cwd.Path()), "") << "nothing in the folder it was started from";
  EXPECT_TRUE(fs::exists(program.File("Quenzo.ini")));
}

}  // namespace
