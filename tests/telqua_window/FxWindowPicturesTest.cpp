// The effects window compiled into the test: the about box as a window of its own, the level strip,
// and the picture of the window with its chain page, the skin dialog and the about box.
#include <cmath>

#include "telqua/window/FxAboutDlg.h"
#include "telqua/window/GradientButton.h"
#include "resources/Telqua/TelquaIds.h"
#include "tests/telqua_window/InProcessWindow.h"
#include "tests/telqua_window/TelquaHost.h"

namespace inprocess {
namespace {

using telquatest::Click;
using telquatest::FindDescendant;
using telquatest::FindTopLevel;

// The effects window's caption, which the tests use to find it among the top-level windows.
constexpr char kCaption[] = "广告音乐输出效果调整";

// Interleaved stereo: the left channel runs three sine cycles at amplitude 24000 and the right
// runs five cycles at 12000 across the block. The vector holds frames × 2 shorts, so callers pass
// size × 2 as the byte count.
std::vector<short> Tone(int frames) {
  std::vector<short> pcm(static_cast<size_t>(frames) * 2);
  for (int i = 0; i < frames; ++i) {
    pcm[2 * i] = static_cast<short>(24000 * std::sin(2 * M_PI * 3 * i / frames));
    pcm[2 * i + 1] = static_cast<short>(12000 * std::sin(2 * M_PI * 5 * i / frames));
  }
  return pcm;
}

// The about box's close button is shown only for modes up to 0 (0 and -1 here). Where it is shown,
// clicking it must set the display status to 0 and hide the effects window.
TEST_F(InProcessTest, AboutBoxClosesTheWindowAndHidesItsButtonForAHostMode) {
  struct Case {
    int mode;
    bool closeShown;
  } cases[] = {{0, true}, {1, false}, {2, false}, {-1, true}};
  for (const Case& c : cases) {
    engine_.SetDisplayMode(c.mode);
    engine_.SetDisplay(1);
    PageHost host(20, 20, 420, 300);
    CFxAboutDlg about(engine_);
    ASSERT_TRUE(about.Create(IDD_FX_ABOUT, host.Wnd()));
    about.ShowWindow(SW_SHOW);
    Pump();
    HWND close = FindDescendant(about.m_hWnd, IDC_ABOUT_CLOSE);
    EXPECT_EQ((GetWindowLongA(close, GWL_STYLE) & WS_VISIBLE) != 0, c.closeShown) << c.mode;
    if (c.closeShown) {
      Click(close);
      EXPECT_EQ(engine_.DisplayStatus(), 0);
      EXPECT_FALSE(IsWindowVisible(FindTopLevel(kCaption)));
    }
    about.DestroyWindow();
  }
}

// The grid colour at x = 0 appears only once a block has been drawn. The test uses it to tell a
// drawn block from the strip's caption.
TEST_F(InProcessTest, TheLevelStripShowsABlockOnlyWhileShownAndLongEnough) {
  HWND window = FindTopLevel(kCaption);
  HWND strip = FindDescendant(window, IDC_FX_DISPLAY);
  ASSERT_NE(strip, nullptr);
  auto gridPixel = [&] { return telquatest::ClientPixel(strip, 0, 5) & 0xFFFFFF; };
  constexpr COLORREF kGrid = 0x002000;  // the strip's vertical grid line at x = 0
  std::vector<short> block = Tone(4096);
  engine_.Change(block.data(), static_cast<int>(block.size() * 2));
  Pump();
  engine_.SetDisplay(1);
  Pump();
  // The block arrived while the window was hidden, so showing the window afterwards must not draw
  // it.
  EXPECT_NE(gridPixel(), kGrid) << "hidden: the block was not shown";
  // A 64-frame block is too short for the strip, so it is not drawn and the grid stays off.
  std::vector<short> tiny = Tone(64);  // fewer frames than the strip has columns
  engine_.Change(tiny.data(), static_cast<int>(tiny.size() * 2));
  Pump();
  EXPECT_NE(gridPixel(), kGrid);
  engine_.Change(block.data(), static_cast<int>(block.size() * 2));
  Pump();
  EXPECT_EQ(gridPixel(), kGrid);
  // Init resets the strip to its caption even after a block has been drawn.
  engine_.Init(44100, 2, 1);
  Pump();
  EXPECT_NE(gridPixel(), kGrid) << "a new initialisation shows the caption again";
}

TEST_F(InProcessTest, GradientButtonPaintsItsFaceAndItsLighterHoverFace) {
  PageHost host(40, 40, 200, 80);
  HWND plain = CreateWindowExA(0, "Button", "", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 10, 10, 120, 30, host.hwnd,
                               reinterpret_cast<HMENU>(77), nullptr, nullptr);
  CGradientButton button;
  ASSERT_TRUE(button.SubclassWindow(plain));
  int next = 0;
  // Adding the prime 7919 modulo 32768 gives a fixed, varied sequence of grain samples, so both
  // faces come out the same on every run.
  button.SetGrainSource([&next] { return (next += 7919) % 32768; });
  button.BuildFaces(7, 30, 60, 20, RGB(5, 155, 196));
  ASSERT_EQ(button.Face().GetWidth(), 120);
  // Converts a face pixel's palette index into the RGB the button should put on screen at that
  // point.
  auto shown = [&](const CDibSection& face, int x, int y) {
    const RGBQUAD q = face.GetPaletteEntry(face.GetPixel(x, y));
    return RGB(q.rgbRed, q.rgbGreen, q.rgbBlue);
  };
  button.Invalidate();
  Pump();
  EXPECT_EQ(telquatest::ClientPixel(plain, 30, 15) & 0xFFFFFF, shown(button.Face(), 30, 15));
  RECT r;
  GetWindowRect(plain, &r);
  TestInputMouseMove(r.left + 30, r.top + 15);
  Pump();
  EXPECT_EQ(telquatest::ClientPixel(plain, 30, 15) & 0xFFFFFF, shown(button.HoverFace(), 30, 15));
  EXPECT_NE(shown(button.HoverFace(), 30, 15), shown(button.Face(), 30, 15));
  // The mouse leaves the button before it is unsubclassed, so no hover state is left pending.
  TestInputMouseMove(r.left - 30, r.top - 30);
  Pump();
  button.UnsubclassWindow();
}

TEST_F(InProcessTest, PictureOfTheWindowWithItsChainPageSkinDialogAndAboutBox) {
  engine_.Init(44100, 2, 1);
  Pump();
  HWND window = FindTopLevel(kCaption);
  ASSERT_NE(window, nullptr);
  HWND list = FindDescendant(window, IDC_CHAIN_LIST);
  HWND chain = GetParent(list);
  for (int id : {IDC_CHAIN_SW_EQ, IDC_CHAIN_SW_ECHO, IDC_CHAIN_SW_REVERB, IDC_CHAIN_SW_COMPRESSOR})
    Click(FindDescendant(chain, id));
  // Echo (row 6) moves up two rows.
  SendMessageA(list, LVM_ENSUREVISIBLE, 6, FALSE);
  RECT cell{LVIR_BOUNDS, 1, 0, 0};
  SendMessageA(list, LVM_GETSUBITEMRECT, 6, reinterpret_cast<LPARAM>(&cell));
  POINT p{(cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2};
  ClientToScreen(list, &p);
  telquatest::ClickScreen(p);
  Click(FindDescendant(chain, IDC_CHAIN_UP));
  Click(FindDescendant(chain, IDC_CHAIN_UP));
  std::uint8_t order[16];
  ASSERT_EQ(engine_.ChainOrder(order), 16);
  EXPECT_EQ(order[4], 7);
  std::vector<short> block = Tone(4096);
  engine_.Change(block.data(), static_cast<int>(block.size() * 2));
  SendMessageA(window, 0x3088, 1333999, 4);
  Pump();
  HWND skin = FindTopLevel("界面颜色设置");
  ASSERT_NE(skin, nullptr);
  ASSERT_TRUE(IsWindowVisible(skin));

  PageHost host(0, 0, 414, 286);
  CFxAboutDlg about(engine_);
  ASSERT_TRUE(about.Create(IDD_FX_ABOUT, host.Wnd()));
  about.ShowWindow(SW_SHOW);
  Pump();
  // The window, the skin dialog and the about box's host are saved side by side as one artifact
  // picture.
  EXPECT_TRUE(SaveSideBySide({window, skin, host.hwnd}, ArtifactPath("effects-window.png")));
  about.DestroyWindow();
}

}  // namespace
}  // namespace inprocess
