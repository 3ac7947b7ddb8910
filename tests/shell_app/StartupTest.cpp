// The start-up of the main window: the gates that end it, the settings it repairs, the local
// test mode, and the key data it loads from the program folder.
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "clips/ClipListFile.h"
#include "platform/Platform.h"
#include "platform/display/TestInput.h"
#include "program/CatalogueTables.h"
#include "program/Globals.h"
#include "program/LibraryBinding.h"
#include "program/MakerLinks.h"
#include "program/Settings.h"
#include "resources/Orvane/OrvaneIds.h"
#include "shell/app/NoticeDlg.h"
#include "skin/paint/SkinSettings.h"
#include "tests/pages/ClipTestFiles.h"
#include "tests/shell_app/MainWindowSupport.h"
#include "tests/support/WaitUntil.h"
#include "util/IniFile.h"

namespace apptest {
namespace {

std::string Caption(CWnd& window) {
  CString text;
  window.GetWindowText(text);
  return text.GetString();
}

int StoredInt(const char* key) { return CIniFile().GetInt(kSettingsSection, key, kSettingsFile); }

std::string StoredText(const char* utf8Key) {
  char value[CIniFile::kStringSize] = "";
  CIniFile().GetString(kSettingsSection, Gb(utf8Key).c_str(), kSettingsFile, value, sizeof value);
  return value;
}

// The maker's addresses, the support contact and the Referer sites are settings: a value given is
// used; a missing, empty or overlong one falls back to this build's value and is written back.
TEST_F(MainWindowTest, MakerAddressesAreSettingsWithDefaults) {
  Setting("厂商网站地址", "http://shop.example/");
  Setting("客服联系方式", "客服电话 12345");
  Setting("访问来源网址2", "http://referer.example/two/");
  Setting("厂商录音网站地址", "");
  Setting("客服网址", std::string(600, 'x'));
  COrvaneDlg& dlg = Start();
  ASSERT_TRUE(dlg.IsStarted());
  const struct {
    const char* key;
    const char* global;
    const char* expected;  // UTF-8
  } cases[] = {
      {"厂商网站地址", g_szMakerWebPage, "http://shop.example/"},
      {"客服联系方式", g_szSupportContact, "客服电话 12345"},
      {"访问来源网址2", g_szRefererSite2, "http://referer.example/two/"},
      {"厂商录音网站地址", g_szMakerRecordingSite, "http://127.0.0.1/record/"},
      {"客服网址", g_szServiceWebAddress, "http://127.0.0.1/"},
      {"厂商联系邮件", g_szMakerMailLink, "mailto:service@127.0.0.1"},
      {"访问来源网址1", g_szRefererSite1, "http://127.0.0.1/"},
      {"访问来源网址3", g_szRefererSite3, "http://127.0.0.1/mp3web/testjson/"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(std::string(c.global), Gb(c.expected)) << c.key;
    EXPECT_EQ(StoredText(c.key), Gb(c.expected)) << c.key << " is in the settings file";
  }
}

// A gate that fails shows its message, ends the dialog and runs nothing after it.
TEST_F(MainWindowTest, GatesEndTheStartUp) {
  struct Case {
    const char* name;
    UINT outputs;
    const char* directX;  // null: no key
    int libraries;        // what the binding returns
    const char* text;     // the message shown, null when none of the gates' own
    int bindingCalls;
    bool locked = true;   // the program folder's lock is held
  } const cases[] = {
      {"no folder lock", 1, nullptr, 0,
       "程序文件夹中的Orvane.lock无法打开或加锁（它不是普通文件，或程序文件夹不可写，或文件系统不支持文件锁），"
       "无法防止同时运行两个程序，程序无法运行",
       0,
       false},
      {"no sound device", 0, "4.09.00.0904", 0, "无声卡，或检测声卡失败，程序无法运行", 0},
      {"DirectX 6", 1, "4.06.02.0436", 0, "Ardento需要求安装DirectX 7及以上产品，目前仅安装DirectX 6，需升级", 0},
      {"a library missing", 1, nullptr, -1, nullptr, 1},
      {"everything there", 1, nullptr, 0, nullptr, 1},
      {"unreadable DirectX version", 1, "unknown", 0, nullptr, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int bindings = 0;
    MainWindowServices services;
    services.soundOutputs = [&] { return c.outputs; };
    services.directXVersion = [&]() -> std::optional<std::string> {
      if (!c.directX) return std::nullopt;
      return std::string(c.directX);
    };
    services.folderLocked = [&] { return c.locked; };
    services.loadLibraries = [&] {
      ++bindings;
      return c.libraries < 0 ? c.libraries : LoadRunTimeLibraries();
    };
    const std::size_t boxesBefore = Boxes().size();
    COrvaneDlg& dlg = Start(services);
    const bool passes = c.text == nullptr && c.libraries == 0;
    EXPECT_EQ(dlg.IsStarted(), passes);
    EXPECT_EQ(bindings, c.bindingCalls);
    EXPECT_EQ(g_pNoticeDlg != nullptr, passes) << "nothing after a failed gate runs";
    const std::vector<Box> boxes = Boxes();
    if (c.text) {
      ASSERT_EQ(boxes.size(), boxesBefore + 1);
      EXPECT_EQ(boxes.back().text, Gb(c.text));
    } else {
      EXPECT_EQ(boxes.size(), boxesBefore);
    }
    Stop();
  }
}

// What the settings file holds shapes the window: repaired values are written back, the tint
// colours the theme, and the local test mode takes the local server and says so in the caption.
TEST_F(MainWindowTest, SettingsRepairsThemeAndLocalTestMode) {
  struct Case {
    const char* name;
    const char* mode;  // "软件运行版本"
    bool local;
  } const cases[] = {{"network", "0", false}, {"local test mode", "5731", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Setting("软件运行版本", c.mode);
    Setting("制作广告重复次数", "61");
    Setting("音乐广告MP3恒定速率", "144");
    Setting("软件界面颜色", std::to_string(200 * 65536 + 100 * 256 + 50));
    COrvaneDlg& dlg = Start();
    ASSERT_TRUE(dlg.IsStarted());
    EXPECT_EQ(g_nVoiceRepeats, 3);
    EXPECT_EQ(StoredInt(Gb("制作广告重复次数").c_str()), 3);
    EXPECT_EQ(g_nCbrKbps, 128);
    EXPECT_EQ(StoredInt(Gb("音乐广告MP3恒定速率").c_str()), 128);
    EXPECT_EQ(g_crInterfaceTint, RGB(200, 100, 50));
    EXPECT_EQ(g_crThemeFace, RGB(200, 100, 50));
    EXPECT_EQ(g_crThemeShade, RGB(184, 84, 34));
    EXPECT_EQ(g_crSkinColor, RGB(200, 100, 50));
    EXPECT_EQ(g_bLocalTestMode, c.local ? 1 : 0);
    if (c.local) {
      EXPECT_STREQ(g_szDataBaseUrl, "http://127.0.0.1/mp3web/testjson/");
      EXPECT_STREQ(g_szClipBaseUrl, "http://127.0.0.1/mp3web/mp3key/");
      EXPECT_EQ(Caption(dlg), Gb("Sonnabri  V1.3.6 本地版【简称：Ketravo】"));
    } else {
      EXPECT_NE(std::strstr(g_szDataBaseUrl, "/mp3web/testjson/"), nullptr);
      EXPECT_EQ(std::strstr(g_szDataBaseUrl, "http://127.0.0.1/"), nullptr) << "the configured server is kept";
      EXPECT_EQ(Caption(dlg), Gb("Sonnabri  V1.3.6 网络PC终端版【简称：Ketravo】"));
    }
    Stop();
  }
}

void Put32(std::string& out, std::int32_t v) { out.append(reinterpret_cast<const char*>(&v), sizeof v); }

// The key data of the program folder: arrays at full capacity, the rest of an oversized file
// dropped, and the second recording artist preselected.
TEST_F(MainWindowTest, KeyDataComesFromTheProgramFolder) {
  const std::string keydat = File("keydat");
  std::filesystem::create_directory(keydat);
  std::string head;
  Put32(head, 50000);
  WriteFile(keydat + "/key.dat", head);
  std::filesystem::resize_file(keydat + "/key.dat", 4 + sizeof(KeyPhraseRecord) * (kMaxKeyPhraseRecords + 100));
  head.clear();
  Put32(head, 41000);
  WriteFile(keydat + "/adinfo.dat", head);
  std::filesystem::resize_file(keydat + "/adinfo.dat", 4 + sizeof(AdCatalogueRecord) * 41000);
  std::string dict;
  Put32(dict, 3);
  for (std::int32_t id : {11, 22, 33}) {
    DictEntry e{};
    e.id = id;
    dict.append(reinterpret_cast<const char*>(&e), sizeof e);
  }
  WriteFile(keydat + "/recorddict.dat", dict);

  COrvaneDlg& dlg = Start();
  ASSERT_TRUE(dlg.IsStarted());
  EXPECT_EQ(std::string(g_szKeyDataDir), Folder() + "/keydat");
  EXPECT_EQ(g_nKeyPhraseCount, kMaxKeyPhraseRecords);
  EXPECT_EQ(g_nAdCatalogueCount, kMaxAdCatalogueRecords);
  EXPECT_EQ(g_nArtistDictCount, 3);
  EXPECT_EQ(g_nDefaultArtistId, 22);
  EXPECT_EQ(g_aArtistFetch[2].artistId, 33);
}

// The four tabs in their order with their images; the two hidden pages get no window.
TEST_F(MainWindowTest, TabsInTheirOrder) {
  COrvaneDlg& dlg = Start();
  ASSERT_TRUE(dlg.IsStarted());
  ASSERT_EQ(dlg.Tabs().GetItemCount(), 4);
  const char* expected[] = {"背景音乐 ", "广告制作 ", "广告合成输出 ", "设置  "};
  const int images[] = {0, 1, 3, 4};
  for (int i = 0; i < 4; ++i) {
    char text[64] = {};
    TCITEM item{};
    item.mask = TCIF_TEXT | TCIF_IMAGE;
    item.pszText = text;
    item.cchTextMax = sizeof text;
    ASSERT_TRUE(dlg.Tabs().GetItem(i, &item));
    EXPECT_EQ(std::string(text), Gb(expected[i]));
    EXPECT_EQ(item.iImage, images[i]);
  }
  EXPECT_EQ(dlg.Tabs().GetPage(3), dlg.Page(PageRole::Settings));
  EXPECT_EQ(dlg.Page(PageRole::Speech)->GetSafeHwnd(), nullptr) << "the speech page's window is never made";
  EXPECT_EQ(dlg.Page(PageRole::VoiceClip)->GetSafeHwnd(), nullptr);
}

// The music list of one record cut short in that record.
ClipRecord CutMusicList(const std::string& list) {
  ClipRecord song{};
  std::snprintf(song.path, sizeof song.path, "%s", "/music/song.mp3");
  EXPECT_TRUE(SaveClipList(list.c_str(), &song, 1));
  std::filesystem::resize_file(list, 4 + sizeof(ClipRecord) / 2);
  return song;
}

// The copy of the music list kept aside in the folder; empty when there is none.
std::string KeptMusicList(const std::string& folder) {
  std::string copy;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    const std::string name = entry.path().filename();
    if (name != kMusicListFile && name.rfind(kMusicListFile, 0) == 0) copy = entry.path();
  }
  return copy;
}

// A list that did not read back whole and was kept aside before a save replaced it is told once, in
// a box that names the list and where its copy is; a program folder that takes no file is told at
// each start, once.
TEST_F(MainWindowTest, KeptListCopiesAndAReadOnlyFolderAreToldInABox) {
  // The music list cut short, then saved over as the music page does when it adds a song.
  const std::string list = File(kMusicListFile);
  const ClipRecord song = CutMusicList(list);
  ASSERT_TRUE(SaveClipList(list.c_str(), &song, 1));
  const std::string copy = KeptMusicList(Folder());
  ASSERT_FALSE(copy.empty()) << "the cut list kept aside";

  const std::string readOnly = Gb("程序文件夹不能写入：设置和列表无法保存，也无法制作或合成广告");
  const struct {
    const char* what;
    bool writable;
    std::vector<std::string> told;  // the texts of the boxes this start shows
  } starts[] = {
      {"the first start after the save", true,
       {Gb("列表文件mp3taginfo.dat已损坏，已原样另存为") + copy + Gb("，删除这个副本前它记录的分析文件都会保留")}},
      {"the next start", true, {}},
      {"a read-only folder", false, {readOnly}},
      {"a read-only folder again", false, {readOnly}},
  };
  for (const auto& s : starts) {
    SCOPED_TRACE(s.what);
    const std::size_t before = Boxes().size();
    MainWindowServices services;
    services.folderWritable = [&s] { return s.writable; };
    ASSERT_TRUE(Start(services).IsStarted());
    const std::vector<Box> boxes = Boxes();
    ASSERT_EQ(boxes.size(), before + s.told.size());
    for (std::size_t i = 0; i < s.told.size(); ++i) {
      EXPECT_EQ(boxes[before + i].text, s.told[i]);
      EXPECT_EQ(boxes[before + i].caption, Gb("Zentravo公司"));
    }
    Stop();
  }
  EXPECT_TRUE(std::filesystem::exists(copy)) << "the copy stays until the user removes it";
}

// A cut music list, then a song added on the music page: the save that replaces the list keeps the
// cut one aside and tells of it at once, in the box the start tells it in, with the list's name and
// the copy's path; the next start tells nothing of it.
TEST_F(MainWindowTest, AListKeptAsideAtASaveIsToldAtOnceAndNotAgain) {
  const std::string list = File(kMusicListFile);
  CutMusicList(list);
  const std::string song = cliptest::WriteWav(File("song.wav"), 22050, 1, 16, cliptest::LoudSamples(16, 44100));

  COrvaneDlg& dlg = Start();
  ASSERT_TRUE(dlg.IsStarted());
  ASSERT_EQ(Boxes().size(), 0u) << "nothing is kept aside before a save";
  RECT r;
  ::GetWindowRect(::GetDlgItem(dlg.Page(PageRole::Music)->m_hWnd, IDC_PAGE_STATUS), &r);
  TestInputDropFiles(r.left + 4, (r.top + r.bottom) / 2, {song});
  ASSERT_TRUE(testwait::Until([this] { return !Boxes().empty(); }, [] { Pump(); })) << "no box at the save";
  const std::string copy = KeptMusicList(Folder());
  ASSERT_FALSE(copy.empty()) << "the cut list kept aside";
  const std::vector<Box> boxes = Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text,
            Gb("列表文件mp3taginfo.dat已损坏，已原样另存为") + copy + Gb("，删除这个副本前它记录的分析文件都会保留"));
  EXPECT_EQ(boxes[0].caption, Gb("Zentravo公司"));
  const std::vector<ClipRecord> listed = cliptest::ReadClipList(list);
  ASSERT_EQ(listed.size(), 1u) << "the song is saved in the list";
  EXPECT_EQ(std::string(listed[0].path), song);
  Stop();

  ASSERT_TRUE(Start().IsStarted());
  Pump();
  EXPECT_EQ(Boxes().size(), 1u) << "the next start tells it again";
  Stop();
  EXPECT_TRUE(std::filesystem::exists(copy)) << "the copy stays until the user removes it";
}

}  // namespace
}  // namespace apptest
