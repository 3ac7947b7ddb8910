// Toolbar resources: the script statement, their binary data beside the menu templates, and the
// hidden toolbar that reads button ids and images from them.
#include <string>
#include <vector>

#include "AfxFixture.h"
#include "platform/afx/ResourceData.h"
#include "platform/afx/ToolBar.h"
#include "platform/base/CodePage.h"
#include "resources/skintest-menu/SkinTestMenuIds.h"

namespace afxtest {
namespace {

// A second module whose resources live in resources/skintest-menu.
HINSTANCE MenuModule() {
  // This value serves only as the key under which ResourceDataTest's suite setup registers the
  // skintest-menu resources.
  return reinterpret_cast<HINSTANCE>(static_cast<ULONG_PTR>(0x6D656E75));
}

// Joins byte pairs little-endian into words: bytes 0x2D, 0x01 give 0x012D, which is 301; an odd
// last byte is dropped.
std::vector<WORD> Words(const std::vector<BYTE>& bytes) {
  std::vector<WORD> w;
  for (size_t i = 0; i + 1 < bytes.size(); i += 2)
    w.push_back(static_cast<WORD>(bytes[i] | bytes[i + 1] << 8));
  return w;
}

// TOOLBAR takes an id, then the button width and height. Each BUTTON id is stored in order and
// SEPARATOR stores 0, so the bar's ids are 301, 0, 5. A text name such as bar is keyed upper-cased
// as "BAR".
TEST(ToolBarScriptTest, ParsesButtonsSeparatorsAndSizes) {
  ResourceTable t;
  std::string error;
  ASSERT_TRUE(
      ParseResourceScript("#define ID_A 301\nTOOLBAR 7 20 18\n BUTTON ID_A\n SEPARATOR\n BUTTON 5\nEND\n"
                          "TOOLBAR bar 16 15\nEND\n",
                          "/res", t, error))
      << error;
  ASSERT_EQ(t.toolbars.count("#7"), 1u);
  const ToolBarTemplate& bar = t.toolbars["#7"];
  EXPECT_EQ(bar.width, 20);
  EXPECT_EQ(bar.height, 18);
  EXPECT_EQ(bar.ids, (std::vector<UINT>{301, 0, 5}));
  EXPECT_TRUE(t.toolbars["BAR"].ids.empty());
}

// Width 0 and height 300 both fail the size check, and a missing height is reported as a missing
// number. Button id 0 is refused; 0 is what SEPARATOR stores.
TEST(ToolBarScriptTest, RejectsMalformedToolbarsWithTheLine) {
  const struct {
    const char* script;
    const char* error;
  } cases[] = {
      {"TOOLBAR 1 0 15\nEND\n", "line 1: bad button size"},
      {"TOOLBAR 1 16 300\nEND\n", "line 1: bad button size"},
      {"TOOLBAR 1 16\nEND\n", "line 1: expected a number"},
      {"TOOLBAR 1 16 15\n BUTTON 0\nEND\n", "line 2: button id out of range"},
      {"TOOLBAR 1 16 15\n MENUITEM \"x\" 3\nEND\n", "line 2: unknown toolbar statement MENUITEM"},
      {"TOOLBAR 1 16 15\n BUTTON 3\n", "line 2: missing END"},
  };
  for (const auto& c : cases) {
    ResourceTable t;
    std::string error;
    EXPECT_FALSE(ParseResourceScript(c.script, "/res", t, error)) << c.script;
    EXPECT_EQ(error, c.error) << c.script;
  }
}

class ResourceDataTest : public AfxTest {
 public:
  // Registers the menu module once for the whole suite, after the base setup.
  static void SetUpTestSuite() {
    AfxTest::SetUpTestSuite();
    ASSERT_TRUE(AfxRegisterModuleResources(MenuModule(), "skintest-menu"));
  }
};

TEST_F(ResourceDataTest, ToolbarDataHoldsVersionSizesAndIds) {
  ASSERT_NE(FindResource(MenuModule(), MAKEINTRESOURCE(IDR_TOOLBAR), RT_TOOLBAR), nullptr);
  EXPECT_EQ(FindResource(MenuModule(), MAKEINTRESOURCE(kMissingId), RT_TOOLBAR), nullptr);
  EXPECT_EQ(AfxFindResourceHandle(MAKEINTRESOURCE(IDR_TOOLBAR), RT_TOOLBAR), MenuModule());
  std::vector<BYTE> data;
  ASSERT_TRUE(AfxLoadResourceData(MenuModule(), MAKEINTRESOURCE(IDR_TOOLBAR), RT_TOOLBAR, data));
  // The binary form is a run of words: 1, then the width 20 and height 18, then the count 4, then
  // the ids with 0 in the separator's place.
  EXPECT_EQ(Words(data), (std::vector<WORD>{1, 20, 18, 4, ID_OPEN, ID_SAVE, 0, ID_ABOUT}));
  // ToolBarResourceData lays over the same bytes, so Items()[3] is the fourth id.
  const auto* bar = reinterpret_cast<const ToolBarResourceData*>(data.data());
  EXPECT_EQ(bar->Items()[3], ID_ABOUT);

  EXPECT_FALSE(AfxLoadResourceData(MenuModule(), MAKEINTRESOURCE(kMissingId), RT_TOOLBAR, data));
  // A failed load leaves the vector empty.
  EXPECT_TRUE(data.empty());
  EXPECT_FALSE(AfxLoadResourceData(MenuModule(), MAKEINTRESOURCE(IDR_TOOLBAR), RT_BITMAP, data))
      << "no binary form";
}

// After two 0 header words, each item is a flags word, an id word for anything but a popup, and
// its text as one word per character ending in 0. MF_END marks the last item of each level, so a
// popup that ends its level carries both flags.
TEST_F(ResourceDataTest, MenuTemplateMarksTheLastItemOfEveryLevel) {
  std::vector<BYTE> data;
  ASSERT_TRUE(AfxLoadResourceData(MenuModule(), MAKEINTRESOURCE(IDR_NESTED), RT_MENU, data));
  const WORD kEnd = MF_END, kPopup = MF_POPUP;
  const std::vector<WORD> expect = {0,
                                    0,  // header
                                    kPopup | kEnd,
                                    'A',
                                    0,  // the last item of the bar
                                    MF_GRAYED,
                                    ID_NESTED_X,
                                    'x',
                                    0,  //
                                    MF_SEPARATOR,
                                    0,
                                    0,  //
                                    kPopup | kEnd,
                                    'B',
                                    0,  // the last of A
                                    kEnd,
                                    ID_NESTED_Y,
                                    'y',
                                    0};  // the last of B
  EXPECT_EQ(Words(data), expect);
  EXPECT_FALSE(AfxLoadResourceData(MenuModule(), MAKEINTRESOURCE(IDR_EMPTY_POPUP), RT_MENU, data))
      << "an empty popup has no template";
}

TEST_F(ResourceDataTest, ToolBarLoadsButtonsSizesAndMappedBitmap) {
  CWnd parent;
  ASSERT_TRUE(parent.CreateEx(0, "TestStatic", "", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr));
  CToolBar bar;
  // Created without WS_VISIBLE, the toolbar stays hidden, as the next line checks.
  ASSERT_TRUE(bar.Create(&parent, WS_CHILD | 0x2800, AFX_IDW_TOOLBAR));
  EXPECT_FALSE(bar.IsWindowVisible());
  EXPECT_EQ(bar.GetDlgCtrlID(), static_cast<int>(AFX_IDW_TOOLBAR));
  ASSERT_TRUE(bar.LoadToolBar(IDR_TOOLBAR));

  const struct {
    UINT id, style;
    int image;
  } buttons[] = {{ID_OPEN, TBBS_BUTTON, 0},
                 {ID_SAVE, TBBS_BUTTON, 1},
                 {0, TBBS_SEPARATOR, -1},
                 {ID_ABOUT, TBBS_BUTTON, 2}};
  // Images are numbered over buttons only: the separator gets -1, so ID_ABOUT, the fourth entry,
  // has image 2.
  ASSERT_EQ(bar.GetCount(), 4);
  for (int i = 0; i < 4; ++i) {
    UINT id = 0, style = 0;
    int image = 0;
    bar.GetButtonInfo(i, id, style, image);
    EXPECT_EQ(id, buttons[i].id) << i;
    EXPECT_EQ(style, buttons[i].style) << i;
    EXPECT_EQ(image, buttons[i].image) << i;
  }
  EXPECT_EQ(bar.CommandToIndex(ID_ABOUT), 3);
  EXPECT_EQ(bar.CommandToIndex(kMissingId), -1);
  // The button size is the image size plus 7 each way: 20 + 7 = 27 and 18 + 7 = 25.
  EXPECT_EQ(bar.GetButtonSize().cx, 27);
  EXPECT_EQ(bar.GetButtonSize().cy, 25);
  EXPECT_EQ(bar.GetImageSize().cx, 20);
  EXPECT_EQ(bar.GetImageSize().cy, 18);

  BITMAP bm{};
  ASSERT_NE(bar.GetBitmap(), nullptr);
  ASSERT_NE(GetObject(bar.GetBitmap(), sizeof bm, &bm), 0);
  // The bitmap holds the three button images side by side: 3 * 20 = 60 wide and 18 high.
  EXPECT_EQ(bm.bmWidth, 60);
  EXPECT_EQ(bm.bmHeight, 18);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, bar.GetBitmap());
  EXPECT_EQ(GetPixel(dc, 8, 8), RGB(255, 0, 0));
  EXPECT_EQ(GetPixel(dc, 0, 0), RGB(0, 0, 255));
  // x = 48 lies in the third image, which spans 40 to 59.
  EXPECT_EQ(GetPixel(dc, 48, 8), GetSysColor(COLOR_BTNFACE)) << "light grey becomes the button face";
  SelectObject(dc, old);
  DeleteDC(dc);

  CToolBar noBitmap;
  ASSERT_TRUE(noBitmap.Create(&parent));
  EXPECT_FALSE(noBitmap.LoadToolBar(IDR_NOBITMAP)) << "its bitmap is missing";
  EXPECT_FALSE(noBitmap.LoadToolBar(kMissingId));
  // After both failed loads the toolbar has no bitmap.
  EXPECT_EQ(noBitmap.GetBitmap(), nullptr);
}

}  // namespace
}  // namespace afxtest
