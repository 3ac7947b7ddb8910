// The editing tab of the production dialog on a 1024x768 X desktop, once without a window manager
// and once under openbox: after a key word is swapped through its choice box, the status line under
// the text box shows the composition as it does once the window is covered and uncovered.
#include <gtest/gtest.h>

#include <cstdio>

#include "DesktopFixture.h"

namespace {

using namespace x11desktop;

// From the production dialog's top-left corner: the first advertisement of the list, "选择编辑广告",
// the middle of the first choice box's field, the rows of its list and the status line.
struct Spot {
  int x, y;
};
constexpr Spot kFirstAd{167, 181}, kEditAdButton{667, 133}, kChoiceField{128, 229};
constexpr int kFieldBottom = 238, kListRowHeight = 12;
constexpr ScreenRect kStatusLine{28, 497, 378, 21};

template <typename Wm>
class EditingPageOnX11 : public DesktopOnX11<Wm> {
 protected:
  // Opens the choice box's list and clicks its row.
  void ChooseRow(const XClient& dialog, int row) {
    this->Click(dialog, kChoiceField.x, kChoiceField.y);
    this->Settled();
    this->Click(dialog, kChoiceField.x, kFieldBottom + 2 + row * kListRowHeight + kListRowHeight / 2);
  }

  ScreenRect StatusOn(const XClient& dialog) const {
    return {dialog.rect.x + kStatusLine.x, dialog.rect.y + kStatusLine.y, kStatusLine.w, kStatusLine.h};
  }
};

TYPED_TEST_SUITE(EditingPageOnX11, WindowManagers, WmName);

TYPED_TEST(EditingPageOnX11, TheStatusLineShowsAfterAKeyWordIsSwapped) {
  XScreen& screen = *this->screen;
  const XClient main = this->MainWindow();
  ASSERT_NE(main.window, 0u) << "no main window within a minute";
  const XClient dialog = this->ProductionDialog(main);
  ASSERT_NE(dialog.window, 0u) << "no production dialog within a minute";
  this->Settled();
  this->Click(dialog, kFirstAd.x, kFirstAd.y);
  this->Settled();
  this->Click(dialog, kEditAdButton.x, kEditAdButton.y);
  std::vector<std::uint32_t> before = this->Settled();
  ASSERT_TRUE(screen.SavePng(before, this->Shot("editing-tab")));
  const ScreenRect status = this->StatusOn(dialog);

  // The second row, whose clip is fetched, then the first again, whose clip is at hand.
  for (int row : {1, 0}) {
    SCOPED_TRACE("row " + std::to_string(row));
    this->ChooseRow(dialog, row);
    const std::vector<std::uint32_t> swapped = this->Settled();
    ASSERT_TRUE(screen.SavePng(swapped, this->Shot(row == 1 ? "swapped-fetched" : "swapped-at-hand")));
    EXPECT_GT(Differing(before, swapped, ScreenRect{dialog.rect.x + 30, dialog.rect.y + 420, 700, 60}), 0)
        << "the text box did not change";
    // Covered and uncovered, the window paints the line again as it is.
    const unsigned long cover = screen.Cover(status, 0xFF00FF);
    this->Settled();
    screen.Uncover(cover);
    const std::vector<std::uint32_t> repainted = this->Settled();
    const int differing = Differing(swapped, repainted, status);
    std::printf("status line %s: %d pixels differ from its repaint\n", Describe(status).c_str(), differing);
    EXPECT_EQ(differing, 0) << "the status line was not shown after the swap";
    before = repainted;
  }
}

}  // namespace
