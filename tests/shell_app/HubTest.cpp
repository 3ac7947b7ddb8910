// The hub of the main window: job results and output names, the analysis and notice pop-ups, the
// produced advertisements, the status lines and the forced upgrade.
#include <cstdio>

#include "platform/base/Path.h"

#include "common/PrivateNotify.h"
#include "program/Globals.h"
#include "shell/app/AnalyseProgressDlg.h"
#include "shell/app/NoticeDlg.h"
#include "program/ProgramVersion.h"
#include "tests/shell_app/HubFixture.h"

namespace apptest {
namespace {

// Each encoding run gets its output name from the clock before it starts; a second run in the
// same second, or a file of that name already there, gets the next free name.
TEST_F(HubTest, MixOutputNamesComeFromTheClockAndNeverRepeat) {
  StartWithFakes();
  std::snprintf(g_szOutputDir, sizeof g_szOutputDir, "%s/", Folder().c_str());
  auto& mix = PageOf<FakeMixPage>(PageRole::Mix);
  const std::string stem = Folder() + Gb("/合成2026年03月05日07时08分09");
  Notify(PN_MIX_RESULT, 33);
  EXPECT_EQ(mix.output, stem + ".mp3");
  Notify(PN_MIX_RESULT, 33);
  EXPECT_EQ(mix.output, stem + "_2.mp3");
  FILE* earlier = PlatformFopen((stem + "_3.mp3").c_str(), "wb");
  ASSERT_NE(earlier, nullptr);
  std::fclose(earlier);
  Notify(PN_MIX_RESULT, 33);
  EXPECT_EQ(mix.output, stem + "_4.mp3");
  now = FixedTime(2026, 12, 31, 23, 59, 59);
  Notify(PN_MIX_RESULT, 33);
  EXPECT_EQ(mix.output, Folder() + Gb("/合成2026年12月31日23时59分59.mp3"));
}

TEST_F(HubTest, JobResultsShowTheirNoticeOrBox) {
  StartWithFakes();
  PageOf<FakeMixPage>(PageRole::Mix).output = "/out/a.mp3";
  g_nLatestVersion = 9;
  struct Case {
    WPARAM code;
    LPARAM detail;
    bool box;
    const char* title;
    const char* text;
  } const cases[] = {
      {PN_MIX_RESULT, 60, false, "广告制作合成", "进行合成操作，打开/out/a.mp3失败"},
      {PN_MIX_RESULT, 80, true, "广告制作合成操作", "广告制作合成操作成功，文件保存在/out/a.mp3中"},
      {PN_MIX_RESULT, 81, true, "广告制作合成操作", "广告制作合成操作成功，文件保存在/out/a.mp3中"},
      {PN_MIX_RESULT, 6, false, "广告制作合成", "进行广告制作合成，因编码失败导致合成失败"},
      {PN_MIX_RESULT, 10, false, "MP3广告音乐合成", "软件强制升级，当前版本8 目前最新版本是9 合成停止请立即升级"},
      {PN_MIX_RESULT, 11, false, "广告制作合成", "进行广告制作合成失败，人工停止取消"},
      {PN_VOICE_RESULT, 6, false, "广告人声制作", "进行广告人声制作，因编码失败导致广告人声制作失败"},
      {PN_VOICE_RESULT, 80, true, "广告人声制作", "广告人声制作成功，已加入广告制作列表"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.code) + "/" + std::to_string(c.detail));
    g_pNoticeDlg->ShowWindow(SW_HIDE);
    const std::size_t boxes = Boxes().size();
    Notify(c.code, c.detail);
    if (c.box) {
      ASSERT_EQ(Boxes().size(), boxes + 1);
      EXPECT_EQ(Boxes().back().text, Gb(c.text));
      EXPECT_EQ(Boxes().back().caption, Gb(c.title));
      EXPECT_FALSE(g_pNoticeDlg->IsWindowVisible());
    } else {
      EXPECT_EQ(Boxes().size(), boxes);
      EXPECT_TRUE(g_pNoticeDlg->IsWindowVisible());
      EXPECT_EQ(NoticeTitle(), Gb(c.title));
      EXPECT_EQ(NoticeText(), Gb(c.text));
    }
  }
  // Details without a result say nothing.
  const std::size_t boxes = Boxes().size();
  g_pNoticeDlg->ShowWindow(SW_HIDE);
  for (LPARAM detail : {0, 1, 7, 82}) Notify(PN_MIX_RESULT, detail);
  EXPECT_EQ(Boxes().size(), boxes);
  EXPECT_FALSE(g_pNoticeDlg->IsWindowVisible());
  g_nLatestVersion = 0;
}

// The notice stays one window: a new result replaces the last, and one closed by its button
// comes back with the next result.
TEST_F(HubTest, NoticeIsReusedAndComesBackAfterClosing) {
  StartWithFakes();
  CNoticeDlg* notice = g_pNoticeDlg;
  Notify(PN_MIX_RESULT, 6);
  Notify(PN_VOICE_RESULT, 6);
  EXPECT_EQ(g_pNoticeDlg, notice);
  EXPECT_EQ(NoticeTitle(), Gb("广告人声制作"));
  EXPECT_EQ(NoticeText(), Gb("进行广告人声制作，因编码失败导致广告人声制作失败"));
  notice->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_NOTICE_CLOSE, BN_CLICKED),
                      reinterpret_cast<LPARAM>(notice->GetDlgItem(IDC_NOTICE_CLOSE)->m_hWnd));
  EXPECT_FALSE(notice->IsWindowVisible());
  EXPECT_FALSE(notice->IsShownFlag());
  Notify(PN_MIX_RESULT, 11);
  EXPECT_TRUE(notice->IsWindowVisible());
  EXPECT_EQ(NoticeText(), Gb("进行广告制作合成失败，人工停止取消"));
}

TEST_F(HubTest, AnalysisDialogOpensOnceAndClosesOnRequest) {
  StartWithFakes();
  Notify(PN_ANALYSE_PROGRESS, 11);  // none open: nothing happens
  EXPECT_EQ(g_pAnalyseDlg, nullptr);
  Notify(PN_ANALYSE_PROGRESS, 10);
  ASSERT_NE(g_pAnalyseDlg, nullptr);
  const HWND first = g_pAnalyseDlg->m_hWnd;
  Notify(PN_ANALYSE_PROGRESS, 10);
  ASSERT_NE(g_pAnalyseDlg, nullptr);
  EXPECT_FALSE(::IsWindow(first)) << "the earlier dialog is gone";
  EXPECT_TRUE(g_pAnalyseDlg->IsWindowVisible());
  CString caption;
  g_pAnalyseDlg->GetDlgItemText(IDC_ANALYSE_CAPTION, caption);
  EXPECT_EQ(std::string(caption.GetString()), Gb("正在分析MP3文件，请稍等..."));

  // Hiding and showing it again resets the bar's range.
  g_pAnalyseDlg->Progress().SendMessage(PBM_SETRANGE32, 0, 5000);
  g_pAnalyseDlg->ShowWindow(SW_HIDE);
  g_pAnalyseDlg->ShowWindow(SW_SHOW);
  PBRANGE range{-1, -1};
  g_pAnalyseDlg->Progress().SendMessage(PBM_GETRANGE, 0, reinterpret_cast<LPARAM>(&range));
  EXPECT_EQ(range.iLow, 0);
  EXPECT_EQ(range.iHigh, 100);

  const HWND second = g_pAnalyseDlg->m_hWnd;
  Notify(PN_ANALYSE_PROGRESS, 11);
  EXPECT_EQ(g_pAnalyseDlg, nullptr);
  EXPECT_FALSE(::IsWindow(second));
}

TEST_F(HubTest, ProducedAdvertisementsReachTheirPage) {
  StartWithFakes();
  auto& ads = PageOf<FakeAdsPage>(PageRole::ProducedAds);
  struct Case {
    const char* path;
    bool added;
  } const cases[] = {{"", false}, {"a", false}, {"ab", true}, {"/out/广告.mp3", true}};
  for (const Case& c : cases) {
    std::snprintf(g_szProducedAdPath, sizeof g_szProducedAdPath, "%s", c.path);
    ads.added.clear();
    Notify(PN_ADD_PRODUCED_AD, 301);
    EXPECT_EQ(ads.added.size(), c.added ? 1u : 0u) << c.path;
    if (c.added && !ads.added.empty()) {
      EXPECT_EQ(ads.added[0], c.path);
    }
  }
  Notify(PN_SHOW_NEWEST_AD, 11);
  EXPECT_TRUE(ads.selected.empty()) << "no advertisement yet";
  ads.count = 3;
  Notify(PN_SHOW_NEWEST_AD, 11);
  EXPECT_EQ(ads.selected, std::vector<int>{2});
}

TEST_F(HubTest, StatusTextGoesToTheMusicAndAdvertisementPages) {
  StartWithFakes();
  std::snprintf(g_szStatusText, sizeof g_szStatusText, "%s", Gb("下载字典信息完成").c_str());
  Notify(PN_STATUS_TEXT, 1);
  EXPECT_EQ(PageOf<StatusPage>(PageRole::Music).StatusText(), Gb("下载字典信息完成"));
  EXPECT_EQ(PageOf<FakeAdsPage>(PageRole::ProducedAds).StatusText(), Gb("下载字典信息完成"));
  EXPECT_EQ(PageOf<FakeMixPage>(PageRole::Mix).StatusText(), "");
}

TEST_F(HubTest, MixRunFlag) {
  COrvaneDlg& dlg = StartWithFakes();
  Notify(PN_MIX_RUN, 60);
  EXPECT_TRUE(dlg.IsMixRunning());
  Notify(PN_MIX_RUN, 61);
  EXPECT_FALSE(dlg.IsMixRunning());
}

// A forced upgrade stops encoding: the window is told and the caller must not encode.
TEST_F(HubTest, ForcedUpgradeStopsEncoding) {
  StartWithFakes();
  struct Case {
    int latest, mode;
    bool encode;
  } const cases[] = {{9, 3, false}, {8, 3, true}, {9, 2, true}, {0, 0, true}, {100, 3, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.latest) + "/" + std::to_string(c.mode));
    g_nLatestVersion = c.latest;
    g_nUpdateMode = c.mode;
    g_pNoticeDlg->ShowWindow(SW_HIDE);
    EXPECT_EQ(CheckForcedUpgrade(), c.encode);
    EXPECT_EQ(g_pNoticeDlg->IsWindowVisible() != FALSE, !c.encode);
    if (!c.encode) {
      EXPECT_EQ(NoticeText(), Gb("软件强制升级，当前版本8 目前最新版本是") + std::to_string(c.latest) +
                                  Gb(" 合成停止请立即升级"));
    }
  }
  g_nLatestVersion = 0;
  g_nUpdateMode = 0;
}

}  // namespace
}  // namespace apptest

namespace apptest {
namespace {

std::string StoredText(const std::string& ini, const char* key) {
  char value[600] = "";
  GetPrivateProfileStringA("Ardento", Gb(key).c_str(), "", value, sizeof value, ini.c_str());
  return value;
}

// Server addresses announced by the server are kept for the next start, unless the local test
// server is in use or nothing moved; an announcement that is not verified moves nothing and offers
// no update.
TEST_F(HubTest, AnnouncementsKeepMovedServerAddresses) {
  struct Case {
    const char* name;
    const char* mode;
    AnnouncementTrust trust;
    const char* announced;
    bool taken;
    bool written;
  } const cases[] = {
      {"network", "0", AnnouncementTrust::kVerified, "http://127.0.0.1:8181/mp3web/testjson/", true, true},
      {"local test mode", "5731", AnnouncementTrust::kVerified, "http://127.0.0.1:8282/mp3web/testjson/", true, false},
      {"not verified", "0", AnnouncementTrust::kBadSignature, "http://127.0.0.1:8383/mp3web/testjson/", false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Setting("软件运行版本", c.mode);
    COrvaneDlg& dlg = StartWithFakes();
    const std::string ini = File("Quenzo.ini");
    const std::string clipAtStart = StoredText(ini, "广告制作内容访问路径");
    const std::string dataAtStart = g_szDataBaseUrl;
    UpdateAnnouncement a;
    a.trust = c.trust;
    a.latestVersion = 9;
    a.announcedVersion = 9;
    a.updateMode = 3;
    a.dataBaseUrl = c.announced;
    a.clipBaseUrl = clipAtStart;
    dlg.ApplyAnnouncement(a);
    EXPECT_EQ(g_nLatestVersion, c.taken ? 9 : 0);
    EXPECT_EQ(CheckForcedUpgrade(), !c.taken);
    EXPECT_EQ(std::string(g_szDataBaseUrl), c.taken ? a.dataBaseUrl : dataAtStart);
    EXPECT_EQ(StoredText(ini, "广告制作参数访问路径") == a.dataBaseUrl, c.written);
    EXPECT_EQ(StoredText(ini, "广告制作内容访问路径"), clipAtStart);
    g_nLatestVersion = 0;
    g_nUpdateMode = 0;
    Stop();
  }
}

// A genuinely signed announcement older than the newest one taken (replayed from the plain-HTTP
// path) moves no server and offers nothing; the highest version taken is kept in the settings.
TEST_F(HubTest, AReplayedOlderAnnouncementMovesNothing) {
  Setting("已接受公告版本", "10");
  COrvaneDlg& dlg = StartWithFakes();
  const std::string ini = File("Quenzo.ini");
  const std::string dataAtStart = g_szDataBaseUrl;
  struct Case {
    int version;
    const char* base;
    bool taken;
    const char* kept;
  } const cases[] = {
      {9, "http://127.0.0.1:8484/mp3web/testjson/", false, "10"},
      {10, "http://127.0.0.1:8585/mp3web/testjson/", true, "10"},
      {11, "http://127.0.0.1:8686/mp3web/testjson/", true, "11"},
      {10, "http://127.0.0.1:8787/mp3web/testjson/", false, "11"},
  };
  std::string expected = dataAtStart;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    UpdateAnnouncement a;
    a.trust = AnnouncementTrust::kVerified;
    a.announcedVersion = c.version;
    a.latestVersion = c.version;
    a.updateMode = 3;
    a.dataBaseUrl = c.base;
    dlg.ApplyAnnouncement(a);
    if (c.taken) expected = c.base;
    EXPECT_EQ(std::string(g_szDataBaseUrl), expected);
    EXPECT_EQ(g_nLatestVersion, c.taken ? c.version : (c.version == 9 ? 0 : 11));
    EXPECT_EQ(StoredText(ini, "已接受公告版本"), c.kept);
  }
  g_nLatestVersion = 0;
  g_nUpdateMode = 0;
}

// A folder that never took an announcement still refuses one older than the installed program:
// the lowest version taken is the program's own. One of the same version is taken.
TEST_F(HubTest, AnAnnouncementOlderThanTheProgramMovesNothingOnANewFolder) {
  COrvaneDlg& dlg = StartWithFakes();
  const std::string ini = File("Quenzo.ini");
  const std::string dataAtStart = g_szDataBaseUrl;
  ASSERT_EQ(StoredText(ini, "已接受公告版本"), "");
  const int installed = ProgramVersion();
  ASSERT_GT(installed, 1);
  struct Case {
    int version;
    const char* base;
    bool taken;
  } const cases[] = {
      {1, "http://127.0.0.1:8484/mp3web/testjson/", false},
      {installed - 1, "http://127.0.0.1:8585/mp3web/testjson/", false},
      {installed, "http://127.0.0.1:8686/mp3web/testjson/", true},
  };
  std::string expected = dataAtStart;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    UpdateAnnouncement a;
    a.trust = AnnouncementTrust::kVerified;
    a.announcedVersion = c.version;
    a.dataBaseUrl = c.base;
    a.clipBaseUrl = c.base;
    dlg.ApplyAnnouncement(a);
    if (c.taken) expected = c.base;
    EXPECT_EQ(std::string(g_szDataBaseUrl), expected);
    EXPECT_EQ(std::string(g_szClipBaseUrl) == c.base, c.taken);
    EXPECT_EQ(StoredText(ini, "已接受公告版本"), c.taken ? std::to_string(installed) : "");
  }
}

}  // namespace
}  // namespace apptest
