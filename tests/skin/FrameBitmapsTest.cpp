// The bitmap frame layer: metrics derived from the bitmaps, button cells, keyed three-state
// buttons and three-piece tiling of the edges.
#include "DialogTestSupport.h"
#include "skin/paint/SkinColor.h"
#include "skin/paint/SkinGradient.h"
#include "skin/windows/FrameBitmaps.h"

namespace {

using namespace dialogtest;

// Expected colours of the test bitmaps' pieces, compared exactly against pixels read back; kPaper
// matches none of them, so an untouched pixel is always recognisable.
constexpr COLORREF kActive = RGB(200, 120, 40);
constexpr COLORREF kInactive = RGB(90, 90, 90);
constexpr COLORREF kTile = RGB(60, 140, 220);
constexpr COLORREF kCaptionEnd = RGB(100, 50, 50);
constexpr COLORREF kPaper = RGB(1, 2, 3);

// A memory context W x H filled with a paper colour that the keyed pixels leave alone.
class Canvas {
 public:
  // The bitmap is compatible with the screen, so GetPixel reads colours in the screen's format;
  // the screen DC is released once the bitmap exists, and the paper fill marks every pixel that
  // drawing leaves alone.
  Canvas(int w, int h) {
    HDC screen = GetDC(nullptr);
    dc_ = CreateCompatibleDC(screen);
    bitmap_ = CreateCompatibleBitmap(screen, w, h);
    old_ = SelectObject(dc_, bitmap_);
    ReleaseDC(nullptr, screen);
    RECT all{0, 0, w, h};
    HBRUSH paper = CreateSolidBrush(kPaper);
    FillRect(dc_, &all, paper);
    DeleteObject(paper);
  }
  // The original bitmap is selected back first, because a bitmap still selected into a DC cannot
  // be deleted.
  ~Canvas() {
    SelectObject(dc_, old_);
    DeleteObject(bitmap_);
    DeleteDC(dc_);
  }
  // Wraps the handle for the frame functions that take a CDC pointer.
  CDC* dc() { return CDC::FromHandle(dc_); }
  COLORREF at(int x, int y) { return GetPixel(dc_, x, y); }

 private:
  HDC dc_;
  HBITMAP bitmap_;
  HGDIOBJ old_;
};

class FrameBitmapsTest : public DialogTest {};

TEST_F(FrameBitmapsTest, MetricsComeFromTheLoadedBitmaps) {
  TestDialog& d = Open(IDD_CLIENT, 50, 50, 100, 50);
  // The loaded metrics persist once loaded, so this check only runs while no test has loaded them
  // yet: without the bitmaps, tiling the client must fail.
  if (!GetFrameBitmapMetrics().loaded) {
    Canvas canvas(10, 10);
    EXPECT_FALSE(TileClientFrameBitmap(d.m_hWnd, canvas.dc()));
  }
  // Zero is the success result of loading.
  EXPECT_EQ(LoadSkinFrameBitmaps(), 0);
  const FrameBitmapMetrics& m = GetFrameBitmapMetrics();
  EXPECT_TRUE(m.loaded);
  // Each expected value is half the bitmap dimension noted beside it, e.g. a caption bitmap 66
  // high gives a caption height of 33.
  EXPECT_EQ(m.captionHeight, 33);  // 178 x 66
  EXPECT_EQ(m.leftWidth, 10);      // 20 x 60
  EXPECT_EQ(m.rightWidth, 12);     // 24 x 60
  EXPECT_EQ(m.bottomHeight, 13);   // 100 x 26
  // The tile entries are the column or row ranges that are repeated when an edge is stretched; the
  // caption range [76, 94) is probed in EdgesTileInThreePieces.
  EXPECT_EQ(m.captionTile[0], 76);
  EXPECT_EQ(m.captionTile[1], 94);
  EXPECT_EQ(m.sideTile[0], 33);
  EXPECT_EQ(m.sideTile[1], 47);
  EXPECT_EQ(m.bottomTile[1], 100);
  // The frame colour is compared as a COLORREF value, whose low byte is red.
  EXPECT_EQ(m.frameColours[0], 0xCFCFCFu);
  // Buttons 63 x 21: three states of 21 pixels.
  struct Case {
    int button;
    RECT cell;
  } cases[] = {{kFrameBitmapClose, {373, 5, 394, 26}},
               {kFrameBitmapMaximise, {351, 5, 372, 26}},
               {kFrameBitmapMenu, {284, 6, 305, 27}}};
  ::SetWindowPos(d.m_hWnd, nullptr, 0, 0, 400, 100, SWP_NOMOVE | SWP_NOZORDER);
  // Cells are placed from the current window width, so they are read only after the resize to 400
  // x 100; e.g. the close cell ends at 394, six pixels short of the right edge, and is 21 wide,
  // one third of the 63-pixel button bitmap.
  for (const Case& c : cases) {
    RECT r = GetFrameBitmapButtonRect(d.m_hWnd, c.button);
    EXPECT_EQ(r.left, c.cell.left) << c.button;
    EXPECT_EQ(r.top, c.cell.top) << c.button;
    EXPECT_EQ(r.right, c.cell.right) << c.button;
    EXPECT_EQ(r.bottom, c.cell.bottom) << c.button;
  }
}

TEST_F(FrameBitmapsTest, ButtonsDrawTheThirdOfTheirStateKeyed) {
  TestDialog& d = Open(IDD_CLIENT, 50, 50, 400, 100);
  LoadSkinFrameBitmaps();
  struct Case {
    int button, state;
    COLORREF face;
  } cases[] = {{kFrameBitmapClose, 0, RGB(200, 0, 0)},
               {kFrameBitmapClose, 1, RGB(255, 255, 255)},
               {kFrameBitmapClose, 2, RGB(0, 0, 0)},
               {kFrameBitmapMaximise, 0, RGB(0, 120, 0)},
               {kFrameBitmapMenu, 0, RGB(0, 0, 200)}};
  for (const Case& c : cases) {
    // A fresh canvas per case, so each case sees only its own button's pixels.
    Canvas canvas(400, 100);
    DrawFrameBitmapButton(d.m_hWnd, canvas.dc(), c.button, c.state);
    RECT cell = GetFrameBitmapButtonRect(d.m_hWnd, c.button);
    // Ten pixels into the cell lands in the face of the state's third of the bitmap.
    EXPECT_EQ(canvas.at(cell.left + 10, cell.top + 10), c.face) << c.button << "/" << c.state;
    // The cell's corner is key-coloured in the bitmap and must stay paper.
    EXPECT_EQ(canvas.at(cell.left, cell.top), kPaper) << "key colour is transparent";
  }
}

TEST_F(FrameBitmapsTest, EdgesTileInThreePieces) {
  LoadSkinFrameBitmaps();
  Canvas canvas(300, 240);
  // FALSE paints the caption with kActive at y 0, TRUE with kInactive at y 40; the left edge goes
  // at y 80, 150 rows high.
  PaintFrameCaptionBitmap(canvas.dc(), 0, 0, 300, FALSE);
  PaintFrameCaptionBitmap(canvas.dc(), 0, 40, 300, TRUE);
  PaintFrameLeftBitmap(canvas.dc(), 0, 80, 150, FALSE);
  // Caption: [0, 76) at the start, [76, 94) repeated up to 300 - 84 = 216, [94, 178) at 216 (the
  // test bitmap turns to its end colour at column 95).
  struct Probe {
    int x, y;
    COLORREF colour;
  } probes[] = {{10, 10, kActive},      {75, 10, kActive},      {76, 10, kTile},       {215, 10, kTile},
                {217, 10, kCaptionEnd}, {299, 10, kCaptionEnd}, {0, 0, kPaper},        {10, 50, kInactive},
                {1, 40, kPaper},        {5, 80 + 10, kActive},  {5, 80 + 149, kActive}};
  // Besides the three caption pieces, (0, 0) and (1, 40) stay paper because the caption's corners
  // are keyed, and the left edge shows kActive at its 10th row and at its last.
  for (const Probe& p : probes) EXPECT_EQ(canvas.at(p.x, p.y), p.colour) << p.x << "," << p.y;
}

TEST_F(FrameBitmapsTest, BordersAndClientTile) {
  TestDialog& d = Open(IDD_CLIENT, 50, 50, 40, 30);
  LoadSkinFrameBitmaps();
  // The borders are derived from this global skin colour.
  g_crSkinColor = 0x204060;
  Canvas canvas(200, 100);
  PaintFrameBitmapBorders(canvas.dc(), 200, 100);
  const COLORREF light = SkinLightenColor(0x204060, 51);
  // The reference is the same gradient painted alone on a clean context, so the border pixels must
  // match it exactly rather than approximately.
  auto fill = [&](int x, int y, RECT r, int style) {
    return Reference(x, y,
                     [&](HDC dc) { SkinFillGradient(dc, light, r.left, r.top, r.right, r.bottom, style); });
  };
  // The left and right bands are five pixels wide and inset five from each side, with the bottom
  // band over rows 88 to 94; x 2 lies outside every band and stays paper.
  EXPECT_EQ(canvas.at(7, 50), fill(7, 50, RECT{5, 0, 10, 94}, 10));
  EXPECT_EQ(canvas.at(192, 50), fill(192, 50, RECT{190, 0, 195, 94}, 10));
  EXPECT_EQ(canvas.at(100, 90), fill(100, 90, RECT{5, 88, 195, 94}, 8));
  EXPECT_EQ(canvas.at(2, 50), kPaper);
  Canvas client(40, 30);
  // With the bitmaps loaded, tiling the client succeeds.
  ASSERT_TRUE(TileClientFrameBitmap(d.m_hWnd, client.dc()));
  EXPECT_EQ(client.at(0, 0), RGB(200, 200, 230));
  EXPECT_EQ(client.at(9, 8), RGB(230, 230, 250));
  // The pixel at the far corner repeats one near the origin, so the client bitmap is tiled across
  // the whole area.
  EXPECT_EQ(client.at(39, 29), client.at(7, 5));
}

}  // namespace
