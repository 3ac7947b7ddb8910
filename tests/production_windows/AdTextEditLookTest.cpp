// The advertisement text as the user sees it: runs in their colours and heights, the editor made
// through the second rich-edit class, its font dialog and its dark-blue erase.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "platform/afx/CommonFontDialog.h"
#include "platform/display/WindowImage.h"
#include "production/windows/AdTextEdit.h"
#include "tests/production_windows/WindowsTestSupport.h"
#include "tests/support/WaitUntil.h"

namespace {

// Glyphs are smoothed at their edges: a pixel belongs to a run when it is near the run's colour.
bool Near(COLORREF a, COLORREF b) {
  // The distance is the largest of the three channel differences. RGB(0,165,0) is 165 from black
  // and stays apart, but the run "天天" in RGB(5,5,0) is 5 from black, so it counts as black ink
  // too.
  const int d = std::max({std::abs(GetRValue(a) - GetRValue(b)), std::abs(GetGValue(a) - GetGValue(b)),
                          std::abs(GetBValue(a) - GetBValue(b))});
  // 120 lets smoothed edge pixels that have faded halfway toward the background still count, while
  // the three run colours stay at least 165 apart from each other.
  return d <= 120;
}

class AdTextEditLookTest : public ::testing::Test {
 public:
  static void SetUpTestSuite() { prodtest::UseHeadlessDisplay(); }

 protected:
  void SetUp() override {
    // The popup host is 480 by 90, just large enough for the editor placed at 7..473 by 7..83
    // inside it.
    host = CreateWindowExA(0, "Static", "", WS_POPUP | WS_VISIBLE, 0, 0, 480, 90, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(host, nullptr);
    // Set to 1 before Create. The first test expects 0 afterwards, so this shows that Create
    // itself resets the menu mode.
    edit.menuMode = 1;
    ASSERT_TRUE(edit.Create(WS_VISIBLE | WS_BORDER | ES_MULTILINE | ES_READONLY, CRect(7, 7, 473, 83),
                            CWnd::FromHandle(host), 1086));
    // A known base font before any run is appended; each run then sets its own height in twips.
    edit.SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), TRUE);
  }
  void TearDown() override {
    edit.DestroyWindow();
    DestroyWindow(host);
    // Pumping lets the destruction messages be handled before the next test creates its windows.
    prodtest::Pump();
  }

  struct Ink {
    // The sentinels start outside any pixel. When no pixel matches, right stays -1, which the
    // tests check before comparing heights.
    int left = 10000, right = -1, top = 10000, bottom = -1;
    int Height() const { return bottom - top + 1; }
  };
  // Repaints the host, then scans every client pixel of the editor and returns the bounding box of
  // the pixels near the colour.
  Ink InkOf(COLORREF colour) {
    UpdateWindow(host);
    prodtest::Pump();
    CRect client;
    edit.GetClientRect(&client);
    HDC dc = ::GetDC(edit.m_hWnd);
    Ink ink;
    for (int y = 0; y < client.bottom; ++y) {
      for (int x = 0; x < client.right; ++x) {
        if (!Near(GetPixel(dc, x, y), colour)) continue;
        ink.left = std::min(ink.left, x);
        ink.right = std::max(ink.right, x);
        ink.top = std::min(ink.top, y);
        ink.bottom = std::max(ink.bottom, y);
      }
    }
    ::ReleaseDC(edit.m_hWnd, dc);
    return ink;
  }
  // Leaves the selection at [from, to); callers that need the caret elsewhere set it again.
  CHARFORMAT FormatOf(LONG from, LONG to) {
    edit.SetSel(from, to);
    CHARFORMAT f{};
    edit.GetSelectionCharFormat(f);
    return f;
  }

  HWND host = nullptr;
  CAdTextEdit edit;
};

TEST_F(AdTextEditLookTest, KeyWordsPhrasesAndFixedTextShowTheirHeights) {
  char cls[32] = {};
  GetClassNameA(edit.m_hWnd, cls, sizeof cls);
  EXPECT_STREQ(cls, "RichEdit20A");
  EXPECT_EQ(edit.menuMode, 0) << "a created editor starts with the tagging menu";
  edit.AppendRun("欢迎光临", RGB(0, 0, 0), 200);
  edit.AppendRun("好运超市", RGB(0, 165, 0), 260);
  edit.AppendRun("全场八折", RGB(195, 0, 0), 240);
  edit.AppendRun("天天", RGB(5, 5, 0), 220);
  // Positions count bytes of the double-byte text, so the first run spans 0..8, the second 8..16
  // and the third 16..24.
  EXPECT_EQ(FormatOf(8, 16).yHeight, 260);
  EXPECT_EQ(FormatOf(16, 24).yHeight, 240);
  EXPECT_EQ(FormatOf(0, 8).yHeight, 200);
  // Collapsing the selection keeps a highlight from recolouring any run before the pixels are
  // sampled.
  edit.SetSel(0, 0);

  const Ink fixed = InkOf(RGB(0, 0, 0));
  const Ink key = InkOf(RGB(0, 165, 0));
  const Ink phrase = InkOf(RGB(195, 0, 0));
  std::filesystem::create_directories(prodtest::ArtifactPath(""));
  EXPECT_TRUE(PlatformSaveWindowPng(host, prodtest::ArtifactPath("ad-text-heights.png").c_str()));
  ASSERT_GE(fixed.right, 0);
  ASSERT_GE(key.right, 0);
  ASSERT_GE(phrase.right, 0);
  // The black ink also covers the 220-twip run "天天", so the 2-pixel margin is against the taller
  // of the two black runs.
  EXPECT_GT(key.Height(), fixed.Height() + 2) << "260 twips against 200";
  EXPECT_GE(key.Height(), phrase.Height()) << "260 twips against 240";
  EXPECT_GT(phrase.Height(), fixed.Height());
  EXPECT_LE(std::abs(key.bottom - fixed.bottom), 2) << "one baseline";
}

TEST_F(AdTextEditLookTest, TheFontDialogStartsFromTheFormatAndAppliesToTheWordAtTheCaret) {
  edit.AppendRun("欢迎 ", RGB(0, 0, 0), 200);
  edit.AppendRun("好运超市", RGB(0, 165, 0), 260);
  edit.AppendRun(" 本店", RGB(0, 0, 0), 200);
  struct Answer {
    std::string size;  // typed into the size box; empty: cancel
    int colour;        // line of the colour box
    std::string shownSize;
  };
  // The font dialog runs modally on the test thread, so each answer comes from its own thread. The
  // thread waits for the visible window titled "字体", reads the size it shows, then either cancels
  // or types the size, picks the colour entry and presses OK. Each thread is joined once
  // ChooseCharFormat returns.
  const auto answer = [](Answer* a) {
    return std::thread([a] {
      HWND dialog = nullptr;
      testwait::Until([&] {
        dialog = FindWindowA(nullptr, "字体");
        return dialog && IsWindowVisible(dialog);
      });
      // If the dialog never appears, nothing is recorded and shownSize stays empty, which fails
      // the expectation below.
      if (dialog == nullptr) return;
      char shown[16] = {};
      GetDlgItemTextA(dialog, IDC_FONTDLG_SIZE, shown, sizeof shown);
      a->shownSize = shown;
      if (a->size.empty()) {
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
        return;
      }
      SetDlgItemTextA(dialog, IDC_FONTDLG_SIZE, a->size.c_str());
      SendMessageA(GetDlgItem(dialog, IDC_FONTDLG_COLOUR), CB_SETCURSEL, static_cast<WPARAM>(a->colour), 0);
      SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    });
  };

  // A selection: the dialog shows its 260 twips (13 points) and cancelling changes nothing.
  edit.SetSel(5, 13);
  Answer cancel{"", 0, ""};
  std::thread t1 = answer(&cancel);
  edit.ChooseCharFormat();
  t1.join();
  // 260 twips divided by 20 twips per point gives the 13 shown.
  EXPECT_EQ(cancel.shownSize, "13");
  EXPECT_EQ(FormatOf(5, 13).yHeight, 260);

  // The caret inside the key word, nothing selected: 20 points in red for that word only.
  edit.SetSel(9, 9);
  // The colour box's entry at index 9 comes out as RGB(255,0,0), and 20 points are stored as 400
  // twips.
  Answer red{"20", 9, ""};
  std::thread t2 = answer(&red);
  edit.ChooseCharFormat();
  t2.join();
  LONG first = 0, end = 0;
  edit.GetSel(first, end);
  EXPECT_EQ(first, 9) << "the caret stays";
  EXPECT_EQ(end, 9);
  // "欢迎 " takes five bytes, so the key word spans 5..13. The caret at 9 lies inside it, and the
  // whole word takes the new format.
  const CHARFORMAT word = FormatOf(5, 13);
  EXPECT_EQ(word.yHeight, 400);
  EXPECT_EQ(word.crTextColor, RGB(255, 0, 0));
  // Bytes 0..4 are "欢迎" before the space, and 14..18 are "本店" after the space at 13. Both keep 200
  // twips.
  EXPECT_EQ(FormatOf(0, 4).yHeight, 200) << "the word before is as it was";
  EXPECT_EQ(FormatOf(14, 18).yHeight, 200) << "the word after is as it was";
}

TEST_F(AdTextEditLookTest, EraseFillsDarkBlueButOnlyWhenCalled) {
  // A 40 by 10 editor on a 60 by 20 canvas leaves canvas pixels outside the editor's rectangle to
  // show that the fill stops at its edge.
  edit.MoveWindow(0, 0, 40, 10);
  prodtest::Canvas canvas(60, 20, RGB(255, 255, 255));
  ASSERT_TRUE(canvas.Ok());
  CDC& dc = canvas.dc;
  // The message map does not route the erase to it.
  edit.SendMessage(WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc.GetSafeHdc()));
  EXPECT_EQ(dc.GetPixel(5, 5), RGB(255, 255, 255));
  // Called directly, the handler fills the editor's rectangle with RGB(0,0,128): both (5,5) and
  // the far corner (39,9) turn blue.
  edit.OnEraseBkgnd(&dc);
  EXPECT_EQ(dc.GetPixel(5, 5), RGB(0, 0, 128));
  EXPECT_EQ(dc.GetPixel(39, 9), RGB(0, 0, 128));
  EXPECT_EQ(dc.GetPixel(45, 15), RGB(255, 255, 255)) << "only the window's own rectangle";
}

}  // namespace
