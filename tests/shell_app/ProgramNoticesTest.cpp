// The real program, headless, on a program folder where its start has something to tell that does
// not stop it: a clip list that was kept aside as damaged before a save replaced it, a folder that
// takes no file, a journal of temporary files that takes no note and a settings file that cannot be
// read. Each is told in a box (the start-up traces the box it shows); the analysis files a damaged
// list named stay, and a read-only folder, the journal and the settings file are left exactly as
// they were.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "clips/ClipListFile.h"
#include "clips/ClipRecord.h"
#include "tests/shell_app/ReadOnlyFolder.h"
#include "tests/shell_app/ScratchProgram.h"
#include "tests/shell_app/UnprivilegedRun.h"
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

// What stands under a name: its kind, mode, link target and content.
std::string Entry(const std::string& path) {
  struct stat st {};
  if (lstat(path.c_str(), &st) != 0) return "nothing";
  std::string entry = std::to_string(st.st_mode) + " " + std::to_string(st.st_uid);
  if (S_ISLNK(st.st_mode)) entry += " -> " + fs::read_symlink(path).string();
  if (S_ISREG(st.st_mode)) entry += " " + ReadFile(path);
  return entry;
}

// The names in the folder that begin with the name.
std::vector<std::string> NamesFrom(const std::string& folder, const std::string& name) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    const std::string n = entry.path().filename();
    if (n.rfind(name, 0) == 0) names.push_back(n);
  }
  return names;
}

class ProgramNotices : public ::testing::Test {
 protected:
  void SetUp() override { run.Install({"Orvane"}, {"Orvane", "skin"}); }
  void TearDown() override {
    if (child_ <= 0) return;
    kill(child_, SIGKILL);
    waitpid(child_, nullptr, 0);
  }

  void Start(const std::vector<std::string>& launcher = {}) { StartOn(run, launcher); }
  void StartOn(const ScratchProgram& on, const std::vector<std::string>& launcher = {}) {
    child_ = on.Start({"ORVANE_TRACE=info"}, logs_.File("stderr.txt"), launcher);
    ASSERT_GT(child_, 0);
  }
  std::string Trace() const { return ReadFile(logs_.File("stderr.txt")); }
  bool Running() const { return waitpid(child_, nullptr, WNOHANG) == 0; }
  // A program folder of its own, for a case of a table.
  static std::unique_ptr<ScratchProgram> Fresh() {
    auto fresh = std::make_unique<ScratchProgram>();
    fresh->Install({"Orvane"}, {"Orvane", "skin"});
    return fresh;
  }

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

// A settings file that cannot be read (a folder copied with another owner's files, a link to a drive
// that is not mounted, a FIFO or a folder in its place) holds what the user set out of reach: each
// start tells it in one box and runs on the defaults, and the file stays exactly as it was, with
// nothing written beside it.
TEST_F(ProgramNotices, AnUnreadableSettingsFileIsToldAndLeftAsItWas) {
  const struct Case {
    const char* what;
    void (*make)(const std::string& settings);
    bool otherOwner;  // a file of mode 000 that this user must not read through
  } cases[] = {
      {"a file of another owner, mode 000",
       [](const std::string& f) {
         WriteFile(f, "[Ardento]\r\n" + Gb("制作广告重复次数") + "=7\r\n");
         ASSERT_EQ(chmod(f.c_str(), 0), 0);
       },
       true},
      {"a link to nowhere", [](const std::string& f) { fs::create_symlink("/media/unmounted/Quenzo.ini", f); }, false},
      {"a FIFO", [](const std::string& f) { ASSERT_EQ(mkfifo(f.c_str(), 0600), 0); }, false},
      {"a folder", [](const std::string& f) { fs::create_directory(f); }, false},
  };
  const std::string told = std::string(kBoxTrace) + "the settings file cannot be read";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::unique_ptr<ScratchProgram> fresh = Fresh();
    const std::string settings = fresh->program.File("Quenzo.ini");
    c.make(settings);
    std::vector<std::string> launcher;
    if (c.otherOwner && geteuid() == 0) {
      std::string why;
      launcher = StartAsNobody(*fresh, true, &why);
      if (launcher.empty()) {
        std::printf("skipped %s: %s\n", c.what, why.c_str());
        continue;
      }
    }
    const std::string before = Entry(settings);
    for (int start = 0; start < 2; ++start) {
      StartOn(*fresh, launcher);
      ASSERT_TRUE(TraceShows(told)) << "no box:\n" << Trace();
      EXPECT_TRUE(Running()) << "the box waits for its answer";
      EXPECT_EQ(Entry(settings), before);
      Close();
      EXPECT_EQ(Occurrences(Trace(), kBoxTrace), 1) << Trace();
      EXPECT_EQ(Entry(settings), before) << "the settings file as it was";
      EXPECT_EQ(NamesFrom(fresh->program.Path(), "Quenzo.ini"), std::vector<std::string>{"Quenzo.ini"});
    }
  }
}

// A journal of temporary files that takes no note (a folder or a link to nowhere in its place) in a
// folder that takes files: nothing can be saved, and each start tells it in the box a read-only
// folder has, once, however many saves then fail; the journal stays as it was.
TEST_F(ProgramNotices, AJournalThatTakesNoNoteIsToldOnceAtEachStart) {
  const struct Case {
    const char* what;
    void (*make)(const std::string& journal);
  } cases[] = {
      {"a folder", [](const std::string& j) { fs::create_directory(j); }},
      {"a link to nowhere", [](const std::string& j) { fs::create_symlink("/media/unmounted/Orvane.journal", j); }},
  };
  const std::string told = std::string(kBoxTrace) + "the journal of temporary files takes no note";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::unique_ptr<ScratchProgram> fresh = Fresh();
    const std::string journal = fresh->program.File("Orvane.journal");
    c.make(journal);
    const std::string before = Entry(journal);
    StartOn(*fresh);
    ASSERT_TRUE(TraceShows(told)) << "no box:\n" << Trace();
    EXPECT_TRUE(Running()) << "the box waits for its answer";
    Close();
    EXPECT_EQ(Occurrences(Trace(), kBoxTrace), 1) << Trace();
    EXPECT_EQ(Entry(journal), before);
  }
}

}  // namespace
