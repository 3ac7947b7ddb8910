// The list header painted from its two strips: band, faces, dividers, the embossed text and the
// per-column drawing hook.
#include <string>
#include <vector>

#include "ListTestSupport.h"
#include "SkinHostProfiles.h"
#include "resources/skin/SkinIds.h"
#include "skin/paint/SkinSettings.h"

namespace {

using listtest::ListTest;
using listtest::Pixel;
using listtest::Pump;

class CountingList : public CSkinListCtrl {};

// Takes the skin header's place after subclassing. It records the item ID of each DrawItem call
// and checks that every call is an owner-draw request for a whole header item of this window.
class CountingHeader : public CSkinHeaderCtrl {
 public:
  std::vector<int> drawn;
  void DrawItem(LPDRAWITEMSTRUCT item) override {
    EXPECT_EQ(item->CtlType, static_cast<UINT>(ODT_HEADER));
    EXPECT_EQ(item->itemAction, static_cast<UINT>(ODA_DRAWENTIRE));
    EXPECT_EQ(item->hwndItem, m_hWnd);
    drawn.push_back(static_cast<int>(item->itemID));
  }
};

class SkinHeaderCtrlTest : public ListTest {
 protected:
  // Reads one pixel of a resource bitmap through a memory context, masked to the low 24 bits so
  // that it compares with pixels read from the window.
  static COLORREF ArtPixel(UINT id, int x, int y) {
    CBitmap bmp;
    EXPECT_TRUE(bmp.LoadBitmap(id)) << id;
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, bmp);
    COLORREF c = GetPixel(dc, x, y) & 0xFFFFFF;
    SelectObject(dc, old);
    DeleteDC(dc);
    return c;
  }
  // Counts pixels of exactly this colour inside r, right and bottom exclusive; pixels of a near
  // colour do not count.
  static int CountColour(HWND h, const RECT& r, COLORREF colour) {
    Pixel(h, 0, 0);
    HDC dc = ::GetDC(h);
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x) n += (::GetPixel(dc, x, y) & 0xFFFFFF) == colour;
    ::ReleaseDC(h, dc);
    return n;
  }
};

TEST_F(SkinHeaderCtrlTest, FacesBandAndDividersComeFromTheStripsTheLookPicks) {
  struct Case {
    int look;
    UINT face, band;
  };
  // Look 1 paints the faces from the face strip and the band from the edge strip, and look 0 swaps
  // the two, so each case proves which strip feeds which part.
  const Case cases[] = {{1, IDB_SKIN_LIST_HEADER_FACE, IDB_SKIN_LIST_HEADER_EDGE},
                        {0, IDB_SKIN_LIST_HEADER_EDGE, IDB_SKIN_LIST_HEADER_FACE}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.look);
    CSkinListCtrl list;
    list.GetSkinHeader().m_nLook = c.look;
    MakeList(list, "a,80;b,80");
    HWND header = list.GetHeaderHwnd();
    ASSERT_EQ(CWnd::FromHandlePermanent(header), &list.GetSkinHeader());
    RECT second{};
    ::SendMessageA(header, HDM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&second));
    struct Probe {
      const char* what;
      int x, y;
      COLORREF want;
    };
    // Dividers are a dark column just left of column 1 and a light column at its first pixel. The
    // band is sampled 20 pixels past the last column.
    const Probe probes[] = {
        {"face of column 1", 6, 1, ArtPixel(c.face, 0, 1)},
        {"face low", 6, 14, ArtPixel(c.face, 0, 14)},
        {"divider dark", second.left - 1, 8, RGB(0x2A, 0x30, 0x4A)},
        {"divider light", second.left, 8, RGB(0xEE, 0xF2, 0xFF)},
        {"band after the columns", second.right + 20, 5, ArtPixel(c.band, 0, 5)},
    };
    for (const Probe& p : probes) EXPECT_EQ(Pixel(header, p.x, p.y), p.want) << p.what;
    list.DestroyWindow();
  }
}

TEST_F(SkinHeaderCtrlTest, TextIsEmbossedInWhiteAndTheSkinColourCentredAndCut) {
  g_crSkinColor = RGB(0x10, 0x6A, 0xAC);
  CSkinListCtrl list;
  list.GetSkinHeader().m_nLook = 1;
  // The first heading fits column 0, the second is too long for 60 pixels, and the third is a
  // single character.
  MakeList(list, "标题,80;a very long heading that cannot fit,60;x,60");
  HWND header = list.GetHeaderHwnd();
  RECT r0{}, r1{}, r2{};
  ::SendMessageA(header, HDM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&r0));
  ::SendMessageA(header, HDM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&r1));
  ::SendMessageA(header, HDM_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&r2));
  RECT band0{r0.left + 2, 0, r0.right - 2, 16};
  EXPECT_GT(CountColour(header, band0, RGB(0xFF, 0xFF, 0xFF)), 5);
  EXPECT_GT(CountColour(header, band0, g_crSkinColor), 5);
  // Centred: as much ink left of the middle as right of it, within a few pixels.
  int mid = (r0.left + r0.right) / 2;
  int left = CountColour(header, RECT{r0.left, 0, mid, 16}, g_crSkinColor);
  int right = CountColour(header, RECT{mid, 0, r0.right, 16}, g_crSkinColor);
  // The tolerance grows with the ink: for 40 and 30 pixels it is 70 / 4 + 2 = 19.
  EXPECT_NEAR(left, right, (left + right) / 4 + 2);
  // The long heading stays inside its column: the third column shows only its own "x".
  RECT third{r2.left + 2, 0, r2.right - 2, 16};
  // White ink here must exist but stay under 30 pixels, which the single character meets and which
  // a long heading running on into this column would exceed.
  int inThird = CountColour(header, third, RGB(0xFF, 0xFF, 0xFF));
  EXPECT_GT(inThird, 0);
  EXPECT_LT(inThird, 30);
  // Saves a picture of the parent window as a test artifact.
  PlatformSaveWindowPng(parent.m_hWnd, skintest::ArtifactPath("skin-list-header.png").c_str());
}

// The effects library's profile embosses in a fixed blue whatever the skin colour.
TEST_F(SkinHeaderCtrlTest, AProfileWithItsOwnEmbossColourIgnoresTheSkinColour) {
  g_crSkinColor = RGB(0x10, 0x6A, 0xAC);
  UseProfileOf(SkinHost::Telqua);
  CSkinListCtrl list;
  list.GetSkinHeader().m_nLook = 1;
  MakeList(list, "标题,80");
  RECT r0{};
  ::SendMessageA(list.GetHeaderHwnd(), HDM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&r0));
  RECT band0{r0.left + 2, 0, r0.right - 2, 16};
  EXPECT_GT(CountColour(list.GetHeaderHwnd(), band0, RGB(0, 0, 0xFF)), 5);
  EXPECT_EQ(CountColour(list.GetHeaderHwnd(), band0, g_crSkinColor), 0);
  UseProfileOf(SkinHost::Orvane);
}

TEST_F(SkinHeaderCtrlTest, DrawItemIsCalledForEveryColumnAndEraseDoesNothing) {
  CSkinListCtrl list;
  MakeList(list, "a;b;c");
  CountingHeader counting;
  // The skin header is unsubclassed first, so that the counting header can subclass the same
  // window.
  HWND header = list.GetSkinHeader().UnsubclassWindow();
  ASSERT_TRUE(counting.SubclassWindow(header));
  ::InvalidateRect(header, nullptr, TRUE);
  Pump();
  Pixel(header, 0, 0);
  // Earlier paints may also have reached DrawItem, so only the last three calls must be columns 0,
  // 1 and 2 in order.
  ASSERT_GE(counting.drawn.size(), 3u);
  EXPECT_EQ(std::vector<int>(counting.drawn.end() - 3, counting.drawn.end()), (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(::SendMessageA(header, WM_ERASEBKGND, 0, 0), FALSE);
  counting.UnsubclassWindow();
}

}  // namespace
