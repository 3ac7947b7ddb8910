// The real program, headless, on a program folder where its start has something to tell that does
// not stop it: a clip list that was kept aside as damaged before a save replaced it, and a folder
// that takes no file. Each is told in a box (the start-up traces the box it shows); the analysis
// files a damaged list named stay, and a read-only folder is left exactly as it was.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "clips/ClipListFile.h"
#include "clips/ClipRecord.h"
#include "tests/shell_app/ReadOnlyFolder.h"
#include "tests/shell_app/ScratchProgram.h"
#include "tests/shell_online/CatalogueServer.h"
#include "tests/shell_online/TestSupport.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Only a guard against a hang: every wait below is for a condition.
constexpr auto kGuard = std::chrono::seconds(120);
constexpr char kBoxTrace[] = "start-up notice: ";

std::string SettingsText(const CatalogueServer& server) {
  return "[Ardento]\n" + Gb("广告制作参数访问路径") + "=" + server.DataBase() + "\n" + Gb("广告制作内容访问路径") + "=" +
         server.ClipBase() + "\n";
}

int Occurrences(const std::string& text, const std::string& part) {
  int n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
  return n;
}

// Every entry under the folder with its content (a link's target, a folder's nothing).
std::map<std::string, std::string> Snapshot(const fs::path& folder) {
  std::map<std::string, std::string> entries;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    const fs::file_status st = entry.symlink_status();
    std::string content = st.type() == fs::file_type::symlink   ? "-> " + fs::read_symlink(entry.path()).string()
                          : st.type() == fs::file_type::regular ? ReadFile(entry.path().string())
                                                                : std::string();
    entries[fs::relative(entry.path(), folder).string()] = std::move(content);
  }
  return entries;
}

class ProgramNotices : public ::testing::Test {
 protected:
  void SetUp() override { run.Install({"Orvane"}, {"Orvane", "skin"}); }
  void TearDown() override {
    if (child_ <= 0) return;
    kill(child_, SIGKILL);
    waitpid(child_, nullptr, 0);
  }

  void Start(const std::vector<std::string>& launcher = {}) {
    child_ = run.Start({"ORVANE_TRACE=info"}, logs_.File("stderr.txt"), launcher);
    ASSERT_GT(child_, 0);
  }
  std::string Trace() const { return ReadFile(logs_.File("stderr.txt")); }
  bool Running() const { return waitpid(child_, nullptr, WNOHANG) == 0; }

  // Waits while the program runs until the trace holds the text; false when it ended or the guard
  // ran out first.
  bool TraceShows(const std::string& text) const {
    const auto deadline = Clock::now() + kGuard;
    while (Clock::now() < deadline) {
      if (Trace().find(text) != std::string::npos) return true;
      if (!Running()) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
  }

  // SIGTERM answers a box that is up and closes the program, which ends with status 0.
  void Close() {
    ASSERT_EQ(kill(child_, SIGTERM), 0);
    int status = 0;
    ASSERT_TRUE(WaitForEnd(child_, status, kGuard)) << "still running after SIGTERM:\n" << Trace();
    child_ = -1;
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0);
  }

  ScratchProgram run;

 private:
  ScratchFolder logs_;
  pid_t child_ = -1;
};

ClipRecord ClipWithFiles(const ScratchFolder& program, const std::string& name) {
  ClipRecord r{};
  std::snprintf(r.path, sizeof r.path, "%s", "/music/song.mp3");
  std::snprintf(r.peakIndexPath, sizeof r.peakIndexPath, "%s", program.File("dat/" + name).c_str());
  std::snprintf(r.pcmCachePath, sizeof r.pcmCachePath, "%s", program.File("pcmdat/" + name).c_str());
  return r;
}

// The music list cut short in its third record, then saved over as the music page saves it when a
// song is added; the produced list a link to a drive that is not mounted. The next start keeps every
// analysis file (the cut record's and those of the voices on that drive among them) and tells of the
// kept copy in a box; the start after it keeps them too and shows no box.
TEST_F(ProgramNotices, ADamagedListKeptAsideAtASaveKeepsItsFilesAndIsToldOnce) {
  CatalogueServer server;
  ASSERT_TRUE(server.Running());
  const ScratchFolder& program = run.program;
  WriteFile(program.File("Quenzo.ini"), SettingsText(server));
  fs::create_directories(program.File("dat"));
  fs::create_directories(program.File("pcmdat"));
  const std::string a = "20260101 120000.dat", b = "20260101 120001.dat", cut = "20260101 120002.dat",
                    added = "20260101 120003.dat", voice = "20260101 130000.dat";
  for (const std::string& name : {a, b, cut, added, voice}) {
    WriteFile(program.File("dat/" + name), "index");
    WriteFile(program.File("pcmdat/" + name), "cache");
  }
  const std::string list = program.File(kMusicListFile);
  const ClipRecord three[] = {ClipWithFiles(program, a), ClipWithFiles(program, b), ClipWithFiles(program, cut)};
  ASSERT_TRUE(SaveClipList(list.c_str(), three, 3));
  fs::resize_file(list, 4 + 2 * sizeof(ClipRecord) + 900);
  const std::string cutBytes = ReadFile(list);
  fs::create_symlink("/media/unmounted/tollevinfo.dat", program.File(kProducedListFile));
  const ClipRecord now[] = {ClipWithFiles(program, a), ClipWithFiles(program, b), ClipWithFiles(program, added)};
  ASSERT_TRUE(SaveClipList(list.c_str(), now, 3));
  std::string copy;
  for (const auto& entry : fs::directory_iterator(program.Path())) {
    const std::string name = entry.path().filename();
    if (name != kMusicListFile && name.rfind(kMusicListFile, 0) == 0) copy = name;
  }
  ASSERT_FALSE(copy.empty()) << "the cut list kept aside";
  const auto analysis = [&] {
    std::map<std::string, std::string> files = Snapshot(program.File("dat"));
    for (const auto& [name, bytes] : Snapshot(program.File("pcmdat"))) files["pcmdat/" + name] = bytes;
    return files;
  };
  const auto before = analysis();
  ASSERT_EQ(before.size(), 10u);

  Start();
  ASSERT_TRUE(TraceShows(kBoxTrace)) << "no box:\n" << Trace();
  EXPECT_TRUE(Running()) << "the box waits for its answer";
  EXPECT_NE(Trace().find(copy), std::string::npos) << "the box names the copy:\n" << Trace();
  EXPECT_EQ(analysis(), before) << "every analysis file kept";
  Close();
  EXPECT_EQ(ReadFile(program.File(copy)), cutBytes) << "the copy as the list was";
  EXPECT_EQ(Occurrences(Trace(), kBoxTrace), 1) << Trace();

  Start();
  ASSERT_TRUE(TraceShows("start-up notices: 0 told")) << Trace();
  EXPECT_EQ(Occurrences(Trace(), kBoxTrace), 0) << "told once:\n" << Trace();
  EXPECT_EQ(analysis(), before);
  Close();
  EXPECT_EQ(ReadFile(program.File(copy)), cutBytes);
}

// With its lock file there and its folder read-only, the program runs, tells once in a box that it
// cannot save its settings and lists there, and leaves the folder exactly as it was.
TEST_F(ProgramNotices, AReadOnlyFolderIsToldOnceAndLeftAsItWas) {
  CatalogueServer server;
  ASSERT_TRUE(server.Running());
  const ScratchFolder& program = run.program;
  WriteFile(program.File("Quenzo.ini"), SettingsText(server));
  WriteFile(program.File("Orvane.lock"), "");
  const auto before = Snapshot(program.Path());
  ReadOnlyFolder readOnly(run);
  if (!readOnly.Ready()) GTEST_SKIP() << readOnly.Why();

  Start(readOnly.Launcher());
  const std::string told = std::string(kBoxTrace) + "the program folder takes no file";
  ASSERT_TRUE(TraceShows(told)) << "no box:\n" << Trace();
  EXPECT_TRUE(Running()) << "the box waits for its answer";
  Close();
  EXPECT_EQ(Occurrences(Trace(), kBoxTrace), 1) << Trace();
  EXPECT_EQ(Trace().find("start-up refused"), std::string::npos) << Trace();
  EXPECT_EQ(Snapshot(program.Path()), before) << "nothing saved";
}

}  // namespace
