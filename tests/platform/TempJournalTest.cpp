// The journal of temporary files: what an ended writer noted goes at the next sweep, and only that;
// a damaged journal acts on the notes it reads whole; the threads of one process note side by side.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "SmallFiles.h"
#include "TempFolder.h"
#include "platform/base/TempFiles.h"
#include "platform/base/TempJournal.h"

namespace {

namespace fs = std::filesystem;

// A process id that no process has any more.
pid_t EndedProcess() {
  const pid_t child = fork();
  if (child == 0) _exit(0);
  waitpid(child, nullptr, 0);
  return child;
}

// The note a writer that has ended would have left for the file.
TempNote EndedWritersNote(const std::string& path, pid_t ended) {
  TempNote note;
  EXPECT_TRUE(TempNoteFor(path, &note)) << path;
  note.pid = ended;
  note.startTicks = 12345;
  return note;
}

class TempJournalTest : public ::testing::Test {
 protected:
  void TearDown() override { StopTempJournal(); }
  TempFolder folder;
  const std::string journal = folder / "Orvane.journal";
  const pid_t ended = EndedProcess();
};

TEST_F(TempJournalTest, ASweepRemovesOnlyTheFilesEndedWritersNoted) {
  const std::string out = folder / "out", other = folder / "other";
  fs::create_directories(out);
  fs::create_directories(other);
  const std::string gone = std::to_string(ended), own = std::to_string(getpid());
  const std::string left = out + "/mix20260101120000.mp3.part" + gone + "-7";
  WriteText(left, "");
  // The user's files whose names only look like the program's temporary ones, noted by nobody.
  for (const std::string& name : {"lecture.part" + gone + "-1", "notes.tmp" + gone, std::string("lecture.part999999-1")}) {
    WriteText(out + "/" + name, "the user's");
  }
  WriteText(out + "/victim", "the user's");
  const std::string link = out + "/link.part" + gone + "-2", folderNoted = out + "/dir.part" + gone + "-3";
  ASSERT_EQ(symlink((out + "/victim").c_str(), link.c_str()), 0);
  fs::create_directory(folderNoted);
  const std::string live = out + "/live.part" + own + "-4";
  WriteText(live, "");
  // Noted in another folder than the one that holds the name now (the folder was replaced).
  const std::string elsewhere = out + "/moved.part" + gone + "-5";
  WriteText(elsewhere, "");
  TempNote moved = EndedWritersNote(other + "/moved.part" + gone + "-5", ended);
  moved.path = elsewhere;
  TempNote liveNote;
  ASSERT_TRUE(TempNoteFor(live, &liveNote));

  WriteText(journal, TempJournalLine(EndedWritersNote(left, ended)) + TempJournalLine(EndedWritersNote(link, ended)) +
                     TempJournalLine(EndedWritersNote(folderNoted, ended)) + TempJournalLine(liveNote) +
                     TempJournalLine(moved) + TempJournalLine(EndedWritersNote(out + "/never-made", ended)));

  EXPECT_EQ(SweepTempJournal(journal, {out, other}), 1);
  EXPECT_FALSE(fs::exists(left));
  EXPECT_EQ(NamesIn(out), (std::vector<std::string>{"dir.part" + gone + "-3", "lecture.part" + gone + "-1",
                                                  "lecture.part999999-1", "link.part" + gone + "-2",
                                                  "live.part" + own + "-4", "moved.part" + gone + "-5",
                                                  "notes.tmp" + gone, "victim"}));
  EXPECT_EQ(ReadText(out + "/victim"), "the user's");
  EXPECT_EQ(ReadText(journal), TempJournalLine(liveNote)) << "the running writer's note stays, the rest are cleared";

  EXPECT_EQ(SweepTempJournal(journal, {out, other}), 0);
  EXPECT_TRUE(fs::exists(live));
  EXPECT_EQ(ReadText(journal), TempJournalLine(liveNote));
  EXPECT_EQ(NamesIn(folder.path()), (std::vector<std::string>{"Orvane.journal", "other", "out"}));
}

// A program folder copied with its journal: the copy's journal names the original folder's
// temporaries. Lines added by hand name files anywhere. The sweep acts on the files that really lie
// in the journal's folder, its subfolders and the output folder it is given, and on nothing else,
// whatever path a note shows.
TEST_F(TempJournalTest, NotesOfFilesOutsideItsFoldersAreDroppedUnread) {
  const std::string original = folder / "original", program = folder / "program", output = folder / "out",
                    other = folder / "other", shared = folder / "shared";
  for (const std::string& f : {original + "/keydat", output, other, shared}) fs::create_directories(f);
  const std::string gone = std::to_string(ended);
  const std::string originalIni = original + "/Quenzo.ini.part" + gone + "-1",
                    originalKey = original + "/keydat/key.dat.part" + gone + "-2";
  WriteText(originalIni, "a file");
  WriteText(originalKey, "a file");
  WriteText(original + "/Orvane.journal", TempJournalLine(EndedWritersNote(originalIni, ended)) +
                                              TempJournalLine(EndedWritersNote(originalKey, ended)));
  fs::copy(original, program, fs::copy_options::recursive);
  const std::string copiedJournal = program + "/Orvane.journal";
  fs::create_directories(program + "/dat");
  fs::create_symlink(other, program + "/away");
  fs::create_directory_symlink(shared, program + "/pcmdat");
  fs::create_directory_symlink(program, folder / "alias");

  const struct {
    const char* what;
    std::string path;
    bool removed;
  } cases[] = {
      {"the original folder's settings temporary", originalIni, false},
      {"the original folder's key-data temporary", originalKey, false},
      {"a file in another folder", other + "/victim", false},
      {"a file reached through a link in the program folder", program + "/away/linked.part" + gone + "-3", false},
      {"a file in a \"pcmdat\" that is a link", program + "/pcmdat/cache.part" + gone + "-4", false},
      {"the program folder's own temporary", program + "/Quenzo.ini.part" + gone + "-5", true},
      {"a temporary in its \"dat\"", program + "/dat/list.part" + gone + "-6", true},
      {"a temporary in its \"keydat\"", program + "/keydat/adinfo.dat.part" + gone + "-7", true},
      {"a temporary in the output folder", output + "/mix.mp3.part" + gone + "-8", true},
      {"its own temporary named through a link to the program folder", folder / ("alias/x.part" + gone + "-9"), true},
  };
  std::string handWritten;
  for (const auto& c : cases) {
    if (c.path == originalIni || c.path == originalKey) continue;
    WriteText(c.path, "a file");
    handWritten += TempJournalLine(EndedWritersNote(c.path, ended));
  }
  // A note that gives the program folder as the folder of a file that lies in another one.
  TempNote forged = EndedWritersNote(program + "/forged", ended);
  forged.path = other + "/forged";
  WriteText(forged.path, "a file");
  WriteText(copiedJournal, handWritten + TempJournalLine(forged), "ab");

  EXPECT_EQ(SweepTempJournal(copiedJournal, {program + "/dat", program + "/pcmdat", program + "/keydat", output}), 5);
  for (const auto& c : cases) EXPECT_EQ(fs::exists(c.path), !c.removed) << c.what;
  EXPECT_TRUE(fs::exists(forged.path));
  EXPECT_FALSE(fs::exists(copiedJournal)) << "every note is gone from the journal";
  EXPECT_NE(ReadText(original + "/Orvane.journal"), "") << "the original's journal is its own";
}

TEST_F(TempJournalTest, OnlyNotesThatReadWholeAreActedOn) {
  const TempNote sample = EndedWritersNote(folder / "sample", ended);
  const std::string line = TempJournalLine(sample);
  ASSERT_EQ(ParseTempJournal(line).size(), 1u);
  EXPECT_EQ(ParseTempJournal(line)[0].path, sample.path);
  EXPECT_EQ(ParseTempJournal(line)[0].pid, ended);

  // Each damage names a file of its own that must stay.
  struct Damage {
    const char* what;
    std::string (*make)(const std::string& line);
  } const damages[] = {
      {"a byte of the path changed", [](const std::string& l) { std::string d = l; d[d.rfind(' ') - 3] ^= 1; return d; }},
      {"the check changed", [](const std::string& l) { std::string d = l; d[d.size() - 2] = d[d.size() - 2] == '0' ? '1' : '0'; return d; }},
      {"the first field missing", [](const std::string& l) { return l.substr(l.find(' ') + 1); }},
      {"another tag", [](const std::string& l) { return "T2" + l.substr(2); }},
      {"two lines run into one", [](const std::string& l) { return l.substr(0, l.size() - 1) + l; }},
      {"a field doubled", [](const std::string& l) { return l.substr(0, 3) + l.substr(0, l.size()); }},
      {"nothing but blanks", [](const std::string&) { return std::string("        \n"); }},
  };
  std::string text = TempJournalLine(EndedWritersNote(folder / "first", ended));
  WriteText(folder / "first", "");
  for (std::size_t i = 0; i < std::size(damages); ++i) {
    const std::string file = folder / ("damaged" + std::to_string(i));
    WriteText(file, "");
    text += damages[i].make(TempJournalLine(EndedWritersNote(file, ended)));
  }
  text += TempJournalLine(EndedWritersNote(folder / "last", ended));
  WriteText(folder / "last", "");
  // A note cut while it was written: no end of line.
  const std::string cut = TempJournalLine(EndedWritersNote(folder / "cut", ended));
  WriteText(folder / "cut", "");
  text += cut.substr(0, cut.size() - 1);
  WriteText(journal, text);

  std::vector<TempNote> read;
  ASSERT_TRUE(ReadTempJournal(journal, &read));
  ASSERT_EQ(read.size(), 2u);
  EXPECT_EQ(read[0].path, folder / "first");
  EXPECT_EQ(read[1].path, folder / "last");
  EXPECT_EQ(SweepTempJournal(journal), 2);
  EXPECT_FALSE(fs::exists(folder / "first"));
  EXPECT_FALSE(fs::exists(folder / "last"));
  for (std::size_t i = 0; i < std::size(damages); ++i) {
    EXPECT_TRUE(fs::exists(folder / ("damaged" + std::to_string(i)))) << damages[i].what;
  }
  EXPECT_TRUE(fs::exists(folder / "cut"));
  EXPECT_FALSE(fs::exists(journal)) << "cleared";
}

TEST_F(TempJournalTest, SomethingElseInTheJournalsPlaceRemovesNothing) {
  const std::string noted = folder / "noted";
  WriteText(noted, "");
  WriteText(folder / "real", TempJournalLine(EndedWritersNote(noted, ended)));
  struct Case {
    const char* what;
    void (*make)(const std::string& journal, const std::string& real);
  } const cases[] = {
      {"a folder", [](const std::string& j, const std::string&) { fs::create_directory(j); }},
      {"a FIFO, never waited on", [](const std::string& j, const std::string&) { ASSERT_EQ(mkfifo(j.c_str(), 0600), 0); }},
      {"a link to a journal", [](const std::string& j, const std::string& r) { fs::create_symlink(r, j); }},
  };
  for (const Case& c : cases) {
    c.make(journal, folder / "real");
    std::vector<TempNote> notes;
    EXPECT_FALSE(ReadTempJournal(journal, &notes)) << c.what;
    EXPECT_EQ(SweepTempJournal(journal), 0) << c.what;
    EXPECT_TRUE(fs::exists(noted)) << c.what;
    fs::remove(journal);
  }
  std::vector<TempNote> none;
  EXPECT_TRUE(ReadTempJournal(journal, &none)) << "no journal: nothing noted";
  EXPECT_TRUE(none.empty());
}

TEST_F(TempJournalTest, AWritersEndIsToldByItsBootProcessAndStart) {
  TempNote own;
  ASSERT_TRUE(TempNoteFor(folder / "x", &own));
  EXPECT_TRUE(TempWriterRunning(own));
  TempNote reused = own;
  reused.startTicks += 1;
  EXPECT_FALSE(TempWriterRunning(reused)) << "the same process id, started at another time";
  TempNote earlierBoot = own;
  earlierBoot.bootId = "00000000-0000-0000-0000-000000000000";
  EXPECT_FALSE(TempWriterRunning(earlierBoot));
  EXPECT_FALSE(TempWriterRunning(EndedWritersNote(folder / "x", ended)));
  // A relative path is noted as the absolute one.
  TempNote relative;
  ASSERT_TRUE(TempNoteFor("y.dat", &relative));
  EXPECT_EQ(relative.path, fs::current_path().string() + "/y.dat");
  EXPECT_FALSE(TempNoteFor(folder / "missing/y.dat", &relative)) << "no folder to make it in";
}

TEST_F(TempJournalTest, EveryThreadsFilesAreNotedWhole) {
  EXPECT_EQ(StartTempJournal(journal), 0);
  constexpr int kThreads = 8, kFiles = 40;
  std::vector<std::vector<std::string>> made(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < kFiles; ++i) {
        std::string temp;
        const int fd = CreateTempBeside(folder / ("t" + std::to_string(t)), &temp);
        if (fd < 0) continue;
        close(fd);
        made[static_cast<std::size_t>(t)].push_back(temp);
      }
    });
  }
  for (std::thread& t : threads) t.join();
  StopTempJournal();

  std::set<std::string> files;
  for (const auto& list : made) files.insert(list.begin(), list.end());
  ASSERT_EQ(files.size(), static_cast<std::size_t>(kThreads * kFiles));
  std::vector<TempNote> notes;
  ASSERT_TRUE(ReadTempJournal(journal, &notes));
  std::set<std::string> noted;
  for (const TempNote& n : notes) {
    noted.insert(n.path);
    EXPECT_TRUE(TempWriterRunning(n));
  }
  EXPECT_EQ(notes.size(), files.size()) << "one note each";
  EXPECT_EQ(noted, files);
  // This process still runs: a sweep keeps every file and every note.
  EXPECT_EQ(SweepTempJournal(journal), 0);
  for (const std::string& f : files) EXPECT_TRUE(fs::exists(f)) << f;
  ASSERT_TRUE(ReadTempJournal(journal, &notes));
  EXPECT_EQ(notes.size(), files.size());
}

// A temporary file that a killed run would leave for ever is not made when its note cannot be
// written: the write fails as a write to a folder that takes no file does. The start asks the
// journal beforehand whether it takes notes, so that the user hears of it before a save fails.
TEST_F(TempJournalTest, NoTemporaryIsMadeWhoseNoteCannotBeWritten) {
  const std::string target = folder / "out/list.dat", real = folder / "real";
  fs::create_directories(folder / "out");
  WriteText(real, "");
  const struct {
    const char* what;
    void (*make)(const std::string& journal, const std::string& real);
  } cases[] = {
      {"a folder in its place", [](const std::string& j, const std::string&) { fs::create_directory(j); }},
      {"a FIFO in its place", [](const std::string& j, const std::string&) { ASSERT_EQ(mkfifo(j.c_str(), 0600), 0); }},
      {"a link in its place", [](const std::string& j, const std::string& r) { fs::create_symlink(r, j); }},
      {"a link to nowhere in its place",
       [](const std::string& j, const std::string&) { fs::create_symlink("/media/unmounted/Orvane.journal", j); }},
  };
  EXPECT_TRUE(TempJournalTakesNotes(journal)) << "none yet: the first note makes it";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    c.make(journal, real);
    EXPECT_FALSE(TempJournalTakesNotes(journal));
    EXPECT_EQ(StartTempJournal(journal), 0);
    std::string temp;
    errno = 0;
    EXPECT_EQ(CreateTempBeside(target, &temp), -1);
    EXPECT_NE(errno, 0);
    EXPECT_FALSE(ReplaceFileWhole(target, "text", 4));
    StopTempJournal();
    EXPECT_EQ(NamesIn(folder / "out"), std::vector<std::string>{}) << "a temporary was made";
    fs::remove(journal);
  }
  EXPECT_EQ(ReadText(real), "");
  WriteText(journal, "");
  EXPECT_TRUE(TempJournalTakesNotes(journal));
  if (chmod(journal.c_str(), 0444) == 0 && access(journal.c_str(), W_OK) != 0) {
    EXPECT_FALSE(TempJournalTakesNotes(journal)) << "a journal this user may not write";
  }
}

TEST_F(TempJournalTest, ANoteAfterALineCutByACrashReadsWhole) {
  WriteText(journal, "T1 0123 45");  // half a line, as a writer killed while it wrote leaves it
  EXPECT_EQ(StartTempJournal(journal), 0);
  WriteText(journal, "T1 0123 45", "ab");
  std::string temp;
  const int fd = CreateTempBeside(folder / "list.dat", &temp);
  ASSERT_GE(fd, 0);
  close(fd);
  StopTempJournal();
  std::vector<TempNote> notes;
  ASSERT_TRUE(ReadTempJournal(journal, &notes));
  ASSERT_EQ(notes.size(), 1u) << ReadText(journal);
  EXPECT_EQ(notes[0].path, temp);
}

}  // namespace
