// Edits: typing, double-byte characters, limits, selection, clipboard and focus notices.
#include <cstring>

#include "ControlsFixture.h"
#include "tests/platform_user/FakeDesktopClipboard.h"
#include "tests/support/WaitUntil.h"

namespace {

class EditTest : public ControlsTest {
 public:
  HWND MakeEdit(DWORD style = ES_AUTOHSCROLL, const char* text = "") {
    return Make(WC_EDIT, text, WS_BORDER | style, 10, 10, 200, 24, 300);
  }
  static std::pair<DWORD, DWORD> Sel(HWND e) {
    DWORD a = 0, b = 0;
    SendMessageA(e, EM_GETSEL, reinterpret_cast<WPARAM>(&a), reinterpret_cast<LPARAM>(&b));
    return {a, b};
  }
};

TEST_F(EditTest, TypingSendsChangeAndKeepsDoubleByteCharactersWhole) {
  HWND e = MakeEdit();
  Click(Center(e));
  ASSERT_EQ(GetFocus(), e);
  Type("ab");
  TestInputText(Utf8(u8"中文"));
  Pump();
  EXPECT_EQ(Text(e), "ab中文");
  EXPECT_EQ(CountCommand(e, EN_CHANGE), 4);
  EXPECT_TRUE(SendMessageA(e, EM_GETMODIFY, 0, 0));

  // Backspace and the arrows step over a whole character.
  Key(VK_BACK);
  EXPECT_EQ(Text(e), "ab中");
  Key(VK_LEFT);
  EXPECT_EQ(Sel(e), std::make_pair(DWORD{2}, DWORD{2}));
  Key(VK_DELETE);
  EXPECT_EQ(Text(e), "ab");

  // A selection that starts inside a character is moved to its start.
  SetWindowTextA(e, "中文字");
  SendMessageA(e, EM_SETSEL, 3, 5);
  EXPECT_EQ(Sel(e), std::make_pair(DWORD{2}, DWORD{4}));
  SendMessageA(e, EM_SETSEL, 0, -1);
  EXPECT_EQ(Sel(e), std::make_pair(DWORD{0}, DWORD{6}));
  SendMessageA(e, EM_SETSEL, -1, 0);
  EXPECT_EQ(Sel(e).first, Sel(e).second);

  // GetWindowText with a short buffer never ends in half a character.
  char buf[4] = {};
  EXPECT_EQ(GetWindowTextA(e, buf, sizeof buf), 2);
  EXPECT_EQ(std::string(buf), "中");
}

TEST_F(EditTest, LimitNumberAndReadOnlyRules) {
  struct Case {
    DWORD style;
    int limit;
    const char* keys;
    const char8_t* wide;
    const char* expect;
  };
  const Case cases[] = {
      {ES_AUTOHSCROLL, 3, "a", u8"中文", "a中"},  // the limit cuts before a character that does not fit
      {ES_NUMBER, 0, "1x2", nullptr, "12"},       // letters are refused
      {ES_NUMBER, 0, "", u8"五", ""},             // and so are wide characters
      {ES_READONLY, 0, "abc", u8"中", "初始"},    // typing leaves read-only text alone
      {ES_UPPERCASE, 0, "ab", nullptr, "AB"},
  };
  for (const Case& c : cases) {
    HWND e = MakeEdit(c.style, (c.style & ES_READONLY) ? "初始" : "");
    if (c.limit) SendMessageA(e, EM_LIMITTEXT, static_cast<WPARAM>(c.limit), 0);
    SetFocus(e);
    Pump();
    Type(c.keys);
    if (c.wide) TestInputText(Utf8(c.wide));
    Pump();
    EXPECT_EQ(Text(e), c.expect) << c.keys;
    DestroyWindow(e);
  }
  HWND e = MakeEdit();
  SendMessageA(e, EM_LIMITTEXT, 4, 0);
  sent.clear();
  SendMessageA(e, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>("abc中"));
  EXPECT_EQ(Text(e), "abc");
  EXPECT_EQ(CountCommand(e, EN_MAXTEXT), 1);
  EXPECT_EQ(CountCommand(e, EN_CHANGE), 1);
  EXPECT_EQ(SendMessageA(e, EM_GETLIMITTEXT, 0, 0), 4);
}

TEST_F(EditTest, ClipboardAndReplaceSelection) {
  HWND e = MakeEdit(ES_AUTOHSCROLL, "你好世界");
  SetFocus(e);
  SendMessageA(e, EM_SETSEL, 0, 4);
  CtrlKey('X');
  EXPECT_EQ(Text(e), "世界");
  SendMessageA(e, EM_SETSEL, 4, 4);
  CtrlKey('V');
  EXPECT_EQ(Text(e), "世界你好");
  SendMessageA(e, EM_SETSEL, 0, 2);
  SendMessageA(e, WM_COPY, 0, 0);
  SendMessageA(e, EM_SETSEL, 0, -1);
  SendMessageA(e, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>("新"));
  SendMessageA(e, WM_PASTE, 0, 0);
  EXPECT_EQ(Text(e), "新世");
  EXPECT_TRUE(SendMessageA(e, EM_CANUNDO, 0, 0));
  SendMessageA(e, WM_UNDO, 0, 0);
  EXPECT_EQ(Text(e), "新");

  // Passwords are never copied out.
  HWND pw = Make(WC_EDIT, "secret", ES_PASSWORD, 10, 50, 100, 24, 301);
  SendMessageA(pw, EM_SETSEL, 0, -1);
  SendMessageA(pw, WM_COPY, 0, 0);
  SendMessageA(e, EM_SETSEL, 0, -1);
  SendMessageA(e, WM_PASTE, 0, 0);
  EXPECT_EQ(Text(e), "世");
}

TEST_F(EditTest, CopyAndPasteGoThroughTheProcessClipboard) {
  HWND e = MakeEdit(ES_AUTOHSCROLL, "abc中");
  SendMessageA(e, EM_SETSEL, 1, -1);
  SendMessageA(e, WM_COPY, 0, 0);
  ASSERT_TRUE(OpenClipboard(nullptr));
  auto* copied = static_cast<const char*>(GlobalLock(GetClipboardData(CF_TEXT)));
  ASSERT_NE(copied, nullptr);
  EXPECT_STREQ(copied, "bc中");
  // Text put there by other code, without a terminator inside its block, pastes up to the block's end.
  EmptyClipboard();
  HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE, 3);
  std::memcpy(GlobalLock(mem), "xyz", 3);
  GlobalUnlock(mem);
  SetClipboardData(CF_TEXT, mem);
  CloseClipboard();
  SendMessageA(e, EM_SETSEL, 0, -1);
  SendMessageA(e, WM_PASTE, 0, 0);
  EXPECT_EQ(Text(e), "xyz");

  // While another window holds the clipboard open, copying leaves it alone and cutting
  // or pasting keeps the selection.
  HWND holder = MakeEdit();
  ASSERT_TRUE(OpenClipboard(holder));
  SendMessageA(e, EM_SETSEL, 0, -1);
  SendMessageA(e, WM_COPY, 0, 0);
  SendMessageA(e, WM_CUT, 0, 0);
  SendMessageA(e, WM_PASTE, 0, 0);
  EXPECT_EQ(Text(e), "xyz");
  EXPECT_EQ(GetClipboardData(CF_TEXT), mem);
  // With no text on the clipboard, pasting changes nothing either.
  EmptyClipboard();
  CloseClipboard();
  SendMessageA(e, WM_PASTE, 0, 0);
  EXPECT_EQ(Text(e), "xyz");
}

// The keys a Linux user copies and pastes with, typed through the input path, reach the desktop's
// clipboard; a double-click selects the word under the pointer.
TEST_F(EditTest, EditKeysGoThroughTheDesktopClipboard) {
  FakeDesktopClipboard desktop;
  HWND e = MakeEdit(ES_AUTOHSCROLL, "好运 超市");
  Click(Center(e));
  ASSERT_EQ(GetFocus(), e);
  CtrlKey('A');
  EXPECT_EQ(Sel(e), std::make_pair(DWORD{0}, DWORD{9}));
  CtrlKey('C');
  EXPECT_EQ(FakeDesktopClipboard::Paste(CF_TEXT), "好运 超市");

  // Another program's text comes when it answers.
  desktop.CopyElsewhere(CF_TEXT, "外面");
  CtrlKey('V');
  EXPECT_TRUE(testwait::Until([&] { return Text(e) == "外面"; }, Pump)) << Text(e);
  desktop.CopyElsewhere(CF_TEXT, "x");
  TestInputKey(VK_SHIFT, true);
  Key(VK_INSERT);
  TestInputKey(VK_SHIFT, false);
  Pump();
  EXPECT_TRUE(testwait::Until([&] { return Text(e) == "外面x"; }, Pump)) << Text(e);

  CtrlKey('A');
  CtrlKey(VK_INSERT);
  EXPECT_EQ(FakeDesktopClipboard::Paste(CF_TEXT), "外面x");
  SendMessageA(e, EM_SETSEL, 0, 4);
  CtrlKey('X');
  EXPECT_EQ(Text(e), "x");
  EXPECT_EQ(FakeDesktopClipboard::Paste(CF_TEXT), "外面");

  // A double-click inside "超市" selects that word only. Single clicks, far apart in time, find a
  // point between its two characters first.
  SetWindowTextA(e, "好运 超市");
  POINT inside{0, 0};
  DWORD time = 100000;
  for (int x = 1; x < 190 && inside.x == 0; ++x, time += 1000) {
    POINT p = At(e, x, 12);
    TestInputClick(p.x, p.y, 0, time);
    Pump();
    if (Sel(e).first == 7) inside = p;
  }
  ASSERT_NE(inside.x, 0);
  TestInputClick(inside.x, inside.y, 0, time + 1000);
  TestInputClick(inside.x, inside.y, 0, time + 1100);
  Pump();
  EXPECT_EQ(Sel(e), std::make_pair(DWORD{5}, DWORD{9}));
}

// A paste from another program that takes its time leaves the box's thread at work: a key typed
// meanwhile is taken, and the text comes when the answer does. An answer given up pastes nothing and
// says so.
TEST_F(EditTest, APasteWaitsForAnotherProgramWithoutHoldingTheBoxAndSaysWhenItGaveUp) {
  FakeDesktopClipboard desktop;
  std::vector<std::string> told;
  PlatformSetMessageBoxHandler([&](HWND, const char* text, const char*, UINT) {
    told.push_back(text);
    return IDOK;
  });
  HWND e = MakeEdit(ES_AUTOHSCROLL, "");
  Click(Center(e));
  ASSERT_EQ(GetFocus(), e);
  const struct {
    bool giveUp;
    const char* text;
    size_t told;
  } kCases[] = {{false, "ab外面", 0}, {true, "ab", 1}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.giveUp ? "given up" : "answered");
    SetWindowTextA(e, "");
    desktop.CopyElsewhere(CF_TEXT, "外面");
    desktop.AnswerLater();
    CtrlKey('V');
    Type("ab");
    EXPECT_EQ(Text(e), "ab") << "the box's thread waited for the answer";
    desktop.AnswerNow(c.giveUp);
    EXPECT_TRUE(testwait::Until([&] { return Text(e) == c.text && told.size() == c.told; }, Pump))
        << Text(e) << ", told " << told.size();
  }
  PlatformSetMessageBoxHandler(nullptr);
  EXPECT_EQ(FakeDesktopClipboard::ReadsOnWindowThread(), 0);
  ASSERT_EQ(told.size(), 1u);
  EXPECT_EQ(told[0], "没能从剪贴板取到内容，什么也没有粘贴。");
}

TEST_F(EditTest, FocusNoticesMultilineAndMouseSelection) {
  HWND e = MakeEdit();
  HWND other = MakeEdit();
  SetFocus(e);
  SetFocus(other);
  Pump();
  EXPECT_EQ(CountCommand(e, EN_SETFOCUS), 1);
  EXPECT_EQ(CountCommand(e, EN_KILLFOCUS), 1);

  HWND m = Make(WC_EDIT, "", ES_MULTILINE | ES_WANTRETURN, 10, 100, 200, 80, 302);
  SetFocus(m);
  Type("ab");
  Key(VK_RETURN);
  Type("cd");
  EXPECT_EQ(Text(m), "ab\r\ncd");
  EXPECT_EQ(SendMessageA(m, EM_GETLINECOUNT, 0, 0), 2);
  EXPECT_EQ(SendMessageA(m, EM_LINEINDEX, 1, 0), 4);
  EXPECT_EQ(SendMessageA(m, EM_LINELENGTH, 4, 0), 2);
  Key(VK_UP);
  EXPECT_EQ(SendMessageA(m, EM_LINEFROMCHAR, static_cast<WPARAM>(-1), 0), 0);
  EXPECT_EQ(SendMessageA(m, WM_GETDLGCODE, 0, 0) & DLGC_WANTALLKEYS, DLGC_WANTALLKEYS);

  // Dragging across the text selects it; the text start is at the left margin.
  SetWindowTextA(e, "abcdef");
  POINT from = At(e, 1, 12), to = At(e, 190, 12);
  TestInputMouseMove(from.x, from.y);
  TestInputMouseButton(from.x, from.y, 0, true);
  TestInputMouseMove(to.x, to.y);
  TestInputMouseButton(to.x, to.y, 0, false);
  Pump();
  EXPECT_EQ(Sel(e), std::make_pair(DWORD{0}, DWORD{6}));
  EXPECT_EQ(GetCapture(), nullptr);
}

}  // namespace

namespace {

class RichEditTest : public ControlsTest {};

TEST_F(RichEditTest, ColouredRunsInsertedAtTheCaretAndNoticesByEventMask) {
  HWND r = Make(RICHEDIT_CLASS10A, "", ES_MULTILINE | ES_READONLY, 10, 10, 300, 60, 310);
  ASSERT_NE(Make(RICHEDIT_CLASSA, "", 0, 10, 80, 100, 24, 311), nullptr);
  struct Segment {
    const char* text;
    COLORREF color;
  };
  const Segment segments[] = {{"欢迎", RGB(0, 0, 0)}, {"光临", RGB(0, 165, 0)}, {"本店", RGB(195, 0, 0)}};
  for (const Segment& seg : segments) {
    LRESULT end = GetWindowTextLengthA(r);
    SendMessageA(r, EM_SETSEL, static_cast<WPARAM>(end), end);
    CHARFORMATA cf{};
    cf.cbSize = sizeof cf;
    cf.dwMask = CFM_COLOR;
    cf.crTextColor = seg.color;
    EXPECT_TRUE(SendMessageA(r, EM_SETCHARFORMAT, SCF_SELECTION | SCF_WORD, reinterpret_cast<LPARAM>(&cf)));
    SendMessageA(r, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(seg.text));
  }
  EXPECT_EQ(Text(r), "欢迎光临本店");
  EXPECT_TRUE(Commands(r).empty()) << "no EN_CHANGE without ENM_CHANGE";

  char buf[16] = {};
  TEXTRANGEA tr{{4, 8}, buf};
  EXPECT_EQ(SendMessageA(r, EM_GETTEXTRANGE, 0, reinterpret_cast<LPARAM>(&tr)), 4);
  EXPECT_STREQ(buf, "光临");
  CHARRANGE range{4, 8};
  SendMessageA(r, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&range));
  CHARRANGE back{};
  SendMessageA(r, EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&back));
  EXPECT_EQ(back.cpMin, 4);
  EXPECT_EQ(back.cpMax, 8);
  CHARFORMATA got{};
  got.cbSize = sizeof got;
  SendMessageA(r, EM_GETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&got));
  EXPECT_EQ(got.crTextColor, RGB(0, 165, 0));

  // Each run is drawn in its own colour, in order.
  SendMessageA(r, EM_SETSEL, 0, 0);
  InvalidateRect(r, nullptr, FALSE);
  UpdateWindow(parent);
  Pump();
  int firstGreen = -1, firstRed = -1;
  HDC dc = GetDC(r);
  for (int x = 0; x < 200; ++x)
    for (int y = 0; y < 20; ++y) {
      COLORREF c = GetPixel(dc, x, y);
      if (c == RGB(0, 165, 0) && firstGreen < 0) firstGreen = x;
      if (c == RGB(195, 0, 0) && firstRed < 0) firstRed = x;
    }
  ReleaseDC(r, dc);
  EXPECT_GE(firstGreen, 0);
  EXPECT_GT(firstRed, firstGreen);

  SendMessageA(r, EM_SETEVENTMASK, 0, ENM_CHANGE);
  SendMessageA(r, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>("!"));
  EXPECT_EQ(CountCommand(r, EN_CHANGE), 1);
}

}  // namespace
