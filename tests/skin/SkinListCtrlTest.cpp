// The skinned list: columns from a heading text, sorting by each kind of comparison, check modes,
// in-place editing from the keyboard, state masks, moving rows, typed setters and cell colours.
#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "ListTestSupport.h"
#include "SkinHostProfiles.h"
#include "skin/paint/SkinGradient.h"

namespace {

using listtest::Click;
using listtest::Key;
using listtest::ListTest;
using listtest::Pixel;
using listtest::Pump;
using Texts = std::vector<std::string>;

class SkinListCtrlTest : public ListTest {
 protected:
  // Inserts one row per text, in order, and gives each row the user value 100 plus its index, so a
  // later check can tell where a row started: the third text gets 102 and keeps it wherever the
  // row moves. Each insert must land at the index it asked for, or the test stops.
  void Fill(CSkinListCtrl& list, const Texts& texts) {
    for (size_t i = 0; i < texts.size(); ++i) {
      LVITEM it{};
      it.mask = LVIF_TEXT | LVIF_PARAM;
      it.iItem = static_cast<int>(i);
      // LVITEM declares pszText as a non-const pointer, so the text of the caller's string is
      // passed through a cast.
      it.pszText = const_cast<LPSTR>(texts[i].c_str());
      it.lParam = static_cast<LPARAM>(100 + i);
      ASSERT_EQ(list.InsertItemEx(&it), static_cast<int>(i));
    }
  }
  // Client point inside a cell, clear of its text.
  static POINT CellPoint(CSkinListCtrl& list, int item, int sub, int dx = 3) {
    // The point sits dx pixels right of the label's left edge and halfway down it. With dx 0 it
    // lies on the edge itself, and the check-box test uses only its y.
    CRect rc;
    list.GetSubItemRect(item, sub, LVIR_LABEL, &rc);
    return {rc.left + dx, (rc.top + rc.bottom) / 2};
  }
};

// Each heading entry is "name,width,format", and entries are joined by ';'. Going by the
// expectations, a bare name gets width 100, a format of 1 gives centred text, and "d,,2" comes out
// as width 2 with left alignment.
TEST_F(SkinListCtrlTest, HeadingTextGivesNamedColumnsWithWidthAndAlignment) {
  CSkinListCtrl list;
  MakeList(list, "a;b,50;c,80,1;d,,2");
  struct Expect {
    const char* name;
    int width;
    int format;
  };
  const Expect want[] = {
      {"a", 100, LVCFMT_LEFT}, {"b", 50, LVCFMT_LEFT}, {"c", 80, LVCFMT_CENTER}, {"d", 2, LVCFMT_LEFT}};
  ASSERT_EQ(list.GetColumnCount(), 4);
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_STREQ(list.GetColumnHeading(i), want[i].name);
    EXPECT_EQ(list.GetColumnWidth(i), want[i].width);
    LVCOLUMN c{};
    c.mask = LVCF_FMT;
    ASSERT_TRUE(list.GetColumn(i, &c));
    // Only the justify bits are compared, since fmt may carry other flags.
    EXPECT_EQ(c.fmt & LVCFMT_JUSTIFYMASK, want[i].format);
  }
  // A new heading text replaces rows and columns; nothing usable inserts nothing.
  Fill(list, {"x", "y"});
  // ";,;" names no column, so the call reports failure. It still clears the two rows Fill just
  // added, and every column.
  EXPECT_FALSE(list.SetHeadings(";,;"));
  EXPECT_EQ(list.GetColumnCount(), 0);
  EXPECT_EQ(list.GetItemCount(), 0);
}

TEST_F(SkinListCtrlTest, SortsEachKindOfTextInAConsistentOrderAndTellsTheParent) {
  struct Case {
    const char* what;
    Texts texts;
    BOOL ascending;
    const char* separator;
    Texts sorted;
  };
  // In the hexadecimal cases every text parses as hex, so "9" (9) < "10" (16) < "abc" (2748).
  // "12%" sorts as the number 12. A date with a time sorts between plain dates. In the mixed case
  // numbers come first, then dates, then texts. A separator row keeps its place, and rows sort
  // only within the runs on either side of it.
  const Case cases[] = {
      {"hexadecimal", {"abc", "10", "9"}, TRUE, nullptr, {"9", "10", "abc"}},
      {"hexadecimal down", {"9", "abc", "10"}, FALSE, nullptr, {"abc", "10", "9"}},
      {"numbers", {"10", "2.5"}, TRUE, nullptr, {"2.5", "10"}},
      {"percent", {"12%", "7.5", "-3"}, TRUE, nullptr, {"-3", "7.5", "12%"}},
      {"dates",
       {"2023-01-05", "2022-12-31", "2023/1/4 08:00"},
       TRUE,
       nullptr,
       {"2022-12-31", "2023/1/4 08:00", "2023-01-05"}},
      {"text", {"pear", "Apple", "apple"}, TRUE, nullptr, {"Apple", "apple", "pear"}},
      {"mixed: numbers, dates, texts",
       {"pear", "2022-12-31", "10", "b", "2.5", "10.5"},
       TRUE,
       nullptr,
       {"2.5", "10", "10.5", "2022-12-31", "b", "pear"}},
      {"separator runs", {"b", "a", "---", "d", "c"}, TRUE, "---", {"a", "b", "---", "c", "d"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CSkinListCtrl list;
    MakeList(list, "name,80;other,60");
    // nullptr means no separator; only the last case sets one.
    list.SetSortSeparator(c.separator);
    list.SetCheckMode(CSkinListCtrl::kAnyChecked);
    Fill(list, c.texts);
    // Row data that must travel with its text: user value, colour and check.
    for (int i = 0; i < list.GetItemCount(); ++i) {
      // The red channel records the row's starting index, and column 1 copies column 0's text.
      // After the sort, RGB(was,0,0) and the user value 100+was show that colour and data moved
      // with the row.
      list.SetItemTextColor(i, 1, RGB(i, 0, 0), FALSE);
      list.SetItemText(i, 1, c.texts[static_cast<size_t>(i)].c_str());
    }
    // Only the first row is checked, so after sorting exactly the row that started at index 0 must
    // carry the check.
    list.SetItemChecked(0, TRUE);
    parent.got.clear();
    list.SortItems(0, c.ascending);
    EXPECT_EQ(Column(list, 0), c.sorted);
    for (int i = 0; i < list.GetItemCount(); ++i) {
      // Every case lists distinct texts, so the first match in the unsorted list is the row's
      // starting index.
      size_t was = 0;
      while (c.texts[was] != c.sorted[static_cast<size_t>(i)]) ++was;
      EXPECT_EQ(list.GetItemText(i, 1).str(), c.sorted[static_cast<size_t>(i)]);
      EXPECT_EQ(list.GetItemUserData(i), static_cast<LPARAM>(100 + was));
      EXPECT_EQ(list.GetItemTextColor(i, 1), RGB(was, 0, 0));
      EXPECT_EQ(list.GetCheck(i), was == 0);
    }
    // The parent gets exactly one WM_LIST_SORTED per sort. wParam is the column, and lParam is 1
    // for ascending and 0 for descending.
    ASSERT_EQ(parent.Count(WM_LIST_SORTED), 1);
    EXPECT_EQ(parent.Last(WM_LIST_SORTED).wParam, 0u);
    EXPECT_EQ(parent.Last(WM_LIST_SORTED).lParam, c.ascending ? 1 : 0);
    EXPECT_EQ(list.GetSortColumn(), 0);
    list.DestroyWindow();
  }
}

// The pool has 13 entries and 7 shares no factor with 13, so (i*7)%13 visits all 13 in every run
// of 13 rows. Over 60 rows, eight entries appear five times and five appear four times.
TEST_F(SkinListCtrlTest, MixedColumnsThatPairwiseRulesWouldCycleOnStillSortToAnOrder) {
  // Compared pair by pair, "b" < "10" as hexadecimal, "10" < "10.5" as numbers and "10.5" < "b" as
  // text: a cycle. The list must still produce one order, each neighbour pair in it ordered.
  Texts texts;
  const char* pool[] = {"b", "10", "10.5", "a", "9", "1f", "2022-01-02", "x", "0x10", "7%", "", "nan", "inf"};
  for (int i = 0; i < 60; ++i) texts.push_back(pool[(i * 7) % 13]);
  CSkinListCtrl list;
  MakeList(list, "v,80");
  Fill(list, texts);
  list.SortItems(0, TRUE);
  Texts got = Column(list, 0);
  // One kind is chosen for the whole column, and every neighbour pair is checked with that same
  // kind. Under a single kind the comparison is a consistent order, which pairwise rules were not.
  ListSortKind kind = ChooseListSortKind(texts);
  for (size_t i = 1; i < got.size(); ++i)
    EXPECT_LE(CompareListSortKeys(MakeListSortKey(got[i - 1].c_str(), kind),
                                  MakeListSortKey(got[i].c_str(), kind), kind),
              0)
        << got[i - 1] << " before " << got[i];
  // Comparing both lists after a plain sort shows the sorted column is a rearrangement of the
  // input, with no row lost or doubled.
  Texts a = got, b = texts;
  std::sort(a.begin(), a.end());
  std::sort(b.begin(), b.end());
  EXPECT_EQ(a, b) << "sorting keeps every row";
}

// With the sort header off, SortItems leaves the rows as they were and the sort column stays -1.
// Column 5 does not exist in a two-column list, so no sort happens and no message is sent.
TEST_F(SkinListCtrlTest, SortingNeedsASortHeaderAndAValidColumnAndClicksToggleTheDirection) {
  CSkinListCtrl list;
  MakeList(list, "n,80;m,80");
  Fill(list, {"2", "1", "3"});
  list.EnableSortHeader(FALSE);
  list.SortItems(0, TRUE);
  EXPECT_EQ(Column(list, 0), (Texts{"2", "1", "3"}));
  EXPECT_EQ(list.GetSortColumn(), -1);
  list.EnableSortHeader(TRUE);
  list.SortItems(5, TRUE);
  EXPECT_EQ(parent.Count(WM_LIST_SORTED), 0);

  HWND header = list.GetHeaderHwnd();
  RECT col{};
  ::SendMessageA(header, HDM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&col));
  Pump();
  Click(header, (col.left + col.right) / 2, (col.top + col.bottom) / 2);
  EXPECT_EQ(Column(list, 0), (Texts{"1", "2", "3"}));
  EXPECT_TRUE(list.IsSortAscending());
  // This click carries a time two seconds later, so it counts as a second separate click rather
  // than a double click. It reverses the direction.
  Click(header, (col.left + col.right) / 2, (col.top + col.bottom) / 2, GetTickCount() + 2000);
  EXPECT_EQ(Column(list, 0), (Texts{"3", "2", "1"}));
  EXPECT_FALSE(list.IsSortAscending());
  // Any change of the rows forgets the sort.
  list.SetItemTextEx(0, 1, "x");
  EXPECT_EQ(list.GetSortColumn(), -1);
  EXPECT_TRUE(list.IsSortAscending());
}

TEST_F(SkinListCtrlTest, CheckBoxClicksFollowTheCheckMode) {
  struct Case {
    int mode;
    bool secondClickChecks;  // the second row becomes checked
    bool firstStaysChecked;  // the first row keeps its check
    int messages;            // WM_LIST_CHECKED sent
  };
  const Case cases[] = {
      {CSkinListCtrl::kAnyChecked, true, true, 2},
      {CSkinListCtrl::kOneChecked, true, false, 2},
      {CSkinListCtrl::kFixedChecks, false, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    CSkinListCtrl list;
    MakeList(list, "n,80;m,80");
    Fill(list, {"a", "b", "c"});
    list.SetCheckMode(c.mode);
    Pump();
    // Only the y of each point is used. Both clicks go 8 pixels left of the label, where the check
    // box is drawn.
    POINT p0 = CellPoint(list, 0, 0, 0), p1 = CellPoint(list, 1, 0, 0);
    CRect label;
    list.GetSubItemRect(0, 0, LVIR_LABEL, &label);
    // The check box lies left of the label.
    Click(list.m_hWnd, label.left - 8, p0.y);
    // The later time keeps this click from pairing with the first as a double click.
    Click(list.m_hWnd, label.left - 8, p1.y, GetTickCount() + 2000);
    EXPECT_EQ(list.GetCheck(1) != FALSE, c.secondClickChecks);
    EXPECT_EQ(list.GetCheck(0) != FALSE, c.firstStaysChecked);
    EXPECT_EQ(parent.Count(WM_LIST_CHECKED), c.messages);
    if (c.messages > 0) {
      // wParam is the row whose check changed, and lParam is the message that caused it.
      EXPECT_EQ(parent.Last(WM_LIST_CHECKED).wParam, 1u);
      EXPECT_EQ(parent.Last(WM_LIST_CHECKED).lParam, static_cast<LPARAM>(WM_LBUTTONDOWN));
      EXPECT_EQ(list.GetNextItem(-1, LVNI_SELECTED), 1) << "the checked row is selected";
    }
    // The space key never toggles a check.
    list.SetFocus();
    // Row 1's check must read as it did after the clicks.
    Key(VK_SPACE);
    EXPECT_EQ(list.GetCheck(1) != FALSE, c.secondClickChecks);
    // The parent records messages across all cases, so its log is cleared before the next list is
    // made.
    parent.got.clear();
    list.DestroyWindow();
  }
}

// Enter and Space are the keys' way to choose the selected row, as a double click is the mouse's:
// the parent hears NM_RETURN. A parent that takes it answers nonzero and the key ends there; one
// that does not leaves Enter to go on as before, while Space never goes on (it toggles no check).
// An open edit keeps its keys.
TEST_F(SkinListCtrlTest, EnterAndSpaceOnTheListTellTheParentWhichMayTakeThem) {
  struct Case {
    const char* name;
    UINT key;
    LRESULT answer;  // the parent's answer to NM_RETURN
    bool editing;
    bool told;    // NM_RETURN came
    bool wentOn;  // the key reached the list view itself (its LVN_KEYDOWN came)
  };
  const Case cases[] = {
      {"Enter, taken", VK_RETURN, 1, false, true, false},
      {"Enter, not taken", VK_RETURN, 0, false, true, true},
      {"Space, taken", VK_SPACE, 1, false, true, false},
      {"Space, not taken", VK_SPACE, 0, false, true, false},
      {"Down", VK_DOWN, 1, false, false, true},
      {"Enter in an open edit", VK_RETURN, 1, true, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CSkinListCtrl list;
    MakeList(list, "n,80;m,80");
    Fill(list, {"a", "b", "c"});
    list.SetCheckMode(CSkinListCtrl::kOneChecked);
    list.EnableEditing(c.editing);
    // Row 1 is selected and focused, so the key acts on it.
    list.SetItemState(1, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    list.SetFocus();
    if (c.editing) {
      // In the edit case the edit opens on row 1, column 0, and takes the key instead of the list.
      ASSERT_TRUE(list.BeginEdit(1, 0));
    }
    Pump();
    // Clears earlier key notices and sets what the parent answers to NM_RETURN for this case.
    parent.keyNotices.clear();
    parent.returnAnswer = c.answer;
    Key(c.key);
    int told = 0, wentOn = 0;
    for (const listtest::ListMessage& m : parent.keyNotices) {
      // Counts NM_RETURN notices whose wParam is 1000, and LVN_KEYDOWN notices for the pressed
      // key.
      told += m.msg == static_cast<UINT>(NM_RETURN) && m.wParam == 1000;
      wentOn += m.msg == static_cast<UINT>(LVN_KEYDOWN) && m.wParam == c.key;
    }
    EXPECT_EQ(told, c.told ? 1 : 0);
    EXPECT_EQ(wentOn, c.wentOn ? 1 : 0);
    // The list is in single-check mode, and no case may leave any row checked.
    EXPECT_EQ(list.CountItemsByState(kListChecked), 0) << "no key checks a row";
    EXPECT_EQ(list.IsEditing(), FALSE) << "Enter applies an open edit";
    list.DestroyWindow();
  }
}

TEST_F(SkinListCtrlTest, SingleCheckModeKeepsOneCheckWhicheverWayChecksArrive) {
  CSkinListCtrl list;
  MakeList(list, "n,80");
  Fill(list, {"a", "b", "c", "d"});
  list.SetCheckMode(CSkinListCtrl::kAnyChecked);
  list.SetItemChecked(1, TRUE);
  list.SetItemChecked(3, TRUE);
  // Switching to single-check keeps the first checked row, row 1, and drops row 3's check.
  list.SetCheckMode(CSkinListCtrl::kOneChecked);
  EXPECT_EQ(list.CountItemsByState(kListChecked), 1);
  EXPECT_TRUE(list.GetCheck(1)) << "the first checked row stays";
  // A new check moves the single check to row 2.
  list.SetItemChecked(2, TRUE);
  EXPECT_EQ(list.FindNextItemByState(kListChecked), 2);
  EXPECT_EQ(list.CountItemsByState(kListChecked), 1);
  // Setting a state mask that includes the check also moves the single check, here to row 0.
  list.SetItemStateMask(0, kListChecked | kListSelected);
  EXPECT_EQ(list.FindNextItemByState(kListChecked), 0);
  EXPECT_EQ(list.CountItemsByState(kListChecked), 1);
  list.SetCheckMode(CSkinListCtrl::kNoChecks);
  // Removing check boxes drops LVS_EX_CHECKBOXES but leaves every forced extended style in place.
  EXPECT_EQ(list.GetExtendedStyle() & LVS_EX_CHECKBOXES, 0u);
  EXPECT_EQ(list.GetExtendedStyle() & CSkinListCtrl::kForcedExStyles, CSkinListCtrl::kForcedExStyles);
}

TEST_F(SkinListCtrlTest, StateMasksCountFindReplaceAndDelete) {
  CSkinListCtrl list;
  MakeList(list, "n,80");
  Fill(list, {"a", "b", "c", "d", "e"});
  list.SetCheckMode(CSkinListCtrl::kAnyChecked);
  // After these calls: row 1 is selected and checked, row 3 is selected and focused, row 4 is
  // checked, and rows 0 and 2 are neither.
  list.SetItemStateMask(1, kListSelected | kListChecked);
  list.SetItemStateMask(3, kListSelected | kListFocused);
  list.SetItemChecked(4, TRUE);
  // The reported mask carries negative bits too: row 1 is not focused, so kListNotFocused is set.
  EXPECT_EQ(list.GetItemStateMask(1), static_cast<DWORD>(kListSelected | kListChecked | kListNotFocused));
  struct Case {
    DWORD mask;
    int count, next, nextAfter1, prev;
  };
  // Mask bits must all hold for a row to match. For example, not-selected and not-checked match
  // rows 0 and 2: count 2, first 0, next after 1 is 2, and the last is 2. Masks of 0 and 0x80
  // match nothing.
  const Case cases[] = {
      {kListAnyItem, 5, 0, 2, 4},
      {kListSelected, 2, 1, 3, 3},
      {kListChecked, 2, 1, 4, 4},
      {kListSelected | kListChecked, 1, 1, -1, 1},
      {kListNotSelected | kListNotChecked, 2, 0, 2, 2},
      {kListFocused | kListNotChecked, 1, 3, 3, 3},
      {0, 0, -1, -1, -1},
      {0x80, 0, -1, -1, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mask);
    EXPECT_EQ(list.CountItemsByState(c.mask), c.count);
    EXPECT_EQ(list.FindNextItemByState(c.mask, -1), c.next);
    EXPECT_EQ(list.FindNextItemByState(c.mask, 1), c.nextAfter1);
    EXPECT_EQ(list.FindPrevItemByState(c.mask, -1), c.prev);
  }
  // A start below -1 searches from the first row. A start past the end searches backwards from the
  // last row. A backward search from 2 finds 1.
  EXPECT_EQ(list.FindNextItemByState(kListAnyItem, -7), 0);
  EXPECT_EQ(list.FindPrevItemByState(kListAnyItem, 99), 4);
  EXPECT_EQ(list.FindPrevItemByState(kListAnyItem, 2), 1);

  // The two selected rows, 1 and 3, lose their selection and gain a check, so checked rows become
  // 1, 3 and 4.
  EXPECT_EQ(list.ReplaceItemStates(kListSelected, kListNotSelected | kListChecked), 2);
  EXPECT_EQ(list.CountItemsByState(kListSelected), 0);
  EXPECT_EQ(list.CountItemsByState(kListChecked), 3);
  EXPECT_EQ(list.ReplaceItemStates(0, kListChecked), 0);
  list.InvertItemStates(1);
  EXPECT_EQ(list.CountItemsByState(kListChecked), 2);
  list.InvertItemStates(0);
  EXPECT_EQ(list.CountItemsByState(kListSelected), 5);

  // The two checked rows at this point are "a" and "c". "d" moves from index 3 to index 1 and
  // keeps its user value 103.
  EXPECT_EQ(list.DeleteItemsByState(kListChecked), 2);
  EXPECT_EQ(Column(list, 0), (Texts{"b", "d", "e"}));
  EXPECT_EQ(list.GetItemUserData(1), 103);
  EXPECT_EQ(list.DeleteItemsByState(kListAnyItem), 3);
  EXPECT_EQ(list.GetItemCount(), 0);
}

TEST_F(SkinListCtrlTest, MovingAndSwappingRowsCarriesTheirData) {
  CSkinListCtrl list;
  MakeList(list, "n,80;m,80");
  Fill(list, {"a", "b", "c", "d"});
  list.SetCheckMode(CSkinListCtrl::kAnyChecked);
  list.SetItemChecked(0, TRUE);
  // Column -1 colours the whole row, so column 1 of the moved row must show the colour too.
  list.SetItemBkColor(0, -1, RGB(1, 2, 3), FALSE);
  list.SetItemText(0, 1, "a1");
  // Moving row 0 down by 2 puts "a" at index 2, and the call returns the new index.
  EXPECT_EQ(list.MoveItemDown(0, 2), 2);
  EXPECT_EQ(Column(list, 0), (Texts{"b", "c", "a", "d"}));
  EXPECT_STREQ(list.GetItemText(2, 1), "a1");
  EXPECT_TRUE(list.GetCheck(2));
  EXPECT_EQ(list.GetItemBkColor(2, 1), RGB(1, 2, 3));
  EXPECT_EQ(list.GetItemUserData(2), 100);
  // Moving up by 10 from index 2 stops at index 0.
  EXPECT_EQ(list.MoveItemUp(2, 10), 0) << "the target is clamped";
  EXPECT_EQ(list.MoveItemToBottom(0), 3);
  // A move onto its own index changes nothing and returns that index. A move from a row that does
  // not exist returns -1.
  EXPECT_EQ(list.MoveItem(3, 3), 3);
  EXPECT_EQ(list.MoveItem(7, 0), -1);
  EXPECT_EQ(Column(list, 0), (Texts{"b", "c", "d", "a"}));
  EXPECT_TRUE(list.SwapItems(0, 3));
  EXPECT_EQ(Column(list, 0), (Texts{"a", "c", "d", "b"}));
  EXPECT_TRUE(list.GetCheck(0));
  EXPECT_FALSE(list.GetCheck(3));
  EXPECT_EQ(list.GetItemUserData(3), 101);
  // Swapping a row with itself succeeds. A partner out of range fails.
  EXPECT_TRUE(list.SwapItems(1, 1));
  EXPECT_FALSE(list.SwapItems(1, 9));
}

namespace {

// A list view that refuses new rows, as one does when it cannot grow.
WNDPROC g_listProc = nullptr;
LRESULT CALLBACK RefuseInserts(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  // Returning -1 from LVM_INSERTITEMA is how a list view reports a failed insert. Every other
  // message goes to the saved procedure.
  if (msg == LVM_INSERTITEMA) return -1;
  return CallWindowProcA(g_listProc, hwnd, msg, wp, lp);
}

}  // namespace

TEST_F(SkinListCtrlTest, AMoveThatCannotInsertKeepsTheRow) {
  CSkinListCtrl list;
  MakeList(list, "n,80;m,80");
  Fill(list, {"a", "b", "c"});
  list.SetItemText(1, 1, "b1");
  // SetWindowLongPtrA returns the procedure it replaces, which is saved here.
  g_listProc = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrA(list.m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&RefuseInserts)));
  // Whichever way the move goes, the failed insert leaves row 1 in place with its sub-item text
  // and user value, and MoveItem returns -1.
  for (int to : {0, 2}) {
    EXPECT_EQ(list.MoveItem(1, to), -1) << to;
    EXPECT_EQ(Column(list, 0), (Texts{"a", "b", "c"})) << to;
    EXPECT_STREQ(list.GetItemText(1, 1), "b1");
    EXPECT_EQ(list.GetItemUserData(1), 101);
  }
  // Once the list view's procedure is back, moves work: 1→2 gives a,c,b, then 2→0 gives b,a,c,
  // with "b1" and 101 following "b".
  SetWindowLongPtrA(list.m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_listProc));
  EXPECT_EQ(list.MoveItem(1, 2), 2);
  EXPECT_EQ(list.MoveItem(2, 0), 0);
  EXPECT_EQ(Column(list, 0), (Texts{"b", "a", "c"}));
  EXPECT_STREQ(list.GetItemText(0, 1), "b1");
  EXPECT_EQ(list.GetItemUserData(0), 101);
}

TEST_F(SkinListCtrlTest, TypedSettersWriteTheirTexts) {
  CSkinListCtrl list;
  MakeList(list, "n,80");
  Fill(list, {"x"});
  struct Case {
    double value;
    int precision;
    const char* text;
  };
  // A precision of -1 drops trailing zeros, so 2.0 gives "2" and 100.0 gives "100". A precision of
  // 3 rounds 1.23456 to "1.235".
  const Case cases[] = {{1.5, -1, "1.5"},     {2.0, -1, "2"},     {2.0, 2, "2.00"},     {0.0, -1, "0"},
                        {-0.25, -1, "-0.25"}, {100.0, -1, "100"}, {1.23456, 3, "1.235"}};
  for (const Case& c : cases) {
    list.SetItemDouble(0, 0, c.value, c.precision);
    EXPECT_STREQ(list.GetItemText(0, 0), c.text) << c.value << " " << c.precision;
  }
  list.SetItemInt(0, 0, -42);
  EXPECT_STREQ(list.GetItemText(0, 0), "-42");
  // 4000000000 exceeds the signed int range and must still print as unsigned.
  list.SetItemUInt(0, 0, 4000000000u);
  EXPECT_STREQ(list.GetItemText(0, 0), "4000000000");
  list.SetItemTextChar(0, 0, 'Q');
  EXPECT_STREQ(list.GetItemText(0, 0), "Q");
  // A midnight date is written without a time; any other time adds H:MM:SS.
  list.SetItemDate(0, 0, COleDateTime(2024, 3, 5, 0, 0, 0));
  EXPECT_STREQ(list.GetItemText(0, 0), "2024/3/5");
  list.SetItemDate(0, 0, COleDateTime(2024, 3, 5, 8, 5, 0));
  EXPECT_STREQ(list.GetItemText(0, 0), "2024/3/5 8:05:00");
  list.SetItemDate(0, 0, COleDateTime(2024, 2, 30, 0, 0, 0));
  EXPECT_STREQ(list.GetItemText(0, 0), "") << "an invalid date writes nothing";
  // User values live in the record; the item data stays the record.
  list.SetItemEx(0, 0, LVIF_PARAM, nullptr, 0, 0, 0, 77);
  EXPECT_EQ(list.GetItemUserData(0), 77);
  LVITEM it{};
  it.mask = LVIF_PARAM;
  it.iItem = 0;
  ASSERT_TRUE(list.GetItemEx(&it));
  EXPECT_EQ(it.lParam, 77);
  EXPECT_NE(list.GetItemData(0), 77u);
}

TEST_F(SkinListCtrlTest, ColoursAddressCellsRowsColumnsOrEverything) {
  CSkinListCtrl list;
  MakeList(list, "a,60;b,60;c,60");
  Fill(list, {"r0", "r1", "r2"});
  const COLORREF red = RGB(255, 0, 0), blue = RGB(0, 0, 255);
  // Row -1 addresses every row. Only column 2 changes, and unset cells report the system
  // window-text colour.
  list.SetItemTextColor(-1, 2, red, TRUE);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(list.GetItemTextColor(i, 2), red);
    EXPECT_EQ(list.GetItemTextColor(i, 1), GetSysColor(COLOR_WINDOWTEXT));
  }
  list.SetItemBkColor(1, -1, blue, FALSE);
  EXPECT_EQ(list.GetItemBkColor(1, 0), blue);
  EXPECT_EQ(list.GetItemBkColor(0, 0), GetSysColor(COLOR_WINDOW));
  // Colour -1 for row -1 and column -1 puts every background back to the system window colour.
  list.SetItemBkColor(-1, -1, static_cast<COLORREF>(-1), FALSE);
  EXPECT_EQ(list.GetItemBkColor(1, 2), GetSysColor(COLOR_WINDOW));
  // A row or column out of range reads back as -1.
  EXPECT_EQ(list.GetItemBkColor(5, 0), static_cast<COLORREF>(-1));
  EXPECT_EQ(list.GetItemTextColor(0, 3), static_cast<COLORREF>(-1));
  // A new column gets default colours in every row; deleting it takes them away.
  list.SetItemTextColor(0, 1, blue, FALSE);
  // Inserting at column 1 shifts the old columns right, so the blue set on column 1 now shows in
  // column 2. Deleting the new column shifts it back.
  EXPECT_EQ(list.InsertColumnEx(1, "new", LVCFMT_LEFT, 40), 1);
  EXPECT_EQ(list.GetItemTextColor(0, 1), GetSysColor(COLOR_WINDOWTEXT));
  EXPECT_EQ(list.GetItemTextColor(0, 2), blue);
  EXPECT_TRUE(list.DeleteColumnEx(1));
  EXPECT_EQ(list.GetItemTextColor(0, 1), blue);
}

TEST_F(SkinListCtrlTest, RowsArePaintedWithTheirCellColoursOverGradientBands) {
  struct Case {
    const char* what;
    SkinHost host;
    int tall;
    int band;  // height of a band row
  };
  const Case cases[] = {
      {"short rows", SkinHost::Orvane, 0, 13},
      {"tall rows", SkinHost::Orvane, 1, 17},
      {"the effects library always paints short rows", SkinHost::Telqua, 1, 13},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    UseProfileOf(c.host);
    CSkinListCtrl list;
    // The gradient style number and the base colour are set before the window is made. The same
    // values are passed to SkinFillGradient below.
    list.m_nRowGradientStyle = 21;
    list.m_crRowBase = RGB(0x60, 0x90, 0xC0);
    list.m_bTallRows = c.tall;
    MakeList(list, "a,80;b,80", RECT{10, 10, 250, 250});
    Fill(list, {"", ""});
    const COLORREF green = RGB(0, 200, 0), yellow = RGB(250, 240, 10);
    list.SetItemBkColor(1, 1, green, FALSE);
    list.SetItemBkColor(0, 0, yellow, FALSE);
    list.Invalidate();
    Pump();

    // What the bands look like: the same fills on a memory surface of the list's size.
    CRect client;
    list.GetClientRect(&client);
    HDC screen = GetDC(nullptr);
    HDC ref = CreateCompatibleDC(screen);
    HBITMAP bmp = CreateCompatibleBitmap(screen, client.Width(), client.Height());
    HGDIOBJ old = SelectObject(ref, bmp);
    // Bands start at y 16 and step by the case's band height, each clipped to the client bottom.
    // For short rows that gives tops of 16, 29, 42 and so on.
    for (int top = 16; top < client.bottom; top += c.band)
      SkinFillGradient(ref, list.m_crRowBase, 0, top, client.right,
                       std::min<int>(top + c.band, client.bottom), 21, SkinGradientVariant::ListCtrl);

    CRect r00, r11, r10;
    list.GetSubItemRect(0, 0, LVIR_LABEL, &r00);
    list.GetSubItemRect(1, 1, LVIR_LABEL, &r11);
    list.GetSubItemRect(1, 0, LVIR_LABEL, &r10);
    const int below = r11.bottom + 30;
    struct Probe {
      const char* what;
      int x, y;
      COLORREF want;
      bool band;  // the wanted colour is the reference band's
    };
    std::vector<Probe> probes = {
        {"cell 0,0", r00.left + 2, r00.top + 2, yellow, false},
        {"cell 1,1", r11.left + 2, r11.bottom - 2, green, false},
        {"cell 1,0", r10.right - 3, r10.top + 2, GetSysColor(COLOR_WINDOW), false},
        {"band right of columns", client.right - 5, r10.top + 3, 0, true},
    };
    // Band probes below the rows step every 3 pixels over two band heights, so they cross at least
    // one band edge.
    for (int y = below; y < below + 2 * c.band; y += 3) probes.push_back({"band below rows", 20, y, 0, true});
    for (Probe& p : probes)
      if (p.band) p.want = GetPixel(ref, p.x, p.y) & 0xFFFFFF;
    for (const Probe& p : probes) EXPECT_EQ(Pixel(list.m_hWnd, p.x, p.y), p.want) << p.what << " y " << p.y;
    SelectObject(ref, old);
    DeleteObject(bmp);
    DeleteDC(ref);
    ReleaseDC(nullptr, screen);
    // The picture is saved only for the short-row case.
    if (c.tall == 0)
      PlatformSaveWindowPng(parent.m_hWnd, skintest::ArtifactPath("skin-list-rows.png").c_str());
    list.DestroyWindow();
  }
  // Restores the Orvane profile after the loop, since the cases switched hosts.
  UseProfileOf(SkinHost::Orvane);
}

TEST_F(SkinListCtrlTest, ABackgroundBitmapIsTiledInsteadOfTheBands) {
  CSkinListCtrl list;
  list.m_crRowBase = RGB(0x60, 0x90, 0xC0);
  MakeList(list, "a,80", RECT{10, 10, 250, 250});
  Fill(list, {"x"});
  // A bitmap name that does not load leaves SetBkImage failing.
  EXPECT_FALSE(list.SetBkImage("NOSUCHBITMAP"));
  ASSERT_TRUE(list.SetBkImage("LISTTILE"));
  Pump();
  CBitmap tile;
  ASSERT_TRUE(tile.LoadBitmap("LISTTILE"));
  BITMAP info{};
  tile.GetBitmap(&info);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, tile);
  CRect row;
  list.GetItemRect(0, &row, LVIR_BOUNDS);
  // Below the row, each pixel must match the tile at (x mod width, y mod height), so tiling starts
  // at the client origin. Were the tile 64 pixels wide, x 100 would sample tile column 36.
  for (int y = row.bottom + 5; y < row.bottom + 5 + 2 * info.bmHeight; y += 7)
    for (int x : {3, 100, 200})
      EXPECT_EQ(Pixel(list.m_hWnd, x, y), GetPixel(dc, x % info.bmWidth, y % info.bmHeight) & 0xFFFFFF)
          << x << "," << y;
  SelectObject(dc, old);
  DeleteDC(dc);
}

TEST_F(SkinListCtrlTest, HeaderImagesSitLeftOrRightOfTheHeading) {
  CSkinListCtrl list;
  MakeList(list, "a;b");
  EXPECT_TRUE(list.SetHeaderImage(1, 3, FALSE));
  EXPECT_EQ(list.GetHeaderImage(1), 3);
  HDITEM hi{};
  hi.mask = HDI_FORMAT;
  ASSERT_TRUE(::SendMessageA(list.GetHeaderHwnd(), HDM_GETITEM, 1, reinterpret_cast<LPARAM>(&hi)));
  EXPECT_EQ(hi.fmt & (HDF_IMAGE | HDF_BITMAP_ON_RIGHT), HDF_IMAGE | HDF_BITMAP_ON_RIGHT);
  EXPECT_TRUE(list.SetHeaderImage(1, 2, TRUE));
  ASSERT_TRUE(::SendMessageA(list.GetHeaderHwnd(), HDM_GETITEM, 1, reinterpret_cast<LPARAM>(&hi)));
  EXPECT_EQ(hi.fmt & (HDF_IMAGE | HDF_BITMAP_ON_RIGHT), HDF_IMAGE);
  EXPECT_EQ(list.GetHeaderImage(7), -1);
  // A null heading is stored as an empty one, and a multibyte heading reads back unchanged.
  EXPECT_TRUE(list.SetColumnHeading(0, nullptr));
  EXPECT_STREQ(list.GetColumnHeading(0), "");
  EXPECT_TRUE(list.SetColumnHeading(1, "新"));
  EXPECT_STREQ(list.GetColumnHeading(1), "新");
}

TEST_F(SkinListCtrlTest, CellsAreEditedInPlaceFromTheKeyboard) {
  CSkinListCtrl list;
  // Column b's format 2 and column c's format 1 set the alignment of an edit opened in them: right
  // and centred.
  MakeList(list, "a,80;b,80,2;c,80,1");
  Fill(list, {"r0", "r1", "r2"});
  list.SetItemText(1, 1, "one");
  list.EnableEditing(TRUE);
  Pump();
  // A click selects the row; a second click on the current row opens the clicked cell.
  POINT p = CellPoint(list, 1, 1, 10);
  Click(list.m_hWnd, p.x, p.y);
  EXPECT_FALSE(list.IsEditing());
  // The second click, two seconds later, lands on the row that is already current and opens cell
  // 1,1.
  Click(list.m_hWnd, p.x, p.y, GetTickCount() + 2000);
  ASSERT_TRUE(list.IsEditing());
  CEdit* edit = list.GetEditControl();
  EXPECT_TRUE(edit->IsWindowVisible());
  EXPECT_EQ(edit->GetStyle() & ES_RIGHT, static_cast<DWORD>(ES_RIGHT)) << "aligned as its column";
  EXPECT_EQ(CWnd::GetFocus(), edit);
  CString text;
  edit->GetWindowText(text);
  EXPECT_STREQ(text, "one");

  listtest::Type("two");  // replaces the selected text
  // Tab applies the changed text and tells the parent the row (wParam) and column (lParam), then
  // moves the edit to the next column.
  Key(VK_TAB);
  EXPECT_STREQ(list.GetItemText(1, 1), "two");
  ASSERT_EQ(parent.Count(WM_LIST_EDITED), 1);
  EXPECT_EQ(parent.Last(WM_LIST_EDITED).wParam, 1u);
  EXPECT_EQ(parent.Last(WM_LIST_EDITED).lParam, 1);
  ASSERT_TRUE(list.IsEditing());
  EXPECT_EQ(edit->GetStyle() & (ES_CENTER | ES_RIGHT), static_cast<DWORD>(ES_CENTER)) << "now on column 2";

  // The edit control is fetched again after the move to column 0.
  Key(VK_TAB);  // past the last column: column 0 of the same row
  edit = list.GetEditControl();
  edit->GetWindowText(text);
  EXPECT_STREQ(text, "r1");
  EXPECT_EQ(parent.Count(WM_LIST_EDITED), 1) << "nothing changed, nothing sent";

  // Down moves the edit to the same column of the next row.
  Key(VK_DOWN);
  edit->GetWindowText(text);
  EXPECT_STREQ(text, "r2");
  listtest::Type("gone");
  // Escape closes the edit and discards "gone", so row 2 keeps "r2" and no message is sent.
  Key(VK_ESCAPE);
  EXPECT_FALSE(list.IsEditing());
  EXPECT_STREQ(list.GetItemText(2, 0), "r2");
  EXPECT_EQ(parent.Count(WM_LIST_EDITED), 1);

  ASSERT_TRUE(list.BeginEdit(0, 0));
  Key(VK_UP);  // on the first row the key is the edit's own
  EXPECT_TRUE(list.IsEditing());
  // Selects all of the edit's text, so the typed text replaces it whole.
  list.GetEditControl()->SetSel(0, -1);
  listtest::Type("new");
  Key(VK_RETURN);
  EXPECT_FALSE(list.IsEditing());
  EXPECT_STREQ(list.GetItemText(0, 0), "new");
  EXPECT_EQ(parent.Count(WM_LIST_EDITED), 2);

  list.EnableEditing(FALSE);
  EXPECT_FALSE(list.BeginEdit(0, 0));
  PlatformSaveWindowPng(parent.m_hWnd, skintest::ArtifactPath("skin-list-edit.png").c_str());
}

// All cases share one list, so rows carry over from case to case. A deletion in one case leaves
// fewer rows for the next, and the insert at 9 appends "new" at the end.
TEST_F(SkinListCtrlTest, AnOpenEditClosesBeforeRowsChange) {
  CSkinListCtrl list;
  MakeList(list, "a,80;b,80");
  Fill(list, {"r0", "r1", "r2"});
  list.EnableEditing(TRUE);
  struct Case {
    const char* what;
    int editRow;
    std::function<void()> change;
    bool applied;
  };
  const Case cases[] = {
      {"deleting another row applies it", 0, [&] { list.DeleteItemEx(2); }, true},
      {"inserting applies it", 0, [&] { list.InsertItemEx(9, "new"); }, true},
      {"sorting applies it", 1, [&] { list.SortItems(1, TRUE); }, true},
      {"deleting its own row discards it", 1, [&] { list.DeleteItemEx(1); }, false},
      {"deleting by state discards it", 0, [&] { list.DeleteItemsByState(kListNotSelected); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(list.BeginEdit(c.editRow, 1));
    // The user value is taken before the change, because rows may shift and it identifies the
    // edited row afterwards.
    LPARAM user = list.GetItemUserData(c.editRow);
    list.GetEditControl()->SetWindowText("typed");
    parent.got.clear();
    c.change();
    EXPECT_FALSE(list.IsEditing());
    EXPECT_EQ(parent.Count(WM_LIST_EDITED), c.applied ? 1 : 0);
    int typed = -1;
    for (int i = 0; i < list.GetItemCount(); ++i)
      if (list.GetItemText(i, 1).str() == "typed") typed = i;
    if (c.applied) {
      ASSERT_GE(typed, 0);
      EXPECT_EQ(list.GetItemUserData(typed), user) << "in the row that was edited";
      // Clears the applied text so the next case's search finds only its own edit.
      list.SetItemText(typed, 1, "");
    } else {
      EXPECT_EQ(typed, -1);
    }
  }
}

TEST_F(SkinListCtrlTest, ForcedStylesAndRowsOnlyThroughTheRecords) {
  CSkinListCtrl list;
  RECT rc{0, 0, 200, 100};
  // The requested styles include an icon view and others the control removes. LVS_SINGLESEL is
  // among them and is expected to survive.
  ASSERT_TRUE(list.CreateList(&parent, 7, &rc, LVS_ICON | LVS_EDITLABELS | LVS_NOSCROLL | LVS_SINGLESEL));
  DWORD style = list.GetStyle();
  EXPECT_EQ(style & CSkinListCtrl::kRemovedStyles & ~LVS_REPORT, 0u);
  EXPECT_EQ(style & CSkinListCtrl::kForcedStyles, CSkinListCtrl::kForcedStyles);
  EXPECT_EQ(style & LVS_SINGLESEL, static_cast<DWORD>(LVS_SINGLESEL));
  // The extended style is exactly the forced set. Grid lines add LVS_EX_GRIDLINES on top of it.
  EXPECT_EQ(list.GetExtendedStyle(), CSkinListCtrl::kForcedExStyles);
  list.ShowGridLines(TRUE);
  EXPECT_EQ(list.GetExtendedStyle(), CSkinListCtrl::kForcedExStyles | LVS_EX_GRIDLINES);
  // The header window handle is the skinned header's own window.
  EXPECT_EQ(list.GetSkinHeader().m_hWnd, list.GetHeaderHwnd()) << "the painted header took over";
  list.SetHeadings("a;b;c");
  EXPECT_EQ(list.InsertItemTexts(0, "x", "y", "z", "beyond", nullptr), 0);
  EXPECT_STREQ(list.GetItemText(0, 2), "z");
  EXPECT_EQ(list.InsertItemTexts(1, "p", "q", nullptr), 1);
  EXPECT_STREQ(list.GetItemText(1, 1), "q");
  EXPECT_STREQ(list.GetItemText(1, 2), "");
  // Deleting with TRUE passes the selection to the row that takes the deleted row's place. A row
  // that does not exist cannot be deleted.
  EXPECT_TRUE(list.DeleteItemEx(0, TRUE));
  EXPECT_EQ(list.GetItemCount(), 1);
  EXPECT_EQ(list.GetNextItem(-1, LVNI_SELECTED), 0) << "the next row took the selection";
  EXPECT_FALSE(list.DeleteItemEx(5));
}

}  // namespace
