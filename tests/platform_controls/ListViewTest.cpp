// The list view in report mode with its header.
#include <algorithm>

#include "ControlsFixture.h"

namespace {

struct Notice {
  UINT code;
  int item, sub;
  UINT oldState, newState;
};

class ListViewTest : public ControlsTest {
 public:
  std::vector<Notice> notices;
  std::function<LRESULT(NMLVCUSTOMDRAW*, bool*)> customDraw;
  HWND lv = nullptr;

  void SetUp() override {
    ControlsTest::SetUp();
    handler = [this](UINT m, WPARAM, LPARAM l, bool* handled) -> LRESULT {
      if (m != WM_NOTIFY) return 0;
      auto* nm = reinterpret_cast<NMHDR*>(l);
      if (nm->code == NM_CUSTOMDRAW)
        return customDraw ? customDraw(reinterpret_cast<NMLVCUSTOMDRAW*>(l), handled) : 0;
      Notice n{nm->code, -1, -1, 0, 0};
      if (nm->code == LVN_ITEMCHANGED || nm->code == LVN_COLUMNCLICK) {
        auto* v = reinterpret_cast<NMLISTVIEW*>(l);
        n = {nm->code, v->iItem, v->iSubItem, v->uOldState, v->uNewState};
      } else if (nm->code == NM_CLICK || nm->code == NM_DBLCLK || nm->code == NM_RCLICK) {
        auto* a = reinterpret_cast<NMITEMACTIVATE*>(l);
        n = {nm->code, a->iItem, a->iSubItem, 0, 0};
      }
      notices.push_back(n);
      return 0;
    };
    lv = Make(WC_LISTVIEW, "", LVS_REPORT | LVS_SHOWSELALWAYS | LVS_SINGLESEL, 10, 10, 300, 200, 900);
    const char* heads[] = {"名称", "时长", "备注"};
    for (int c = 0; c < 3; ++c) {
      LVCOLUMNA col{};
      col.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT;
      col.pszText = const_cast<LPSTR>(heads[c]);
      col.cx = 90;
      col.fmt = c == 1 ? LVCFMT_RIGHT : LVCFMT_LEFT;
      SendMessageA(lv, LVM_INSERTCOLUMNA, static_cast<WPARAM>(c), reinterpret_cast<LPARAM>(&col));
    }
    const char* names[] = {"欢迎光临", "新品上市", "限时折扣", "会员优惠"};
    for (int i = 0; i < 4; ++i) {
      LVITEMA it{};
      it.mask = LVIF_TEXT | LVIF_PARAM;
      it.iItem = i;
      it.pszText = const_cast<LPSTR>(names[i]);
      it.lParam = 10 * (i + 1);
      SendMessageA(lv, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&it));
      it.mask = LVIF_TEXT;
      it.iSubItem = 1;
      std::string secs = std::to_string(i + 5) + "s";
      it.pszText = secs.data();
      SendMessageA(lv, LVM_SETITEMA, 0, reinterpret_cast<LPARAM>(&it));
    }
    Pump();
    notices.clear();
  }

  // Rows of one text at the end of the list.
  void AddRows(int n) {
    for (int i = 0; i < n; ++i) {
      LVITEMA it{};
      it.mask = LVIF_TEXT;
      it.iItem = 100;
      it.pszText = const_cast<LPSTR>("行");
      SendMessageA(lv, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&it));
    }
  }

  std::string ItemText(int i, int sub) {
    char buf[64] = {};
    LVITEMA it{};
    it.iSubItem = sub;
    it.pszText = buf;
    it.cchTextMax = sizeof buf;
    SendMessageA(lv, LVM_GETITEMTEXTA, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&it));
    return buf;
  }
  RECT SubRect(int i, int sub) {
    RECT r{LVIR_BOUNDS, sub, 0, 0};
    SendMessageA(lv, LVM_GETSUBITEMRECT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&r));
    return r;
  }
  int Count(UINT code) const {
    return static_cast<int>(
        std::count_if(notices.begin(), notices.end(), [&](const Notice& n) { return n.code == code; }));
  }
  // The latest notice with `code`, or one with code 0 when there is none.
  Notice Last(UINT code) const {
    for (auto it = notices.rbegin(); it != notices.rend(); ++it)
      if (it->code == code) return *it;
    return Notice{0, -2, -2, 0, 0};
  }
};

TEST_F(ListViewTest, ItemsColumnsGeometryAndHitTests) {
  EXPECT_EQ(SendMessageA(lv, LVM_GETITEMCOUNT, 0, 0), 4);
  EXPECT_EQ(ItemText(1, 0), "新品上市");
  EXPECT_EQ(ItemText(1, 1), "6s");
  EXPECT_EQ(ItemText(1, 2), "");
  HWND header = reinterpret_cast<HWND>(SendMessageA(lv, LVM_GETHEADER, 0, 0));
  ASSERT_NE(header, nullptr);
  EXPECT_EQ(SendMessageA(header, HDM_GETITEMCOUNT, 0, 0), 3);
  SendMessageA(lv, LVM_SETCOLUMNWIDTH, 0, 120);
  EXPECT_EQ(SendMessageA(lv, LVM_GETCOLUMNWIDTH, 0, 0), 120);
  HDITEMA hi{};
  hi.mask = HDI_WIDTH;
  SendMessageA(header, HDM_GETITEMA, 0, reinterpret_cast<LPARAM>(&hi));
  EXPECT_EQ(hi.cxy, 120) << "the header follows the column";

  RECT cell = SubRect(2, 1);
  EXPECT_EQ(cell.left, 120);
  EXPECT_EQ(cell.right, 210);
  LVHITTESTINFO hit{};
  hit.pt = POINT{(cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2};
  EXPECT_EQ(SendMessageA(lv, LVM_SUBITEMHITTEST, 0, reinterpret_cast<LPARAM>(&hit)), 2);
  EXPECT_EQ(hit.iSubItem, 1);
  EXPECT_TRUE(hit.flags & LVHT_ONITEM);
  hit.pt = POINT{5, 190};
  EXPECT_EQ(SendMessageA(lv, LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)), -1);
  EXPECT_EQ(hit.flags, static_cast<UINT>(LVHT_NOWHERE));

  // Texts longer than the caller's buffer are cut on a character boundary.
  char small[4] = {};
  LVITEMA it{};
  it.pszText = small;
  it.cchTextMax = sizeof small;
  SendMessageA(lv, LVM_GETITEMTEXTA, 0, reinterpret_cast<LPARAM>(&it));
  EXPECT_STREQ(small, "欢");

  EXPECT_TRUE(SendMessageA(lv, LVM_DELETEITEM, 0, 0));
  EXPECT_EQ(ItemText(0, 0), "新品上市");
  EXPECT_EQ(Count(LVN_DELETEITEM), 1);
  EXPECT_FALSE(SendMessageA(lv, LVM_DELETEITEM, 9, 0));
}

TEST_F(ListViewTest, ClicksSelectCheckAndReportColumns) {
  SendMessageA(lv, LVM_SETEXTENDEDLISTVIEWSTYLE, 0,
               LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
  RECT row = SubRect(2, 1);
  Click(At(lv, (row.left + row.right) / 2, (row.top + row.bottom) / 2));
  EXPECT_EQ(SendMessageA(lv, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED), 2);
  ASSERT_EQ(Last(NM_CLICK).code, static_cast<UINT>(NM_CLICK));
  EXPECT_EQ(Last(NM_CLICK).item, 2);
  EXPECT_EQ(Last(NM_CLICK).sub, 1);
  ASSERT_EQ(Last(LVN_ITEMCHANGED).code, static_cast<UINT>(LVN_ITEMCHANGED));
  EXPECT_TRUE(Last(LVN_ITEMCHANGED).newState & LVIS_SELECTED);

  // The check box flips the state image between unchecked (1) and checked (2).
  RECT first = SubRect(0, 0);
  notices.clear();
  Click(At(lv, first.left + 6, (first.top + first.bottom) / 2));
  EXPECT_EQ(SendMessageA(lv, LVM_GETITEMSTATE, 0, LVIS_STATEIMAGEMASK), INDEXTOSTATEIMAGEMASK(2));
  ASSERT_EQ(Last(LVN_ITEMCHANGED).code, static_cast<UINT>(LVN_ITEMCHANGED));
  EXPECT_EQ(Last(LVN_ITEMCHANGED).oldState & LVIS_STATEIMAGEMASK,
            static_cast<UINT>(INDEXTOSTATEIMAGEMASK(1)));
  EXPECT_EQ(SendMessageA(lv, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED), 2)
      << "the check box does not move the selection";
  Key(VK_SPACE);
  EXPECT_EQ(SendMessageA(lv, LVM_GETITEMSTATE, 2, LVIS_STATEIMAGEMASK), INDEXTOSTATEIMAGEMASK(2));

  Key(VK_DOWN);
  EXPECT_EQ(SendMessageA(lv, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED), 3);
  EXPECT_EQ(SendMessageA(lv, LVM_GETSELECTEDCOUNT, 0, 0), 1);

  POINT p = At(lv, (row.left + row.right) / 2, (row.top + row.bottom) / 2);
  TestInputMouseMove(p.x, p.y);
  TestInputClick(p.x, p.y);
  TestInputClick(p.x, p.y);
  Pump();
  EXPECT_EQ(Count(NM_DBLCLK), 1);
  TestInputClick(p.x, p.y, 1);
  Pump();
  ASSERT_EQ(Last(NM_RCLICK).code, static_cast<UINT>(NM_RCLICK));
  EXPECT_EQ(Last(NM_RCLICK).item, 2);

  HWND header = reinterpret_cast<HWND>(SendMessageA(lv, LVM_GETHEADER, 0, 0));
  RECT col{};
  SendMessageA(header, HDM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&col));
  Click(At(header, (col.left + col.right) / 2, (col.top + col.bottom) / 2));
  ASSERT_EQ(Last(LVN_COLUMNCLICK).code, static_cast<UINT>(LVN_COLUMNCLICK));
  EXPECT_EQ(Last(LVN_COLUMNCLICK).sub, 1);
  EXPECT_EQ(Count(HDN_ITEMCLICK), 1) << "header notices also reach the parent";

  // Dragging a divider resizes its column.
  POINT grab = At(header, col.right - 1, 5);
  TestInputMouseMove(grab.x, grab.y);
  TestInputMouseButton(grab.x, grab.y, 0, true);
  TestInputMouseMove(grab.x + 30, grab.y);
  TestInputMouseButton(grab.x + 30, grab.y, 0, false);
  Pump();
  EXPECT_EQ(SendMessageA(lv, LVM_GETCOLUMNWIDTH, 1, 0), 120);
  EXPECT_EQ(Count(HDN_ENDTRACK), 1);
}

TEST_F(ListViewTest, CustomDrawColoursItemsAndSubItems) {
  std::vector<std::pair<int, int>> subStages;
  customDraw = [&](NMLVCUSTOMDRAW* cd, bool* handled) -> LRESULT {
    *handled = true;
    switch (cd->nmcd.dwDrawStage) {
      case CDDS_PREPAINT:
        return CDRF_NOTIFYITEMDRAW;
      case CDDS_ITEMPREPAINT:
        if (cd->nmcd.dwItemSpec == 1) {
          cd->clrTextBk = RGB(255, 0, 0);
          return CDRF_NOTIFYSUBITEMDRAW;
        }
        return CDRF_DODEFAULT;
      case CDDS_ITEMPREPAINT | CDDS_SUBITEM:
        subStages.emplace_back(static_cast<int>(cd->nmcd.dwItemSpec), cd->iSubItem);
        if (cd->iSubItem == 2) cd->clrTextBk = RGB(0, 0, 255);
        return CDRF_DODEFAULT;
      default:
        return CDRF_DODEFAULT;
    }
  };
  InvalidateRect(lv, nullptr, FALSE);
  RECT a = SubRect(1, 1), b = SubRect(1, 2), plain = SubRect(0, 1);
  EXPECT_EQ(Pixel(lv, a.right - 3, a.top + 2), RGB(255, 0, 0));
  EXPECT_EQ(Pixel(lv, b.right - 3, b.top + 2), RGB(0, 0, 255));
  EXPECT_EQ(Pixel(lv, plain.right - 3, plain.top + 2), GetSysColor(COLOR_WINDOW));
  EXPECT_NE(std::find(subStages.begin(), subStages.end(), std::make_pair(1, 0)), subStages.end());
  EXPECT_NE(std::find(subStages.begin(), subStages.end(), std::make_pair(1, 2)), subStages.end());
  for (const auto& st : subStages) EXPECT_EQ(st.first, 1) << "only the item that asked gets sub-item stages";
  customDraw = nullptr;
}

// A selected row shows the system's selection colours over the owner's: the highlight with the
// focus, and without it the face colour with the button text, on which a pale owner's text would
// not read. Rows not selected keep the owner's text colour.
TEST_F(ListViewTest, TheSelectedRowShowsTheSelectionColoursOverTheOwners) {
  constexpr COLORREF kPale = RGB(255, 200, 150);
  customDraw = [&](NMLVCUSTOMDRAW* cd, bool* handled) -> LRESULT {
    *handled = true;
    if (cd->nmcd.dwDrawStage == CDDS_PREPAINT) return CDRF_NOTIFYITEMDRAW;
    if (cd->nmcd.dwDrawStage == CDDS_ITEMPREPAINT) return CDRF_NOTIFYSUBITEMDRAW;
    cd->clrText = kPale;
    return CDRF_DODEFAULT;
  };
  LVITEMA st{};
  st.stateMask = LVIS_SELECTED;
  st.state = LVIS_SELECTED;
  SendMessageA(lv, LVM_SETITEMSTATE, 1, reinterpret_cast<LPARAM>(&st));
  // In the first column's label, which the selection colours without full-row selection.
  auto inkOf = [&](int row, COLORREF colour) {
    InvalidateRect(lv, nullptr, TRUE);
    Pump();
    RECT r{LVIR_LABEL, 0, 0, 0};
    SendMessageA(lv, LVM_GETSUBITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&r));
    int n = 0;
    HDC dc = GetDC(lv);
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x) n += GetPixel(dc, x, y) == colour;
    ReleaseDC(lv, dc);
    return n;
  };
  struct Case {
    bool focus;
    COLORREF text;
  } cases[] = {{false, GetSysColor(COLOR_BTNTEXT)}, {true, GetSysColor(COLOR_HIGHLIGHTTEXT)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.focus ? "with the focus" : "without the focus");
    SetFocus(c.focus ? lv : parent);
    Pump();
    EXPECT_GT(inkOf(1, c.text), 10);
    EXPECT_EQ(inkOf(1, kPale), 0);
    EXPECT_GT(inkOf(0, kPale), 10);
  }
  customDraw = nullptr;
}

// A list that takes the keys while no row holds them shows them on its top row, where the first
// arrow then starts; taking the keys changes no row's state.
TEST_F(ListViewTest, TheKeysShowOnTheTopRowWhereTheFirstArrowStarts) {
  AddRows(30);
  SendMessageA(lv, WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 7), 0);
  auto pixels = [&](int row) {
    InvalidateRect(lv, nullptr, TRUE);
    Pump();
    const RECT r = SubRect(row, 0);
    std::vector<COLORREF> out;
    HDC dc = GetDC(lv);
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x) out.push_back(GetPixel(dc, x, y));
    ReleaseDC(lv, dc);
    return out;
  };
  auto differing = [](const std::vector<COLORREF>& a, const std::vector<COLORREF>& b) {
    int n = 0;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i) n += a[i] != b[i];
    return n;
  };
  SetFocus(parent);
  const std::vector<COLORREF> top = pixels(7), next = pixels(8);
  SetFocus(lv);
  EXPECT_GT(differing(top, pixels(7)), 20) << "no mark on the top row";
  EXPECT_EQ(differing(next, pixels(8)), 0) << "a mark on another row";
  EXPECT_EQ(SendMessageA(lv, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_FOCUSED), -1);
  Key(VK_DOWN);
  EXPECT_EQ(SendMessageA(lv, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED), 7);
  EXPECT_EQ(SendMessageA(lv, LVM_GETTOPINDEX, 0, 0), 7);
}

int CALLBACK ByParamDescending(LPARAM a, LPARAM b, LPARAM sortParam) {
  EXPECT_EQ(sortParam, 77);
  return a < b ? 1 : a > b ? -1 : 0;
}

TEST_F(ListViewTest, SortingScrollingAndSelectionByMessages) {
  SendMessageA(lv, LVM_SORTITEMS, 77, reinterpret_cast<LPARAM>(&ByParamDescending));
  EXPECT_EQ(ItemText(0, 0), "会员优惠");
  EXPECT_EQ(ItemText(3, 0), "欢迎光临");
  EXPECT_EQ(ItemText(0, 1), "8s") << "sub-items move with their item";

  AddRows(30);
  int page = static_cast<int>(SendMessageA(lv, LVM_GETCOUNTPERPAGE, 0, 0));
  EXPECT_GT(page, 3);
  EXPECT_LT(page, 20);
  SendMessageA(lv, LVM_ENSUREVISIBLE, 25, FALSE);
  EXPECT_EQ(SendMessageA(lv, LVM_GETTOPINDEX, 0, 0), 25 - page + 1);
  RECT r{LVIR_BOUNDS, 0, 0, 0};
  SendMessageA(lv, LVM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&r));
  int rowH = r.bottom - r.top;
  SendMessageA(lv, LVM_SCROLL, 0, -rowH * 3);
  EXPECT_EQ(SendMessageA(lv, LVM_GETTOPINDEX, 0, 0), 25 - page - 2);

  // Scroll messages move the rows, and the scroll state follows for painted bars to read.
  int top = static_cast<int>(SendMessageA(lv, LVM_GETTOPINDEX, 0, 0));
  SendMessageA(lv, WM_VSCROLL, SB_LINEDOWN, 0);
  EXPECT_EQ(SendMessageA(lv, LVM_GETTOPINDEX, 0, 0), top + 1);
  SendMessageA(lv, WM_VSCROLL, SB_PAGEUP, 0);
  EXPECT_EQ(SendMessageA(lv, LVM_GETTOPINDEX, 0, 0), std::max(0, top + 1 - page));
  SendMessageA(lv, WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 7), 0);
  EXPECT_EQ(SendMessageA(lv, LVM_GETTOPINDEX, 0, 0), 7);
  SCROLLINFO si{sizeof si, SIF_ALL, 0, 0, 0, 0, 0};
  ASSERT_TRUE(GetScrollInfo(lv, SB_VERT, &si));
  EXPECT_EQ(si.nPos, 7);
  EXPECT_EQ(si.nMax, 33);
  EXPECT_EQ(static_cast<int>(si.nPage), page);
  SendMessageA(lv, WM_VSCROLL, SB_BOTTOM, 0);
  EXPECT_EQ(SendMessageA(lv, LVM_GETTOPINDEX, 0, 0), 34 - page);

  LVITEMA st{};
  st.stateMask = LVIS_SELECTED;
  st.state = LVIS_SELECTED;
  SendMessageA(lv, LVM_SETITEMSTATE, 3, reinterpret_cast<LPARAM>(&st));
  SendMessageA(lv, LVM_SETITEMSTATE, 5, reinterpret_cast<LPARAM>(&st));
  EXPECT_EQ(SendMessageA(lv, LVM_GETSELECTEDCOUNT, 0, 0), 1) << "single selection";
  EXPECT_EQ(SendMessageA(lv, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED), 5);
  EXPECT_EQ(Count(LVN_ITEMCHANGED), 3);
  SendMessageA(lv, LVM_DELETEALLITEMS, 0, 0);
  EXPECT_EQ(SendMessageA(lv, LVM_GETITEMCOUNT, 0, 0), 0);
}

TEST_F(ListViewTest, BarsAppearWhenRowsOrColumnsOverflowAndTheMouseWorksThem) {
  auto style = [&] { return static_cast<DWORD>(GetWindowLongA(lv, GWL_STYLE)); };
  auto clientWidth = [&] {
    RECT rc;
    GetClientRect(lv, &rc);
    return rc.right;
  };
  EXPECT_FALSE(style() & (WS_VSCROLL | WS_HSCROLL)) << "four rows and 270 pixels of columns fit";
  const LONG wide = clientWidth();
  AddRows(30);
  EXPECT_TRUE(style() & WS_VSCROLL);
  EXPECT_EQ(clientWidth(), wide - GetSystemMetrics(SM_CXVSCROLL));
  EXPECT_FALSE(style() & WS_HSCROLL);
  SendMessageA(lv, LVM_SETCOLUMNWIDTH, 2, 200);  // now wider than the client
  EXPECT_TRUE(style() & WS_HSCROLL);

  // The down arrow of the bar moves the rows one at a time; the thumb drag reaches the end.
  Pump();
  RECT wr;
  GetWindowRect(lv, &wr);
  const int bar = GetSystemMetrics(SM_CXVSCROLL);
  POINT down{wr.right - bar / 2 - 1, wr.bottom - bar - bar / 2};
  Click(down);
  Pump();
  EXPECT_EQ(SendMessageA(lv, LVM_GETTOPINDEX, 0, 0), 1);
  const int page = static_cast<int>(SendMessageA(lv, LVM_GETCOUNTPERPAGE, 0, 0));
  POINT thumb{down.x, wr.top + bar + 4};
  TestInputMouseMove(thumb.x, thumb.y);
  TestInputMouseButton(thumb.x, thumb.y, 0, true);
  TestInputMouseMove(thumb.x, wr.bottom + 50);
  TestInputMouseButton(thumb.x, wr.bottom + 50, 0, false);
  Pump();
  EXPECT_EQ(SendMessageA(lv, LVM_GETTOPINDEX, 0, 0), 34 - page);
  EXPECT_EQ(GetScrollPos(lv, SB_VERT), 34 - page);

  SendMessageA(lv, LVM_DELETEALLITEMS, 0, 0);
  EXPECT_FALSE(style() & WS_VSCROLL) << "nothing left to scroll";
  EXPECT_EQ(SendMessageA(lv, LVM_GETTOPINDEX, 0, 0), 0);
}


// A list laid out while its parent is hidden still has its header once the parent is shown.
TEST_F(ListViewTest, AListMadeInAHiddenParentKeepsItsHeader) {
  ShowWindow(parent, SW_HIDE);
  HWND hidden = Make(WC_LISTVIEW, "", LVS_REPORT, 10, 220, 300, 100, 901);
  LVCOLUMNA col{};
  col.mask = LVCF_TEXT | LVCF_WIDTH;
  col.pszText = const_cast<LPSTR>("名称");
  col.cx = 90;
  SendMessageA(hidden, LVM_INSERTCOLUMNA, 0, reinterpret_cast<LPARAM>(&col));
  LVITEMA it{};
  it.mask = LVIF_TEXT;
  it.pszText = const_cast<LPSTR>("行");
  SendMessageA(hidden, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&it));
  ShowWindow(parent, SW_SHOW);
  Pump();
  RECT header{};
  GetWindowRect(reinterpret_cast<HWND>(SendMessageA(hidden, LVM_GETHEADER, 0, 0)), &header);
  EXPECT_GT(header.bottom - header.top, 0);
  RECT row{LVIR_BOUNDS, 0, 0, 0};
  SendMessageA(hidden, LVM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&row));
  EXPECT_EQ(row.top, header.bottom - header.top) << "the first row starts below the header";
}

}  // namespace
