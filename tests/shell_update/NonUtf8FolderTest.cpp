// The real programs in a program folder below a folder whose name holds GBK bytes, as an archive
// made on a Chinese system unpacks it: the program reads and saves its settings there without a
// box, and an update downloaded there is installed by the real Pelluck, which starts the new
// program from the same folder.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <string>

#include "common/UpdateArchive.h"
#include "platform/Platform.h"
#include "platform/base/Path.h"
#include "tests/shell_app/ScratchProgram.h"
#include "tests/shell_online/CatalogueServer.h"
#include "tests/shell_online/TestSupport.h"
#include "tests/shell_update/StoppedRelease.h"
#include "tests/support/WaitUntil.h"
#include "tests/updater/ZipBuilder.h"

namespace {

namespace fs = std::filesystem;

constexpr char kGbkName[] = "\xB9\xE3\xB8\xE6";  // "广告" in GBK: no UTF-8
constexpr unsigned long kExecutable = 0100755ul << 16;
constexpr unsigned long kPlainFile = 0100644ul << 16;

std::string SampleKey() {
  std::string key = ReadFile(std::string(ORV_CATALOGUE_SAMPLE) + "/update/public-key.txt");
  while (!key.empty() && (key.back() == '\n' || key.back() == '\r')) key.pop_back();
  return key;
}

// A setting of the file at the native path.
std::string Setting(const std::string& settings, const char* key) {
  char value[512] = "";
  GetPrivateProfileStringA("Ardento", Gb(key).c_str(), "", value, sizeof value, NativeToPath(settings).c_str());
  return value;
}

// Every entry under the folder with its content.
std::map<std::string, std::string> Snapshot(const fs::path& folder) {
  std::map<std::string, std::string> entries;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    const fs::file_status st = entry.symlink_status();
    entries[entry.path().string()] = st.type() == fs::file_type::symlink   ? fs::read_symlink(entry.path()).string()
                                     : st.type() == fs::file_type::regular ? ReadFile(entry.path().string())
                                                                           : std::string();
  }
  return entries;
}

class NonUtf8Folder : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(server.Running());
    run.Install({"Orvane", "Pelluck"}, {"Orvane", "Pelluck", "skin"});
    // The installed folder moves below the GBK-named one; the scratch path stays as a link to it,
    // and the programs, started through it, find their real folder.
    ASSERT_TRUE(fs::create_directory(outer.File(kGbkName)));
    folder = outer.File(kGbkName) + "/Orvane";
    fs::rename(run.program.Path(), folder);
    fs::create_symlink(folder, run.program.Path());
    WriteFile(File("Quenzo.ini"), "[Ardento]\n" + Gb("广告制作参数访问路径") + "=" + server.DataBase() + "\n" +
                                      Gb("广告制作内容访问路径") + "=" + server.ClipBase() + "\n" +
                                      Gb("软件升级公钥") + "=" + SampleKey() + "\n" + Gb("制作广告重复次数") +
                                      "=7\n" + Gb("制作合成制作广告开始时间") + "=99\n");
  }

  void TearDown() override {
    for (const char* exe : {"Orvane", "Pelluck"}) {
      for (pid_t pid : stopped::RunningFrom(File(exe))) kill(pid, SIGKILL);
    }
    if (child > 0) waitpid(child, nullptr, 0);
  }

  std::string File(const std::string& name) const { return folder + "/" + name; }
  // Moves the program folder to the path (its parent made), where the link now leads.
  void MoveFolder(const std::string& to) {
    fs::create_directories(fs::path(to).parent_path());
    fs::rename(folder, to);
    folder = to;
    fs::remove(run.program.Path());
    fs::create_symlink(folder, run.program.Path());
  }
  std::string Trace() const { return ReadFile(logs.File("stderr.txt")); }
  bool TraceHolds(const std::string& text) const { return Trace().find(text) != std::string::npos; }

  // SIGTERM closes the program, which ends with status 0.
  void Close() {
    ASSERT_EQ(kill(child, SIGTERM), 0);
    int status = -1;
    ASSERT_TRUE(WaitForEnd(child, status, testwait::kLimit)) << Trace();
    child = -1;
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0) << Trace();
  }

  ScratchFolder outer, logs, work;
  ScratchProgram run;
  CatalogueServer server{CatalogueServer::Announce::kUpdate};
  std::string folder;
  pid_t child = -1;
};

TEST_F(NonUtf8Folder, TheSettingsAreReadAndSavedWithoutABox) {
  child = run.Start({"ORVANE_TRACE=info"}, logs.File("stderr.txt"));
  ASSERT_GT(child, 0);
  ASSERT_TRUE(testwait::Until([&] { return TraceHolds("start-up notices:") || waitpid(child, nullptr, WNOHANG) != 0; },
                              [] {}))
      << Trace();
  EXPECT_TRUE(TraceHolds("start-up notices: 0 told")) << Trace();
  Close();

  // The start mended the value out of range and kept the user's own.
  EXPECT_EQ(Setting(File("Quenzo.ini"), "制作合成制作广告开始时间"), "6");
  EXPECT_EQ(Setting(File("Quenzo.ini"), "制作广告重复次数"), "7");
  EXPECT_EQ(Setting(File("Quenzo.ini"), "广告制作参数访问路径"), server.DataBase());
  EXPECT_FALSE(TraceHolds("notice: ")) << Trace();
  EXPECT_FALSE(TraceHolds("not saved")) << Trace();
  for (const auto& entry : fs::directory_iterator(outer.Path())) {
    EXPECT_EQ(entry.path().filename(), kGbkName) << "nothing written under another name";
  }
}

TEST_F(NonUtf8Folder, AnUpdateIsInstalledAndTheNewProgramStartsThere) {
  std::string script = ReadFile(File("resources/Orvane/Orvane.rc"));
  const std::string line = "IDS_PROGRAM_VERSION \"8\"";
  const std::size_t at = script.find(line);
  ASSERT_NE(at, std::string::npos);
  script.replace(at, line.size(), "IDS_PROGRAM_VERSION \"9\"");
  const std::string archive = work.File("version9.zip");
  ASSERT_TRUE(WriteZip(archive, {ZipItem("Orvane", ReadFile(std::string(ORV_BIN_DIR) + "/Orvane"), 3, kExecutable),
                                 ZipItem("resources/Orvane/Orvane.rc", script, 3, kPlainFile),
                                 ZipItem("update-notes.txt", "version 9\n", 3, kPlainFile)}));
  server.Publish("archive=" + archive + "&version=9&mode=0&picture=shop01");

  child = run.Start({"ORVANE_TRACE=error", "LD_PRELOAD=" + PreloadList(ORV_UPGRADE_CLICKER)}, logs.File("stderr.txt"));
  ASSERT_GT(child, 0);
  int status = -1;
  ASSERT_TRUE(WaitForEnd(child, status, std::chrono::seconds(180))) << "no hand-over\n" << Trace();
  child = -1;
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0) << Trace();

  // The new program records its version on its first start, in the same folder.
  ASSERT_TRUE(testwait::Until([&] { return Setting(File("Quenzo.ini"), "最新软件版本") == "9"; }, [] {},
                              std::chrono::seconds(180)))
      << Trace();
  EXPECT_EQ(ReadFile(File("resources/Orvane/Orvane.rc")), script);
  EXPECT_EQ(ReadFile(File("update-notes.txt")), "version 9\n");
  EXPECT_FALSE(Exists(File("softup.rar")));
  EXPECT_FALSE(Exists(File(kHandOverMarkName)));
  EXPECT_EQ(server.Requests("softup.rar"), 1);
  const auto restarted = stopped::RunningFrom(File("Orvane"));
  ASSERT_EQ(restarted.size(), 1u);
  kill(restarted.front(), SIGTERM);
  EXPECT_TRUE(testwait::Until([&] { return stopped::RunningFrom(File("Orvane")).empty(); }, [] {}));
}

}  // namespace

// Folders named in GBK bytes, so deep that the program could not hold the path in its fields: the
// start tells the folder, readably, and what to do, ends with status 1 and writes nothing. Without a
// display the telling is the line on standard error.
TEST_F(NonUtf8Folder, AFolderThePathOfWhichCannotBeHeldIsToldAndNothingIsWritten) {
  std::string deep = outer.File(kGbkName);
  for (int i = 0; i < 12; ++i) deep += "/\xD6\xC6\xD7\xF7\xB9\xE3\xB8\xE6";  // "制作广告"
  MoveFolder(deep + "/Orvane");
  const auto before = Snapshot(outer.Path());

  child = run.Start({"ORVANE_TRACE=info"}, logs.File("stderr.txt"));
  ASSERT_GT(child, 0);
  int status = -1;
  ASSERT_TRUE(WaitForEnd(child, status, testwait::kLimit)) << Trace();
  child = -1;
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 1) << Trace();
  const std::string shown = reinterpret_cast<const char*>(u8"/广告/制作广告/制作广告/");
  EXPECT_TRUE(TraceHolds(shown)) << "the folder named readably:\n" << Trace();
  EXPECT_TRUE(TraceHolds("UTF-8")) << Trace();
  EXPECT_TRUE(TraceHolds(reinterpret_cast<const char*>(u8"较短的路径"))) << "what to do:\n" << Trace();
  EXPECT_EQ(Snapshot(outer.Path()), before) << "nothing written";
}
