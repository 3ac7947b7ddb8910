// The update dialog: its texts for each notice of the download, one download however often
// "升级" is pressed, giving up with and without the tick, and what each way a download ends
// leaves in the program folder.
#include <atomic>
#include <chrono>
#include <optional>
#include <thread>

#include "common/PrivateNotify.h"
#include "platform/display/WindowImage.h"
#include "program/Globals.h"
#include "program/ProgramVersion.h"
#include "resources/Orvane/OrvaneIds.h"
#include "tests/platform_inet/LoopbackServer.h"
#include "tests/shell_update/UpdateTestSupport.h"

namespace updatetest {
namespace {

// Five thousand copies of one letter; tests that want a matching download announce
// Sha256Of(kArchive), and the Tampered row announces another digest while the server still serves
// this body.
const std::string kArchive(5000, 'u');

// Each route drives one row of DownloadOutcomeTest: /softup.rar returns kArchive whole, /short
// declares a Content-Length of 3000 but sends only 1500 bytes, /unsized sends 700 bytes with no
// Content-Length at all, and any other target gets a 404 page.
LoopbackReply Route(const LoopbackRequest& req) {
  const std::string& t = req.target;
  if (t == "/softup.rar") return LoopbackServer::Ok(kArchive);
  if (t == "/short") return {"HTTP/1.1 200 OK\r\nContent-Length: 3000\r\nConnection: close\r\n\r\n" + std::string(1500, 's')};
  if (t == "/unsized") return {"HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n" + std::string(700, 'n')};
  return LoopbackServer::Ok("<!DOCTYPE html>404.0", 404);
}

// Notices here are sent straight to m_hub, so no download thread runs: PN_UPDATE_LENGTH sets the
// progress range (3000 here), and PN_UPDATE_PROGRESS moves both the bar and the text to 1500.
TEST_F(UpdateDlgTest, StartsHiddenThenShowsTheOfferAndEachNotice) {
  EXPECT_FALSE(m_dlg.IsWindowVisible());
  EXPECT_EQ(Text(), Gb("欢迎使用Ardento"));
  EXPECT_EQ(m_dlg.Progress().GetRangeLimit(FALSE), 0x200000);

  // The offer's URL is never fetched in this test, and its digest is 64 characters, the length of
  // a SHA-256 hex digest, so it is never compared with anything.
  Offer("http://127.0.0.1:1/softup.rar", std::string(64, 'a'));
  EXPECT_TRUE(m_dlg.IsWindowVisible());
  CString caption;
  m_dlg.GetWindowText(caption);
  EXPECT_EQ(std::string(caption.GetString()), Gb("Ardento软件升级"));
  EXPECT_EQ(Text(), Gb("软件升级，当前版本8 目前最新版本是9 请升级软件"));

  SendMessageA(m_hub, WM_PRIVATE_NOTIFY, PN_UPDATE_LENGTH, 3000);
  EXPECT_EQ(m_dlg.Progress().GetRangeLimit(FALSE), 3000);
  SendMessageA(m_hub, WM_PRIVATE_NOTIFY, PN_UPDATE_PROGRESS, 1500);
  EXPECT_EQ(Text(), Gb("软件升级，正在进行软件升级下载 1500"));
  EXPECT_EQ(m_dlg.Progress().GetPos(), 1500);

  // The order of the rows matters: 7 is not a result, so the text stays what 5 set; 6 is success,
  // but nothing was downloaded, so the hand-over finds no archive and starts nothing.
  const struct {
    LPARAM result;
    const char* text;
  } results[] = {
      {1, "软件升级失败，打开下载地址并连接失败"},
      {2, "软件升级失败，查询获取状态信息失败"},
      {3, "软件升级失败，创建本地文件失败"},
      {4, "软件升级失败，获取下载文件大小失败"},
      {5, "软件升级失败，获取的文件大小与实际文件大小不一致"},
      {7, "软件升级失败，获取的文件大小与实际文件大小不一致"},  // not a result: nothing changes
      {6, "软件升级失败，找不到下载的升级文件"},  // a success with nothing downloaded hands nothing over
  };
  // Results are sent one after another, so each check sees the text left by every send before it;
  // this is why 7 comes right after 5.
  for (const auto& r : results) {
    SendMessageA(m_hub, WM_PRIVATE_NOTIFY, PN_UPDATE_RESULT, r.result);
    EXPECT_EQ(Text(), Gb(r.text)) << r.result;
  }
  // No result, 6 included, started the updater or asked the program to close.
  EXPECT_TRUE(m_updaterStarts.empty());
  EXPECT_EQ(m_closes, 0);
}

// What a window shows, pixel by pixel.
std::vector<COLORREF> Shown(HWND window) {
  // Reads the client area row by row with GetPixel; the vectors are compared whole, so two
  // readings are equal only when every pixel matches in the same place.
  RECT rc;
  ::GetClientRect(window, &rc);
  HDC dc = ::GetDC(window);
  std::vector<COLORREF> pixels;
  for (int y = 0; y < rc.bottom; ++y) {
    for (int x = 0; x < rc.right; ++x) pixels.push_back(::GetPixel(dc, x, y));
  }
  ::ReleaseDC(window, dc);
  return pixels;
}

// What the window shows once the whole dialog has been painted again from nothing.
std::vector<COLORREF> Repainted(HWND dialog, HWND window) {
  ::RedrawWindow(dialog, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  Pump();
  return Shown(window);
}

// The text label is transparent over the dialog's picture: each text must show at once, and
// show alone, as a full repaint would draw it.
TEST_F(UpdateDlgTest, EachTextShowsAloneInTheLabel) {
  HWND label = Item(IDC_UPDATE_TEXT)->m_hWnd;
  Offer("http://127.0.0.1:1/softup.rar", std::string(64, 'a'));
  Pump();
  // Read straight after the offer, before any forced repaint: if the label drew its new text
  // without the picture behind it, this reading would differ from the full repaint below.
  const std::vector<COLORREF> offered = Shown(label);
  EXPECT_EQ(offered, Repainted(m_dlg.m_hWnd, label)) << "the offer is not shown as it should be";
  EXPECT_TRUE(PlatformSaveWindowPng(m_dlg.m_hWnd, Artifact("update-offer.png").c_str()));

  SendMessageA(m_hub, WM_PRIVATE_NOTIFY, PN_UPDATE_PROGRESS, 1500);
  Pump();
  const std::vector<COLORREF> progress = Shown(label);
  EXPECT_NE(progress, offered);
  EXPECT_EQ(progress, Repainted(m_dlg.m_hWnd, label)) << "the new text is drawn over the old one";
  EXPECT_TRUE(PlatformSaveWindowPng(m_dlg.m_hWnd, Artifact("update-progress.png").c_str()));

  ::SetWindowTextA(label, "");
  // An empty label must look different from the progress text, so the equalities above cannot pass
  // on a label that draws nothing.
  EXPECT_NE(Repainted(m_dlg.m_hWnd, label), progress) << "the label shows no text at all";
}

TEST_F(UpdateDlgTest, OneDownloadHoweverOftenUpgradeIsPressed) {
  std::atomic<bool> release{false};
  // The server holds every request until release is set, so the download is still running while
  // the button is pressed again and while the second announcement arrives.
  LoopbackServer server([&](const LoopbackRequest& req) {
    while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return Route(req);
  });
  Offer(server.Url("/softup.rar"), Sha256Of(kArchive));
  // Three clicks, one thread: each click after the first finds the download already started.
  for (int i = 0; i < 3; ++i) ClickOn(Item(IDC_UPDATE_UPGRADE)->m_hWnd);
  EXPECT_EQ(m_threadsStarted, 1);
  EXPECT_TRUE(m_dlg.IsDownloadStarted());
  // An announcement that comes meanwhile changes neither the archive nor the digest it must have.
  m_dlg.Offer(server.Url("/other.rar").c_str(), Sha256Of("other").c_str(), 8, 10);
  release = true;
  // Once released, the download ends and the hand-over closes the program; on a timeout the
  // dialog's text is printed.
  ASSERT_TRUE(PumpUntil([&] { return m_closes > 0; })) << Text();
  WaitForDownloads();
  // A click after the hand-over still starts no thread; one request reached the server, and the
  // file saved is kArchive, not what the /other.rar announcement named.
  ClickOn(Item(IDC_UPDATE_UPGRADE)->m_hWnd);
  EXPECT_EQ(m_threadsStarted, 1);
  EXPECT_EQ(server.Requests().size(), 1u);
  EXPECT_EQ(m_updaterStarts, std::vector<std::string>{File("Pelluck.exe")});
  EXPECT_EQ(m_closes, 1);
  EXPECT_EQ(ReadFile(File("softup.rar")), kArchive);
}

// Without the tick, nothing is stored and 9 is still offered; with it, "9" is stored and the tick
// is cleared. ShouldOfferUpdate then refuses 9 unless forced (second argument 3 here), still
// offers 10, and refuses 8, the installed version, even when forced.
TEST_F(UpdateDlgTest, GivingUpWithTheTickPutsTheVersionOffUnlessItIsForced) {
  Offer("http://127.0.0.1:1/softup.rar", std::string(64, 'a'));
  ClickOn(Item(IDC_UPDATE_GIVE_UP)->m_hWnd);
  EXPECT_FALSE(m_dlg.IsWindowVisible());
  EXPECT_EQ(Setting("跳过软件版本"), "") << "without the tick nothing is recorded";
  EXPECT_TRUE(ShouldOfferUpdate(9, 0));

  Offer("http://127.0.0.1:1/softup.rar", std::string(64, 'a'));
  ClickOn(Item(IDC_UPDATE_SKIP)->m_hWnd);
  EXPECT_EQ(IsDlgButtonChecked(m_dlg.m_hWnd, IDC_UPDATE_SKIP), BST_CHECKED);
  ClickOn(Item(IDC_UPDATE_GIVE_UP)->m_hWnd);
  EXPECT_FALSE(m_dlg.IsWindowVisible());
  EXPECT_EQ(IsDlgButtonChecked(m_dlg.m_hWnd, IDC_UPDATE_SKIP), BST_UNCHECKED);
  EXPECT_EQ(Setting("跳过软件版本"), "9");
  EXPECT_EQ(SkippedVersion(), 9);
  EXPECT_EQ(g_nCurrentVersion, 8) << "putting a version off does not make it the installed one";
  EXPECT_FALSE(ShouldOfferUpdate(9, 0));
  EXPECT_TRUE(ShouldOfferUpdate(9, 3)) << "a forced update is always offered, so encoding can always be freed";
  EXPECT_TRUE(ShouldOfferUpdate(10, 0));
  EXPECT_FALSE(ShouldOfferUpdate(8, 3));

  // Shown again, the dialog starts with the tick cleared.
  Offer("http://127.0.0.1:1/softup.rar", std::string(64, 'a'));
  EXPECT_EQ(IsDlgButtonChecked(m_dlg.m_hWnd, IDC_UPDATE_SKIP), BST_UNCHECKED);
}

TEST_F(UpdateDlgTest, TheHandOverWaitsWhileAJobRuns) {
  LoopbackServer server(Route);
  // The BusyJob keeps g_bBusy set for as long as the optional holds it; reset() ends the job.
  std::optional<BusyJob> otherJob(std::in_place, g_bBusy);
  Offer(server.Url("/softup.rar"), Sha256Of(kArchive));
  ClickOn(Item(IDC_UPDATE_UPGRADE)->m_hWnd);
  // The download still runs to its end while busy; only the hand-over refuses, and the dialog says
  // why.
  ASSERT_TRUE(PumpUntil([&] { return Text() == Gb("软件升级，有任务正在运行，请结束后再点击升级"); })) << Text();
  WaitForDownloads();
  EXPECT_TRUE(m_updaterStarts.empty());
  EXPECT_EQ(ReadFile(File("softup.rar")), kArchive) << "the whole archive waits";

  ClickOn(Item(IDC_UPDATE_UPGRADE)->m_hWnd);
  EXPECT_TRUE(m_updaterStarts.empty()) << "still busy";
  otherJob.reset();
  // With the job gone, the archive kept earlier is handed over without a second download.
  ClickOn(Item(IDC_UPDATE_UPGRADE)->m_hWnd);
  EXPECT_EQ(m_updaterStarts.size(), 1u);
  EXPECT_EQ(m_closes, 1);
  EXPECT_EQ(m_threadsStarted, 1) << "the archive is not fetched again";
}

// How a download ends, and what it leaves in the program folder.
struct Outcome {
  const char* name;
  const char* path;         // on the loopback server; null: a port that refuses
  bool announcedDigest;     // the announcement names the served archive's digest
  const char* text;         // the dialog's text at the end
  // Whether softup.rar is still in the folder at the end; only a download whose body matches the
  // announced digest leaves it.
  bool archiveLeft;
  // Whether the updater was started, which also means the program was asked to close once.
  bool updaterStarted;
};

class DownloadOutcomeTest : public UpdateDlgTest, public ::testing::WithParamInterface<Outcome> {};

TEST_P(DownloadOutcomeTest, EndsWithItsTextAndLeavesNoPartialArchive) {
  const Outcome& o = GetParam();
  LoopbackServer server(Route);
  // With no path, the URL names a port LoopbackServer::UnusedPort reports, where nothing listens,
  // so the connection is refused.
  const std::string url = o.path ? server.Url(o.path)
                                 : "http://127.0.0.1:" + std::to_string(LoopbackServer::UnusedPort()) + "/softup.rar";
  // Tampering is made by announcing the digest of another string while the server still sends
  // kArchive.
  Offer(url, o.announcedDigest ? Sha256Of(kArchive) : Sha256Of("another archive"));
  ClickOn(Item(IDC_UPDATE_UPGRADE)->m_hWnd);
  ASSERT_EQ(m_threadsStarted, 1);
  WaitForDownloads();
  EXPECT_EQ(Text(), Gb(o.text));
  // Every failing row expects no softup.rar: neither a partial download nor a rejected one may
  // stay in the folder.
  EXPECT_EQ(Exists(File("softup.rar")), o.archiveLeft);
  EXPECT_EQ(m_updaterStarts.size(), o.updaterStarted ? 1u : 0u);
  EXPECT_EQ(m_closes, o.updaterStarted ? 1 : 0);
}

// The name field becomes each test's suffix; the 404 of /missing lands on the status-query failure
// text, and /unsized and /short on the two size texts.
INSTANTIATE_TEST_SUITE_P(
    Downloads, DownloadOutcomeTest,
    ::testing::Values(
        Outcome{"Announced", "/softup.rar", true, "软件升级，软件下载成功", true, true},
        Outcome{"Tampered", "/softup.rar", false, "软件升级失败，下载文件与升级公告不符，已删除", false, false},
        Outcome{"NoContentLength", "/unsized", true, "软件升级失败，获取下载文件大小失败", false, false},
        Outcome{"Short", "/short", true, "软件升级失败，获取的文件大小与实际文件大小不一致", false, false},
        Outcome{"NotFound", "/missing", true, "软件升级失败，查询获取状态信息失败", false, false},
        Outcome{"Refused", nullptr, true, "软件升级失败，打开下载地址并连接失败", false, false}),
    [](const ::testing::TestParamInfo<Outcome>& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace updatetest
