// The real program, started headless from a scratch program folder whose settings point at the
// local catalogue server: it fetches the published catalogue into its key-data folder, ends with
// exit code 0 when the system asks it to, and writes nothing outside its folder.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "clips/ClipListFile.h"
#include "clips/ClipRecord.h"
#include "platform/base/TempJournal.h"
#include "tests/pages/ClipTestFiles.h"
#include "tests/shell_app/ScratchProgram.h"
#include "tests/shell_online/CatalogueServer.h"
#include "tests/shell_online/TestSupport.h"
#include "tests/support/WaitUntil.h"
#include "webdata/CatalogueRecords.h"

namespace {

namespace fs = std::filesystem;

// What a process read through its calls in all (rchar), readable until it is reaped.
std::uint64_t BytesRead(pid_t pid) {
  std::ifstream io("/proc/" + std::to_string(pid) + "/io");
  std::string name;
  std::uint64_t value = 0;
  while (io >> name >> value)
    if (name == "rchar:") return value;
  ADD_FAILURE() << "no rchar for " << pid;
  return 0;
}

// What a process holds in memory now (VmRSS), in bytes.
std::uint64_t ResidentBytes(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmRSS:", 0) == 0) return std::stoull(line.substr(6)) * 1024;
  ADD_FAILURE() << "no VmRSS for " << pid;
  return 0;
}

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

// A process id that no process has any more.
pid_t EndedProcess() {
  const pid_t child = fork();
  if (child == 0) _exit(0);
  waitpid(child, nullptr, 0);
  return child;
}

// The FIFOs and sockets under a folder, and its temporary files when asked.
std::string Endpoints(const fs::path& folder, bool temporaryToo = true) {
  std::string out;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    const fs::file_status st = entry.symlink_status();
    const std::string name = entry.path().filename().string();
    const bool temporary = name.find(".part") != std::string::npos || name.find(".tmp") != std::string::npos;
    if (st.type() == fs::file_type::fifo || st.type() == fs::file_type::socket || (temporaryToo && temporary)) {
      out += entry.path().string() + "\n";
    }
  }
  return out;
}

// A music list naming one pair of analysis files.
std::string OneClipList(const std::string& index, const std::string& cache) {
  ClipRecord record{};
  std::snprintf(record.path, sizeof record.path, "%s", "/nowhere/song.mp3");
  std::snprintf(record.peakIndexPath, sizeof record.peakIndexPath, "%s", index.c_str());
  std::snprintf(record.pcmCachePath, sizeof record.pcmCachePath, "%s", cache.c_str());
  const std::int32_t count = 1;
  return std::string(reinterpret_cast<const char*>(&count), sizeof count) +
         std::string(reinterpret_cast<const char*>(&record), sizeof record);
}

// The journal of a run that was killed: each file noted by a writer that has ended.
std::string JournalOfEndedRun(const std::vector<std::string>& files) {
  const pid_t ended = EndedProcess();
  std::string journal;
  for (const std::string& file : files) {
    TempNote note;
    EXPECT_TRUE(TempNoteFor(file, &note)) << file;
    note.pid = ended;
    journal += TempJournalLine(note);
  }
  return journal;
}

// Every file under the folders, with its content.
std::map<std::string, std::string> FilesUnder(const fs::path& folder, std::initializer_list<const char*> subfolders) {
  std::map<std::string, std::string> files;
  for (const char* sub : subfolders) {
    if (!fs::exists(folder / sub)) continue;
    for (const auto& entry : fs::directory_iterator(folder / sub)) {
      files[std::string(sub) + "/" + entry.path().filename().string()] = ReadFile(entry.path().string());
    }
  }
  return files;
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

  // Until the synchronisation has written "key.dat", long after the start-up's clean-up.
  void WaitForKeyData() {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (!fs::exists(program.File("keydat/key.dat")) && std::chrono::steady_clock::now() < deadline) {
      ASSERT_EQ(waitpid(child, nullptr, WNOHANG), 0) << "the program ended by itself";
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ASSERT_TRUE(fs::exists(program.File("keydat/key.dat")));
  }

  // The wait status once the program has ended; false when it is still running after `cap`.
  bool Ended(int& status, std::chrono::seconds cap = std::chrono::seconds(60)) {
    if (!WaitForEnd(child, status, cap)) return false;
    child = -1;
    return true;
  }

  // Starts the program on its settings followed by 60 MB of lines (a head, then line(0), line(1)
  // ...), sends SIGTERM as the start-up reads them, and checks that it ended cleanly, having read
  // the file a few times and held a few copies of it at most, with the file whole.
  void StartWithSettingsBulkAndEnd(const std::string& head, const std::function<std::string(int)>& line) {
    CatalogueServer server;
    ASSERT_TRUE(server.Running());
    std::string settings = SettingsText(server);
    for (std::size_t at = 0; (at = settings.find('\n', at)) != std::string::npos; at += 2) {
      settings.insert(at, "\r");
    }
    // No clock: what each settings call costs on a large file is counted by the profile's cost test;
    // here the start-up reads the file a few times in all, holds a few copies of it at most, and ends
    // at the signal with the file whole. Instrumented, a tenth of the file shows the same, and what
    // the program holds is not counted: it holds what its sanitizer keeps (freed blocks set aside,
    // the shadow of what it touched).
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    constexpr std::size_t kBulk = std::size_t{6} << 20;
    constexpr bool kHeldCounted = false;
#else
    constexpr std::size_t kBulk = std::size_t{60} << 20;
    constexpr bool kHeldCounted = true;
#endif
    constexpr std::size_t kMostReadings = 8, kMostCopies = 6;
    std::string bulk = head;
    for (int i = 0; bulk.size() < kBulk; ++i) bulk += line(i);
    WriteFile(program.File("Quenzo.ini"), settings + bulk);
    const std::size_t size = settings.size() + bulk.size();
    StartProgram();
    // The lock is taken after the program took charge of signals, before the start-up reads the settings.
    ASSERT_TRUE(testwait::Until([&] {
      return HoldsLock(child, program.File("Orvane.lock")) || waitpid(child, nullptr, WNOHANG) != 0;
    }));
    ASSERT_TRUE(HoldsLock(child, program.File("Orvane.lock"))) << "the program ended by itself";
    const std::uint64_t resident = ResidentBytes(child);
    ASSERT_EQ(kill(child, SIGTERM), 0);
    siginfo_t info{};
    ASSERT_TRUE(testwait::Until([&] {
      info.si_pid = 0;
      return waitid(P_PID, static_cast<id_t>(child), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
             info.si_pid == child;
    })) << "still running: the settings file holds the close";
    // Read while the ended program is not yet reaped.
    const std::uint64_t read = BytesRead(child);
    int status = 0;
    rusage usage{};
    ASSERT_EQ(wait4(child, &status, 0, &usage), child);
    child = -1;
    EXPECT_LT(read, kMostReadings * size) << "bytes read from the start to the end";
    const auto most = static_cast<std::uint64_t>(usage.ru_maxrss) * 1024;
    if (kHeldCounted) {
      EXPECT_LT(most, resident + kMostCopies * size)
          << "most bytes held, beside " << resident << " held before the settings were read";
    }
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    const std::string kept = ReadFile(program.File("Quenzo.ini"));
    EXPECT_NE(kept.find(bulk), std::string::npos) << "the file lost lines: " << kept.size() << " bytes";
    EXPECT_EQ(Endpoints(program.Path()), "") << "a temporary left beside the settings";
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

// A settings file of 60 MB (the program's section, then a section of short lines another writer left)
// does not hold a close asked for while the start-up reads it: SIGTERM ends the program after a few
// seconds of its work, where each reading of the file once took seconds, and the file stays whole,
// every line of it kept.
TEST_F(ProgramTest, SigtermDuringTheStartWithALargeSettingsFileEndsItPromptlyAndKeepsTheFile) {
  StartWithSettingsBulkAndEnd("\r\n[Bulk]\r\n", [](int i) { return "k" + std::to_string(i) + "=1\r\n"; });
}

// The same size of bare section headers after the program's section: the start-up builds nothing per
// header it passes, and ends as promptly with the file whole.
TEST_F(ProgramTest, SigtermDuringTheStartWithASettingsFileOfBareHeadersEndsItPromptlyAndKeepsTheFile) {
  StartWithSettingsBulkAndEnd("\r\n", [](int) { return std::string("[]\r\n"); });
}

// A second copy on the same program folder would save its own stale lists over the first one's:
// it asks the running copy to come forward and ends at once. Leftover temporary files of a killed
// run are cleaned when the folder's copy starts.
TEST_F(ProgramTest, ASecondCopyOnTheFolderEndsAndTheFirstCleansLeftovers) {
  CatalogueServer server;
  ASSERT_TRUE(server.Running());
  WriteFile(program.File("Quenzo.ini"), SettingsText(server));
  fs::create_directories(program.File("keydat"));
  const std::vector<std::string> leftovers = {program.File("keydat/key.dat.part99999999-1"),
                                              program.File("keydat/adinfo.dat.part4194303-0"),
                                              program.File("mp3taginfo.dat.part4194303-2")};
  for (const std::string& file : leftovers) WriteFile(file, "half");
  WriteFile(program.File("Orvane.journal"), JournalOfEndedRun(leftovers));
  StartProgram();
  ASSERT_NO_FATAL_FAILURE(WaitForKeyData());
  for (const std::string& file : leftovers) EXPECT_FALSE(fs::exists(file)) << file;

  const pid_t second = run.Start();
  ASSERT_GT(second, 0);
  int status = -1;
  pid_t ended = 0;
  testwait::Until([&] { return (ended = waitpid(second, &status, WNOHANG)) != 0; });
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

// What a killed run left is cleaned at the next start, and only that: the settings writer's and the
// encoding's temporary files that its journal notes, analysis files that no list names, a FIFO of
// an older run. A user's file in the output folder whose name only looks temporary, and a file in
// "dat" of another form, stay. While it runs and after it ends, the program folder holds no FIFO,
// socket or temporary file.
TEST_F(ProgramTest, TheNextStartRemovesOnlyWhatAKilledRunOfItsOwnLeft) {
  CatalogueServer server;
  ASSERT_TRUE(server.Running());
  ScratchFolder output;
  WriteFile(program.File("Quenzo.ini"),
            SettingsText(server) + Gb("广告制作合成完成输出路径") + "=" + output.Path() + "/\n");
  const std::string gone = std::to_string(EndedProcess());
  const std::string userFile = output.File("lecture.part" + gone + "-1");
  WriteFile(userFile, "the user's own");
  fs::create_directories(program.File("dat"));
  fs::create_directories(program.File("pcmdat"));
  const std::string listed = "20260101 93000.dat", orphan = "20260101 93001.dat", orphanWav = "wav20260102 101500-2.dat";
  for (const std::string& name : {listed, orphan, orphanWav}) {
    WriteFile(program.File("dat/" + name), "index");
    WriteFile(program.File("pcmdat/" + name), "cache");
  }
  WriteFile(program.File("dat/notes.txt"), "not an analysis file");
  WriteFile(program.File("mp3taginfo.dat"), OneClipList(program.File("dat/" + listed), program.File("pcmdat/" + listed)));
  const std::vector<std::string> left = {program.File("Quenzo.ini.part4194303-0"),
                                         output.File("mix2026.mp3.part4194303-7")};
  for (const std::string& file : left) WriteFile(file, "");
  WriteFile(program.File("Orvane.journal"), JournalOfEndedRun(left));
  ASSERT_EQ(mkfifo(program.File("Orvane.activate").c_str(), 0600), 0);

  StartProgram();
  ASSERT_NO_FATAL_FAILURE(WaitForKeyData());

  EXPECT_EQ(ReadFile(userFile), "the user's own") << "a file of the user's was removed";
  EXPECT_TRUE(fs::exists(program.File("dat/notes.txt")));
  EXPECT_TRUE(fs::exists(program.File("dat/" + listed)));
  EXPECT_TRUE(fs::exists(program.File("pcmdat/" + listed)));
  for (const std::string& name : {orphan, orphanWav}) {
    EXPECT_FALSE(fs::exists(program.File("dat/" + name))) << name;
    EXPECT_FALSE(fs::exists(program.File("pcmdat/" + name))) << name;
  }
  for (const std::string& file : left) EXPECT_FALSE(fs::exists(file)) << file;
  EXPECT_EQ(Contents(output.Path()), userFile + "\n") << "the output folder keeps the user's file alone";
  // The synchronisation may be writing a key-data file just now.
  EXPECT_EQ(Endpoints(program.Path(), false), "") << "the program folder while it runs";
  int fifos = 0;
  for (const auto& entry : fs::directory_iterator(run.runtime.Path())) fifos += entry.symlink_status().type() == fs::file_type::fifo;
  EXPECT_EQ(fifos, 1) << "the activation FIFO lives in the runtime folder";

  ASSERT_EQ(kill(child, SIGTERM), 0);
  int status = 0;
  ASSERT_TRUE(Ended(status)) << "still running";
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(Endpoints(program.Path()), "") << "the program folder after the end";
  EXPECT_EQ(Endpoints(run.runtime.Path()), "") << "the runtime folder after the end";
  EXPECT_EQ(ReadFile(userFile), "the user's own");
}

// The program folder is a copy whose journal still names the temporaries of the folder it was copied
// from, and a line added to it by hand names a file in another folder: those files stay. Its own
// temporaries (a picture download's in "pic" among them) and the output folder's go.
TEST_F(ProgramTest, TheJournalReachesNothingOutsideTheProgramsFolders) {
  CatalogueServer server;
  ASSERT_TRUE(server.Running());
  ScratchFolder original, other, output;
  WriteFile(program.File("Quenzo.ini"),
            SettingsText(server) + Gb("广告制作合成完成输出路径") + "=" + output.Path() + "/\n");
  fs::create_directories(original.File("keydat"));
  const std::string gone = std::to_string(EndedProcess());
  const std::vector<std::string> kept = {original.File("Quenzo.ini.part" + gone + "-1"),
                                         original.File("keydat/key.dat.part" + gone + "-2"), other.File("notes.txt")};
  fs::create_directories(program.File("pic"));
  const std::vector<std::string> removed = {program.File("Quenzo.ini.part" + gone + "-3"),
                                            output.File("mix.mp3.part" + gone + "-4"),
                                            program.File("pic/ad7.jpg.part" + gone + "-5")};
  std::vector<std::string> noted = kept;
  noted.insert(noted.end(), removed.begin(), removed.end());
  for (const std::string& file : noted) WriteFile(file, "a file");
  WriteFile(program.File("Orvane.journal"), JournalOfEndedRun(noted));

  StartProgram();
  ASSERT_NO_FATAL_FAILURE(WaitForKeyData());
  for (const std::string& file : kept) EXPECT_EQ(ReadFile(file), "a file") << file;
  for (const std::string& file : removed) EXPECT_FALSE(fs::exists(file)) << file;

  ASSERT_EQ(kill(child, SIGTERM), 0);
  int status = 0;
  ASSERT_TRUE(Ended(status)) << "still running";
  EXPECT_EQ(WEXITSTATUS(status), 0);
  for (const std::string& file : kept) EXPECT_EQ(ReadFile(file), "a file") << file;
}

// The output folder is the program folder (as it is by default) and "dat" is a link to a folder of
// the user's: the user's files there look like the program's temporary and analysis files, and
// stay.
TEST_F(ProgramTest, TheUsersFilesStayWhereTheyLookLikeTheProgramsOwn) {
  CatalogueServer server;
  ASSERT_TRUE(server.Running());
  WriteFile(program.File("Quenzo.ini"), SettingsText(server));
  ScratchFolder user;
  const std::string gone = std::to_string(EndedProcess());
  const std::vector<std::string> usersFiles = {
      program.File("lecture.part999999-1"), program.File("notes.tmp123"), program.File("lecture.part" + gone + "-1"),
      program.File("Quenzo.ini.tmp" + gone), user.File("20260101 120000.dat"), user.File("wav20260101 120000.dat")};
  for (const std::string& file : usersFiles) WriteFile(file, "the user's own");
  fs::create_directory_symlink(user.Path(), program.File("dat"));
  fs::create_directories(program.File("pcmdat"));
  WriteFile(program.File("mp3taginfo.dat"), OneClipList("/nowhere/dat/x.dat", "/nowhere/pcmdat/x.dat"));

  StartProgram();
  ASSERT_NO_FATAL_FAILURE(WaitForKeyData());
  for (const std::string& file : usersFiles) EXPECT_EQ(ReadFile(file), "the user's own") << file;

  ASSERT_EQ(kill(child, SIGTERM), 0);
  int status = 0;
  ASSERT_TRUE(Ended(status)) << "still running";
  EXPECT_EQ(WEXITSTATUS(status), 0);
  for (const std::string& file : usersFiles) EXPECT_EQ(ReadFile(file), "the user's own") << file;
}

// The program folder moved or copied elsewhere with a scanned clip in each of two lists: their paths
// name the folder where the clips were added. The start keeps every analysis file and writes the
// lists back with the paths of the folder it runs in; a copy leaves the old folder as it was.
TEST_F(ProgramTest, AMovedOrCopiedFolderKeepsItsClipsAnalysis) {
  const std::string mp3 = home.File("song.mp3");
  if (!cliptest::MakeMp3(mp3, 2.0, 44100, 2, "-b 128")) GTEST_SKIP() << "sox or lame missing";
  for (const bool moved : {true, false}) {
    SCOPED_TRACE(moved ? "moved" : "copied");
    ScratchFolder before;
    const ClipRecord music = ScanClipInto(before.Path(), mp3, 1);
    TextClipRecord ad{};
    ad.clip = ScanClipInto(before.Path(), mp3, 2);
    ad.clip.kind = kClipProduced;
    ASSERT_TRUE(SaveClipList(before.File(kMusicListFile).c_str(), &music, 1));
    ASSERT_TRUE(SaveClipList(before.File(kProducedListFile).c_str(), &ad, 1));
    const auto analysis = FilesUnder(before.Path(), {"dat", "pcmdat"});
    ASSERT_EQ(analysis.size(), 4u);
    for (const auto& [name, bytes] : analysis) ASSERT_GT(bytes.size(), 100u) << name;
    for (const char* item : {"dat", "pcmdat", kMusicListFile, kProducedListFile}) {
      fs::remove_all(program.File(item));
      fs::copy(before.File(item), program.File(item), fs::copy_options::recursive);
      if (moved) fs::remove_all(before.File(item));
    }

    CatalogueServer server;
    ASSERT_TRUE(server.Running());
    WriteFile(program.File("Quenzo.ini"), SettingsText(server));
    fs::remove_all(program.File("keydat"));
    StartProgram();
    ASSERT_NO_FATAL_FAILURE(WaitForKeyData());
    EXPECT_EQ(FilesUnder(program.Path(), {"dat", "pcmdat"}), analysis) << "every analysis file kept";
    const std::vector<ClipRecord> musicNow = cliptest::ReadClipList(program.File(kMusicListFile));
    const std::vector<TextClipRecord> adsNow = cliptest::ReadTextClipList(program.File(kProducedListFile));
    ASSERT_EQ(musicNow.size(), 1u);
    ASSERT_EQ(adsNow.size(), 1u);
    const std::string name = fs::path(music.peakIndexPath).filename(), adName = fs::path(ad.clip.peakIndexPath).filename();
    EXPECT_EQ(musicNow[0].peakIndexPath, program.File("dat/" + name));
    EXPECT_EQ(musicNow[0].pcmCachePath, program.File("pcmdat/" + name));
    EXPECT_EQ(adsNow[0].clip.peakIndexPath, program.File("dat/" + adName));
    EXPECT_EQ(adsNow[0].clip.pcmCachePath, program.File("pcmdat/" + adName));
    if (!moved) {
      EXPECT_EQ(FilesUnder(before.Path(), {"dat", "pcmdat"}), analysis) << "the old folder as it was";
    }

    ASSERT_EQ(kill(child, SIGTERM), 0);
    int status = 0;
    ASSERT_TRUE(Ended(status)) << "still running";
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(FilesUnder(program.Path(), {"dat", "pcmdat"}), analysis) << "and after the end";
  }
}

// A copy killed outright leaves its FIFO in the runtime folder, never in the program folder; the
// next copy takes it over, answers a later copy through it, and removes it when it ends.
TEST_F(ProgramTest, AKilledCopysFifoIsTakenOverAndGoesWithTheNextCopy) {
  CatalogueServer server;
  ASSERT_TRUE(server.Running());
  WriteFile(program.File("Quenzo.ini"), SettingsText(server));
  auto waitForStart = [this] {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (!(fs::exists(program.File("keydat/key.dat")) && HoldsLock(child, program.File("Orvane.lock"))) &&
           std::chrono::steady_clock::now() < deadline) {
      ASSERT_EQ(waitpid(child, nullptr, WNOHANG), 0) << "the program ended by itself";
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ASSERT_TRUE(HoldsLock(child, program.File("Orvane.lock")));
  };
  StartProgram();
  waitForStart();
  ASSERT_EQ(kill(child, SIGKILL), 0);
  ASSERT_EQ(waitpid(child, nullptr, 0), child);
  child = -1;
  EXPECT_EQ(Endpoints(program.Path(), false), "") << "nothing blocking in the program folder after a kill";

  StartProgram();
  waitForStart();
  const pid_t second = run.Start();
  ASSERT_GT(second, 0);
  int status = -1;
  pid_t ended = 0;
  testwait::Until([&] { return (ended = waitpid(second, &status, WNOHANG)) != 0; });
  if (ended == 0) {
    kill(second, SIGKILL);
    waitpid(second, nullptr, 0);
  }
  ASSERT_EQ(ended, second) << "the later copy kept running";
  EXPECT_EQ(WEXITSTATUS(status), 0);

  ASSERT_EQ(kill(child, SIGTERM), 0);
  ASSERT_TRUE(Ended(status)) << "still running";
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(Endpoints(program.Path()), "") << "the program folder after the end";
  EXPECT_EQ(Endpoints(run.runtime.Path()), "") << "the runtime folder after the end";
}

}  // namespace
