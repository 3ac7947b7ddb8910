// The dialog tab control: pages as child dialogs, at most sixteen, their tabs and icons, where the
// pages sit, and switching pages by click and by program.
#include <memory>
#include <string>
#include <vector>

#include "SlidersTestSupport.h"
#include "platform/display/TestInput.h"
#include "resources/skintest-sliders/SkinTestSlidersIds.h"
#include "skin/controls/DialogTabCtrl.h"

namespace {

using sliderstest::HostTest;

// Page dialog resources, one per page; the sixteen-page test reuses the first for every page.
constexpr UINT kPageIds[] = {IDD_PAGE_A, IDD_PAGE_B, IDD_PAGE_C};

class DialogTabCtrlTest : public HostTest {
 protected:
  // The tab control is a visible child of the host at (10,10)-(370,270) with id 2001.
  void MakeTabs() { ASSERT_TRUE(tabs_.Create(WS_VISIBLE, CRect(10, 10, 370, 270), &host_, 2001)); }
  void AddThreePages() {
    const char* titles[] = {"first", "second", "third"};
    // AddPage returns 1 when the page is taken and 0 when it is refused.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(tabs_.AddPage(titles[i], &pages_[i], kPageIds[i]), 1);
  }
  bool Visible(int page) { return pages_[page].IsWindowVisible() != FALSE; }
  std::vector<bool> Shown() { return {Visible(0), Visible(1), Visible(2)}; }
  // The middle of the tab's rectangle is clicked through real input, then the queue is pumped so
  // the click is handled before the checks.
  void ClickTab(int index) {
    CRect r;
    ASSERT_TRUE(tabs_.GetItemRect(index, &r));
    POINT p = ScreenPoint(tabs_, r.CenterPoint().x, r.CenterPoint().y);
    TestInputMouseMove(p.x, p.y);
    TestInputClick(p.x, p.y);
    skintest::Pump();
  }

  // Four dialogs although at most three pages are added; the placement loop skips any dialog
  // without a window.
  CDialog pages_[4];
  CDialogTabCtrl tabs_;
};

TEST_F(DialogTabCtrlTest, SixteenPagesAtMost) {
  std::vector<std::unique_ptr<CDialog>> dialogs;
  for (int i = 0; i < 16; ++i) {
    dialogs.push_back(std::make_unique<CDialog>());
    EXPECT_EQ(tabs_.AddPage("page", dialogs.back().get(), kPageIds[0]), 1) << i;
  }
  CDialog extra;
  // A seventeenth page is refused with 0, and the count stays at 16.
  EXPECT_EQ(tabs_.AddPage("extra", &extra, kPageIds[0]), 0);
  EXPECT_EQ(tabs_.GetPageCount(), 16);
  CDialogTabCtrl other;
  // A fresh control refuses a null dialog and keeps no page.
  EXPECT_EQ(other.AddPage("none", nullptr, kPageIds[0]), 0) << "a page needs a dialog";
  EXPECT_EQ(other.GetPageCount(), 0);
}

TEST_F(DialogTabCtrlTest, CreatePagesMakesTabsWithIconsAndPlacesThePages) {
  MakeTabs();
  AddThreePages();
  EXPECT_TRUE(tabs_.CreatePages());
  ASSERT_EQ(tabs_.GetItemCount(), 3);
  HIMAGELIST images = tabs_.GetImageListHandle();
  ASSERT_NE(images, nullptr);
  // The image list holds four icons, while the three tabs use indices 0 to 2.
  EXPECT_EQ(ImageList_GetImageCount(images), 4) << "icons 145, 156, 147 and 150";
  int cx = 0, cy = 0;
  ImageList_GetIconSize(images, &cx, &cy);
  EXPECT_EQ(cx, 32);
  EXPECT_EQ(cy, 32);
  const char* titles[] = {"first", "second", "third"};
  for (int i = 0; i < 3; ++i) {
    char text[32] = {};
    TCITEMA item{};
    item.mask = TCIF_TEXT | TCIF_IMAGE;
    item.pszText = text;
    item.cchTextMax = sizeof text;
    ASSERT_TRUE(tabs_.GetItem(i, &item));
    EXPECT_STREQ(text, titles[i]);
    EXPECT_EQ(item.iImage, i);
    EXPECT_EQ(pages_[i].GetParent()->m_hWnd, tabs_.m_hWnd) << "pages are children of the tabs";
  }
  // After CreatePages only the first page is visible, and tab 0 is selected.
  EXPECT_EQ(Shown(), (std::vector<bool>{true, false, false}));
  EXPECT_EQ(tabs_.GetSelectedTab(), 0);

  // Every page sits just under the tabs: one pixel below the first tab's bottom, from its left edge.
  CRect client, tab;
  tabs_.GetClientRect(&client);
  tabs_.GetItemRect(0, &tab);
  for (CDialog& page : pages_) {
    if (page.GetSafeHwnd() == nullptr) continue;
    CRect at;
    page.GetWindowRect(&at);
    tabs_.ScreenToClient(&at);
    // Expected rectangle: left edge at the first tab's left, top one pixel below its bottom, right
    // and bottom two pixels in from the client edge.
    EXPECT_EQ(at, CRect(tab.left, tab.bottom + 1, client.right - 2, client.bottom - 2));
  }
}

TEST_F(DialogTabCtrlTest, ClickingATabShowsItsPage) {
  MakeTabs();
  AddThreePages();
  tabs_.CreatePages();
  ClickTab(2);
  EXPECT_EQ(Shown(), (std::vector<bool>{false, false, true}));
  // The selected tab and the active page agree after a click.
  EXPECT_EQ(tabs_.GetSelectedTab(), 2);
  EXPECT_EQ(tabs_.GetActivePage(), 2);
  ClickTab(1);
  EXPECT_EQ(Shown(), (std::vector<bool>{false, true, false}));
  // Clicking the active tab again leaves the state as it was.
  ClickTab(1);
  EXPECT_EQ(Shown(), (std::vector<bool>{false, true, false})) << "the active tab again changes nothing";
}

TEST_F(DialogTabCtrlTest, SetActivePageSwitchesAndReportsThePreviousPage) {
  MakeTabs();
  AddThreePages();
  tabs_.CreatePages();
  const struct {
    int index, result, active;
    std::vector<bool> shown;
  } steps[] = {
      {1, 0, 1, {false, true, false}},   {1, 1, 1, {false, true, false}}, {3, -1, 1, {false, true, false}},
      {-1, -1, 1, {false, true, false}}, {2, 1, 2, {false, false, true}}, {0, 2, 0, {true, false, false}},
  };
  for (const auto& s : steps) {
    // SetActivePage returns the page that was active before. An out-of-range index (3 or -1)
    // returns -1 and changes nothing, and re-selecting the current page returns its own index.
    EXPECT_EQ(tabs_.SetActivePage(s.index), s.result) << s.index;
    EXPECT_EQ(tabs_.GetActivePage(), s.active) << s.index;
    EXPECT_EQ(tabs_.GetSelectedTab(), s.active) << s.index;
    EXPECT_EQ(Shown(), s.shown) << s.index;
  }
  // Laying the pages out again keeps the page the user is on.
  tabs_.SetActivePage(2);
  // ResizePages lays the pages out again and must leave page 2 showing rather than going back to
  // page 0.
  EXPECT_TRUE(tabs_.ResizePages());
  EXPECT_EQ(Shown(), (std::vector<bool>{false, false, true}));
}

TEST_F(DialogTabCtrlTest, APageAddedLaterWaitsForTheNextCreatePages) {
  MakeTabs();
  // With no pages added, CreatePages returns false.
  EXPECT_FALSE(tabs_.CreatePages()) << "nothing to lay out";
  EXPECT_EQ(tabs_.AddPage("first", &pages_[0], kPageIds[0]), 1);
  EXPECT_EQ(tabs_.AddPage("second", &pages_[1], kPageIds[1]), 1);
  EXPECT_TRUE(tabs_.CreatePages());
  HWND first = pages_[0].m_hWnd;
  // A page added after CreatePages gets no tab and no window until CreatePages runs again.
  EXPECT_EQ(tabs_.AddPage("third", &pages_[2], kPageIds[2]), 1);
  EXPECT_EQ(tabs_.GetItemCount(), 2);
  EXPECT_EQ(pages_[2].GetSafeHwnd(), nullptr);
  // The second call adds only the missing tab and window, keeps the existing page handles, and
  // page 0 stays the one shown.
  EXPECT_TRUE(tabs_.CreatePages());
  EXPECT_EQ(tabs_.GetItemCount(), 3) << "only the new page gets a tab";
  EXPECT_EQ(pages_[0].m_hWnd, first) << "pages made before are kept";
  EXPECT_NE(pages_[2].GetSafeHwnd(), nullptr);
  EXPECT_EQ(Shown(), (std::vector<bool>{true, false, false}));
}

TEST_F(DialogTabCtrlTest, GalleryPicture) {
  MakeTabs();
  AddThreePages();
  tabs_.CreatePages();
  tabs_.SetActivePage(1);
  UpdateWindow(host_);
  skintest::Pump();
  // Only the writing of the picture is asserted, not its content.
  EXPECT_TRUE(PlatformSaveWindowPng(host_, skintest::ArtifactPath("skin-dialog-tabs.png").c_str()));
}

}  // namespace
