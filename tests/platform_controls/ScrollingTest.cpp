// The scroll bars of list boxes and multi-line edits: what they publish and how scroll messages move them.
#include "ControlsFixture.h"

namespace {

constexpr int kRow = 20;

struct Step {
  int code;
  int thumb;
  int expected;
};

SCROLLINFO VertInfo(HWND h) {
  SCROLLINFO si{sizeof si, SIF_ALL, -1, -1, 0, -1, 0};
  EXPECT_TRUE(GetScrollInfo(h, SB_VERT, &si));
  return si;
}

class ScrollingTest : public ControlsTest {
 public:
  // A list of `count` rows of kRow pixels whose client shows `rows` of them.
  HWND MakeList(DWORD style, int count, int rows) {
    HWND l = Make(WC_LISTBOX, "", WS_VSCROLL | style, 10, 10, 150, rows * kRow + kRow / 2, 600);
    SendMessageA(l, LB_SETITEMHEIGHT, 0, kRow);
    for (int i = 0; i < count; ++i) AddRow(l, i);
    return l;
  }
  static void AddRow(HWND l, int i) {
    std::string text = "row " + std::to_string(i);
    SendMessageA(l, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
  }
  static int Top(HWND l) { return static_cast<int>(SendMessageA(l, LB_GETTOPINDEX, 0, 0)); }
  static int ClientWidth(HWND h) {
    RECT rc;
    GetClientRect(h, &rc);
    return rc.right;
  }
};

TEST_F(ScrollingTest, ListBoxMovesItsTopByScrollMessagesAndPublishesIt) {
  HWND l = MakeList(0, 20, 5);
  SendMessageA(l, LB_SETCURSEL, 3, 0);
  // Twenty rows, five to a page: the top goes no further than 15, where the last page is full.
  const Step steps[] = {
      {SB_LINEDOWN, 0, 1},        {SB_LINEDOWN, 0, 2},  {SB_PAGEDOWN, 0, 7},   {SB_THUMBTRACK, 12, 12},
      {SB_THUMBPOSITION, 99, 15}, {SB_LINEDOWN, 0, 15}, {SB_ENDSCROLL, 0, 15}, {SB_PAGEUP, 0, 10},
      {SB_LINEUP, 0, 9},          {SB_TOP, 0, 0},       {SB_LINEUP, 0, 0},     {SB_PAGEUP, 0, 0},
      {SB_BOTTOM, 0, 15},
  };
  for (const Step& s : steps) {
    SendMessageA(l, WM_VSCROLL, MAKEWPARAM(s.code, s.thumb), 0);
    EXPECT_EQ(Top(l), s.expected) << s.code << " " << s.thumb;
    SCROLLINFO si = VertInfo(l);
    EXPECT_EQ(si.nMin, 0);
    EXPECT_EQ(si.nMax, 19);
    EXPECT_EQ(si.nPage, 5u);
    EXPECT_EQ(si.nPos, s.expected) << s.code;
    RECT r{};
    SendMessageA(l, LB_GETITEMRECT, static_cast<WPARAM>(s.expected), reinterpret_cast<LPARAM>(&r));
    EXPECT_EQ(r.top, 0) << "the top item is drawn first";
  }
  EXPECT_EQ(SendMessageA(l, LB_GETCURSEL, 0, 0), 3) << "scrolling leaves the selection alone";

  // Whatever else moves the top tells the bar too.
  SendMessageA(l, LB_SETTOPINDEX, 4, 0);
  EXPECT_EQ(VertInfo(l).nPos, 4);
  SendMessageA(l, LB_SETCURSEL, 18, 0);
  EXPECT_EQ(Top(l), 14);
  EXPECT_EQ(VertInfo(l).nPos, 14);
  SetFocus(l);
  TestInputWheel(At(l, 20, 20).x, At(l, 20, 20).y, 1);  // one notch up: three rows
  Pump();
  EXPECT_EQ(VertInfo(l).nPos, Top(l));
  EXPECT_EQ(Top(l), 11);
  SendMessageA(l, LB_SETTOPINDEX, 15, 0);
  SendMessageA(l, LB_DELETESTRING, 0, 0);
  EXPECT_EQ(Top(l), 14) << "fewer items pull the top back to the last full page";
  EXPECT_EQ(VertInfo(l).nMax, 18);
  EXPECT_EQ(VertInfo(l).nPos, 14);
}

TEST_F(ScrollingTest, ListBoxBarComesAndGoesWithItsItems) {
  struct Case {
    DWORD style;
    int count;
    bool shown;
  };
  // Shown once five rows no longer fit, and always with LBS_DISABLENOSCROLL.
  const Case cases[] = {{0, 3, false},
                        {0, 5, false},
                        {0, 6, true},
                        {LBS_DISABLENOSCROLL, 0, true},
                        {LBS_DISABLENOSCROLL, 9, true}};
  for (const Case& c : cases) {
    HWND l = MakeList(c.style, c.count, 5);
    EXPECT_EQ((GetWindowLongA(l, GWL_STYLE) & WS_VSCROLL) != 0, c.shown) << c.style << " " << c.count;
    EXPECT_EQ(VertInfo(l).nMax, std::max(0, c.count - 1));
    DestroyWindow(l);
  }

  // The bar follows the count both ways, and the client gives it room while it
  // shows.
  HWND l = MakeList(0, 5, 5);
  const int wide = ClientWidth(l);
  AddRow(l, 5);
  EXPECT_TRUE(GetWindowLongA(l, GWL_STYLE) & WS_VSCROLL);
  EXPECT_EQ(ClientWidth(l), wide - GetSystemMetrics(SM_CXVSCROLL));
  SendMessageA(l, WM_VSCROLL, SB_BOTTOM, 0);
  EXPECT_EQ(Top(l), 1);
  SendMessageA(l, LB_DELETESTRING, 5, 0);
  EXPECT_FALSE(GetWindowLongA(l, GWL_STYLE) & WS_VSCROLL);
  EXPECT_EQ(ClientWidth(l), wide);
  EXPECT_EQ(Top(l), 0);
  AddRow(l, 5);
  SendMessageA(l, LB_RESETCONTENT, 0, 0);
  EXPECT_FALSE(GetWindowLongA(l, GWL_STYLE) & WS_VSCROLL);

  // A taller window fits more rows: the page grows and the bar goes.
  for (int i = 0; i < 3; ++i) AddRow(l, i);
  SetWindowPos(l, nullptr, 0, 0, 150, 2 * kRow, SWP_NOMOVE | SWP_NOZORDER);
  EXPECT_EQ(VertInfo(l).nPage, 2u);
  EXPECT_TRUE(GetWindowLongA(l, GWL_STYLE) & WS_VSCROLL);
  SetWindowPos(l, nullptr, 0, 0, 150, 4 * kRow, SWP_NOMOVE | SWP_NOZORDER);
  EXPECT_EQ(VertInfo(l).nPage, 3u) << "a page is never more than the items";
  EXPECT_FALSE(GetWindowLongA(l, GWL_STYLE) & WS_VSCROLL);

  // A list made without a bar never grows one.
  HWND bare = Make(WC_LISTBOX, "", 0, 200, 10, 150, 2 * kRow, 601);
  for (int i = 0; i < 9; ++i) AddRow(bare, i);
  EXPECT_FALSE(GetWindowLongA(bare, GWL_STYLE) & WS_VSCROLL);
}

// Points on a window's vertical bar, which runs down the right of its window rectangle inside `border`.
struct VertBar {
  RECT wr;
  int border;
  int x() const { return wr.right - border - GetSystemMetrics(SM_CXVSCROLL) / 2; }
  POINT UpArrow() const { return {x(), wr.top + border + 4}; }
  POINT DownArrow() const { return {x(), wr.bottom - border - 4}; }
  POINT AboveDownArrow() const { return {x(), wr.bottom - border - GetSystemMetrics(SM_CYVSCROLL) - 3}; }
  POINT TopOfTrack() const { return {x(), wr.top + border + GetSystemMetrics(SM_CYVSCROLL) + 3}; }
};

VertBar BarOf(HWND h, int border) {
  VertBar b{{}, border};
  GetWindowRect(h, &b.wr);
  return b;
}

void Drag(POINT from, POINT to) {
  TestInputMouseMove(from.x, from.y);
  TestInputMouseButton(from.x, from.y, 0, true);
  TestInputMouseMove(to.x, (from.y + to.y) / 2);
  TestInputMouseMove(to.x, to.y);
  TestInputMouseButton(to.x, to.y, 0, false);
  ControlsTest::Pump();
}

TEST_F(ScrollingTest, ListBoxBarWorksByMouse) {
  HWND l = MakeList(0, 20, 5);
  const VertBar bar = BarOf(l, 0);
  const struct {
    POINT at;
    int expected;
  } clicks[] = {
      {bar.DownArrow(), 1}, {bar.UpArrow(), 0}, {bar.AboveDownArrow(), 5},
      {bar.DownArrow(), 6}, {bar.UpArrow(), 5},
  };
  for (const auto& c : clicks) {
    Click(c.at);
    EXPECT_EQ(Top(l), c.expected) << c.at.y;
    EXPECT_EQ(VertInfo(l).nPos, c.expected);
  }
  SendMessageA(l, WM_VSCROLL, SB_TOP, 0);
  Drag(bar.TopOfTrack(), POINT{bar.x(), bar.wr.bottom + 50});
  EXPECT_EQ(Top(l), 15) << "the thumb dragged past the end shows the last page";
  EXPECT_EQ(GetCapture(), nullptr);
  EXPECT_TRUE(Only(WM_VSCROLL).empty()) << "the bar reports to its own window, not the parent";
}

TEST_F(ScrollingTest, ComboDropDownScrollsByItsBarAndStaysOpen) {
  HWND c = Make(WC_COMBOBOX, "", CBS_DROPDOWNLIST | WS_VSCROLL, 20, 20, 160, 200, 502);
  for (int i = 0; i < 20; ++i) {
    std::string text = "item " + std::to_string(i);
    SendMessageA(c, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
  }
  EXPECT_FALSE(GetWindowLongA(c, GWL_STYLE) & WS_VSCROLL) << "the bar belongs to the list, not the field";
  Click(Center(c));
  ASSERT_TRUE(SendMessageA(c, CB_GETDROPPEDSTATE, 0, 0));
  RECT wr;
  GetWindowRect(c, &wr);
  HWND list = WindowFromPoint(POINT{wr.left + 5, wr.bottom + 5});
  ASSERT_NE(list, c);
  EXPECT_TRUE(GetWindowLongA(list, GWL_STYLE) & WS_VSCROLL);
  const VertBar bar = BarOf(list, 1);

  Click(bar.DownArrow());
  EXPECT_TRUE(SendMessageA(c, CB_GETDROPPEDSTATE, 0, 0)) << "a press on the bar keeps the list open";
  EXPECT_EQ(SendMessageA(c, CB_GETTOPINDEX, 0, 0), 1);
  EXPECT_EQ(GetCapture(), list) << "the list holds the mouse again";
  SendMessageA(list, WM_VSCROLL, SB_TOP, 0);
  Drag(bar.TopOfTrack(), POINT{bar.x(), bar.wr.bottom + 50});
  EXPECT_TRUE(SendMessageA(c, CB_GETDROPPEDSTATE, 0, 0));
  const int top = static_cast<int>(SendMessageA(c, CB_GETTOPINDEX, 0, 0));
  EXPECT_GT(top, 1);
  EXPECT_EQ(CountCommand(c, CBN_SELCHANGE), 0);

  // Choosing a row after scrolling picks the item shown there.
  const int itemH = static_cast<int>(SendMessageA(c, CB_GETITEMHEIGHT, 0, 0));
  Click(POINT{bar.wr.left + 20, bar.wr.top + 1 + itemH + itemH / 2});
  EXPECT_FALSE(SendMessageA(c, CB_GETDROPPEDSTATE, 0, 0));
  EXPECT_EQ(SendMessageA(c, CB_GETCURSEL, 0, 0), top + 1);
  EXPECT_EQ(CountCommand(c, CBN_SELCHANGE), 1);
}

class EditScrollingTest : public ScrollingTest {
 public:
  int lineHeight = 0;
  void SetUp() override {
    ScrollingTest::SetUp();
    HDC dc = GetDC(parent);
    HGDIOBJ old = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    TEXTMETRIC tm{};
    GetTextMetrics(dc, &tm);
    SelectObject(dc, old);
    ReleaseDC(parent, dc);
    lineHeight = tm.tmHeight;
  }
  // A multi-line edit of `count` lines showing `rows` whole lines.
  HWND MakeText(DWORD style, int count, int rows, const char* cls = WC_EDIT) {
    std::string text;
    for (int i = 0; i < count; ++i) text += (i ? "\r\n" : "") + std::string("line ") + std::to_string(i);
    return Make(cls, text.c_str(), ES_MULTILINE | style, 10, 10, 200, rows * lineHeight + 2 + lineHeight / 2,
                300);
  }
  static POINT Caret() {
    POINT p{};
    GetCaretPos(&p);
    return p;
  }
};

TEST_F(EditScrollingTest, MultiLineEditScrollsItsLinesAndTheCaretGoesAlong) {
  // Edits keep a bar they do not need, disabled; rich edits let it go unless told to keep it.
  const struct {
    const char* cls;
    DWORD style;
    bool keepsBar;
  } kinds[] = {{WC_EDIT, 0, true}, {RICHEDIT_CLASSA, 0, false}, {RICHEDIT_CLASSA, ES_DISABLENOSCROLL, true}};
  for (const auto& kind : kinds) {
    const char* cls = kind.cls;
    HWND e = MakeText(WS_VSCROLL | kind.style, 30, 5, cls);
    SetFocus(e);
    SendMessageA(e, EM_SETSEL, 0, 0);
    const POINT home = Caret();
    // Thirty lines, five in view: the first line goes no further than 25, with the last at the bottom.
    const Step steps[] = {
        {SB_LINEDOWN, 0, 1},        {SB_LINEDOWN, 0, 2},  {SB_PAGEDOWN, 0, 7},   {SB_THUMBTRACK, 20, 20},
        {SB_THUMBPOSITION, 99, 25}, {SB_LINEDOWN, 0, 25}, {SB_ENDSCROLL, 0, 25}, {SB_PAGEUP, 0, 20},
        {SB_LINEUP, 0, 19},         {SB_TOP, 0, 0},       {SB_LINEUP, 0, 0},     {SB_BOTTOM, 0, 25},
    };
    for (const Step& s : steps) {
      SendMessageA(e, WM_VSCROLL, MAKEWPARAM(s.code, s.thumb), 0);
      SCROLLINFO si = VertInfo(e);
      EXPECT_EQ(si.nMin, 0);
      EXPECT_EQ(si.nMax, 29);
      EXPECT_EQ(si.nPage, 5u);
      EXPECT_EQ(si.nPos, s.expected) << cls << " " << s.code;
      EXPECT_EQ(Caret().y, home.y - s.expected * lineHeight) << "the caret moves with its line";
      DWORD a = 9, b = 9;
      SendMessageA(e, EM_GETSEL, reinterpret_cast<WPARAM>(&a), reinterpret_cast<LPARAM>(&b));
      EXPECT_EQ(a + b, 0u) << "scrolling keeps the caret in its place in the text";
    }

    // The bar's own arrow does the same as its message.
    SendMessageA(e, WM_VSCROLL, SB_TOP, 0);
    Click(BarOf(e, 0).DownArrow());
    EXPECT_EQ(VertInfo(e).nPos, 1);
    EXPECT_EQ(Caret().y, home.y - lineHeight);

    // Typing brings the caret's line back; a caret moved to the end shows the last page.
    Type("x");
    EXPECT_EQ(VertInfo(e).nPos, 0);
    EXPECT_EQ(Caret().y, home.y);
    const LRESULT end = SendMessageA(e, WM_GETTEXTLENGTH, 0, 0);
    SendMessageA(e, EM_SETSEL, static_cast<WPARAM>(end), end);
    EXPECT_EQ(VertInfo(e).nPos, 25);

    // Less text: the range follows, and the bar goes or stays disabled.
    SetWindowTextA(e, "one\r\ntwo");
    EXPECT_EQ(VertInfo(e).nMax, 1);
    EXPECT_EQ(VertInfo(e).nPos, 0);
    EXPECT_EQ((GetWindowLongA(e, GWL_STYLE) & WS_VSCROLL) != 0, kind.keepsBar) << cls;
    Type("7a");
    EXPECT_EQ(Text(e).substr(0, 2), "7a") << "a rich edit's bar style does not limit it to digits";
    DestroyWindow(e);
  }
}

TEST_F(EditScrollingTest, MultiLineEditScrollsSidewaysWithinItsWidestLine) {
  HWND e = Make(WC_EDIT, "short\r\na line that is a good deal wider than the window it sits in, wider still",
                ES_MULTILINE | WS_HSCROLL, 10, 10, 120, 80, 301);
  SetFocus(e);
  SendMessageA(e, EM_SETSEL, 0, 0);
  const POINT home = Caret();
  SCROLLINFO si{sizeof si, SIF_ALL, 0, 0, 0, 0, 0};
  GetScrollInfo(e, SB_HORZ, &si);
  EXPECT_EQ(si.nPage, static_cast<UINT>(ClientWidth(e)));
  EXPECT_GT(si.nMax, static_cast<int>(si.nPage) * 2);
  const int last = si.nMax - static_cast<int>(si.nPage) + 1;
  const Step steps[] = {
      {SB_THUMBTRACK, 40, 40}, {SB_LINELEFT, 0, -1},    {SB_LEFT, 0, 0},
      {SB_RIGHT, 0, last},     {SB_LINERIGHT, 0, last},
  };
  int previous = 40;
  for (const Step& s : steps) {
    SendMessageA(e, WM_HSCROLL, MAKEWPARAM(s.code, s.thumb), 0);
    GetScrollInfo(e, SB_HORZ, &si);
    if (s.expected >= 0)
      EXPECT_EQ(si.nPos, s.expected) << s.code;
    else
      EXPECT_LT(si.nPos, previous) << "a line to the left";
    previous = si.nPos;
    EXPECT_EQ(Caret().x, home.x - si.nPos);
  }
}

}  // namespace
