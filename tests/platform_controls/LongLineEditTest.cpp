// An edit box given a pasted paragraph of 5,000 characters without a line break: it paints, what it
// shows follows the caret, and it takes a click.
#include <cstring>
#include <filesystem>
#include <string>

#include "ControlsFixture.h"
#include "platform/display/WindowImage.h"

namespace {

std::string Repeat(const std::string& unit, int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += unit;
  return s;
}

std::string Artifact(const std::string& name) {
  const std::string dir = std::string(ORV_BIN_DIR) + "/../test-artifacts";
  std::filesystem::create_directories(dir);
  return dir + "/" + name;
}

void PutOnClipboard(const std::string& text) {
  ASSERT_TRUE(OpenClipboard(nullptr));
  EmptyClipboard();
  HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
  std::memcpy(GlobalLock(mem), text.c_str(), text.size() + 1);
  GlobalUnlock(mem);
  SetClipboardData(CF_TEXT, mem);
  CloseClipboard();
}

class LongLineEditTest : public ControlsTest {
 public:
  static constexpr int kW = 200, kH = 24;

  // A bitmap of the edit's client size with `paint` done into it, in the edit's font.
  class Picture {
   public:
    template <typename Paint>
    Picture(HWND e, Paint paint) {
      HDC wdc = GetDC(e);
      bmp_ = CreateCompatibleBitmap(wdc, kW, kH);
      dc_ = CreateCompatibleDC(wdc);
      ReleaseDC(e, wdc);
      old_ = SelectObject(dc_, bmp_);
      oldFont_ = SelectObject(dc_, reinterpret_cast<HFONT>(SendMessageA(e, WM_GETFONT, 0, 0)));
      paint(dc_);
    }
    ~Picture() {
      SelectObject(dc_, oldFont_);
      SelectObject(dc_, old_);
      DeleteDC(dc_);
      DeleteObject(bmp_);
    }
    COLORREF At(int x, int y) const { return GetPixel(dc_, x, y); }

   private:
    HBITMAP bmp_;
    HDC dc_;
    HGDIOBJ old_, oldFont_;
  };

  // Pixels where the edit differs from `text` drawn by TextOut in the edit's font and colours,
  // starting at the caret or ending there; two pixels at each side are left out, where a neighbour
  // may reach in. The edit's picture is saved as `shot`.
  static int DifferencesAtCaret(HWND e, const std::string& text, bool endsAtCaret, const std::string& shot) {
    constexpr int kSkip = 2;
    UpdateWindow(GetAncestor(e, GA_ROOT));
    Pump();
    POINT caret{};
    EXPECT_TRUE(GetCaretPos(&caret));
    Picture shown(e, [&](HDC dc) {
      HDC wdc = GetDC(e);
      BitBlt(dc, 0, 0, kW, kH, wdc, 0, 0, SRCCOPY);
      ReleaseDC(e, wdc);
    });
    const COLORREF back = shown.At(0, 0);  // the client's corner is never under text
    SIZE size{};
    int left = 0;
    Picture ref(e, [&](HDC dc) {
      HBRUSH fill = CreateSolidBrush(back);
      RECT all{0, 0, kW, kH};
      FillRect(dc, &all, fill);
      DeleteObject(fill);
      GetTextExtentPoint32(dc, text.c_str(), static_cast<int>(text.size()), &size);
      left = endsAtCaret ? caret.x - size.cx : caret.x;
      SetBkMode(dc, TRANSPARENT);
      SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
      TextOut(dc, left, caret.y, text.c_str(), static_cast<int>(text.size()));
    });
    EXPECT_GE(left, 0);
    EXPECT_LE(left + size.cx, kW);
    int n = 0;
    for (int y = caret.y; y < caret.y + size.cy && y < kH; ++y)
      for (int x = std::max(0, left + kSkip); x < std::min(kW, left + size.cx - kSkip); ++x)
        n += ref.At(x, y) != shown.At(x, y);
    EXPECT_TRUE(PlatformSaveWindowPng(e, Artifact(shot).c_str()));
    return n;
  }
};

TEST_F(LongLineEditTest, FiveThousandPastedCharactersPaintThePartInView) {
  const std::string head = "开头ab", tail = "cd结尾";
  // The dialogs' font: 宋体 of 9 points.
  HFONT font = CreateFont(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, GB2312_CHARSET, 0, 0, 0, 0, "宋体");
  for (const std::string unit : {"中", "W"}) {
    const std::string name = unit == "W" ? "W" : "zh";
    SCOPED_TRACE(name);
    const std::string line = head + Repeat(unit, 4992) + tail;  // 5,000 characters
    HWND e = Make(WC_EDIT, "", WS_BORDER | ES_AUTOHSCROLL, 10, 10, kW, kH, 300);
    SendMessageA(e, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    PutOnClipboard(line);
    Click(Center(e));
    ASSERT_EQ(GetFocus(), e);
    CtrlKey('V');
    ASSERT_EQ(GetWindowTextLengthA(e), static_cast<int>(line.size()));

    // After the paste the caret stands at the end, and the end of the line shows before it; Home
    // brings the start to the left margin.
    EXPECT_EQ(DifferencesAtCaret(e, tail, true, "edit-5000-end-" + name + ".png"), 0);
    Key(VK_HOME);
    EXPECT_EQ(DifferencesAtCaret(e, head, false, "edit-5000-start-" + name + ".png"), 0);

    // A click a third of the way in puts the caret among the first characters; End shows the end again.
    Click(At(e, kW / 3, kH / 2));
    DWORD a = 0, b = 0;
    SendMessageA(e, EM_GETSEL, reinterpret_cast<WPARAM>(&a), reinterpret_cast<LPARAM>(&b));
    EXPECT_EQ(a, b);
    EXPECT_GT(a, 0u);
    EXPECT_LT(a, 30u);
    Key(VK_END);
    EXPECT_EQ(DifferencesAtCaret(e, tail, true, "edit-5000-end-again-" + name + ".png"), 0);
    DestroyWindow(e);
    Pump();
  }
  DeleteObject(font);
}

// The same paragraph as a label's, a button's, a list's or a combo box's text: each paints it, as
// far as it shows.
TEST_F(LongLineEditTest, OtherControlsShowingAParagraphPaint) {
  const std::string paragraph = Repeat("W", 5000);
  struct Case {
    const char* name;
    const char* cls;
    DWORD style;
    UINT add;  // the message that adds the paragraph as an item, or 0 for the window text
  };
  const Case cases[] = {
      {"static", WC_STATIC, SS_LEFT, 0},
      {"static-nowrap", WC_STATIC, SS_LEFTNOWORDWRAP, 0},
      {"button", WC_BUTTON, BS_PUSHBUTTON, 0},
      {"listbox", WC_LISTBOX, WS_BORDER, LB_ADDSTRING},
      {"combo", WC_COMBOBOX, CBS_DROPDOWNLIST, CB_ADDSTRING},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HWND w = Make(c.cls, c.add ? "" : paragraph.c_str(), c.style, 10, 10, kW, c.add == LB_ADDSTRING ? 60 : kH,
                  400);
    ASSERT_NE(w, nullptr);
    if (c.add) SendMessageA(w, c.add, 0, reinterpret_cast<LPARAM>(paragraph.c_str()));
    if (c.add == CB_ADDSTRING) SendMessageA(w, CB_SETCURSEL, 0, 0);
    UpdateWindow(parent);
    Pump();
    HDC dc = GetDC(w);
    RECT rc;
    GetClientRect(w, &rc);
    int ink = 0;
    for (int y = 0; y < rc.bottom; ++y)
      for (int x = 0; x < rc.right; ++x) ink += GetPixel(dc, x, y) == RGB(0, 0, 0);
    ReleaseDC(w, dc);
    EXPECT_GT(ink, 50);
    EXPECT_TRUE(PlatformSaveWindowPng(w, Artifact(std::string("paragraph-") + c.name + ".png").c_str()));
    DestroyWindow(w);
    Pump();
  }
}

}  // namespace
