// The main window tells in a box what it cannot keep: a settings file it cannot read (kept as it
// is, nothing written over it), every kept copy of a damaged list not told yet (in one box, however
// many, remembered whole), and a list save that fails (the damaged list cannot be kept aside, the
// disk is full, the folder takes no file): what was not saved and why, once for each file and cause,
// with nothing lost.
#include <sys/stat.h>
#include <unistd.h>

#include <ctime>
#include <filesystem>
#include <set>

#include "clips/ClipListFile.h"
#include "clips/DamagedListCopy.h"
#include "platform/Platform.h"
#include "platform/display/TestInput.h"
#include "program/Settings.h"
#include "resources/Orvane/OrvaneIds.h"
#include "tests/pages/ClipTestFiles.h"
#include "tests/shell_app/MainWindowSupport.h"
#include "tests/shell_app/OwnMounts.h"
#include "tests/support/WaitUntil.h"
#include "util/IniFile.h"

namespace apptest {
namespace {

namespace fs = std::filesystem;

constexpr char kToldKey[] = "已告知的损坏列表副本";

// The copies the settings remember as told.
std::set<std::string> ToldCopies() {
  const std::string value = CIniFile().GetLongString(kSettingsSection, Gb(kToldKey).c_str(), kSettingsFile);
  std::set<std::string> names;
  std::size_t from = 0;
  while (from < value.size()) {
    const std::size_t end = std::min(value.find('|', from), value.size());
    names.insert(value.substr(from, end - from));
    from = end + 1;
  }
  return names;
}

class SaveNoticesTest : public MainWindowTest {
 protected:
  // The copies the settings remember as told before the start.
  void Remember(const std::vector<std::string>& names) {
    std::string value;
    for (const std::string& n : names) value += (value.empty() ? "" : "|") + n;
    ASSERT_TRUE(CIniFile().WriteString(kSettingsSection, Gb(kToldKey).c_str(), kSettingsFile, value.c_str()));
  }
  void TearDown() override {
    SetDamagedCopyClock(nullptr);
    MainWindowTest::TearDown();
  }

  // A song dropped on the music page, as the user adds one.
  void DropSong(const std::string& song) {
    RECT r;
    ::GetWindowRect(::GetDlgItem(m_dlg->Page(PageRole::Music)->m_hWnd, IDC_PAGE_STATUS), &r);
    TestInputDropFiles(r.left + 4, (r.top + r.bottom) / 2, {song});
  }
  int MusicRows() {
    return static_cast<int>(::SendMessageA(::GetDlgItem(m_dlg->Page(PageRole::Music)->m_hWnd, IDC_CLIP_LIST),
                                           LVM_GETITEMCOUNT, 0, 0));
  }
  bool WaitForRows(int rows) {
    return testwait::Until([&] { return MusicRows() == rows; }, [] { Pump(); });
  }
  bool WaitForBoxes(std::size_t boxes) {
    return testwait::Until([&] { return Boxes().size() >= boxes; }, [] { Pump(); });
  }
  // The case once more in a process with mounts of its own; its outcome is this one's.
  void RunInsideOwnMounts() {
    std::string skipped;
    ASSERT_TRUE(ownmounts::RunCaseInside(&skipped));
    if (!skipped.empty()) GTEST_SKIP() << skipped;
  }
  // Disks of their own for the analysis files, where the program folder takes none.
  void MountAnalysisDisks() {
    for (const char* sub : {"dat", "pcmdat"}) {
      fs::create_directory(File(sub));
      ASSERT_EQ(ownmounts::MountSmallDisk(File(sub), 4 << 20), "");
    }
  }
  std::string Song(const char* name) {
    return cliptest::WriteWav(m_songs.File(name), 22050, 1, 16, cliptest::LoudSamples(16, 22050));
  }

 private:
  ScratchFolder m_songs;
};

// A settings file that cannot be read is told at the start, once, the run goes on with the
// defaults, and nothing the run would write (the defaults, a setting changed later) replaces it.
TEST_F(SaveNoticesTest, ASettingsFileThatCannotBeReadIsToldAndNeverReplaced) {
  const std::string settings = File(kSettingsFile);
  fs::create_symlink("/media/unmounted/Quenzo.ini", settings);
  ASSERT_TRUE(Start().IsStarted());
  Pump();
  const std::vector<Box> boxes = Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, Gb("设置文件Quenzo.ini无法读取（没有读取权限，或它不是普通文件，或是指向不存在的文件的链接）："
                              "它保持原样，本次运行使用默认设置，也不保存设置"));
  EXPECT_EQ(boxes[0].caption, Gb("Zentravo公司"));
  EXPECT_EQ(g_nVoiceRepeats, 3) << "the default";
  EXPECT_FALSE(CIniFile().WriteInt(Gb("制作广告重复次数").c_str(), kSettingsSection, kSettingsFile, 5));
  Pump();
  EXPECT_EQ(Boxes().size(), 1u) << "a later save that fails for the same cause is not told again";
  EXPECT_TRUE(fs::is_symlink(settings));
  EXPECT_EQ(fs::read_symlink(settings), "/media/unmounted/Quenzo.ini");
  for (const auto& entry : fs::directory_iterator(Folder())) {
    const std::string name = entry.path().filename();
    EXPECT_TRUE(name == kSettingsFile || name.rfind(kSettingsFile, 0) != 0) << name << " written beside it";
  }
}

// A journal of temporary files that takes no note is told at the start in a folder that takes files;
// in one that takes none the folder's box says it all.
TEST_F(SaveNoticesTest, AJournalThatTakesNoNoteIsToldWhereTheFolderTakesFiles) {
  fs::create_directory(File("Orvane.journal"));
  const struct {
    bool folderWritable;
    const char* told;
  } starts[] = {
      {true, "程序文件夹中的Orvane.journal不能写入（它不是普通文件，或没有写入权限）：设置和列表无法保存，也无法制作或合成广告"},
      {false, "程序文件夹不能写入：设置和列表无法保存，也无法制作或合成广告"},
  };
  for (const auto& s : starts) {
    SCOPED_TRACE(s.told);
    const std::size_t before = Boxes().size();
    MainWindowServices services;
    services.folderWritable = [&s] { return s.folderWritable; };
    ASSERT_TRUE(Start(services).IsStarted());
    Pump();
    const std::vector<Box> boxes = Boxes();
    ASSERT_EQ(boxes.size(), before + 1);
    EXPECT_EQ(boxes.back().text, Gb(s.told));
    EXPECT_EQ(boxes.back().caption, Gb("Zentravo公司"));
    Stop();
  }
  EXPECT_TRUE(fs::is_directory(File("Orvane.journal")));
}

// Thousands of kept copies, a thousand of them told before: the rest are told in one box that says
// how many and where, the settings then remember every copy, and the next start tells nothing. Once
// the user has removed some and a save has kept one more, that one is told alone, and the settings
// remember it beside every copy still there.
TEST_F(SaveNoticesTest, ThousandsOfKeptCopiesAreToldInOneBoxAndRememberedWhole) {
  constexpr int kCopies = 2500, kTold = 1000;
  std::vector<std::string> names;
  for (int i = 0; i < kCopies; ++i) {
    names.push_back(std::string(kMusicListFile) + ".damaged-20250101-000000-" + std::to_string(i));
    WriteFile(File(names.back()), "");
  }
  Remember(std::vector<std::string>(names.begin(), names.begin() + kTold));
  ASSERT_TRUE(Start().IsStarted());
  Pump();
  const std::vector<Box> boxes = Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, Gb("有1500个已损坏的列表文件已原样另存在") + Folder() +
                               Gb("中（文件名中含.damaged-），删除这些副本前它们记录的分析文件都会保留"));
  EXPECT_EQ(boxes[0].caption, Gb("Zentravo公司"));
  EXPECT_EQ(ToldCopies(), std::set<std::string>(names.begin(), names.end()));
  Stop();

  ASSERT_TRUE(Start().IsStarted());
  Pump();
  EXPECT_EQ(Boxes().size(), 1u) << "told again";
  Stop();

  std::set<std::string> left;
  for (int i = 0; i < kCopies; ++i) {
    if (i % 5 == 0) {
      fs::remove(File(names[static_cast<std::size_t>(i)]));
    } else {
      left.insert(names[static_cast<std::size_t>(i)]);
    }
  }
  const std::string newer = std::string(kProducedListFile) + ".damaged-20250102-000000";
  WriteFile(File(newer), "");
  left.insert(newer);
  ASSERT_TRUE(Start().IsStarted());
  Pump();
  ASSERT_EQ(Boxes().size(), 2u);
  EXPECT_EQ(Boxes()[1].text, Gb("列表文件tollevinfo.dat已损坏，已原样另存为") + Folder() + "/" + newer +
                                 Gb("，删除这个副本前它记录的分析文件都会保留"));
  EXPECT_EQ(ToldCopies(), left) << "the removed copies are forgotten, the rest remembered";
}

constexpr std::time_t kCopyTime = 1767261600;  // the clock the copies are named by
std::time_t FixedCopyClock() { return kCopyTime; }

// The music list is cut short and every copy name of this moment is taken (by copies told before):
// a song added cannot be saved, since the cut list cannot be kept aside. The user is told what was
// not saved and why, once, and nothing is lost: the cut list stays as it was, the song's row stays
// for the run.
TEST_F(SaveNoticesTest, ASaveThatCannotKeepTheDamagedListAsideIsToldAndLosesNothing) {
  SetDamagedCopyClock(FixedCopyClock);
  std::tm local{};
  localtime_r(&kCopyTime, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  std::vector<std::string> taken;
  for (int serial = 0; serial < 100; ++serial) {
    taken.push_back(std::string(kMusicListFile) + ".damaged-" + stamp + (serial ? "-" + std::to_string(serial) : ""));
    WriteFile(File(taken.back()), "an older copy");
  }
  Remember(taken);
  const std::string list = File(kMusicListFile);
  ClipRecord song{};
  std::snprintf(song.path, sizeof song.path, "%s", "/music/song.mp3");
  ASSERT_TRUE(SaveClipList(list.c_str(), &song, 1));
  fs::resize_file(list, 4 + sizeof(ClipRecord) / 2);
  const std::string cut = ReadFile(list);

  ASSERT_TRUE(Start().IsStarted());
  Pump();
  ASSERT_EQ(Boxes().size(), 0u);
  const int rows = MusicRows();
  DropSong(Song("first.wav"));
  ASSERT_TRUE(WaitForBoxes(1)) << "no box at the save";
  EXPECT_EQ(Boxes()[0].text, Gb("列表文件mp3taginfo.dat没有保存：它已损坏，又无法原样另存（同名的副本太多，或它无法改名）。"
                                "损坏的文件保留不变，这次的改动在下次启动时不会出现"));
  EXPECT_EQ(Boxes()[0].caption, Gb("Zentravo公司"));
  EXPECT_EQ(MusicRows(), rows + 1) << "the song's row stays for the run";
  DropSong(Song("second.wav"));
  ASSERT_TRUE(WaitForRows(rows + 2));
  Pump();
  EXPECT_EQ(Boxes().size(), 1u) << "told once";
  EXPECT_EQ(ReadFile(list), cut) << "the cut list as it was";
  for (const std::string& name : taken) EXPECT_EQ(ReadFile(File(name)), "an older copy") << name;
}

// A program folder made read-only after the start, a fresh one where no list was saved yet: the song
// added cannot be listed for the next start, and the box says so without speaking of an earlier list
// that never was. The settings, which stood, fail next for the same cause: they are told too, with
// the file that stays. A later failure of either is not told again. The analysis files go to disks
// of their own, as folders below the program folder take files while it takes none.
TEST_F(SaveNoticesTest, EachFileAFolderThatTakesNoFileKeepsFromTheDiskIsToldAsItStood) {
  if (!ownmounts::Inside()) return RunInsideOwnMounts();
  ASSERT_NO_FATAL_FAILURE(MountAnalysisDisks());
  ASSERT_TRUE(Start().IsStarted());
  Pump();
  ASSERT_EQ(Boxes().size(), 0u);
  ASSERT_FALSE(fs::exists(File(kMusicListFile)));
  ASSERT_TRUE(fs::exists(File(kSettingsFile)));
  const int rows = MusicRows();
  ASSERT_EQ(ownmounts::MakeReadOnly(Folder()), "");

  DropSong(Song("first.wav"));
  ASSERT_TRUE(WaitForBoxes(1)) << "no box at the save";
  EXPECT_EQ(Boxes()[0].text,
            Gb("列表文件mp3taginfo.dat没有保存：程序文件夹不能写入。这次的改动在下次启动时不会出现"));
  EXPECT_EQ(MusicRows(), rows + 1) << "the song's row stays for the run";
  EXPECT_FALSE(CIniFile().WriteInt(Gb("制作广告重复次数").c_str(), kSettingsSection, kSettingsFile, 5));
  ASSERT_TRUE(WaitForBoxes(2)) << "the settings' failure is not told";
  EXPECT_EQ(Boxes()[1].text,
            Gb("设置文件Quenzo."
               "ini没有保存：程序文件夹不能写入。原来的文件保留不变，这次的改动在下次启动时不会出现"));

  DropSong(Song("second.wav"));
  ASSERT_TRUE(WaitForRows(rows + 2));
  EXPECT_FALSE(CIniFile().WriteInt(Gb("制作广告重复次数").c_str(), kSettingsSection, kSettingsFile, 6));
  Pump();
  EXPECT_EQ(Boxes().size(), 2u) << "each file told once for its cause";
  EXPECT_FALSE(fs::exists(File(kMusicListFile)));
}

// A song added on a full disk: the list is not saved, the user is told that the disk is full, once
// however many saves fail then, and the list stays as it was. The program folder is a small disk
// that is full by the time the song is added; the analysis files go to disks of their own.
TEST_F(SaveNoticesTest, AListSaveOnAFullDiskIsToldAndLosesNothing) {
  if (!ownmounts::Inside()) return RunInsideOwnMounts();
  ASSERT_EQ(ownmounts::MountSmallDisk(Folder(), 1 << 20), "");
  ASSERT_NO_FATAL_FAILURE(MountAnalysisDisks());
  for (const char* library : {"libTelqua.so", "libBrevix.so", "libquorbel.so"}) {
    fs::create_symlink(fs::path(ORV_BIN_DIR) / library, fs::path(Folder()) / library);
  }
  const std::string list = File(kMusicListFile);
  ClipRecord listed{};
  std::snprintf(listed.path, sizeof listed.path, "%s", "/music/listed.mp3");
  ASSERT_TRUE(SaveClipList(list.c_str(), &listed, 1));
  const std::string before = ReadFile(list);

  ASSERT_TRUE(Start().IsStarted());
  Pump();
  ASSERT_EQ(Boxes().size(), 0u);
  const int rows = MusicRows();
  ownmounts::FillDisk(Folder());
  DropSong(Song("first.wav"));
  ASSERT_TRUE(WaitForBoxes(1)) << "no box at the save";
  EXPECT_EQ(Boxes()[0].text, Gb("列表文件mp3taginfo.dat没有保存：磁盘已满。原来的文件保留不变，这次的改动在下次启动时不会出现；"
                                "腾出磁盘空间之前，设置和列表都无法保存"));
  EXPECT_EQ(MusicRows(), rows + 1) << "the song's row stays for the run";
  DropSong(Song("second.wav"));
  ASSERT_TRUE(WaitForRows(rows + 2));
  EXPECT_FALSE(CIniFile().WriteInt(Gb("制作广告重复次数").c_str(), kSettingsSection, kSettingsFile, 5));
  Pump();
  EXPECT_EQ(Boxes().size(), 1u) << "told once";
  EXPECT_EQ(ReadFile(list), before) << "the list as it was";
}

}  // namespace
}  // namespace apptest
