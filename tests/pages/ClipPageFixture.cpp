/*
 * Builds a headless test host for one clip page. SetUp loads the program's resources from the
 * build folder and then switches the program folder to the scratch folder. It also resets the
 * skin, routes message boxes into a recorded list, and creates a hidden main window whose
 * procedure logs private notices. Open makes a page inside a reusable popup host. The helpers then
 * drive that page with synthetic input and pump messages after each action. TearDown closes the
 * page after its scan ends, then stops the workers before any window goes.
 */
#include "tests/pages/ClipPageFixture.h"

#include <chrono>
#include <cstdlib>
#include <thread>

#include "common/PrivateNotify.h"
#include "platform/afx/CommonFileDialog.h"
#include "platform/base/ProgramFolder.h"
#include "platform/display/TestInput.h"
#include "program/Globals.h"
#include "program/WorkerThreads.h"
#include "shell/app/ColorScheme.h"
#include "skin/paint/SkinProfile.h"
#include "skin/paint/SkinSettings.h"

namespace cliptest {

namespace {

// Upper bound for WaitFor's polling loop; conditions that never come true fail after two minutes
// instead of hanging.
constexpr auto kDeadline = std::chrono::seconds(120);
constexpr char kMainClass[] = "ClipPageTestMain";

// File-wide because MainProc is a static window procedure with no fixture to reach; every read and
// write takes g_noticeLock.
std::mutex g_noticeLock;
std::vector<Notice> g_notices;

}  // namespace

// Records each WM_PRIVATE_NOTIFY as code (wParam) and detail (lParam) in arrival order and answers
// 0; all other messages go to the default procedure.
LRESULT CALLBACK ClipPageFixture::MainProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_PRIVATE_NOTIFY) {
    std::lock_guard<std::mutex> lock(g_noticeLock);
    g_notices.push_back({wParam, lParam});
    return 0;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

void ClipPageFixture::SetUp() {
  // Overwrite flag 0 keeps a driver already chosen, such as the disk audio a test sets before
  // SetUp runs.
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  // The resources are read where the build put them; everything else lives in the scratch folder.
  SetProgramFolderUtf8(ORV_BIN_DIR);
  ASSERT_TRUE(AfxRegisterModuleResources(AfxGetInstanceHandle(), "Orvane"));
  // The scratch folder takes over only after registration; a failed registration ends SetUp before
  // that.
  SetProgramFolderUtf8(Folder());
  SetSkinProfile(SkinProfile{});
  ResetSkinSettings();
  // The theme as start-up derives it from the interface tint.
  const ThemeColours theme = ThemeFromTint(g_crInterfaceTint);
  g_crThemeFace = theme.face;
  g_crThemeShade = theme.shade;
  g_crThemeText = theme.text;
  // Null text or caption is stored as empty, and the box returns m_answer (IDOK unless
  // AnswerBoxesWith changed it); m_lock guards the list that Boxes and ClearBoxes read.
  PlatformSetMessageBoxHandler([this](HWND, const char* text, const char* caption, UINT type) {
    std::lock_guard<std::mutex> lock(m_lock);
    m_boxes.push_back(Box{text ? text : "", caption ? caption : "", type});
    return m_answer;
  });
  WNDCLASSA wc{};
  wc.lpfnWndProc = MainProc;
  wc.lpszClassName = kMainClass;
  RegisterClassA(&wc);
  // A 10 by 10 popup that is never shown; g_hMainWnd sends the page's notices here.
  m_main = CreateWindowExA(0, kMainClass, "main", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(m_main, nullptr);
  g_hMainWnd = m_main;
  // The notice list is file-wide, so entries from an earlier test are dropped here.
  ClearNotices();
  // Clicks of one test are far apart from those of the one before.
  m_clock = GetTickCount() + 100000;
}

// The page goes first so its close path still finds the workers and main window; the last Pump
// drains messages posted during destruction.
void ClipPageFixture::TearDown() {
  ClosePage();
  ProgramWorkers().StopAndJoin();
  m_host.DestroyWindow();
  g_hMainWnd = nullptr;
  DestroyWindow(m_main);
  PlatformSetMessageBoxHandler(nullptr);
  AfxUnregisterModuleResources(AfxGetInstanceHandle());
  Pump();
}

void ClipPageFixture::Create(UINT templateId) {
  // The host is made once per fixture and reused when a test closes a page and opens another.
  if (!m_host.m_hWnd) {
    ASSERT_TRUE(m_host.CreateEx(0, "Static", "", WS_POPUP | WS_VISIBLE, 0, 0, 900, 420, nullptr, nullptr));
  }
  ASSERT_TRUE(m_page->Create(templateId, &m_host));
  m_page->ShowWindow(SW_SHOW);
  Pump();
}

void ClipPageFixture::ClosePage() {
  if (!m_page) return;
  // The scan thread is let finish before the close path runs and the page is destroyed.
  WaitScanned();
  m_page->OnMainWindowClosing();
  m_page->DestroyWindow();
  m_page.reset();
  Pump();
}

void ClipPageFixture::Pump() {
  PlatformPumpMessages();
}

// Polls every 5 ms while pumping; one more Pump after success handles messages posted as the
// condition became true.
bool ClipPageFixture::WaitFor(const std::function<bool()>& done) {
  const auto until = std::chrono::steady_clock::now() + kDeadline;
  while (!done()) {
    if (std::chrono::steady_clock::now() > until) return false;
    Pump();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  Pump();
  return true;
}

std::string ClipPageFixture::Artifact(const char* name) {
  return std::string(ORV_BIN_DIR) + "/../test-artifacts/" + name;
}

std::string ClipPageFixture::TextOf(int id) const {
  // Text longer than 1023 characters is cut off.
  char text[1024] = {};
  ::GetWindowTextA(Item(id), text, sizeof text);
  return text;
}

bool ClipPageFixture::Checked(int id) const {
  // Only a skin button attached to this handle can report checked; any other control reads as
  // unchecked.
  auto* button = dynamic_cast<CSkinButton*>(CWnd::FromHandlePermanent(Item(id)));
  return button != nullptr && button->IsChecked();
}

void ClipPageFixture::ClickItem(int id) {
  RECT r;
  ::GetWindowRect(Item(id), &r);
  TestInputMouseMove((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  // Each click is stamped 2000 ms after the last, so separate clicks never pair into a double
  // click.
  m_clock += 2000;
  TestInputClick((r.left + r.right) / 2, (r.top + r.bottom) / 2, 0, m_clock);
  Pump();
}

void ClipPageFixture::DropOnPage(const std::vector<std::string>& utf8Paths) {
  RECT r;
  ::GetWindowRect(Item(1007), &r);
  // Drops 4 px inside the left edge of control 1007, halfway down.
  TestInputDropFiles(r.left + 4, (r.top + r.bottom) / 2, utf8Paths);
  Pump();
}

void ClipPageFixture::AddByDialog(const std::string& path, const char* title) {
  // ClickItem below blocks in the dialog's modal loop, so this thread looks for a visible window
  // with the title, trying up to 12000 times at 10 ms, then types the path and presses OK.
  std::thread answer([path, title] {
    HWND dialog = nullptr;
    for (int i = 0; i < 12000 && !(dialog && IsWindowVisible(dialog)); ++i) {
      dialog = FindWindowA(nullptr, title);
      if (!(dialog && IsWindowVisible(dialog))) Sleep(10);
    }
    if (!dialog) return;
    SendMessageA(GetDlgItem(dialog, IDC_FILEDLG_NAME), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(path.c_str()));
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDOK)));
  });
  ClickItem(1001);
  answer.join();
  Pump();
}

void ClipPageFixture::WaitScanned() {
  if (!m_page) return;
  // EXPECT rather than ASSERT, so the caller carries on even when the scan outlasts the deadline.
  EXPECT_TRUE(WaitFor([this] { return !m_page->IsScanning(); })) << "the scan did not end";
}

int ClipPageFixture::Rows() const {
  return m_page->List().GetItemCount();
}

std::string ClipPageFixture::Cell(int row, int column) const {
  return std::string(m_page->List().GetItemText(row, column).GetString());
}

void ClipPageFixture::DoubleClickRow(int row) {
  CSkinListCtrl& list = m_page->List();
  CRect cell;
  // Aims 6 px inside the label of column 1 at mid-height, converted to screen coordinates.
  list.GetSubItemRect(row, 1, LVIR_LABEL, &cell);
  POINT p{cell.left + 6, (cell.top + cell.bottom) / 2};
  ::ClientToScreen(list.m_hWnd, &p);
  DoubleClickAt(p);
}

void ClipPageFixture::DoubleClickAt(POINT at) {
  TestInputMouseMove(at.x, at.y);
  m_clock += 2000;
  TestInputClick(at.x, at.y, 0, m_clock);
  // Same point 100 ms later on the synthetic clock, close enough to count as a double click.
  TestInputClick(at.x, at.y, 0, m_clock + 100);
  Pump();
}

POINT ClipPageFixture::ViewPoint(int x, int y) const {
  POINT p{x, y};
  ::ClientToScreen(View()->m_hWnd, &p);
  return p;
}

std::vector<Notice> ClipPageFixture::Notices() {
  std::lock_guard<std::mutex> lock(g_noticeLock);
  return g_notices;
}

std::vector<LPARAM> ClipPageFixture::Details(WPARAM code) {
  std::vector<LPARAM> details;
  for (const Notice& n : Notices()) {
    if (n.code == code) details.push_back(n.detail);
  }
  return details;
}

void ClipPageFixture::ClearNotices() {
  std::lock_guard<std::mutex> lock(g_noticeLock);
  g_notices.clear();
}

std::vector<Box> ClipPageFixture::Boxes() {
  std::lock_guard<std::mutex> lock(m_lock);
  return m_boxes;
}

void ClipPageFixture::ClearBoxes() {
  std::lock_guard<std::mutex> lock(m_lock);
  m_boxes.clear();
}

}  // namespace cliptest
