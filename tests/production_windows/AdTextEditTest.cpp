// The advertisement text editor driven by the mouse: a right click opens the menu of the segment
// under the caret or the selection, and a chosen item reaches the owner or the main window.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/PrivateNotify.h"
#include "production/windows/AdTextEdit.h"
#include "program/Globals.h"
#include "tests/production_windows/WindowsTestSupport.h"

namespace {

// Posted rather than handled at once, so the menu is answered from the queue after its
// initialisation has returned.
constexpr UINT kActNow = WM_APP + 7;

struct Notice {
  HWND to;
  WPARAM code;
  LPARAM detail;
};
// Every private notice that reaches a window of the owner class, with the window that got it. The
// tests clear it before acting.
std::vector<Notice> g_notices;

// Shared by the owner and the main window. Recording the receiving window tells segment commands
// (to the owner) apart from tagging items (to the main window).
LRESULT CALLBACK OwnerProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == WM_PRIVATE_NOTIFY) g_notices.push_back({h, w, l});
  return DefWindowProcA(h, m, w, l);
}

// The editor with a hand on its menu: the items it shows are noted, then the menu is answered by a
// click on one of them (or closed with Escape).
class WatchedTextEdit : public CAdTextEdit {
 public:
  std::vector<UINT> shown;
  std::vector<std::string> texts;
  UINT choose = 0;  // 0: close the menu

 protected:
  // On WM_INITMENUPOPUP it records each item's id and text in menu order, then lets the message go
  // on to the editor.
  LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override {
    if (msg == WM_INITMENUPOPUP) {
      popup_ = reinterpret_cast<HMENU>(wParam);
      shown.clear();
      texts.clear();
      for (int i = 0; i < GetMenuItemCount(popup_); ++i) {
        shown.push_back(GetMenuItemID(popup_, i));
        char text[128] = {};
        GetMenuStringA(popup_, static_cast<UINT>(i), text, sizeof text, MF_BYPOSITION);
        texts.emplace_back(text);
      }
      PostMessage(kActNow);
    }
    if (msg == kActNow) {
      Answer();
      return 0;
    }
    return CAdTextEdit::WindowProc(msg, wParam, lParam);
  }

 private:
  // Clicks the centre of the item whose id equals choose. When none matches, as with choose 0 or
  // an empty menu, Escape is pressed and released, which closes the menu without a command.
  void Answer() {
    for (std::size_t i = 0; i < shown.size(); ++i) {
      if (shown[i] != choose) continue;
      RECT item{};
      // GetMenuItemRect takes the item's position, which matches i because shown was filled in
      // menu order.
      ASSERT_TRUE(GetMenuItemRect(m_hWnd, popup_, static_cast<UINT>(i), &item));
      TestInputClick((item.left + item.right) / 2, (item.top + item.bottom) / 2);
      return;
    }
    TestInputKey(VK_ESCAPE, true);
    TestInputKey(VK_ESCAPE, false);
  }
  HMENU popup_ = nullptr;
};

AdTextRange Range(int first, int end, int kind, const char* text) {
  AdTextRange r;
  r.firstChar = first;
  r.endChar = end;
  r.kind = kind;
  // snprintf cuts the text to the field and always terminates it.
  std::snprintf(r.text, sizeof r.text, "%s", text);
  return r;
}

class AdTextEditTest : public ::testing::Test {
 public:
  static void SetUpTestSuite() {
    prodtest::UseHeadlessDisplay();
    WNDCLASSA wc{};
    wc.lpfnWndProc = OwnerProc;
    wc.lpszClassName = "AdTextEditOwner";
    RegisterClassA(&wc);
  }

 protected:
  void SetUp() override {
    owner = CreateWindowExA(0, "AdTextEditOwner", "page", WS_POPUP | WS_VISIBLE, 20, 20, 500, 120, nullptr, nullptr,
                            nullptr, nullptr);
    main = CreateWindowExA(0, "AdTextEditOwner", "main", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    // A second window of the same class serves as the main window, so every notice can be checked
    // for the window it reached.
    g_hMainWnd = main;
    ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | ES_MULTILINE | ES_READONLY, CRect(10, 10, 480, 60),
                            CWnd::FromHandle(owner), 1086));
    // "欢迎光临" fixed, "好运超市" key word, "本店" fixed, "全场八折" phrase.
    const struct {
      const char* text;
      COLORREF colour;
    } runs[] = {{"欢迎光临", RGB(0, 0, 0)}, {"好运超市", RGB(0, 165, 0)}, {"本店", RGB(0, 0, 0)},
                {"全场八折", RGB(195, 0, 0)}};
    // Read-only is lifted while the runs are appended and set again after, which
    // RunsKeepTheirColours confirms with IsReadOnly.
    edit.SetReadOnly(FALSE);
    for (const auto& run : runs) edit.AppendRun(run.text, run.colour, 240);
    edit.SetReadOnly(TRUE);
    // Ranges are in bytes, two per character: four characters span 8 bytes and "本店" spans 4. Kind
    // -1 is fixed text, 2 a key word and 3 a phrase.
    const AdTextRange ranges[] = {Range(0, 8, -1, "欢迎光临"), Range(8, 16, 2, "好运超市"), Range(16, 20, -1, "本店"),
                                  Range(20, 28, 3, "全场八折")};
    edit.SetRanges(ranges, 4);
    edit.ownerWnd = owner;
    edit.menuMode = kSegmentMenu;
    PlatformPumpMessages();
    // Cleared after the pump, so any notice raised while setting up is dropped.
    g_notices.clear();
  }
  void TearDown() override {
    edit.DestroyWindow();
    DestroyWindow(owner);
    DestroyWindow(main);
    g_hMainWnd = nullptr;
    PlatformPumpMessages();
  }

  // Selects [first, end) and right-clicks in the text.
  void RightClickOn(int first, int end) {
    // Every click lands at the same point, so the menu depends on this selection and not on where
    // the click falls.
    edit.SetSel(first, end);
    prodtest::ClickClient(edit.m_hWnd, 40, 20, 1);
    prodtest::Pump();
  }

  HWND owner = nullptr;
  HWND main = nullptr;
  WatchedTextEdit edit;
};

TEST_F(AdTextEditTest, TheMenuFollowsTheCaretAndTheSelection) {
  struct Case {
    const char* what;
    int first, end;
    std::vector<UINT> items;
    int range;
  };
  // A caret at a segment start offers the two insert items, and a caret inside a segment offers
  // none. A whole phrase or key word offers its commands, even when selected from right to left
  // (28 to 20), while a fixed part offers none.
  const Case cases[] = {
      {"caret at the third segment's first character", 16, 16, {106, 109}, 2},
      {"caret inside a segment", 10, 10, {}, 2},
      {"a phrase selected from right to left", 28, 20, {105, 106, 107, 109, 108}, 3},
      {"a whole key word", 8, 16, {106, 107, 109, 108}, 1},
      {"a fixed part", 16, 20, {}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    edit.shown.clear();
    RightClickOn(c.first, c.end);
    EXPECT_EQ(edit.shown, c.items);
    // Without a menu the range is left as it was. The caret inside still reads 2 from the case
    // before it, and the fixed part reads 1 from the key word.
    EXPECT_EQ(edit.currentRange, c.range) << "a click without menu keeps the range of the last one";
    EXPECT_TRUE(g_notices.empty()) << "closing the menu sends nothing";
  }
  RightClickOn(16, 16);
  EXPECT_EQ(edit.texts, (std::vector<std::string>{"当前位置添加短语[&InsertPhr]", "当前位置添加关键词[&InsertKey]"}));
  // The editor keeps the selection the last menu was built from.
  EXPECT_EQ(edit.selFirst, 16);
  EXPECT_EQ(edit.selEnd, 16);
}

TEST_F(AdTextEditTest, ChosenSegmentCommandsReachTheOwner) {
  struct Case {
    int first, end;
    UINT item;
    LPARAM detail;
  };
  // Each item sends exactly one PN_TEXT_COMMAND to the owner: 105 sends 2, 107 sends 4, 109 sends
  // 23, 108 sends 24 and 106 sends 3.
  for (const Case c : {Case{20, 28, 105, 2}, Case{20, 28, 107, 4}, Case{8, 16, 109, 23}, Case{8, 16, 108, 24},
                       Case{0, 0, 106, 3}}) {
    SCOPED_TRACE(c.item);
    g_notices.clear();
    edit.choose = c.item;
    RightClickOn(c.first, c.end);
    ASSERT_EQ(g_notices.size(), 1u);
    EXPECT_EQ(g_notices[0].to, owner);
    EXPECT_EQ(g_notices[0].code, PN_TEXT_COMMAND);
    EXPECT_EQ(g_notices[0].detail, c.detail);
  }
}

TEST_F(AdTextEditTest, TheSelectionPagesTaggingItemsGoToTheMainWindow) {
  edit.menuMode = kTaggingMenu;
  edit.choose = 103;
  // In the tagging mode a caret offers items 101 to 104. Choosing 103 reaches the main window as
  // PN_TEXT_TAG with detail 3, not the owner.
  RightClickOn(3, 3);
  EXPECT_EQ(edit.shown, (std::vector<UINT>{101, 102, 103, 104}));
  ASSERT_EQ(g_notices.size(), 1u);
  EXPECT_EQ(g_notices[0].to, main);
  EXPECT_EQ(g_notices[0].code, PN_TEXT_TAG);
  EXPECT_EQ(g_notices[0].detail, 3);
}

TEST_F(AdTextEditTest, AShortTextGivesNoMenu) {
  edit.SetReadOnly(FALSE);
  edit.ClearText();
  // A one-byte text gets no menu even in the tagging mode, which offers its items at a caret in
  // the longer text.
  edit.AppendRun("A", RGB(0, 0, 0), 200);
  edit.menuMode = kTaggingMenu;
  RightClickOn(0, 0);
  EXPECT_TRUE(edit.shown.empty());
}

TEST_F(AdTextEditTest, RunsKeepTheirColours) {
  CHARFORMAT format{};
  const struct {
    int at;
    COLORREF colour;
  } probes[] = {{0, RGB(0, 0, 0)}, {9, RGB(0, 165, 0)}, {22, RGB(195, 0, 0)}};
  for (const auto& p : probes) {
    // Each probe takes two bytes well inside one run: 0 in the black fixed text, 9 in the green
    // key word and 22 in the red phrase.
    edit.SetSel(p.at, p.at + 2);
    edit.GetSelectionCharFormat(format);
    EXPECT_EQ(format.crTextColor, p.colour) << p.at;
  }
  // Text() returns the runs joined with nothing between them.
  EXPECT_EQ(std::string(edit.Text()), "欢迎光临好运超市本店全场八折");
  EXPECT_TRUE(edit.IsReadOnly());
}

}  // namespace
