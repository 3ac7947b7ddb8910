// The main window's keys through the layer's input path: Enter, Escape, Alt+F4 and WM_CLOSE take
// the close path (the question while a job runs, then the teardown) from a page tab, and Tab walks
// from a page's controls to the page tabs and the main window's buttons and back into the page,
// the focused control showing that it has the focus.
#include <optional>
#include <string>
#include <vector>

#include "common/PrivateNotify.h"
#include "platform/display/WindowImage.h"
#include "program/Globals.h"
#include "tests/shell_app/HubFixture.h"
#include "tests/support/PumpTranslated.h"

namespace apptest {
namespace {

using testpump::PressKey;
using testpump::PumpTranslated;

enum class Way { kEnter, kEscape, kAltF4, kWmClose };

class MainWindowKeysTest : public HubTest {
 protected:
  HWND Item(int id) const { return ::GetDlgItem(m_dlg->m_hWnd, id); }
  HWND PageItem(PageRole role, int id) const { return ::GetDlgItem(m_dlg->Page(role)->m_hWnd, id); }

  // The pixels of a control's client area as the window's surface holds them.
  static std::vector<COLORREF> Pixels(HWND control, const RECT& area) {
    ::UpdateWindow(::GetAncestor(control, GA_ROOT));
    HDC dc = ::GetDC(control);
    std::vector<COLORREF> out;
    for (int y = area.top; y < area.bottom; ++y)
      for (int x = area.left; x < area.right; ++x) out.push_back(::GetPixel(dc, x, y) & 0xFFFFFF);
    ::ReleaseDC(control, dc);
    return out;
  }
  static RECT ClientOf(HWND control) {
    RECT r{};
    ::GetClientRect(control, &r);
    return r;
  }

  void Ask(Way way) {
    switch (way) {
      case Way::kEnter:
        PressKey(VK_RETURN);
        break;
      case Way::kEscape:
        PressKey(VK_ESCAPE);
        break;
      case Way::kAltF4:
        TestInputKey(VK_MENU, true);
        TestInputKey(VK_F4, true);
        TestInputKey(VK_F4, false);
        TestInputKey(VK_MENU, false);
        break;
      case Way::kWmClose:
        m_dlg->PostMessage(WM_CLOSE);
        break;
    }
    PumpTranslated();
  }
};

TEST_F(MainWindowKeysTest, EnterEscapeAltF4AndCloseAskWhileBusyAndTearDownWhenTheyEnd) {
  const struct {
    const char* name;
    Way way;
    bool busy;
    int answer;
    bool closes;
  } cases[] = {
      {"Enter, idle", Way::kEnter, false, IDNO, true},
      {"Enter, busy, answered no", Way::kEnter, true, IDNO, false},
      {"Enter, busy, answered yes", Way::kEnter, true, IDYES, true},
      {"Escape, busy, answered no", Way::kEscape, true, IDNO, false},
      {"Escape, busy, answered yes", Way::kEscape, true, IDYES, true},
      {"Alt+F4, idle", Way::kAltF4, false, IDNO, true},
      {"Alt+F4, busy, answered no", Way::kAltF4, true, IDNO, false},
      {"WM_CLOSE, busy, answered no", Way::kWmClose, true, IDNO, false},
      {"WM_CLOSE, busy, answered yes", Way::kWmClose, true, IDYES, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    COrvaneDlg& dlg = StartWithFakes();
    auto& ads = PageOf<FakeAdsPage>(PageRole::ProducedAds);
    ClickPageTab(0);
    AnswerBoxesWith(c.answer);
    const std::size_t boxes = Boxes().size();
    std::optional<BusyJob> job;
    if (c.busy) job.emplace(g_bBusy);
    Ask(c.way);
    job.reset();
    ASSERT_EQ(Boxes().size(), boxes + (c.busy ? 1 : 0)) << "the question comes only while a job runs";
    if (c.busy) {
      EXPECT_EQ(Boxes().back().text, Gb("Ardento 还有音乐在播放或处理 是否停止退出(Y/N)"));
    }
    EXPECT_EQ(dlg.IsTornDown(), c.closes) << "the teardown runs as the window ends";
    EXPECT_EQ(ads.closings, c.closes ? 1 : 0);
    EXPECT_EQ(dlg.IsWindowVisible() == FALSE, c.closes);
    if (!c.closes) {
      EXPECT_TRUE(g_pNoticeDlg && g_pKeyPhraseRecords && g_pAdCatalogue);
    }
    Stop();
  }
}

// The window manager's close reaches the main window also while a modal dialog keeps it disabled:
// the question comes first; "否" leaves everything as it was, "是" ends every modal loop.
TEST_F(MainWindowKeysTest, ACloseUnderAModalDialogAsksFirst) {
  for (int answer : {IDNO, IDYES}) {
    SCOPED_TRACE(answer == IDYES ? "answered yes" : "answered no");
    StartWithFakes();
    m_dlg->EnableWindow(FALSE);
    AnswerBoxesWith(answer);
    const std::size_t boxes = Boxes().size();
    std::optional<BusyJob> job(std::in_place, g_bBusy);
    m_dlg->PostMessage(WM_CLOSE);
    PumpTranslated();
    job.reset();
    MSG quit;
    EXPECT_EQ(::PeekMessageA(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE) != FALSE, answer == IDYES);
    EXPECT_EQ(Boxes().size(), boxes + 1);
    EXPECT_FALSE(m_dlg->IsTornDown()) << "the modal dialog still uses what the teardown frees";
    m_dlg->EnableWindow(TRUE);
    Stop();
  }
}

// The page tabs keep the keys as they change the page, by a click or by the arrow keys, so that
// Enter then takes the close path rather than pressing a button of the page just shown.
TEST_F(MainWindowKeysTest, ThePageTabsKeepTheKeysAcrossAChangeOfPage) {
  StartWithFakes();
  ::SetFocus(PageItem(PageRole::Music, IDC_CLIP_PLAY));
  ClickPageTab(1);
  EXPECT_EQ(m_dlg->Tabs().GetCurSel(), 1);
  PressKey(VK_RIGHT);
  EXPECT_EQ(m_dlg->Tabs().GetCurSel(), 2);
  EXPECT_EQ(::GetFocus(), m_dlg->Tabs().m_hWnd);
  AnswerBoxesWith(IDNO);
  std::optional<BusyJob> job(std::in_place, g_bBusy);
  PressKey(VK_RETURN);
  job.reset();
  EXPECT_EQ(Boxes().size(), 1u) << "Enter on the page tabs asks";
}

// From the music page's last control on: the main window's buttons, the page tabs, then the page
// again; Shift+Tab goes back the same way.
TEST_F(MainWindowKeysTest, TabWalksFromAPageToThePageTabsAndTheButtons) {
  StartWithFakes();
  ASSERT_TRUE(m_dlg->Page(PageRole::Music)->IsWindowVisible());
  const HWND last = PageItem(PageRole::Music, IDC_CLIP_DELETE), first = PageItem(PageRole::Music, IDC_CLIP_SLIDER);
  const std::vector<HWND> forward = {Item(IDC_MAIN_HELP), Item(IDC_MAIN_WEB), Item(IDC_MAIN_CONTACT),
                                     m_dlg->Tabs().m_hWnd, first};
  ::SetFocus(last);
  for (HWND expected : forward) {
    PressKey(VK_TAB);
    EXPECT_EQ(::GetFocus(), expected) << "control " << ::GetDlgCtrlID(expected);
  }
  TestInputKey(VK_SHIFT, true);
  for (auto it = forward.rbegin() + 1; it != forward.rend(); ++it) {
    PressKey(VK_TAB);
    EXPECT_EQ(::GetFocus(), *it) << "back to control " << ::GetDlgCtrlID(*it);
  }
  PressKey(VK_TAB);
  EXPECT_EQ(::GetFocus(), last) << "back into the page";
  TestInputKey(VK_SHIFT, false);
  PumpTranslated();

  // Enter and Escape on a control of the page that is no button: keys the page ignores.
  ::SetFocus(first);
  for (UINT vk : {VK_ESCAPE, VK_RETURN}) {
    PressKey(vk);
    EXPECT_EQ(::GetFocus(), first) << vk;
    EXPECT_TRUE(m_dlg->Page(PageRole::Music)->IsWindowVisible()) << vk;
  }
  EXPECT_TRUE(Boxes().empty());
  EXPECT_FALSE(m_dlg->IsTornDown());
}

// The focused control shows that it has the focus: a page's standard control by the platform's
// focus mark; the main window's owner-drawn buttons are drawn in their focus state (ODS_FOCUS) while
// they hold it, and in their plain state once it has gone.
WNDPROC g_mainProc = nullptr;
std::vector<std::pair<UINT, UINT>> g_drawn;  // control id, item state

LRESULT CALLBACK RecordDrawing(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == WM_DRAWITEM) {
    const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(l);
    g_drawn.emplace_back(item->CtlID, item->itemState);
  }
  return ::CallWindowProcA(g_mainProc, h, m, w, l);
}

TEST_F(MainWindowKeysTest, TheFocusedControlIsDrawnInItsFocusState) {
  StartWithFakes();
  const HWND slider = PageItem(PageRole::Music, IDC_CLIP_SLIDER), list = PageItem(PageRole::Music, IDC_CLIP_LIST);
  ::SetFocus(list);
  PumpTranslated();
  const std::vector<COLORREF> plain = Pixels(slider, ClientOf(slider));
  ::SetFocus(slider);
  PumpTranslated();
  const std::vector<COLORREF> focused = Pixels(slider, ClientOf(slider));
  int changed = 0;
  for (std::size_t i = 0; i < focused.size() && i < plain.size(); ++i) changed += focused[i] != plain[i];
  EXPECT_GT(changed, 20) << "the focused slider shows no focus mark";
  ASSERT_TRUE(PlatformSaveWindowPng(m_dlg->m_hWnd, Artifact("main-focus-page-slider.png").c_str()));

  g_mainProc = reinterpret_cast<WNDPROC>(
      ::SetWindowLongPtrA(m_dlg->m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&RecordDrawing)));
  const auto lastState = [](UINT id) {
    UINT state = 0xFFFF;
    for (const auto& [control, itemState] : g_drawn)
      if (control == id) state = itemState;
    return state;
  };
  for (int id : {IDC_MAIN_HELP, IDC_MAIN_WEB, IDC_MAIN_CONTACT}) {
    g_drawn.clear();
    ::SetFocus(Item(id));
    PumpTranslated();
    ::UpdateWindow(m_dlg->m_hWnd);
    EXPECT_TRUE(lastState(static_cast<UINT>(id)) & ODS_FOCUS) << "control " << id;
    g_drawn.clear();
    ::SetFocus(slider);
    PumpTranslated();
    ::UpdateWindow(m_dlg->m_hWnd);
    EXPECT_FALSE(lastState(static_cast<UINT>(id)) & ODS_FOCUS) << "control " << id;
  }
  ::SetWindowLongPtrA(m_dlg->m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_mainProc));
}

}  // namespace
}  // namespace apptest
