// Tab controls: items, selection by mouse and keys, the changing veto, owner draw and the display area.
#include "ControlsFixture.h"

namespace {

class TabTest : public ControlsTest {
 public:
  std::vector<UINT> codes;
  bool veto = false;
  HWND MakeTabs(DWORD style) {
    handler = [this](UINT m, WPARAM, LPARAM l, bool* handled) -> LRESULT {
      if (m != WM_NOTIFY) return 0;
      UINT code = reinterpret_cast<NMHDR*>(l)->code;
      codes.push_back(code);
      if (code == TCN_SELCHANGING && veto) {
        *handled = true;
        return TRUE;
      }
      return 0;
    };
    HWND t = Make(WC_TABCONTROL, "", style, 10, 10, 300, 150, 950);
    const char* names[] = {"效果", "均衡器", "混响"};
    for (int i = 0; i < 3; ++i) {
      TCITEMA it{};
      it.mask = TCIF_TEXT | TCIF_PARAM;
      it.pszText = const_cast<LPSTR>(names[i]);
      it.lParam = 500 + i;
      SendMessageA(t, TCM_INSERTITEMA, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&it));
    }
    return t;
  }
  static POINT TabCenter(HWND t, int i) {
    RECT r{};
    SendMessageA(t, TCM_GETITEMRECT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&r));
    return At(t, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
  }
};

TEST_F(TabTest, ClicksAndKeysChangeTheSelectionUnlessTheParentRefuses) {
  HWND t = MakeTabs(0);
  EXPECT_EQ(SendMessageA(t, TCM_GETITEMCOUNT, 0, 0), 3);
  EXPECT_EQ(SendMessageA(t, TCM_GETCURSEL, 0, 0), 0);
  Click(TabCenter(t, 2));
  EXPECT_EQ(SendMessageA(t, TCM_GETCURSEL, 0, 0), 2);
  std::vector<UINT> expect{TCN_SELCHANGING, TCN_SELCHANGE, NM_CLICK};
  EXPECT_EQ(codes, expect);
  codes.clear();
  Key(VK_LEFT);
  EXPECT_EQ(SendMessageA(t, TCM_GETCURSEL, 0, 0), 1);
  veto = true;
  Click(TabCenter(t, 0));
  EXPECT_EQ(SendMessageA(t, TCM_GETCURSEL, 0, 0), 1) << "TCN_SELCHANGING returning TRUE keeps the tab";
  veto = false;
  codes.clear();
  EXPECT_EQ(SendMessageA(t, TCM_SETCURSEL, 0, 0), 1);
  EXPECT_TRUE(codes.empty()) << "TCM_SETCURSEL notifies nobody";
  EXPECT_EQ(SendMessageA(t, TCM_SETCURSEL, 7, 0), -1);

  char buf[16] = {};
  TCITEMA it{};
  it.mask = TCIF_TEXT | TCIF_PARAM;
  it.pszText = buf;
  it.cchTextMax = sizeof buf;
  EXPECT_TRUE(SendMessageA(t, TCM_GETITEMA, 1, reinterpret_cast<LPARAM>(&it)));
  EXPECT_STREQ(buf, "均衡器");
  EXPECT_EQ(it.lParam, 501);
  TCHITTESTINFO hit{};
  RECT r{};
  SendMessageA(t, TCM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&r));
  hit.pt = POINT{r.left + 2, r.top + 2};
  EXPECT_EQ(SendMessageA(t, TCM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)), 1);
  SendMessageA(t, TCM_DELETEALLITEMS, 0, 0);
  EXPECT_EQ(SendMessageA(t, TCM_GETITEMCOUNT, 0, 0), 0);
  EXPECT_EQ(SendMessageA(t, TCM_GETCURSEL, 0, 0), -1);
}

TEST_F(TabTest, DisplayAreaRoundTripsAndFixedSizesAndOwnerDraw) {
  struct Case {
    DWORD style;
  };
  const Case cases[] = {{0}, {TCS_BOTTOM}, {TCS_VERTICAL}, {TCS_BUTTONS}};
  for (const Case& c : cases) {
    HWND t = MakeTabs(c.style);
    RECT window{0, 0, 300, 150};
    RECT area = window;
    SendMessageA(t, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&area));
    EXPECT_LT(area.bottom - area.top, 150) << c.style;
    RECT tab{};
    SendMessageA(t, TCM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&tab));
    RECT overlap{};
    EXPECT_FALSE(IntersectRect(&overlap, &area, &tab)) << "tabs stay out of the display area " << c.style;
    SendMessageA(t, TCM_ADJUSTRECT, TRUE, reinterpret_cast<LPARAM>(&area));
    EXPECT_TRUE(EqualRect(&area, &window)) << c.style;
    DestroyWindow(t);
  }
  HWND t = MakeTabs(TCS_FIXEDWIDTH | TCS_OWNERDRAWFIXED);
  SendMessageA(t, TCM_SETITEMSIZE, 0, MAKELPARAM(70, 24));
  RECT r{};
  SendMessageA(t, TCM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&r));
  EXPECT_EQ(r.right - r.left, 70);
  EXPECT_EQ(r.bottom - r.top, 24);
  sent.clear();
  UpdateWindow(parent);
  Pump();
  auto draws = Only(WM_DRAWITEM);
  ASSERT_EQ(draws.size(), 3u);
  bool selectedOne = false;
  for (const Sent& d : draws) {
    EXPECT_EQ(d.draw.CtlType, static_cast<UINT>(ODT_TAB));
    if (d.draw.itemState & ODS_SELECTED) selectedOne = d.draw.itemID == 0 && d.draw.itemData == 500;
  }
  EXPECT_TRUE(selectedOne);
}

}  // namespace
