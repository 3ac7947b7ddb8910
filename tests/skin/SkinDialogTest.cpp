// The skinned dialog base: tiled background, moving by the client area, alpha and colour key.
#include "DialogTestSupport.h"
#include "platform/display/TestInput.h"
#include "skin/paint/SkinGradient.h"

namespace {

using namespace dialogtest;

// The tile resource is checked as showing kMarkerRed at its corner pixel and kTileBlue one pixel
// in, so a red pixel at a multiple of 16 marks where a whole tile starts.
constexpr COLORREF kMarkerRed = RGB(255, 0, 0);
constexpr COLORREF kTileBlue = RGB(0, 0, 200);
// Pixels in this colour are the ones expected to become transparent and click-through once it is
// handed to SetColorKey.
constexpr COLORREF kKeyGreen = 0x00FE00;

// A bitmap whose left half is the key colour and right half solid red.
HBITMAP HalfKeyBitmap(int w, int h) {
  // The caller owns the returned bitmap. For an odd width the key half is the narrower one: w = 5
  // gives 2 key columns and 3 red.
  HDC screen = GetDC(nullptr);
  HDC mem = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, w, h);
  HGDIOBJ old = SelectObject(mem, bitmap);
  RECT left{0, 0, w / 2, h}, right{w / 2, 0, w, h};
  HBRUSH key = CreateSolidBrush(kKeyGreen), red = CreateSolidBrush(kMarkerRed);
  FillRect(mem, &left, key);
  FillRect(mem, &right, red);
  DeleteObject(key);
  DeleteObject(red);
  // Selecting the old object back frees the bitmap from the memory context, so the bitmap is still
  // usable after that context is deleted.
  SelectObject(mem, old);
  DeleteDC(mem);
  ReleaseDC(nullptr, screen);
  return bitmap;
}

TEST_F(DialogTest, BackgroundTilesWholeBitmapsFromTheCorner) {
  TestDialog& d = Open(IDD_CLIENT, 50, 50, 100, 50);
  ASSERT_TRUE(d.LoadBackground(IDB_TILE));
  RECT client;
  d.GetClientRect(&client);
  ASSERT_EQ(client.right, 100);
  ASSERT_EQ(client.bottom, 50);
  // 100 / 16 + 1 = 7 columns and 50 / 16 + 1 = 4 rows, each tile whole from its corner.
  for (int i = 0; i < 7; ++i) {
    for (int j = 0; j < 4; ++j) {
      // Each tile is checked at its corner and at the pixel diagonally inside it, which shows
      // tiles are neither stretched nor shifted. The seventh column (x = 96) and fourth row (y =
      // 48) are clipped by the 100 by 50 client edge.
      EXPECT_EQ(ClientPixel(d.m_hWnd, i * 16, j * 16), kMarkerRed) << i << "," << j;
      EXPECT_EQ(ClientPixel(d.m_hWnd, i * 16 + 1, j * 16 + 1), kTileBlue) << i << "," << j;
    }
  }
  // A bitmap larger than the client area is drawn once at its corner.
  ASSERT_TRUE(d.LoadBackground(IDB_BIG));
  // The colours expected at (16, 16) and (99, 49) come from the large bitmap itself, not from a
  // repeated copy of it.
  EXPECT_EQ(ClientPixel(d.m_hWnd, 0, 0), RGB(255, 255, 0));
  EXPECT_EQ(ClientPixel(d.m_hWnd, 16, 16), RGB(0, 160, 0));
  EXPECT_EQ(ClientPixel(d.m_hWnd, 99, 49), RGB(0, 160, 0));
}

TEST_F(DialogTest, TilingFollowsTheClientSizeAfterResizing) {
  TestDialog& d = Open(IDD_CLIENT, 50, 50, 40, 40);
  ASSERT_TRUE(d.LoadBackground(IDB_TILE));
  // In the 40 by 40 client, (32, 32) is the corner of the third tile in each direction.
  EXPECT_EQ(ClientPixel(d.m_hWnd, 32, 32), kMarkerRed);
  ::SetWindowPos(d.m_hWnd, nullptr, 0, 0, 90, 70, SWP_NOMOVE | SWP_NOZORDER);
  // (80, 64) lies outside the old 40 by 40 area, so a red corner there means the tiling was
  // recomputed for the resized client.
  EXPECT_EQ(ClientPixel(d.m_hWnd, 80, 64), kMarkerRed);
  EXPECT_EQ(ClientPixel(d.m_hWnd, 81, 65), kTileBlue);
}

TEST_F(DialogTest, BackgroundOwnershipAndFailures) {
  // No Create call is made on this dialog, so these calls take the path where no window exists
  // yet.
  TestDialog before(IDD_CLIENT);
  // Before the window exists the bitmap is only stored.
  ASSERT_TRUE(before.LoadBackground(IDB_TILE));
  EXPECT_NE(before.GetBackgroundBitmap(), nullptr);
  // A missing resource leaves the plain background and still succeeds.
  EXPECT_TRUE(before.LoadBackground(skintest::kMissingId));
  EXPECT_EQ(before.GetBackgroundBitmap(), nullptr);
  // A handle whose bitmap record cannot be read is refused.
  HBITMAP stale = HalfKeyBitmap(4, 4);
  DeleteObject(stale);
  EXPECT_FALSE(before.SetBackgroundBitmap(stale));
  EXPECT_EQ(before.GetBackgroundBitmap(), nullptr);
  // A null handle is accepted and simply clears the background.
  EXPECT_TRUE(before.SetBackgroundBitmap(nullptr));

  // Replacing the background of a shown dialog deletes the old bitmap and repaints at once.
  TestDialog& d = Open(IDD_CLIENT, 50, 50, 60, 40);
  ASSERT_TRUE(d.LoadBackground(IDB_TILE));
  // The old handle is kept to check afterwards that the dialog deleted it. The new bitmap from
  // HalfKeyBitmap is not freed here, so the dialog takes it over.
  HBITMAP first = d.GetBackgroundBitmap();
  EXPECT_EQ(ClientPixel(d.m_hWnd, 0, 0), kMarkerRed);
  ASSERT_TRUE(d.SetBackgroundBitmap(HalfKeyBitmap(60, 40)));
  BITMAP bm;
  EXPECT_EQ(GetObjectA(first, sizeof bm, &bm), 0) << "the replaced bitmap is deleted";
  // In the 60-pixel-wide half-key bitmap, x = 50 is in the red half and x = 5 is in the key half.
  // Both read back correctly without an Invalidate, unlike the effects-library case below.
  EXPECT_EQ(ClientPixel(d.m_hWnd, 50, 10), kMarkerRed);
  EXPECT_EQ(ClientPixel(d.m_hWnd, 5, 10), kKeyGreen);
}

TEST_F(DialogTest, SizeToBitmapMode) {
  TestDialog& d = Open(IDD_CLIENT, 50, 50, 60, 40);
  ASSERT_TRUE(d.LoadBackground(IDB_BIG));
  // Switching the mode resizes the open dialog at once. The 200 by 200 size comes from IDB_BIG,
  // and the left edge stays at 50.
  d.SetBackgroundMode(CSkinDialog::kSizeToBitmap);
  RECT r;
  d.GetWindowRect(&r);
  EXPECT_EQ(r.left, 50);
  EXPECT_EQ(r.right - r.left, 200);
  EXPECT_EQ(r.bottom - r.top, 200);
}

TEST_F(DialogTest, DraggingTheClientAreaMovesTheWindowOnlyWhenAllowed) {
  struct Case {
    BOOL allow;
    int dx, dy;
  } cases[] = {{TRUE, 40, 25}, {FALSE, 0, 0}};
  for (const Case& c : cases) {
    TestDialog& d = Open(IDD_CLIENT, 100, 100, 120, 80);
    d.AllowDragMove(c.allow);
    POINT grab = ScreenOfClient(d.m_hWnd, 30, 20);
    TestInputMouseMove(grab.x, grab.y);
    TestInputMouseButton(grab.x, grab.y, 0, true);
    TestInputMouseMove(grab.x + 20, grab.y + 10);
    TestInputMouseMove(grab.x + 40, grab.y + 25);
    TestInputMouseButton(grab.x + 40, grab.y + 25, 0, false);
    // Pump delivers the queued input before the rectangle is read.
    skintest::Pump();
    RECT r;
    d.GetWindowRect(&r);
    EXPECT_EQ(r.left, 100 + c.dx) << c.allow;
    EXPECT_EQ(r.top, 100 + c.dy) << c.allow;
    EXPECT_EQ(r.right - r.left, 120);
    // Capture must be released after the button comes up, whether or not the window moved.
    EXPECT_EQ(GetCapture(), nullptr);
    // Destroying each dialog keeps it out of the way of the next case's Open.
    d.DestroyWindow();
  }
}

TEST_F(DialogTest, ColourKeyMakesItsColourTransparentAndClickThrough) {
  Below(0, 0, 300, 300);
  TestDialog& d = Open(IDD_CLIENT, 20, 20, 80, 40);
  ASSERT_TRUE(d.SetBackgroundBitmap(HalfKeyBitmap(80, 40)));
  ASSERT_TRUE(d.SetColorKey(kKeyGreen, TRUE));
  EXPECT_TRUE(d.GetExStyle() & WS_EX_LAYERED);
  COLORREF key = 0;
  DWORD flags = 0;
  // Only LWA_COLORKEY is expected in the flags, so setting a key does not also set a constant
  // alpha.
  ASSERT_TRUE(GetLayeredWindowAttributes(d.m_hWnd, &key, nullptr, &flags));
  EXPECT_EQ(key, kKeyGreen);
  EXPECT_EQ(flags, static_cast<DWORD>(LWA_COLORKEY));
  // The dialog still paints the key colour here. The key changes only what shows and what
  // hit-tests, which the WindowFromPoint checks after the pump confirm.
  EXPECT_EQ(ClientPixel(d.m_hWnd, 10, 10), kKeyGreen);
  skintest::Pump();
  EXPECT_NE(WindowFromPoint(ScreenOfClient(d.m_hWnd, 10, 10)), d.m_hWnd);
  EXPECT_EQ(WindowFromPoint(ScreenOfClient(d.m_hWnd, 60, 10)), d.m_hWnd);
  // Off again: the window is solid everywhere.
  ASSERT_TRUE(d.SetColorKey(kKeyGreen, FALSE));
  // Turning the key off removes WS_EX_LAYERED altogether rather than leaving a layered window with
  // no attributes.
  EXPECT_FALSE(d.GetExStyle() & WS_EX_LAYERED);
  skintest::Pump();
  EXPECT_EQ(WindowFromPoint(ScreenOfClient(d.m_hWnd, 10, 10)), d.m_hWnd);
}

TEST_F(DialogTest, WindowAlphaBelowOpaqueMakesTheWindowLayered) {
  TestDialog& d = Open(IDD_CLIENT, 20, 20, 80, 40);
  // Fully opaque on a window that never was layered removes nothing.
  ASSERT_TRUE(d.SetWindowAlpha(255));
  EXPECT_FALSE(d.GetExStyle() & WS_EX_LAYERED);
  // 254, the first value below opaque, already makes the window layered, with LWA_ALPHA as its
  // only flag.
  ASSERT_TRUE(d.SetWindowAlpha(254));
  EXPECT_TRUE(d.GetExStyle() & WS_EX_LAYERED);
  BYTE alpha = 0;
  DWORD flags = 0;
  ASSERT_TRUE(GetLayeredWindowAttributes(d.m_hWnd, nullptr, &alpha, &flags));
  EXPECT_EQ(alpha, 254);
  EXPECT_EQ(flags, static_cast<DWORD>(LWA_ALPHA));
  ASSERT_TRUE(d.SetWindowAlpha(255));
  // Going back to 255 drops WS_EX_LAYERED again instead of keeping a fully opaque layered window.
  EXPECT_FALSE(d.GetExStyle() & WS_EX_LAYERED);
}

TEST_F(DialogTest, WithoutTheLayeredCallTransparencyChangesNothing) {
  TestDialog& d = Open(IDD_CLIENT, 20, 20, 80, 40);
  PFN_SetLayeredWindowAttributes bound = g_pfnSetLayeredWindowAttributes;
  ASSERT_NE(bound, nullptr);
  // With the pointer cleared, both setters return FALSE and leave the style untouched. The checks
  // use EXPECT rather than ASSERT, so the restore on the last line still runs when one fails.
  g_pfnSetLayeredWindowAttributes = nullptr;
  EXPECT_FALSE(d.SetColorKey(kKeyGreen, TRUE));
  EXPECT_FALSE(d.SetWindowAlpha(100));
  EXPECT_FALSE(d.GetExStyle() & WS_EX_LAYERED);
  g_pfnSetLayeredWindowAttributes = bound;
}

TEST_F(DialogTest, EffectsLibraryErasesWithItsGradientUntilABitmapIsSet) {
  UseProfileOf(SkinHost::Telqua);
  TestDialog& d = Open(IDD_CLIENT, 50, 50, 100, 50);
  const RECT client{0, 0, 100, 50};
  // Reference paints the same gradient (colour 0xFF3737, style 22, over the whole 100 by 50
  // client) on its own context and returns the pixel at (x, y).
  auto gradient = [&](int x, int y) {
    return Reference(x, y,
                     [&](HDC dc) { SkinFillGradient(dc, 0xFF3737, 0, 0, client.right, client.bottom, 22); });
  };
  for (POINT p : {POINT{5, 0}, POINT{50, 20}, POINT{99, 49}}) {
    EXPECT_EQ(ClientPixel(d.m_hWnd, p.x, p.y), gradient(p.x, p.y)) << p.x << "," << p.y;
  }
  // Without this check, the three comparisons would also pass for a flat fill in a single colour.
  EXPECT_NE(gradient(5, 0), gradient(99, 49));
  ASSERT_TRUE(d.LoadBackground(IDB_TILE));
  d.Invalidate();  // the library's dialogs do not repaint on a new background by themselves
  // (16, 16) is a tile corner, so red there shows the bitmap replaced the gradient.
  EXPECT_EQ(ClientPixel(d.m_hWnd, 16, 16), kMarkerRed);
}

}  // namespace
