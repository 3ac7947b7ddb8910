// Combo boxes with their drop-down list, and list boxes.
#include "ControlsFixture.h"

namespace {

class ComboTest : public ControlsTest {
 public:
  HWND MakeCombo(DWORD style) {
    HWND c = Make(WC_COMBOBOX, "", CBS_DROPDOWNLIST | WS_VSCROLL | style, 20, 20, 160, 200, 500);
    const char* names[] = {"背景音乐", "人声", "特效"};
    for (const char* n : names) SendMessageA(c, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(n));
    return c;
  }
  static std::string ItemText(HWND c, int i) {
    char buf[64] = {};
    SendMessageA(c, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(buf));
    return buf;
  }
};

TEST_F(ComboTest, ItemsAndDataThroughMessages) {
  HWND c = MakeCombo(CBS_HASSTRINGS);
  RECT rc;
  GetWindowRect(c, &rc);
  EXPECT_LT(rc.bottom - rc.top, 40) << "the field is one item high; the rest is the list";
  EXPECT_EQ(SendMessageA(c, CB_GETCOUNT, 0, 0), 3);
  EXPECT_EQ(SendMessageA(c, CB_GETCURSEL, 0, 0), CB_ERR);
  EXPECT_EQ(SendMessageA(c, CB_INSERTSTRING, 1, reinterpret_cast<LPARAM>("插入")), 1);
  EXPECT_EQ(ItemText(c, 2), "人声");
  EXPECT_EQ(SendMessageA(c, CB_GETLBTEXTLEN, 0, 0), 8);
  EXPECT_EQ(SendMessageA(c, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("特效")),
            3);
  EXPECT_EQ(SendMessageA(c, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("特")),
            CB_ERR);
  EXPECT_EQ(SendMessageA(c, CB_SETITEMDATA, 2, 77), TRUE);
  EXPECT_EQ(SendMessageA(c, CB_GETITEMDATA, 2, 0), 77);
  EXPECT_EQ(SendMessageA(c, CB_SETCURSEL, 2, 0), 2);
  EXPECT_EQ(Text(c), "人声");
  EXPECT_EQ(SendMessageA(c, CB_DELETESTRING, 0, 0), 3);
  EXPECT_EQ(SendMessageA(c, CB_GETCURSEL, 0, 0), 1) << "the selection follows its item";
  EXPECT_EQ(SendMessageA(c, CB_SETCURSEL, 9, 0), CB_ERR);
  EXPECT_EQ(SendMessageA(c, CB_GETCURSEL, 0, 0), CB_ERR);
  EXPECT_EQ(SendMessageA(c, CB_GETLBTEXT, 9, reinterpret_cast<LPARAM>(nullptr)), CB_ERR);
  SendMessageA(c, CB_RESETCONTENT, 0, 0);
  EXPECT_EQ(SendMessageA(c, CB_GETCOUNT, 0, 0), 0);
  EXPECT_TRUE(Commands(c).empty()) << "messages from the program send no notifications";
}

TEST_F(ComboTest, ChoosingFromTheDropDownByMouseAndKeyboard) {
  HWND c = MakeCombo(CBS_HASSTRINGS);
  Click(Center(c));
  EXPECT_TRUE(SendMessageA(c, CB_GETDROPPEDSTATE, 0, 0));
  EXPECT_EQ(CountCommand(c, CBN_DROPDOWN), 1);
  int itemH = static_cast<int>(SendMessageA(c, CB_GETITEMHEIGHT, 0, 0));
  RECT wr;
  GetWindowRect(c, &wr);
  Click(POINT{wr.left + 20, wr.bottom + itemH + itemH / 2 + 1});
  EXPECT_FALSE(SendMessageA(c, CB_GETDROPPEDSTATE, 0, 0));
  EXPECT_EQ(SendMessageA(c, CB_GETCURSEL, 0, 0), 1);
  EXPECT_EQ(CountCommand(c, CBN_SELCHANGE), 1);
  EXPECT_EQ(CountCommand(c, CBN_CLOSEUP), 1);
  EXPECT_EQ(GetCapture(), nullptr);

  // A click outside the open list closes it and keeps the selection.
  Click(Center(c));
  Click(At(parent, 400, 300));
  EXPECT_FALSE(SendMessageA(c, CB_GETDROPPEDSTATE, 0, 0));
  EXPECT_EQ(SendMessageA(c, CB_GETCURSEL, 0, 0), 1);
  EXPECT_EQ(CountCommand(c, CBN_SELCHANGE), 1);
  EXPECT_EQ(CountCommand(c, CBN_CLOSEUP), 2);

  SetFocus(c);
  Key(VK_DOWN);
  EXPECT_EQ(SendMessageA(c, CB_GETCURSEL, 0, 0), 2);
  EXPECT_EQ(CountCommand(c, CBN_SELCHANGE), 2);
  Key(VK_DOWN);
  EXPECT_EQ(CountCommand(c, CBN_SELCHANGE), 2) << "no change past the last item";
  Key(VK_F4);
  EXPECT_TRUE(SendMessageA(c, CB_SHOWDROPDOWN, FALSE, 0));
  EXPECT_FALSE(SendMessageA(c, CB_GETDROPPEDSTATE, 0, 0));
}

TEST_F(ComboTest, DropDownComboTakesTypedTextInItsField) {
  HWND c = Make(WC_COMBOBOX, "", CBS_DROPDOWN | CBS_AUTOHSCROLL | WS_VSCROLL, 20, 20, 160, 200, 501);
  for (const char* n : {"alpha", "beta", "gamma"})
    SendMessageA(c, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(n));
  HWND edit = GetDlgItem(c, 1001);
  ASSERT_NE(edit, nullptr);
  auto editSel = [c] {
    DWORD a = 0, b = 0;
    const LRESULT r =
        SendMessageA(c, CB_GETEDITSEL, reinterpret_cast<WPARAM>(&a), reinterpret_cast<LPARAM>(&b));
    EXPECT_EQ(r, MAKELONG(a, b));
    return std::make_pair(a, b);
  };

  // A click on the field focuses the edit without opening the list.
  RECT wr;
  GetWindowRect(c, &wr);
  Click(POINT{wr.left + 10, (wr.top + wr.bottom) / 2});
  EXPECT_EQ(GetFocus(), edit);
  EXPECT_FALSE(SendMessageA(c, CB_GETDROPPEDSTATE, 0, 0));
  EXPECT_EQ(CountCommand(c, CBN_SETFOCUS), 1);
  Type("be");
  EXPECT_EQ(Text(c), "be");
  EXPECT_EQ(SendMessageA(c, WM_GETTEXTLENGTH, 0, 0), 2);
  const std::vector<int> typed = Commands(c);
  EXPECT_EQ(std::vector<int>(typed.end() - 4, typed.end()),
            (std::vector<int>{CBN_EDITUPDATE, CBN_EDITCHANGE, CBN_EDITUPDATE, CBN_EDITCHANGE}));
  EXPECT_EQ(editSel(), std::make_pair(DWORD{2}, DWORD{2}));
  EXPECT_EQ(SendMessageA(c, CB_SETEDITSEL, 0, MAKELPARAM(0, 1)), TRUE);
  Type("x");
  EXPECT_EQ(Text(c), "xe");
  SendMessageA(c, CB_SETEDITSEL, 0, MAKELPARAM(1, 0xFFFF));
  EXPECT_EQ(editSel(), std::make_pair(DWORD{1}, DWORD{2}));

  // Escape from the open list keeps the typed text; the program's text sends no edit notices.
  Key(VK_F4);
  ASSERT_TRUE(SendMessageA(c, CB_GETDROPPEDSTATE, 0, 0));
  Key(VK_ESCAPE);
  EXPECT_FALSE(SendMessageA(c, CB_GETDROPPEDSTATE, 0, 0));
  EXPECT_EQ(Text(c), "xe");
  const int changes = CountCommand(c, CBN_EDITCHANGE);
  SetWindowTextA(c, "bet");
  EXPECT_EQ(Text(c), "bet");

  // The list opens on the item the text begins, and choosing puts the item's text in the field.
  Key(VK_F4);
  EXPECT_EQ(SendMessageA(c, CB_GETCURSEL, 0, 0), 1);
  Key(VK_RETURN);
  EXPECT_EQ(Text(c), "beta");
  EXPECT_EQ(editSel(), std::make_pair(DWORD{0}, DWORD{4}));
  Key(VK_DOWN);
  EXPECT_EQ(Text(c), "gamma");
  EXPECT_EQ(SendMessageA(c, CB_GETCURSEL, 0, 0), 2);
  SendMessageA(c, CB_SETCURSEL, 0, 0);
  EXPECT_EQ(Text(c), "alpha");
  Click(POINT{wr.right - 5, (wr.top + wr.bottom) / 2});  // the button opens the list
  ASSERT_TRUE(SendMessageA(c, CB_GETDROPPEDSTATE, 0, 0));
  const int itemH = static_cast<int>(SendMessageA(c, CB_GETITEMHEIGHT, 0, 0));
  GetWindowRect(c, &wr);
  Click(POINT{wr.left + 20, wr.bottom + 2 * itemH + itemH / 2 + 1});
  EXPECT_EQ(Text(c), "gamma");
  SendMessageA(c, CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
  EXPECT_EQ(Text(c), "");
  EXPECT_EQ(CountCommand(c, CBN_EDITCHANGE), changes);
  EXPECT_EQ(CountCommand(c, CBN_KILLFOCUS), 0);
  SetFocus(parent);
  EXPECT_EQ(CountCommand(c, CBN_KILLFOCUS), 1);
  EXPECT_EQ(CountCommand(c, CBN_SETFOCUS), 1) << "focus moving between the field and the list stays inside";
  SendMessageA(c, CB_SETCURSEL, 1, 0);
  SetFocus(c);  // as a dialog does: the field takes the focus with its whole text selected
  EXPECT_EQ(GetFocus(), edit);
  EXPECT_EQ(editSel(), std::make_pair(DWORD{0}, DWORD{4}));

  // Without an edit field the field messages fail.
  HWND list = MakeCombo(CBS_HASSTRINGS);
  EXPECT_EQ(GetDlgItem(list, 1001), nullptr);
  EXPECT_EQ(SendMessageA(list, CB_GETEDITSEL, 0, 0), CB_ERR);
  EXPECT_EQ(SendMessageA(list, CB_SETEDITSEL, 0, 0), CB_ERR);
}

TEST_F(ComboTest, OwnerDrawnComboIsMeasuredAndDrawnByTheParent) {
  HWND c = MakeCombo(CBS_OWNERDRAWFIXED | CBS_HASSTRINGS);
  SendMessageA(c, CB_SETITEMDATA, 0, 1234);
  SendMessageA(c, CB_SETCURSEL, 0, 0);
  auto measures = Only(WM_MEASUREITEM);
  ASSERT_GE(measures.size(), 2u);
  bool field = false, items = false;
  for (const Sent& m : measures) {
    EXPECT_EQ(m.measure.CtlType, static_cast<UINT>(ODT_COMBOBOX));
    field = field || m.measure.itemID == static_cast<UINT>(-1);
    items = items || m.measure.itemID == 0;
  }
  EXPECT_TRUE(field && items);
  EXPECT_EQ(SendMessageA(c, CB_GETITEMHEIGHT, 0, 0), 20);
  EXPECT_EQ(SendMessageA(c, CB_GETITEMHEIGHT, static_cast<WPARAM>(-1), 0), 20);
  sent.clear();
  UpdateWindow(parent);
  Pump();
  auto draws = Only(WM_DRAWITEM);
  ASSERT_FALSE(draws.empty());
  EXPECT_EQ(draws.back().draw.CtlType, static_cast<UINT>(ODT_COMBOBOX));
  EXPECT_EQ(draws.back().draw.itemID, 0u);
  EXPECT_EQ(draws.back().draw.itemData, 1234u);
  EXPECT_TRUE(draws.back().draw.itemState & ODS_COMBOBOXEDIT);
  EXPECT_EQ(draws.back().draw.hwndItem, c);

  sent.clear();
  SendMessageA(c, CB_SHOWDROPDOWN, TRUE, 0);
  Pump();
  int listDraws = 0;
  for (const Sent& d : Only(WM_DRAWITEM)) listDraws += !(d.draw.itemState & ODS_COMBOBOXEDIT);
  EXPECT_EQ(listDraws, 3);
  SendMessageA(c, CB_SHOWDROPDOWN, FALSE, 0);
}

TEST_F(ControlsTest, ListBoxSortsNotifiesAndFinds) {
  HWND l = Make(WC_LISTBOX, "", LBS_NOTIFY | LBS_SORT | WS_BORDER, 10, 10, 150, 120, 600);
  const char* names[] = {"c", "a", "b"};
  for (const char* n : names) SendMessageA(l, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(n));
  char buf[8] = {};
  SendMessageA(l, LB_GETTEXT, 0, reinterpret_cast<LPARAM>(buf));
  EXPECT_STREQ(buf, "a");
  EXPECT_EQ(SendMessageA(l, LB_FINDSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("C")), 2);
  int h = static_cast<int>(SendMessageA(l, LB_GETITEMHEIGHT, 0, 0));
  Click(At(l, 20, h + h / 2));
  EXPECT_EQ(SendMessageA(l, LB_GETCURSEL, 0, 0), 1);
  EXPECT_EQ(CountCommand(l, LBN_SELCHANGE), 1);
  Key(VK_DOWN);
  EXPECT_EQ(SendMessageA(l, LB_GETCURSEL, 0, 0), 2);
  EXPECT_EQ(CountCommand(l, LBN_SELCHANGE), 2);
  TestInputMouseMove(At(l, 20, 2).x, At(l, 20, 2).y);
  TestInputClick(At(l, 20, 2).x, At(l, 20, 2).y);
  TestInputClick(At(l, 20, 2).x, At(l, 20, 2).y);
  Pump();
  EXPECT_EQ(CountCommand(l, LBN_DBLCLK), 1);
  RECT r{};
  EXPECT_EQ(SendMessageA(l, LB_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&r)), 0);
  EXPECT_EQ(r.top, 2 * h);
  EXPECT_EQ(SendMessageA(l, LB_GETITEMRECT, 3, reinterpret_cast<LPARAM>(&r)), LB_ERR);
}

}  // namespace
