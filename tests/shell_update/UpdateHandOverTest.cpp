// The hand-over decides on what is in the program folder: only the announced archive goes to the
// updater, never while a job runs, and the updater starts only as an executable of that folder.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "platform/base/ProgramFolder.h"
#include "program/Globals.h"
#include "programupdate/UpdateHandOver.h"
#include "tests/shell_update/UpdateTestSupport.h"

namespace updatetest {
namespace {

// Only its digest matters here, not its contents.
const std::string kArchive = "PK an archive";

// Each test points the program folder at a scratch folder and puts the previous one back
// afterwards; g_hMainWnd is set to null.
class UpdateHandOverTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previous = ProgramFolderUtf8();
    SetProgramFolderUtf8(folder.Path());
    g_hMainWnd = nullptr;
  }
  void TearDown() override { SetProgramFolderUtf8(previous); }

  ScratchFolder folder;
  std::string previous;
};

// Each row writes the archive if it has one, then calls the hand-over with fake services: a busy
// check, an updater start that records the path and returns the row's starts flag, and a close
// counter. A digest mismatch, an empty digest included, removes the archive, and so does an
// updater that fails to start; busy keeps it for a later try.
TEST_F(UpdateHandOverTest, OnlyTheAnnouncedArchiveGoesToTheUpdaterAndNeverWhileBusy) {
  const struct {
    const char* what;
    bool archive;
    std::string digest;
    bool busy;
    bool starts;
    HandOverResult result;
    bool archiveLeft;
  } cases[] = {
      {"announced", true, Sha256Of(kArchive), false, true, HandOverResult::kStarted, true},
      {"busy", true, Sha256Of(kArchive), true, true, HandOverResult::kBusy, true},
      {"another archive", true, Sha256Of("other"), false, true, HandOverResult::kDigestMismatch, false},
      {"nothing announced", true, "", false, true, HandOverResult::kDigestMismatch, false},
      {"no archive", false, Sha256Of(kArchive), false, true, HandOverResult::kNoArchive, false},
      {"the updater does not start", true, Sha256Of(kArchive), false, false, HandOverResult::kNoUpdater, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.archive) WriteFile(folder.File("softup.rar"), kArchive);
    std::vector<std::string> starts;
    int closes = 0;
    const HandOverServices services{[&] { return c.busy; },
                                    [&](const std::string& path) {
                                      starts.push_back(path);
                                      return c.starts;
                                    },
                                    [&] { ++closes; }};
    EXPECT_EQ(HandOverToUpdater(folder.Path(), c.digest, services), c.result);
    EXPECT_EQ(Exists(folder.File("softup.rar")), c.archiveLeft);
    // Only kStarted and kNoUpdater get as far as starting Pelluck.exe; busy, a mismatch and a
    // missing archive stop before it.
    const bool tried = c.result == HandOverResult::kStarted || c.result == HandOverResult::kNoUpdater;
    EXPECT_EQ(starts, tried ? std::vector<std::string>{folder.File("Pelluck.exe")} : std::vector<std::string>{});
    EXPECT_EQ(closes, c.result == HandOverResult::kStarted ? 1 : 0);
    // The updater finds the mark of the hand-over that started it; none stays when it did not start.
    EXPECT_EQ(Exists(folder.File(kHandOverMarkName)), c.result == HandOverResult::kStarted);
    // Cleared after every row so that no archive or mark from one row carries into the next.
    std::remove(folder.File("softup.rar").c_str());
    std::remove(folder.File(kHandOverMarkName).c_str());
  }
}

// The updater shipped as "Pelluck.dll" becomes "Pelluck.exe" first; the build's "Pelluck" is
// started by its absolute path, and only with its execute bit.
TEST_F(UpdateHandOverTest, TheUpdaterStartsOnlyAsAnExecutableOfTheProgramFolder) {
  // The script writes "ran" into this file, which shows that it actually executed.
  const std::string marker = folder.File("updater-ran");
  const struct {
    const char* what;
    const char* name;
    mode_t mode;
    HandOverResult result;
  } cases[] = {
      {"no execute bit", "Pelluck", 0644, HandOverResult::kNoUpdater},
      {"the build's updater", "Pelluck", 0755, HandOverResult::kStarted},
      {"shipped as a library name", "Pelluck.dll", 0755, HandOverResult::kStarted},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::remove(marker.c_str());
    // Removed on each row, so the library-name row has to produce Pelluck.exe itself, and the
    // check after the loop depends on that last row.
    std::remove(folder.File("Pelluck.exe").c_str());
    WriteFile(folder.File(c.name), "#!/bin/sh\necho ran > '" + marker + "'\n");
    // 0644 has no execute bit, so the first row expects kNoUpdater and no marker at all.
    chmod(folder.File(c.name).c_str(), c.mode);
    WriteFile(folder.File("softup.rar"), kArchive);
    HandOverServices services = DefaultHandOverServices();
    EXPECT_EQ(HandOverToUpdater(folder.Path(), Sha256Of(kArchive), services), c.result);
    if (c.result == HandOverResult::kStarted) {
      EXPECT_TRUE(PumpUntil([&] { return ReadFile(marker) == "ran\n"; }));
    } else {
      EXPECT_FALSE(Exists(marker));
    }
    std::remove(folder.File(c.name).c_str());
  }
  EXPECT_TRUE(Exists(folder.File("Pelluck.exe"))) << "the shipped updater took the program's name";
}

}  // namespace
}  // namespace updatetest
