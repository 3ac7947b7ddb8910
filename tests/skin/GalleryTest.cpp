// The control gallery: every skinned control of the kit in its states on one window, saved as
// build/test-artifacts/skin-controls.png for a look at the whole kit.
#include <sys/stat.h>

#include <memory>
#include <string>
#include <vector>

#include "SkinTestSupport.h"
#include "platform/afx/WndClass.h"
#include "platform/display/TestInput.h"
#include "platform/display/WindowImage.h"
#include "resources/skintest-foundation/SkinTestFoundationIds.h"
#include "skin/controls/BalloonTip.h"
#include "skin/controls/BaseTabCtrl.h"
#include "skin/controls/ColorComboBox.h"
#include "skin/controls/DialogTabCtrl.h"
#include "skin/controls/LinkLabel.h"
#include "skin/controls/RoundRectButton.h"
#include "skin/controls/SegmentDisplay.h"
#include "skin/controls/SkinButton.h"
#include "skin/controls/SkinLabel.h"
#include "skin/controls/SkinListCtrl.h"
#include "skin/controls/SkinProgress.h"
#include "skin/controls/SkinSlider.h"
#include "skin/paint/SkinColor.h"

namespace {

// The host's background; the final probes count pixels that differ from it.
constexpr COLORREF kGalleryBack = RGB(236, 233, 216);
constexpr COLORREF kSkin = RGB(0x20, 0x60, 0xA0);
// Page templates shared by both tab controls.
constexpr UINT kPageIds[] = {IDD_GALLERY_PAGE_A, IDD_GALLERY_PAGE_B, IDD_GALLERY_PAGE_C};

class Gallery : public ::testing::Test {
 public:
  // The test resources are selected once for the whole suite.
  static void SetUpTestSuite() { skintest::UseTestResources("skintest-foundation"); }

  void SetUp() override {
    // The brush is static, so it is created once and reused by every test of the suite; the host
    // is a visible 980 x 760 popup at the screen origin.
    static HBRUSH brush = CreateSolidBrush(kGalleryBack);
    ASSERT_TRUE(host_.CreateEx(0, AfxRegisterWndClass(0, nullptr, brush), "skin controls",
                               WS_POPUP | WS_VISIBLE, 0, 0, 980, 760, nullptr, nullptr));
    skintest::Pump();
  }

  void TearDown() override {
    // Children are destroyed in reverse order of creation, so pages made after their tab control
    // go first; those already gone with a parent have no handle and are skipped.
    for (auto it = owned_.rbegin(); it != owned_.rend(); ++it) {
      if ((*it)->GetSafeHwnd() != nullptr) (*it)->DestroyWindow();
    }
    if (host_.GetSafeHwnd() != nullptr) host_.DestroyWindow();
    skintest::DrainQueue();
    // The objects are freed only after their windows are destroyed and the queue is drained.
    owned_.clear();
  }

  // A control object that lives until the end of the test.
  template <class T>
  T& Make() {
    // owned_ holds CWnd pointers, so T must derive from CWnd; the static_cast gives back the type
    // just made.
    owned_.push_back(std::make_unique<T>());
    return static_cast<T&>(*owned_.back());
  }

  // Columns are 190 pixels apart and rows 60, with a 10-pixel margin; e.g. Cell(2, 3, 170, 30) is
  // (390, 190) to (560, 220).
  static CRect Cell(int column, int row, int w, int h) {
    const int x = 10 + column * 190, y = 10 + row * 60;
    return CRect(x, y, x + w, y + h);
  }

  // One row of five labels: plain, three gradient styles and a disabled one.
  void Labels(int row) {
    const struct {
      int style;
      const char* text;
      bool enabled;
    } looks[] = {{0, "plain label", true},
                 {7, "gradient 7", true},
                 {17, "gradient 17", true},
                 {21, "gradient 21", true},
                 {0, "disabled", false}};
    int column = 0;
    for (const auto& look : looks) {
      auto& label = Make<CSkinLabel>();
      ASSERT_TRUE(label.Create(look.text, WS_VISIBLE | SS_CENTER, Cell(column++, row, 170, 30), &host_));
      // The setters return the label, so they chain.
      label.SetFillColor(kSkin).SetForeColor(RGB(255, 255, 255));
      label.m_nGradientStyle = look.style;
      label.EnableWindow(look.enabled);
    }
  }

  // Three link labels: unvisited, visited and disabled.
  void Links(int row) {
    auto& link = Make<CLinkLabel>();
    ASSERT_TRUE(link.Create("link", WS_VISIBLE | SS_NOTIFY, Cell(0, row, 170, 20), &host_, 2001));
    link.SetLinkUrl("https://example.com/");
    auto& visited = Make<CLinkLabel>();
    ASSERT_TRUE(visited.Create("visited link", WS_VISIBLE | SS_NOTIFY, Cell(1, row, 170, 20), &host_, 2002));
    visited.SetVisited(TRUE);
    auto& off = Make<CLinkLabel>();
    ASSERT_TRUE(off.Create("disabled link", WS_VISIBLE | SS_NOTIFY, Cell(2, row, 170, 20), &host_, 2004));
    off.EnableWindow(FALSE);
  }

  // A platform control of the class taken over by the skinned object.
  template <class T>
  T& Adopt(LPCSTR cls, LPCSTR text, DWORD style, const CRect& rc, int id) {
    // A plain platform control is created as a child of the host, with the id passed as its menu
    // handle, and then subclassed so that the skinned object handles its messages; EXPECT is used
    // because an ASSERT cannot return from a function that returns a reference.
    HWND h =
        CreateWindowExA(0, cls, text, WS_CHILD | WS_VISIBLE | style, rc.left, rc.top, rc.Width(), rc.Height(),
                        host_.m_hWnd, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr, nullptr);
    EXPECT_NE(h, nullptr);
    T& control = Make<T>();
    EXPECT_TRUE(control.SubclassWindow(h));
    return control;
  }

  // Buttons: normal, hovered, checked (pressed look), focused, disabled, with an icon, round.
  void Buttons(int row) {
    // Hovered and focused are plain push buttons; those states come from the steps after creation.
    const struct {
      const char* text;
      DWORD style;
    } looks[] = {{"normal", BS_PUSHBUTTON},
                 {"hovered", BS_PUSHBUTTON},
                 {"checked", BS_AUTOCHECKBOX},
                 {"focused", BS_PUSHBUTTON},
                 {"disabled", BS_PUSHBUTTON}};
    std::vector<CSkinButton*> made;
    for (int i = 0; i < 5; ++i) {
      CSkinButton& b =
          Adopt<CSkinButton>("Button", looks[i].text, looks[i].style, Cell(i, row, 120, 30), 8000 + i);
      // All three face colours are set to the skin colour.
      b.m_crFace[0] = b.m_crFace[1] = b.m_crFace[2] = kSkin;
      made.push_back(&b);
    }
    made[2]->SetChecked(TRUE);
    made[3]->SetFocus();
    made[4]->EnableWindow(FALSE);
    CSkinButton& icon = Adopt<CSkinButton>("Button", "icon", BS_PUSHBUTTON, Cell(0, row + 1, 120, 40), 8010);
    icon.AssignIcons(IDI_GALLERY_IN);
    CRoundRectButton& round =
        Adopt<CRoundRectButton>("Button", "round", BS_AUTOCHECKBOX, Cell(1, row + 1, 120, 30), 8011);
    round.SetRoundCorners(TRUE);
    round.SetChecked(TRUE);
    // The windows are painted before the cursor moves, and the move to (10, 10) inside the second
    // button gives it the hover look for the capture.
    skintest::Pump();
    POINT p{10, 10};
    ClientToScreen(made[1]->m_hWnd, &p);
    TestInputMouseMove(p.x, p.y);
    skintest::Pump();
  }

  // Colour combo boxes: coloured items, a gradient face, disabled.
  void Combos(int row) {
    // Gradient styles of the three combos, in columns 2 to 4 of the row below; the 120-pixel
    // height includes the dropped list.
    const int styles[] = {0, 21, 7};
    for (int i = 0; i < 3; ++i) {
      CColorComboBox& combo =
          Adopt<CColorComboBox>("ComboBox", "", CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | WS_VSCROLL,
                                Cell(2 + i, row + 1, 120, 120), 8100 + i);
      // Text and background colour pairs, one per item; each pair is set just before the item it
      // applies to is added.
      const COLORREF colours[][2] = {{RGB(255, 255, 0), kSkin},
                                     {RGB(0, 0, 0), RGB(250, 200, 60)},
                                     {RGB(255, 255, 255), RGB(160, 30, 30)}};
      for (const auto& c : colours) {
        combo.SetNextTextColor(c[0]).SetNextBkColor(c[1]);
        combo.AddItem("颜色");
      }
      combo.m_nGradientStyle = styles[i];
      // Selecting item i gives each combo a different colour pair on its face.
      combo.SetCurSel(i);
      if (i == 2) combo.EnableWindow(FALSE);
    }
  }

  void Progress(int row) {
    // Ids become 3000, 3040 and 3100.
    const int positions[] = {0, 40, 100};
    int column = 0;
    for (int pos : positions) {
      auto& bar = Make<CSkinProgress>();
      ASSERT_TRUE(bar.Create(WS_VISIBLE, Cell(column++, row, 170, 20), &host_, 3000 + pos));
      bar.SetColor(kSkin);
      bar.SetRange(0, 100);
      bar.SetPos(pos);
    }
    // The disabled bar has no colour set.
    auto& off = Make<CSkinProgress>();
    ASSERT_TRUE(off.Create(WS_VISIBLE, Cell(column, row, 170, 20), &host_, 3200));
    off.SetRange(0, 100);
    off.SetPos(60);
    off.EnableWindow(FALSE);
  }

  void Sliders(int row) {
    for (int column = 0; column < 4; ++column) {
      auto& slider = Make<CSkinSlider>();
      // Column 1 shows a selection range with no ticks; positions run 0, 30, 60 and 90, and column
      // 3 is disabled.
      const DWORD style = column == 1 ? TBS_ENABLESELRANGE | TBS_NOTICKS : TBS_AUTOTICKS;
      ASSERT_TRUE(slider.Create(WS_VISIBLE | style, Cell(column, row, 170, 32), &host_, 4000 + column));
      slider.SetRange(0, 100, TRUE);
      slider.SetPos(column * 30);
      slider.SetThumbColor(kSkin);
      if (column == 1) slider.SetSelection(20, 70);
      if (column == 3) slider.EnableWindow(FALSE);
    }
  }

  void Segments(int row) {
    const char* texts[] = {"12:34", "-8.8", "0"};
    int column = 0;
    for (const char* text : texts) {
      auto& display = Make<CSegmentDisplay>();
      ASSERT_TRUE(display.Create("", WS_VISIBLE, Cell(column, row, 120, 36), &host_, 5000 + column));
      display.SetText(text);
      ++column;
    }
  }

  void DialogTabs(int row) {
    auto& tabs = Make<CDialogTabCtrl>();
    ASSERT_TRUE(tabs.Create(WS_VISIBLE, Cell(0, row, 360, 110), &host_, 6000));
    const char* titles[] = {"first", "second", "third"};
    // AddPage returns 1 on success; each page is a bare dialog kept alive by owned_, and the pages
    // are created only after all are added.
    for (int i = 0; i < 3; ++i) ASSERT_EQ(tabs.AddPage(titles[i], &Make<CDialog>(), kPageIds[i]), 1);
    ASSERT_TRUE(tabs.CreatePages());
    tabs.SetActivePage(1);
  }

  void BaseTabs(int row) {
    auto& tabs = Make<CBaseTabCtrl>();
    // Column 2 starts at x 390, clear of the dialog tab control, which ends at 370.
    ASSERT_TRUE(tabs.Create(WS_VISIBLE, Cell(2, row, 360, 110), &host_, 6100));
    tabs.SetSelectedColor(SkinLightenColor(kSkin, 40)).SetNormalColor(kSkin);
    const char* titles[] = {"页一", "页二", "页三"};
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(tabs.AppendPage(titles[i], &Make<CDialog>(), kPageIds[i]));
    tabs.ShowPage(2);
  }

  void List(int row) {
    auto& list = Make<CSkinListCtrl>();
    CRect rc = Cell(0, row, 560, 150);
    ASSERT_TRUE(list.CreateList(&host_, 7000, &rc));
    // Each heading is a title and a width, separated by semicolons.
    ASSERT_TRUE(list.SetHeadings("名称,140;状态,120;数值,100"));
    list.SetExStyle(LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
    list.SetBkColor(RGB(30, 96, 246));
    list.SetTextBkColor(RGB(92, 32, 20));
    list.SetTextColor(RGB(255, 255, 0));
    list.m_nRowGradientStyle = 21;
    list.m_crRowBase = SkinLightenColor(kSkin, 71);
    list.SetCheckMode(CSkinListCtrl::kAnyChecked);
    const char* names[] = {"normal row", "checked row", "selected row", "checked and selected", "last row"};
    for (int i = 0; i < 5; ++i) {
      list.InsertItemEx(i, names[i]);
      list.SetItemTextEx(i, 1, i % 2 == 0 ? "on" : "off");
      list.SetItemInt(i, 2, i * 10);
    }
    // Rows 1 and 3 are checked and rows 2 and 3 selected, so row 3 is both, as its name says.
    list.SetItemChecked(1, TRUE);
    list.SetItemChecked(3, TRUE);
    list.SetItemStateMask(2, list.GetItemStateMask(2) | kListSelected);
    list.SetItemStateMask(3, list.GetItemStateMask(3) | kListSelected);
    list.CreateScrollBars();
  }

  void Balloon(int row) {
    auto& anchor = Make<CSkinLabel>();
    ASSERT_TRUE(anchor.Create("balloon anchor", WS_VISIBLE, Cell(3, row, 170, 30), &host_));
    auto& tip = Make<CBalloonTip>();
    tip.Create(&host_);
    tip.AddTip(&anchor, "balloon tip", nullptr);
  }

 protected:
  CWnd host_;
  std::vector<std::unique_ptr<CWnd>> owned_;
};

// The rows leave room for taller controls: the tabs at row 5 end at y 420, before row 7 at 430,
// and the list at row 7 ends at 580, before row 10 at 610.
TEST_F(Gallery, EveryControlInEachState) {
  Labels(0);
  Links(1);
  Progress(2);
  Sliders(3);
  Segments(4);
  DialogTabs(5);
  BaseTabs(5);
  List(7);
  Balloon(7);
  Buttons(10);
  Combos(10);
  // Every child is invalidated and painted at once, before the capture.
  RedrawWindow(host_.m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  skintest::Pump();

  const std::string path = skintest::ArtifactPath("skin-controls.png");
  // The artifact folder is made if needed; an existing folder makes mkdir fail, which is ignored.
  mkdir((std::string(ORV_BIN_DIR) + "/../test-artifacts").c_str(), 0755);
  ASSERT_TRUE(PlatformSaveWindowPng(host_.m_hWnd, path.c_str()));
  struct stat st {};
  // The file must exist and be larger than 1000 bytes.
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  EXPECT_GT(st.st_size, 1000);

  // A few places inside controls show something other than the gallery's background.
  HDC dc = GetDC(host_.m_hWnd);
  int painted = 0;
  // The centres of the first label, the full progress bar, the second segment display and the
  // list.
  const POINT probes[] = {Cell(0, 0, 170, 30).CenterPoint(), Cell(2, 2, 170, 20).CenterPoint(),
                          Cell(1, 4, 120, 36).CenterPoint(), Cell(0, 7, 560, 150).CenterPoint()};
  // The top byte is masked off before comparing with the background.
  for (const POINT& p : probes) painted += (GetPixel(dc, p.x, p.y) & 0xFFFFFF) != kGalleryBack;
  ReleaseDC(host_.m_hWnd, dc);
  // At least three of the four probes must show painting.
  EXPECT_GE(painted, 3);
}

}  // namespace
