// The picture of the main window, saved as main-window.png: the window with each of its tabs,
// then the notice, analysis and about dialogs, all with their real texts.
#include <algorithm>
#include <chrono>

#include "common/PrivateNotify.h"
#include "platform/display/WindowImage.h"
#include "program/Globals.h"
#include "program/Settings.h"
#include "programupdate/UpdateDlg.h"
#include "resources/Orvane/OrvaneIds.h"
#include "shell/app/AboutDlg.h"
#include "shell/app/AnalyseProgressDlg.h"
#include "shell/app/NoticeDlg.h"
#include "tests/shell_app/MainWindowSupport.h"
#include "tests/shell_online/CatalogueServer.h"
#include "util/IniFile.h"

namespace apptest {
namespace {

// The caller owns bitmap and frees it with DeleteObject; Grid uses size to lay shots out.
struct Shot {
  HBITMAP bitmap;
  SIZE size;
};

// What a window shows, frame included; the main window's key colour shows the window colour, as
// the desktop below would show through.
Shot Snapshot(HWND h) {
  // UpdateWindow and the pump let pending paints land before the pixels are copied.
  UpdateWindow(h);
  MainWindowTest::Pump();
  RECT r;
  GetWindowRect(h, &r);
  // The window rectangle includes the frame, which matches GetWindowDC's origin at the window's
  // top-left corner.
  Shot shot{nullptr, SIZE{r.right - r.left, r.bottom - r.top}};
  HDC screen = GetDC(nullptr);
  HDC mem = CreateCompatibleDC(screen);
  shot.bitmap = CreateCompatibleBitmap(screen, shot.size.cx, shot.size.cy);
  HGDIOBJ old = SelectObject(mem, shot.bitmap);
  RECT whole{0, 0, shot.size.cx, shot.size.cy};
  // Pixels that TransparentBlt skips keep this fill.
  FillRect(mem, &whole, GetSysColorBrush(COLOR_WINDOW));
  HDC source = GetWindowDC(h);
  // Source pixels of exactly RGB(0, 254, 0) are not copied.
  TransparentBlt(mem, 0, 0, shot.size.cx, shot.size.cy, source, 0, 0, shot.size.cx, shot.size.cy, RGB(0, 254, 0));
  ReleaseDC(h, source);
  // The bitmap is deselected before DeleteDC, so it survives and can later be selected into Grid's
  // DC.
  SelectObject(mem, old);
  DeleteDC(mem);
  ReleaseDC(nullptr, screen);
  return shot;
}

// The shots in rows of `columns`, on the window colour.
Shot Grid(const std::vector<Shot>& shots, int columns) {
  constexpr int kGap = 12;
  std::vector<int> widths(static_cast<std::size_t>(columns), 0);
  // Rounds up: 5 shots in 2 columns need (5 + 1) / 2 = 3 rows.
  std::vector<int> heights((shots.size() + columns - 1) / columns, 0);
  for (std::size_t i = 0; i < shots.size(); ++i) {
    // Each column is as wide as its widest shot and each row as tall as its tallest, so the cells
    // line up.
    widths[i % columns] = std::max<int>(widths[i % columns], shots[i].size.cx);
    heights[i / columns] = std::max<int>(heights[i / columns], shots[i].size.cy);
  }
  // There is a gap before the first cell and after each one; columns 400 and 300 wide give 12 +
  // 412 + 312 = 736.
  SIZE size{kGap, kGap};
  for (int w : widths) size.cx += w + kGap;
  for (int h : heights) size.cy += h + kGap;
  HDC screen = GetDC(nullptr);
  HDC mem = CreateCompatibleDC(screen), part = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, size.cx, size.cy);
  HGDIOBJ old = SelectObject(mem, bitmap);
  RECT whole{0, 0, size.cx, size.cy};
  FillRect(mem, &whole, GetSysColorBrush(COLOR_WINDOW));
  int y = kGap;
  for (std::size_t row = 0; row < heights.size(); ++row) {
    int x = kGap;
    for (int col = 0; col < columns; ++col) {
      const std::size_t i = row * columns + col;
      // The last row can be partly filled.
      if (i >= shots.size()) break;
      HGDIOBJ oldPart = SelectObject(part, shots[i].bitmap);
      BitBlt(mem, x, y, shots[i].size.cx, shots[i].size.cy, part, 0, 0, SRCCOPY);
      SelectObject(part, oldPart);
      // The column width is added, not the shot's own width, so a narrow shot does not shift the
      // shots after it.
      x += widths[col] + kGap;
    }
    y += heights[row] + kGap;
  }
  SelectObject(mem, old);
  DeleteDC(part);
  DeleteDC(mem);
  ReleaseDC(nullptr, screen);
  // The caller owns the returned bitmap.
  return Shot{bitmap, size};
}

// Paints the bitmap kept in the window's user data at the client origin.
LRESULT CALLBACK HostProc(HWND h, UINT msg, WPARAM w, LPARAM l) {
  if (msg == WM_PAINT) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(h, &ps);
    auto bitmap = reinterpret_cast<HBITMAP>(GetWindowLongPtrA(h, GWLP_USERDATA));
    HDC mem = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(mem, bitmap);
    RECT r;
    GetClientRect(h, &r);
    BitBlt(dc, 0, 0, r.right, r.bottom, mem, 0, 0, SRCCOPY);
    SelectObject(mem, old);
    DeleteDC(mem);
    EndPaint(h, &ps);
    return 0;
  }
  return DefWindowProcA(h, msg, w, l);
}

// Shows the picture in a plain window and saves that.
bool SavePicture(const Shot& picture, const std::string& path) {
  WNDCLASSA wc{};
  // The class is registered only when the lookup does not find it, so the function can be called
  // more than once.
  if (!GetClassInfoA(nullptr, "OrvPictureHost", &wc)) {
    wc.lpfnWndProc = HostProc;
    wc.lpszClassName = "OrvPictureHost";
    RegisterClassA(&wc);
  }
  // WS_POPUP has no frame, so the client area is exactly the picture's size.
  HWND host = CreateWindowExA(0, "OrvPictureHost", "", WS_POPUP, 0, 0, picture.size.cx, picture.size.cy, nullptr,
                              nullptr, nullptr, nullptr);
  // This is stored before the window is shown, so the first WM_PAINT finds the bitmap.
  SetWindowLongPtrA(host, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(picture.bitmap));
  ShowWindow(host, SW_SHOW);
  UpdateWindow(host);
  MainWindowTest::Pump();
  const bool saved = PlatformSaveWindowPng(host, path.c_str()) != FALSE;
  // Destroying the host leaves the bitmap to the caller.
  DestroyWindow(host);
  return saved;
}

// A modeless copy of the about box, so that it can be photographed.
class AboutForPicture : public CAboutDlg {
 public:
  using CAboutDlg::CAboutDlg;
};

TEST_F(MainWindowTest, PictureShowsEveryTabAndTheSmallDialogs) {
  COrvaneDlg& dlg = Start();
  ASSERT_TRUE(dlg.IsStarted());
  std::vector<Shot> shots;
  for (int tab = 0; tab < dlg.Tabs().GetPageCount(); ++tab) {
    dlg.Tabs().ShowPage(tab);
    // The status text is set after the first tab is shown, so it appears in that tab's shot.
    if (tab == 0) {
      std::snprintf(g_szStatusText, sizeof g_szStatusText, "%s", "字典信息下载完成");
      dlg.SendMessage(WM_PRIVATE_NOTIFY, PN_STATUS_TEXT, 1);
    }
    shots.push_back(Snapshot(dlg.m_hWnd));
  }

  // Detail 6, an encoding failure, shows the notice rather than a message box.
  dlg.SendMessage(WM_PRIVATE_NOTIFY, PN_MIX_RESULT, 6);
  ASSERT_NE(g_pNoticeDlg, nullptr);
  shots.push_back(Snapshot(g_pNoticeDlg->m_hWnd));

  // Detail 10 opens the analysis dialog; a file name and a position of 40 fill it for the picture.
  dlg.SendMessage(WM_PRIVATE_NOTIFY, PN_ANALYSE_PROGRESS, 10);
  ASSERT_NE(g_pAnalyseDlg, nullptr);
  g_pAnalyseDlg->FileLabel().SetWindowText("背景音乐/春节促销.mp3");
  g_pAnalyseDlg->Progress().SetPos(40);
  shots.push_back(Snapshot(g_pAnalyseDlg->m_hWnd));

  AboutForPicture about;
  // Created modeless with no owner, so it can be shot without a modal loop and destroyed right
  // after.
  ASSERT_TRUE(about.Create(CAboutDlg::IDD, nullptr));
  about.ShowWindow(SW_SHOW);
  shots.push_back(Snapshot(about.m_hWnd));
  about.DestroyWindow();

  const Shot picture = Grid(shots, 2);
  EXPECT_TRUE(SavePicture(picture, Artifact("main-window.png")));
  // Grid has copied every shot, so each bitmap can be freed.
  for (const Shot& s : shots) DeleteObject(s.bitmap);
  DeleteObject(picture.bitmap);
}

// The picture of an update on its way, saved as update.png: the main window with the picture the
// local server announces, and the update dialog with the download of the announced version under way.
TEST_F(MainWindowTest, PictureShowsTheAnnouncedPictureAndAnUpdateDownload) {
  CatalogueServer server{CatalogueServer::Announce::kUpdate};
  ASSERT_TRUE(server.Running());
  // Trailing CR and LF are stripped so the setting holds the key alone.
  std::string key = ReadFile(std::string(ORV_CATALOGUE_SAMPLE) + "/update/public-key.txt");
  while (!key.empty() && (key.back() == '\n' || key.back() == '\r')) key.pop_back();
  // These settings are written before Start, so the window takes its announcement from the local
  // server.
  Setting("广告制作参数访问路径", server.DataBase());
  Setting("广告制作内容访问路径", server.ClipBase());
  Setting("软件升级公钥", key);
  COrvaneDlg& dlg = Start();
  ASSERT_TRUE(dlg.IsStarted());

  const auto pictureShown = [&] {
    char id[CIniFile::kStringSize] = "";
    CIniFile().GetString(kSettingsSection, "图片ID", kSettingsFile, id);
    return std::string(id) == "shop01";
  };
  // The offer counts only once the dialog is visible and the announced picture id has been stored;
  // the loop pumps for up to 120 seconds.
  const auto offered = [&] { return g_pUpdateDlg && g_pUpdateDlg->IsWindowVisible() && pictureShown(); };
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
  while (!offered() && std::chrono::steady_clock::now() < deadline) Pump();
  ASSERT_TRUE(offered()) << "the announcement brought no offer or no picture";

  // The hub's notices of a download half-way through.
  dlg.SendMessage(WM_PRIVATE_NOTIFY, PN_UPDATE_LENGTH, 2 * 1024 * 1024);
  // With a length of 2 MiB, progress of 1 MiB is 1048576 bytes, which appears in the text and as
  // the bar's position.
  dlg.SendMessage(WM_PRIVATE_NOTIFY, PN_UPDATE_PROGRESS, 1024 * 1024);
  EXPECT_EQ(g_pUpdateDlg->GetText(), CString("软件升级，正在进行软件升级下载 1048576"));
  EXPECT_EQ(g_pUpdateDlg->Progress().GetPos(), 1024 * 1024);

  // A single column puts the main window above the update dialog.
  const Shot picture = Grid({Snapshot(dlg.m_hWnd), Snapshot(g_pUpdateDlg->m_hWnd)}, 1);
  EXPECT_TRUE(SavePicture(picture, Artifact("update.png")));
  DeleteObject(picture.bitmap);
  g_pUpdateDlg->ShowWindow(SW_HIDE);
}

}  // namespace
}  // namespace apptest
