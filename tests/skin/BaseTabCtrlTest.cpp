// Skinned tab control: pages created hidden as children, the sixteen-page limit, switching pages,
// the vertical-style warning, tab faces (gradients, bitmaps, text effects, images) and the background.
#include "LabelsTestSupport.h"
#include "skin/controls/BaseTabCtrl.h"
#include "skin/paint/SkinGradient.h"

namespace labelstest {
namespace {

// A page that exchanges one text with its edit box.
class Page : public CDialog {
 public:
  // The edit box that DoDataExchange binds to text; Append sets it from the page's parity so that
  // it matches the template that page is created from.
  UINT editId = IDC_PAGE_A_EDIT;
  // The value exchanged with the edit box: a save copies the box into it, and a load copies it
  // into the box.
  CString text;
  // Counts each direction of DoDataExchange separately, so a test can tell whether a page switch
  // saved or loaded a page, and how often.
  int saves = 0;
  int loads = 0;

 protected:
  // m_bSaveAndValidate picks the direction, and the same flag picks which counter goes up, so
  // every exchange is counted exactly once.
  void DoDataExchange(CDataExchange* dx) override {
    DDX_Text(dx, static_cast<int>(editId), text);
    (dx->m_bSaveAndValidate ? saves : loads) += 1;
  }
};

// Each test opens the IDD_TABS host dialog, subclasses its tab control and destroys the dialog at
// its end.
class BaseTabCtrlTest : public LabelsTest {
 public:
  HostDialog dlg{IDD_TABS};
  CBaseTabCtrl tabs;
  // There is one page more than the limit, so the refused seventeenth append still has a real
  // CDialog to pass and to inspect afterwards.
  Page pages[CBaseTabCtrl::kMaxPages + 1];

  // The subclassing and the optional extra style run inside the callback given to Open; the
  // assertion then requires the control to be owner-drawn fixed, which every face check below
  // relies on.
  void OpenTabs(DWORD addStyle = 0) {
    Open(dlg, [this, addStyle] {
      tabs.SubclassDlgItem(IDC_TABS, &dlg);
      if (addStyle != 0) tabs.ModifyStyle(0, addStyle);
    });
    ASSERT_NE(tabs.GetStyle() & TCS_OWNERDRAWFIXED, 0u);
    // The keys start nowhere, so the faces are judged without the focus rectangle.
    ::SetFocus(nullptr);
  }

  // Even indices use template A with its edit box and odd ones template B; editId is set before
  // AppendPage so the exchange always names a box that exists in that template.
  BOOL Append(int i, const char* text = "页", int image = -1, HBITMAP normal = nullptr,
              HBITMAP selected = nullptr) {
    pages[i].editId = i % 2 == 0 ? IDC_PAGE_A_EDIT : IDC_PAGE_B_EDIT;
    return tabs.AppendPage(text, &pages[i], i % 2 == 0 ? IDD_PAGE_A : IDD_PAGE_B, image, normal, selected);
  }

  // IsWindowVisible also reads false while an ancestor is hidden, so this reports what is on
  // screen, not just each page's own style bit.
  std::vector<bool> Visible(int count) const {
    std::vector<bool> out;
    for (int i = 0; i < count; ++i) out.push_back(::IsWindowVisible(pages[i].m_hWnd) != FALSE);
    return out;
  }

  // The expected visibility pattern with exactly one true entry; index must lie in [0, count).
  static std::vector<bool> OnlyVisible(int count, int index) {
    std::vector<bool> out(static_cast<size_t>(count), false);
    out[static_cast<size_t>(index)] = true;
    return out;
  }

  // The item rectangle of tab i, in the tab control's client coordinates.
  CRect TabRect(int i) const {
    CRect r;
    tabs.GetItemRect(i, &r);
    return r;
  }

  // The control's pixels inside r, row by row.
  std::vector<COLORREF> Area(const RECT& r) const {
    ::UpdateWindow(::GetAncestor(tabs, GA_ROOT));
    // UpdateWindow on the root and then a pump let pending paints finish before any pixel is read
    // back.
    skintest::Pump();
    // Pixels are stored row by row, so the pixel at (x, y) sits at (y - top) * width + (x - left);
    // the focus test indexes the vector that way.
    std::vector<COLORREF> out;
    HDC dc = ::GetDC(tabs);
    for (int y = r.top; y < r.bottom; ++y) {
      for (int x = r.left; x < r.right; ++x) out.push_back(::GetPixel(dc, x, y) & 0xFFFFFF);
    }
    ::ReleaseDC(tabs, dc);
    return out;
  }

  // A sentinel colour for Gradient: any pixel still holding it after the fill counts as one the
  // gradient did not paint.
  static constexpr COLORREF kUnpainted = RGB(1, 2, 3);

  // A gradient of the tab control's rule set over a rectangle of r's size, read back; pixels the
  // gradient leaves alone read kUnpainted.
  static std::vector<COLORREF> Gradient(const RECT& r, COLORREF colour, int style) {
    // The memory bitmap has r's size and the gradient starts at its origin, so its pixel order
    // matches Area over a rectangle of the same size.
    const int w = r.right - r.left, h = r.bottom - r.top;
    HDC screen = ::GetDC(nullptr);
    HDC dc = ::CreateCompatibleDC(screen);
    HBITMAP bitmap = ::CreateCompatibleBitmap(screen, w, h);
    HGDIOBJ old = ::SelectObject(dc, bitmap);
    const RECT all{0, 0, w, h};
    // The bitmap is filled with the sentinel before the gradient, because a new compatible
    // bitmap's contents are not the sentinel.
    HBRUSH sentinel = ::CreateSolidBrush(kUnpainted);
    ::FillRect(dc, &all, sentinel);
    ::DeleteObject(sentinel);
    SkinFillGradient(dc, colour, 0, 0, w, h, style, SkinGradientVariant::TabCtrl);
    std::vector<COLORREF> out;
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) out.push_back(::GetPixel(dc, x, y) & 0xFFFFFF);
    }
    ::SelectObject(dc, old);
    ::DeleteObject(bitmap);
    ::DeleteDC(dc);
    ::ReleaseDC(nullptr, screen);
    return out;
  }

  // Where the gradient painted, the control shows exactly its pixels.
  static void ExpectPainted(const std::vector<COLORREF>& actual, const std::vector<COLORREF>& gradient,
                            const char* what, int style) {
    // The sizes must match so that index i names the same pixel in both vectors.
    ASSERT_EQ(actual.size(), gradient.size());
    int painted = 0, wrong = 0;
    for (size_t i = 0; i < actual.size(); ++i) {
      if (gradient[i] == kUnpainted) continue;
      ++painted;
      wrong += actual[i] != gradient[i];
    }
    // More than half the area must be painted, so a gradient that paints almost nothing cannot
    // pass with zero mismatches.
    EXPECT_GT(painted, static_cast<int>(actual.size()) / 2) << what << " style " << style;
    EXPECT_EQ(wrong, 0) << what << " style " << style;
  }
};

TEST_F(BaseTabCtrlTest, PagesAreHiddenChildrenPlacedBelowTheTabsAndASeventeenthIsRefused) {
  OpenTabs();
  for (int i = 0; i < CBaseTabCtrl::kMaxPages; ++i) ASSERT_TRUE(Append(i)) << i;
  // The seventeenth append is refused before any page window exists, so its m_hWnd stays null, and
  // both counts stay at the limit.
  EXPECT_FALSE(Append(CBaseTabCtrl::kMaxPages)) << "the 17th page is refused";
  EXPECT_EQ(pages[CBaseTabCtrl::kMaxPages].m_hWnd, nullptr);
  EXPECT_EQ(tabs.GetItemCount(), CBaseTabCtrl::kMaxPages);
  EXPECT_EQ(tabs.GetPageCount(), CBaseTabCtrl::kMaxPages);
  EXPECT_EQ(tabs.GetPage(CBaseTabCtrl::kMaxPages), nullptr);

  CRect client;
  tabs.GetClientRect(&client);
  const CRect first = TabRect(0);
  for (int i = 0; i < CBaseTabCtrl::kMaxPages; ++i) {
    EXPECT_EQ(tabs.GetPage(i), &pages[i]);
    EXPECT_EQ(::GetParent(pages[i]), tabs.m_hWnd) << i;
    EXPECT_FALSE(::IsWindowVisible(pages[i])) << i;
    CRect at;
    pages[i].GetWindowRect(&at);
    tabs.ScreenToClient(&at);
    // Every page sits with its left edge on the first tab's left, its top one pixel below the
    // tabs, and two pixels in from the client's right and bottom edges.
    EXPECT_EQ(at, CRect(first.left, first.bottom + 1, client.right - 2, client.bottom - 2)) << i;
  }

  // A page without its template adds no tab.
  HostDialog other{IDD_TABS};
  CBaseTabCtrl more;
  Open(other, [&] { more.SubclassDlgItem(IDC_TABS, &other); });
  Page orphan;
  // A template id with no resource makes AppendPage fail, and neither a tab nor a page is added.
  EXPECT_FALSE(more.AppendPage("无", &orphan, skintest::kMissingId));
  EXPECT_EQ(more.GetItemCount(), 0);
  EXPECT_EQ(more.GetPageCount(), 0);
  other.DestroyWindow();
  dlg.DestroyWindow();
}

TEST_F(BaseTabCtrlTest, PagesAtTheBottomSitAboveTheTabs) {
  OpenTabs(TCS_BOTTOM);
  ASSERT_TRUE(Append(0));
  CRect client;
  tabs.GetClientRect(&client);
  const CRect first = TabRect(0);
  CRect at;
  pages[0].GetWindowRect(&at);
  tabs.ScreenToClient(&at);
  // With tabs at the bottom, the page starts at row 1 and is client.bottom - 5 - tab height tall;
  // for example, a 200-pixel client with 20-pixel tabs gives rows 1 to 176.
  EXPECT_EQ(at, CRect(first.left, 1, client.right - 2, 1 + client.bottom - 5 - first.Height()));
  dlg.DestroyWindow();
}

TEST_F(BaseTabCtrlTest, ShowPageSwitchesPagesAndExchangesTheirData) {
  OpenTabs();
  pages[0].text = "甲";
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(Append(i));
  EXPECT_EQ(pages[0].saves, 0);
  ASSERT_TRUE(tabs.ShowPage(0));
  // The current page starts at 0 before any page is shown, so this first switch saves page 0 just
  // as it would when leaving a page.
  EXPECT_EQ(pages[0].saves, 1) << "the first switch saves page 0, the current page from the start";
  EXPECT_EQ(Visible(3), OnlyVisible(3, 0));
  CString shown;
  pages[0].GetDlgItemText(IDC_PAGE_A_EDIT, shown);
  EXPECT_EQ(shown, "甲") << "the shown page loads its data";

  pages[0].SetDlgItemText(IDC_PAGE_A_EDIT, "改");
  // Switching away from page 0 saves the text typed into its box back into pages[0].text.
  ASSERT_TRUE(tabs.ShowPage(2));
  EXPECT_EQ(pages[0].text, "改") << "the page left behind saves its data";
  EXPECT_EQ(Visible(3), OnlyVisible(3, 2));
  EXPECT_EQ(tabs.GetCurSel(), 2);
  EXPECT_EQ(tabs.GetCurrentPage(), 2);

  const int saves = pages[2].saves;
  // -1, a value equal to the page count, and one far past it are all refused; the current page,
  // the visibility and page 2's save count stay as they were.
  for (int bad : {-1, 3, 99}) {
    EXPECT_FALSE(tabs.ShowPage(bad)) << bad;
    EXPECT_EQ(tabs.GetCurrentPage(), 2);
    EXPECT_EQ(Visible(3), OnlyVisible(3, 2));
  }
  EXPECT_EQ(pages[2].saves, saves) << "a refused switch saves nothing";

  // A click on a tab selects it; painting shows the selected tab's page and hides the others.
  const CRect second = TabRect(1);
  // The click goes through synthesized input at the centre of the second tab; the selection
  // changes at once, but the pages follow only when the control paints, hence the UpdateWindow
  // before the visibility check.
  const POINT at = ScreenPoint(tabs, second.CenterPoint().x, second.CenterPoint().y);
  TestInputClick(at.x, at.y);
  skintest::Pump();
  EXPECT_EQ(tabs.GetCurSel(), 1);
  ::UpdateWindow(dlg);
  skintest::Pump();
  EXPECT_EQ(Visible(3), OnlyVisible(3, 1));
  dlg.DestroyWindow();
}

TEST_F(BaseTabCtrlTest, VerticalTabsWarnAtEverySwitchAndStillSwitch) {
  OpenTabs();
  for (int i = 0; i < 2; ++i) ASSERT_TRUE(Append(i));
  tabs.ModifyStyle(0, TCS_VERTICAL);
  CaptureMessageBoxes();
  // Each ShowPage call with TCS_VERTICAL set raises a message box, even the refused index 5, so
  // two boxes are captured while the valid switch still takes place.
  EXPECT_TRUE(tabs.ShowPage(1));
  EXPECT_FALSE(tabs.ShowPage(5));
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0],
            "CBaseTabCtrl属性页不支持纵向排列页标，请去掉TCS_VERTICAL属性设置以及相关风格设置代码代码");
  EXPECT_EQ(tabs.GetCurrentPage(), 1);
  EXPECT_TRUE(::IsWindowVisible(pages[1]));
  dlg.DestroyWindow();
}

TEST_F(BaseTabCtrlTest, TabFacesAreGradientsOfTheSelectedAndNormalColours) {
  const struct {
    int style;
    COLORREF selected, normal;
  } cases[] = {
      {10, RGB(0x62, 0x62, 0x00), RGB(0x20, 0x40, 0xC0)},  // as constructed
      {20, RGB(0x20, 0xA8, 0xCA), RGB(0x60, 0x60, 0x60)},  // the main window's look
      {17, RGB(0x06, 0x4C, 0x62), RGB(0x80, 0x20, 0x20)},
      {9, RGB(0x10, 0x90, 0x10), RGB(0x90, 0x10, 0x90)},
  };
  OpenTabs();
  for (int i = 0; i < 2; ++i) ASSERT_TRUE(Append(i, ""));
  ASSERT_TRUE(tabs.ShowPage(0));
  // Gradient style 10 and the first case's colours are the constructed defaults, so that case
  // calls no setter.
  EXPECT_EQ(tabs.m_nGradientStyle, 10);
  for (const auto& c : cases) {
    tabs.m_nGradientStyle = c.style;
    // Each setter returns the control, which allows the chained call.
    if (c.style != 10) tabs.SetSelectedColor(c.selected).SetNormalColor(c.normal);
    tabs.Invalidate();
    CRect sel = TabRect(0);
    // The selected face is painted two pixels beyond the item rectangle at the top and at the
    // bottom.
    sel.InflateRect(0, 2);
    // The page covers the selected face's last row.
    const CRect visible(sel.left, sel.top, sel.right, sel.bottom - 1);
    const std::vector<COLORREF> face = Gradient(sel, c.selected, c.style);
    // The visible area drops the last row, so the expected gradient drops its last sel.Width()
    // pixels too.
    ExpectPainted(Area(visible), std::vector<COLORREF>(face.begin(), face.end() - sel.Width()), "selected",
                  c.style);
    const CRect normal = TabRect(1);
    // A normal tab's face covers exactly its item rectangle.
    ExpectPainted(Area(normal), Gradient(normal, c.normal, c.style), "normal", c.style);
  }
  dlg.DestroyWindow();
}

// With the keys on the tabs the chosen tab wears a focus rectangle three pixels inside its face,
// and nothing else changes; it goes with the keys.
TEST_F(BaseTabCtrlTest, TheChosenTabWearsAFocusRectangleWhileItHasTheKeys) {
  OpenTabs();
  for (int i = 0; i < 2; ++i) ASSERT_TRUE(Append(i, ""));
  ASSERT_TRUE(tabs.ShowPage(0));
  CRect sel = TabRect(0);
  sel.InflateRect(0, 2);
  const CRect visible(sel.left, sel.top, sel.right, sel.bottom - 1);
  const std::vector<COLORREF> without = Area(visible);
  // SetFocus gives the keys to the tab control; OpenTabs had cleared the focus, so the first
  // reading has no focus rectangle.
  tabs.SetFocus();
  const std::vector<COLORREF> with = Area(visible);
  ASSERT_EQ(with.size(), without.size());
  CRect mark = sel;
  mark.DeflateRect(3, 3);
  int onMark = 0, elsewhere = 0;
  for (int y = visible.top; y < visible.bottom; ++y) {
    for (int x = visible.left; x < visible.right; ++x) {
      const size_t i = static_cast<size_t>((y - visible.top) * visible.Width() + (x - visible.left));
      if (with[i] == without[i]) continue;
      // A changed pixel counts as the mark only if it lies on the one-pixel border of sel shrunk
      // by three on every side.
      const bool edge = (x == mark.left || x == mark.right - 1 || y == mark.top || y == mark.bottom - 1) &&
                        x >= mark.left && x < mark.right && y >= mark.top && y < mark.bottom;
      (edge ? onMark : elsewhere) += 1;
    }
  }
  // More changed border pixels than one side's length means a rectangle was drawn rather than a
  // stray pixel or two.
  EXPECT_GT(onMark, mark.Width()) << "no focus rectangle";
  EXPECT_EQ(elsewhere, 0);
  ::SetFocus(nullptr);
  EXPECT_EQ(Area(visible), without) << "the rectangle stays after the keys went";
  dlg.DestroyWindow();
}

TEST_F(BaseTabCtrlTest, ButtonTabsAreLineDrawn) {
  OpenTabs(TCS_BUTTONS);
  for (int i = 0; i < 2; ++i) ASSERT_TRUE(Append(i, ""));
  ASSERT_TRUE(tabs.ShowPage(0));
  tabs.SetSelectedColor(RGB(0x11, 0x77, 0x33)).SetNormalColor(RGB(0x99, 0x22, 0x55));
  tabs.Invalidate();
  CRect sel = TabRect(0);
  sel.InflateRect(0, 2);
  const CRect other = TabRect(1);
  // Button tabs are drawn with lines: the selected one is dark on its left and top edges, grey on
  // its second row and right edge; the other is white on its left and top, grey on its right and
  // bottom; both interiors are flat fills in their colours.
  const COLORREF dark = RGB(0x40, 0x40, 0x40), grey = RGB(0x80, 0x80, 0x80), white = RGB(255, 255, 255);
  const struct {
    int x, y;
    COLORREF colour;
  } cases[] = {
      {sel.left, sel.top + 4, dark},
      {sel.CenterPoint().x, sel.top, dark},
      {sel.CenterPoint().x, sel.top + 1, grey},
      {sel.right - 1, sel.top + 4, grey},
      {sel.CenterPoint().x, sel.top + 4, RGB(0x11, 0x77, 0x33)},
      {other.left, other.top + 4, white},
      {other.CenterPoint().x, other.top, white},
      {other.right - 1, other.top + 4, grey},
      {other.CenterPoint().x, other.bottom - 1, grey},
      {other.CenterPoint().x, other.CenterPoint().y, RGB(0x99, 0x22, 0x55)},
  };
  for (const auto& c : cases) EXPECT_EQ(Pixel(tabs, c.x, c.y), c.colour) << c.x << "," << c.y;
  dlg.DestroyWindow();
}

TEST_F(BaseTabCtrlTest, TextEffectsAndImages) {
  OpenTabs();
  CImageList images;
  ASSERT_TRUE(images.Create(16, 16, ILC_COLOR32 | ILC_MASK, 1, 1));
  const COLORREF kIcon = RGB(0xFF, 0x00, 0xFF);
  // Each 32-bit word holds blue, green, red and alpha from the low byte up, so 0xFF00FF gives red
  // and blue at full strength, which is kIcon.
  std::vector<DWORD> bits(16 * 16, 0xFF00FF);  // BGRA words: red and blue
  CBitmap icon;
  ASSERT_TRUE(icon.CreateBitmap(16, 16, 1, 32, bits.data()));
  // The mask colour never occurs in the bitmap, so the whole 16 x 16 image is opaque.
  ASSERT_EQ(images.Add(&icon, RGB(1, 2, 3)), 0);
  EXPECT_TRUE(tabs.SetImageList(&images));
  tabs.m_nTextEffect = CBaseTabCtrl::kTextOutlined;
  tabs.m_crText = RGB(0, 0, 0);
  ASSERT_TRUE(Append(0, "效果", 0));
  ASSERT_TRUE(Append(1, "均衡", -1));
  ASSERT_TRUE(tabs.ShowPage(0));
  tabs.Invalidate();
  const CRect sel = TabRect(0), normal = TabRect(1);
  // With the outlined effect, the selected tab's text is white and the other tabs' text is yellow,
  // whatever m_crText holds.
  EXPECT_GT(CountColour(tabs, sel, RGB(255, 255, 255)), 0) << "the selected tab's text is white";
  EXPECT_EQ(CountColour(tabs, sel, RGB(255, 255, 0)), 0);
  EXPECT_GT(CountColour(tabs, normal, RGB(255, 255, 0)), 0) << "other tabs' text is yellow";
  EXPECT_GT(CountColour(tabs, sel, kIcon), 0) << "the image of a tab with one";
  EXPECT_EQ(CountColour(tabs, normal, kIcon), 0) << "no image for index -1";

  // The image sits a space's width right of the moved tab edge, one pixel above its top.
  CClientDC dc(&tabs);
  // This is the same font that LabelPixels creates; only the width of one space is measured with
  // it.
  HGDIOBJ old = dc.SelectObject(
      static_cast<HGDIOBJ>(::CreateFont(12, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0x20, "宋体")));
  const int space = dc.GetTextExtent(" ", 1).cx;
  ::DeleteObject(dc.SelectObject(old));
  // The image's left column is the tab's left plus the text offset plus one space; its top is the
  // inflated face top, which is two pixels above the item, plus the vertical offset, minus one.
  const int x = sel.left + tabs.m_nTextOffsetX + space;
  const int y = sel.top - 2 + tabs.m_nTextOffsetY - 1;
  EXPECT_EQ(Pixel(tabs, x, y), kIcon);
  // The pixel just left of that is not the image colour, so the image starts exactly at x.
  EXPECT_NE(Pixel(tabs, x - 1, y), kIcon);
  PlatformSaveWindowPng(dlg, skintest::ArtifactPath("basetabctrl.png").c_str());
  tabs.SetImageList(nullptr);
  dlg.DestroyWindow();
}

// Pixels of exactly `colour` in a label drawn alone, as the tab draws it, into a box wide enough.
int LabelPixels(const char* text, COLORREF colour) {
  // The label is drawn alone on black in the same font, centred in a 300 x 40 box, which gives the
  // expected count of exact text-colour pixels.
  HDC screen = ::GetDC(nullptr);
  HDC dc = ::CreateCompatibleDC(screen);
  HBITMAP bitmap = ::CreateCompatibleBitmap(screen, 300, 40);
  HGDIOBJ oldBitmap = ::SelectObject(dc, bitmap);
  HFONT font = ::CreateFont(12, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0x20, "宋体");
  HGDIOBJ oldFont = ::SelectObject(dc, font);
  RECT all{0, 0, 300, 40};
  ::FillRect(dc, &all, static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH)));
  ::SetBkMode(dc, TRANSPARENT);
  ::SetTextColor(dc, colour);
  ::DrawText(dc, text, -1, &all, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
  int n = 0;
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 300; ++x) n += (::GetPixel(dc, x, y) & 0xFFFFFF) == colour;
  ::SelectObject(dc, oldFont);
  ::DeleteObject(font);
  ::SelectObject(dc, oldBitmap);
  ::DeleteObject(bitmap);
  ::DeleteDC(dc);
  ::ReleaseDC(nullptr, screen);
  return n;
}

// The label is drawn right of a 32-pixel image space: tabs whose text would not fit there are made
// wide enough, with and without an image, so every label shows whole.
TEST_F(BaseTabCtrlTest, EveryLabelShowsWholeRightOfTheImageSpace) {
  OpenTabs();
  CImageList images;
  ASSERT_TRUE(images.Create(16, 16, ILC_COLOR32 | ILC_MASK, 1, 1));
  std::vector<DWORD> bits(16 * 16, 0x0000FF);
  CBitmap icon;
  ASSERT_TRUE(icon.CreateBitmap(16, 16, 1, 32, bits.data()));
  ASSERT_EQ(images.Add(&icon, RGB(1, 2, 3)), 0);
  EXPECT_TRUE(tabs.SetImageList(&images));
  const COLORREF kText = RGB(255, 0, 0);
  tabs.m_crText = kText;
  // The face colours differ from kText, so the red pixels counted are the label's.
  tabs.m_crSelected = RGB(0, 0x40, 0x40);
  tabs.m_crNormal = RGB(0x20, 0x20, 0x60);
  struct {
    const char* text;
    int image;
  } const labels[] = {{"设置", -1}, {"背景音乐", 0}, {"normal", -1}, {"Mix", 0}};
  for (int i = 0; i < 4; ++i) ASSERT_TRUE(Append(i, labels[i].text, labels[i].image));
  ASSERT_TRUE(tabs.ShowPage(1));
  tabs.Invalidate();
  for (int i = 0; i < 4; ++i) {
    CRect area = TabRect(i);
    area.InflateRect(0, 2);
    // Counting only to the right of the 32-pixel image space must still find every pixel of the
    // label.
    area.left += 32;  // the label starts right of the image space
    EXPECT_EQ(CountColour(tabs, area, kText), LabelPixels(labels[i].text, kText)) << labels[i].text;
    // Extending the area by the text offsets adds no red pixels, so the whole label lies inside
    // the tab.
    area.right += tabs.m_nTextOffsetX + 1;
    area.bottom += tabs.m_nTextOffsetY;
    EXPECT_EQ(CountColour(tabs, area, kText), LabelPixels(labels[i].text, kText)) << labels[i].text;
  }
  PlatformSaveWindowPng(dlg, skintest::ArtifactPath("basetabctrl-labels.png").c_str());
  tabs.SetImageList(nullptr);
  dlg.DestroyWindow();
}

TEST_F(BaseTabCtrlTest, TabBitmapsStretchWhenLargerAndCropWhenSmaller) {
  // TCS_FIXEDWIDTH makes SetItemSize set each tab's width.
  OpenTabs(TCS_FIXEDWIDTH);
  // 80 x 40 bitmaps: the left half one colour, the right half another.
  const COLORREF selLeft = RGB(200, 30, 30), selRight = RGB(30, 30, 200);
  const COLORREF normLeft = RGB(30, 160, 30), normRight = RGB(160, 160, 30);
  CBitmap selected, normal;
  ASSERT_TRUE(selected.LoadBitmap(IDB_TAB_SELECTED));
  ASSERT_TRUE(normal.LoadBitmap(IDB_TAB_NORMAL));
  for (int i = 0; i < 2; ++i) ASSERT_TRUE(Append(i, "", -1, normal, selected));
  ASSERT_TRUE(tabs.ShowPage(0));
  const struct {
    int width;
    bool stretched;
  } cases[] = {{100, true}, {60, false}};
  for (const auto& c : cases) {
    tabs.SetItemSize(CSize(c.width, 30));
    tabs.Invalidate();
    const CRect sel = TabRect(0), other = TabRect(1);
    ASSERT_EQ(sel.Width(), c.width);
    // Column 45: source column 36 (left half) when stretched from 80 to 100, 45 (right half) when cropped.
    EXPECT_EQ(Pixel(tabs, sel.left + 45, sel.top + 4), c.stretched ? selLeft : selRight) << c.width;
    EXPECT_EQ(Pixel(tabs, other.left + 45, other.top + 4), c.stretched ? normLeft : normRight) << c.width;
    // The faces' outer columns keep their halves' colours in both cases.
    EXPECT_EQ(Pixel(tabs, sel.left + 1, sel.top + 4), selLeft);
    EXPECT_EQ(Pixel(tabs, sel.right - 1, sel.top + 4), selRight);
  }
  dlg.DestroyWindow();
}

TEST_F(BaseTabCtrlTest, BackgroundIsTheBackColourWithAWhiteFrameOrATiledBitmap) {
  OpenTabs();
  ASSERT_TRUE(Append(0));
  ASSERT_TRUE(tabs.ShowPage(0));
  tabs.Invalidate();
  CRect c;
  tabs.GetClientRect(&c);
  // Without a bitmap, white lines run along the right and bottom of the page area and under the
  // tabs to the right of the last tab; the corners, the inside and the strip beside the tabs keep
  // the back colour.
  const COLORREF back = RGB(0xE7, 0xEC, 0xF7), white = RGB(255, 255, 255);
  const CRect last = TabRect(0);
  const struct {
    int x, y;
    COLORREF colour;
  } plain[] = {
      {c.right - 1, c.bottom - 1, white},   {c.right - 1, c.bottom / 2, white},
      {c.left + 1, c.bottom - 2, white},    {c.right - 2, c.bottom - 2, back},
      {c.left, c.bottom - 1, back},         {c.right - 1, last.bottom - 1, back},
      {last.right + 1, last.bottom, white}, {c.right - 1, 0, back},
  };
  for (const auto& p : plain) EXPECT_EQ(Pixel(tabs, p.x, p.y), p.colour) << p.x << "," << p.y;

  ASSERT_TRUE(tabs.LoadBackgroundBitmap(IDB_TILE));
  tabs.Invalidate();
  // The tile repeats every 8 pixels from the client origin: row 7 is yellow, and in the other rows
  // columns 0 to 3 are blue and columns 4 to 7 are orange.
  auto tile = [](int x, int y) {
    if (y % 8 == 7) return RGB(250, 250, 0);
    return x % 8 < 4 ? RGB(10, 120, 220) : RGB(220, 120, 10);
  };
  // Points that were white frame or back colour before now show the tile, so the bitmap covers the
  // frame as well.
  for (const POINT p : {POINT{c.right - 1, c.bottom - 1}, POINT{c.right - 2, c.bottom / 2},
                        POINT{c.right - 1, 0}, POINT{c.left, c.bottom - 1}}) {
    EXPECT_EQ(Pixel(tabs, p.x, p.y), tile(p.x, p.y)) << p.x << "," << p.y;
  }
  // A missing bitmap id makes LoadBackgroundBitmap return false.
  EXPECT_FALSE(tabs.LoadBackgroundBitmap(skintest::kMissingId));
  dlg.DestroyWindow();
}

}  // namespace
}  // namespace labelstest
