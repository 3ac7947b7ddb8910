// A clip page made from the program's resources in a window of its own, headless, in a scratch
// program folder, beside a stand-in main window that records the page's notices; the test drives
// the page through the layer's input path and answers its message boxes.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "pages/ClipPageBase.h"
#include "platform/Platform.h"
#include "production/waveview/mydrawview.h"
#include "tests/shell_online/TestSupport.h"

namespace cliptest {

struct Box {
  std::string text;
  std::string caption;
  UINT type;
};

struct Notice {
  WPARAM code;
  LPARAM detail;
};

class ClipPageFixture : public ::testing::Test {
 public:
  static void Pump();
  // Runs the page's thread until done() holds; false after a generous deadline.
  static bool WaitFor(const std::function<bool()>& done);
  static std::string Artifact(const char* name);

 protected:
  void SetUp() override;
  void TearDown() override;

  // The page in a window of its own, shown.
  template <class Page>
  Page& Open() {
    auto page = std::make_unique<Page>();
    Page& ref = *page;
    m_page = std::move(page);
    Create(Page::IDD);
    return ref;
  }
  CClipPageBase& Page() { return *m_page; }
  // Stops the page's work as the main window's close path does and destroys it.
  void ClosePage();

  std::string Folder() const { return m_folder.Path(); }
  std::string File(const std::string& name) const { return m_folder.File(name); }

  // The page's controls.
  HWND Item(int id) const { return ::GetDlgItem(m_page->m_hWnd, id); }
  std::string TextOf(int id) const;
  std::string Status() const { return TextOf(1007); }
  bool Checked(int id) const;
  // A click through the input path at the middle of a control.
  void ClickItem(int id);
  // Files dropped from the desktop on the page.
  void DropOnPage(const std::vector<std::string>& utf8Paths);
  // The add button's file dialog (found by its title), answered with a path typed into its name
  // field.
  void AddByDialog(const std::string& path, const char* title);
  // Until the page's scan thread has ended.
  void WaitScanned();
  // The list's rows: a row's text in a column; a double click on a row.
  int Rows() const;
  std::string Cell(int row, int column) const;
  void DoubleClickRow(int row);
  // Two clicks in quick succession at a screen point.
  void DoubleClickAt(POINT at);
  mydrawview* View() const { return m_page->View(); }
  // A point of the view's client area on the screen.
  POINT ViewPoint(int x, int y) const;

  std::vector<Notice> Notices();
  // The details of the notices with this code, in order.
  std::vector<LPARAM> Details(WPARAM code);
  void ClearNotices();
  std::vector<Box> Boxes();
  void ClearBoxes();
  void AnswerBoxesWith(int answer) { m_answer = answer; }

 private:
  void Create(UINT templateId);
  static LRESULT CALLBACK MainProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

  ScratchFolder m_folder;
  CWnd m_host;
  HWND m_main = nullptr;
  std::unique_ptr<CClipPageBase> m_page;
  std::mutex m_lock;
  std::vector<Box> m_boxes;
  int m_answer = IDOK;
  DWORD m_clock = 0;
};

}  // namespace cliptest
