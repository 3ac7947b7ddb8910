// The main window started with stand-in pages and a clock the test sets.
#pragma once

#include <span>

#include "program/Globals.h"
#include "shell/app/NoticeDlg.h"
#include "tests/shell_app/FakePages.h"
#include "tests/shell_app/MainWindowSupport.h"
#include "tests/support/PumpTranslated.h"

namespace apptest {

class HubTest : public MainWindowTest {
 protected:
  COrvaneDlg& StartWithFakes(std::span<const MainPageSlot> pages = kFakePages) {
    MainWindowServices services;
    services.pages = pages;
    services.clock = [this] { return now; };
    COrvaneDlg& dlg = Start(services);
    EXPECT_TRUE(dlg.IsStarted());
    return dlg;
  }
  void Notify(WPARAM code, LPARAM detail) { m_dlg->SendMessage(WM_PRIVATE_NOTIFY, code, detail); }
  // A click on a page tab through the input path, as the user gives it: the tabs take the keys.
  void ClickPageTab(int index) {
    RECT r{};
    ASSERT_TRUE(m_dlg->Tabs().GetItemRect(index, &r));
    POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    ::ClientToScreen(m_dlg->Tabs().m_hWnd, &p);
    TestInputClick(p.x, p.y);
    testpump::PumpTranslated();
    ASSERT_EQ(::GetFocus(), m_dlg->Tabs().m_hWnd);
  }
  template <class Page>
  Page& PageOf(PageRole role) {
    return dynamic_cast<Page&>(*m_dlg->Page(role));
  }
  static std::string NoticeTitle() {
    CString text;
    g_pNoticeDlg->GetWindowText(text);
    return text.GetString();
  }
  static std::string NoticeText() { return g_pNoticeDlg->GetText().GetString(); }

  SYSTEMTIME now = FixedTime(2026, 3, 5, 7, 8, 9);
};

}  // namespace apptest
