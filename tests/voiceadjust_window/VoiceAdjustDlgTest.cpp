// The tool window of the voice library as the host meets it: created hidden by audiomix_begin,
// shown and hidden by the exports and by its own caption, the host handle it forgets, its tabs,
// its level display, and a picture of both pages.
#include <cstdlib>
#include <sys/stat.h>

#include "BrevixWindowSupport.h"
#include "tests/platform/FreshProcess.h"
#include "common/FxMessages.h"
#include "skin/paint/SkinGradient.h"
#include "voiceadjust/window/LevelStripPainter.h"

namespace {

using namespace brevixtest;

// Needs a process in which the window does not exist yet; the exit code names the failed check.
int ForgetsAHostSetBeforeTheWindow() {
  Brevix& b = Library();
  if (b.handle == nullptr) return 2;
  Host host;
  b.set_mainwnd(host.hwnd());
  b.begin(0x381002);
  b.init(44100, 2, 0);
  HWND tool = ToolWindow();
  if (tool == nullptr) return 3;
  if (IsWindowVisible(tool)) return 4;
  if (b.get_dispstatus() != 0) return 5;
  if (!(GetWindowLongA(tool, GWL_EXSTYLE) & WS_EX_TOPMOST)) return 6;

  b.setdisp(1);
  ShowTab(0);
  Click(GetDlgItem(EffectPage(), IDC_VA_REVERB_SWITCH));
  Click(GetDlgItem(EffectPage(), IDC_VA_APPLY));
  if (host.notices != 0) return 7;  // the handle given before the window existed is gone
  b.set_mainwnd(host.hwnd());
  Click(GetDlgItem(EffectPage(), IDC_VA_APPLY));
  if (host.notices != 1) return 8;  // the change was still pending
  b.set_mainwnd(nullptr);
  b.setdisp(0);
  return 0;
}

TEST(ToolWindowCreation, ForgetsAHostSetBeforeItAndStartsHidden) {
  InAFreshProcess([] {
    if (int failed = ForgetsAHostSetBeforeTheWindow()) std::exit(failed);
  });
}

class ToolWindow_ : public ToolWindowTest {};

TEST_F(ToolWindow_, ShownHiddenAndReported) {
  HWND tool = ToolWindow();
  EXPECT_TRUE(IsWindowVisible(tool));
  EXPECT_EQ(lib().get_dispstatus(), 1);
  lib().setdisp(2);
  EXPECT_FALSE(IsWindowVisible(tool));
  EXPECT_EQ(lib().get_dispstatus(), 2);
  lib().setdisp(1);
  EXPECT_TRUE(IsWindowVisible(tool));
  lib().setdisp(0);
  lib().init(22050, 1, 1);  // show 1 shows it too
  EXPECT_TRUE(IsWindowVisible(tool));
  EXPECT_EQ(lib().get_dispstatus(), 1);
  // A second begin keeps the one window, hidden.
  lib().begin(0x123456);
  EXPECT_EQ(ToolWindow(), tool);
  EXPECT_FALSE(IsWindowVisible(tool));
  EXPECT_EQ(lib().get_dispstatus(), 0);
}

TEST_F(ToolWindow_, ALaterBeginRecoloursTheFrameOnly) {
  HWND tool = ToolWindow();
  HWND effects = EffectPage();
  auto pixel = [](HWND h, bool window, int x, int y) {
    RedrawWindow(h, nullptr, nullptr,
                 RDW_INVALIDATE | RDW_FRAME | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    Pump();
    HDC dc = window ? GetWindowDC(h) : GetDC(h);
    const COLORREF c = GetPixel(dc, x, y);
    ReleaseDC(h, dc);
    return c;
  };
  RECT w{};
  GetWindowRect(tool, &w);
  const POINT caption{(w.right - w.left) - 60, 6};
  const COLORREF captionBefore = pixel(tool, true, caption.x, caption.y);
  const COLORREF pageBefore = pixel(effects, false, 3, 3);
  lib().begin(0x20A040);
  lib().setdisp(1);
  EXPECT_NE(pixel(tool, true, caption.x, caption.y), captionBefore);
  EXPECT_EQ(pixel(effects, false, 3, 3), pageBefore);
  lib().begin(0x381002);
}

TEST_F(ToolWindow_, CloseDestroysItAndBeginMakesItAgain) {
  HWND tool = ToolWindow();
  lib().close();
  Pump();
  EXPECT_FALSE(IsWindow(tool));
  EXPECT_EQ(lib().get_dispstatus(), 0);
  lib().setdisp(1);  // no window: nothing happens
  EXPECT_EQ(lib().get_dispstatus(), 0);
  EXPECT_EQ(lib().set_title("x"), 2);  // no window: the bytes copied
  lib().begin(0x381002);
  HWND again = ToolWindow();
  ASSERT_NE(again, nullptr);
  EXPECT_FALSE(IsWindowVisible(again));
  lib().init(44100, 2, 1);
  EXPECT_TRUE(IsWindowVisible(again));
}

TEST_F(ToolWindow_, CaptionCloseButtonHidesOnlyTheCloseRequestCounts) {
  HWND tool = ToolWindow();
  // The layout notice of the equaliser page and the caption's second button ask for nothing.
  SendMessageA(tool, WM_FX_SKINCMD, SKINCMD_EQ_LAYOUT, 1);
  SendMessageA(tool, WM_FX_SKINCMD, SKINCMD_FRAME, 2);
  EXPECT_TRUE(IsWindowVisible(tool));
  RECT w{};
  GetWindowRect(tool, &w);
  TestInputClick(w.right - 12, w.top + 13);  // the close cell of the skinned caption
  Pump();
  EXPECT_FALSE(IsWindowVisible(tool));
  EXPECT_EQ(lib().get_dispstatus(), 0);
  EXPECT_TRUE(IsWindow(tool));  // hidden, not destroyed
  lib().setdisp(1);
  EXPECT_TRUE(IsWindowVisible(tool));
}

TEST_F(ToolWindow_, TitleBecomesTheCaption) {
  EXPECT_NE(lib().set_title("广告制作声音音频静态调整"), 0);
  EXPECT_NE(FindWindowA(nullptr, "广告制作声音音频静态调整"), nullptr);
  EXPECT_EQ(TextOf(ToolWindow()), kTitle);
}

TEST_F(ToolWindow_, TabsWearTheirTwoColoursAndSwitchPages) {
  HWND tab = GetDlgItem(ToolWindow(), IDC_VA_TAB);
  ASSERT_EQ(SendMessageA(tab, TCM_GETITEMCOUNT, 0, 0), 2);
  const COLORREF selected = 0x9DB3F9 - 0x222222;  // ColorDarken(ColorInvert(0x624C06), 0x22)
  const COLORREF normal = 0x96803A;               // ColorBrighten(0x624C06, 0x34)
  auto facePixel = [&](int index, COLORREF colour, bool isSelected) {
    RECT r{};
    SendMessageA(tab, TCM_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&r));
    if (isSelected) InflateRect(&r, 0, 2);
    const int x = r.right - 3, y = r.top + 3;
    UpdateWindow(ToolWindow());
    Pump();
    HDC dc = GetDC(tab);
    const COLORREF seen = GetPixel(dc, x, y);
    ReleaseDC(tab, dc);
    // The same face painted alone.
    HDC screen = GetDC(nullptr);
    HDC mem = CreateCompatibleDC(screen);
    HBITMAP bmp = CreateCompatibleBitmap(screen, r.right + 4, r.bottom + 4);
    HGDIOBJ old = SelectObject(mem, bmp);
    SkinFillGradient(mem, colour, r.left, r.top, r.right, r.bottom, 20, SkinGradientVariant::TabCtrl);
    const COLORREF expected = GetPixel(mem, x, y);
    SelectObject(mem, old);
    DeleteObject(bmp);
    DeleteDC(mem);
    ReleaseDC(nullptr, screen);
    return std::make_pair(seen, expected);
  };
  auto [seen0, want0] = facePixel(0, selected, true);
  EXPECT_EQ(seen0, want0);
  auto [seen1, want1] = facePixel(1, normal, false);
  EXPECT_EQ(seen1, want1);
  EXPECT_NE(want0, want1);

  ShowTab(1);
  EXPECT_TRUE(PumpUntil([] { return IsWindowVisible(EqPage()) != FALSE; }));
  EXPECT_FALSE(IsWindowVisible(EffectPage()));
  auto [seen2, want2] = facePixel(1, selected, true);
  EXPECT_EQ(seen2, want2);
}

TEST_F(ToolWindow_, LevelDisplayShowsTheLastDrawnBlock) {
  HWND label = GetDlgItem(ToolWindow(), IDC_VA_LEVELS);
  RECT client{};
  GetClientRect(label, &client);
  const int width = client.right, height = client.bottom + 1;
  auto pixels = [&](HDC dc) {
    std::vector<COLORREF> out;
    for (int y = 0; y < client.bottom; y += 3)
      for (int x = 0; x < width; x += 7) out.push_back(GetPixel(dc, x, y));
    return out;
  };
  auto shown = [&] {
    UpdateWindow(ToolWindow());
    Pump();
    HDC dc = GetDC(label);
    auto p = pixels(dc);
    ReleaseDC(label, dc);
    return p;
  };
  const auto welcome = shown();
  // Draw 0, or fewer frames than the strip has columns: the welcome text stays.
  std::vector<short> block(static_cast<size_t>(width) * 2 * 2, 12800);
  lib().change(block.data(), static_cast<int>(block.size() * 2), 0);
  std::vector<short> small(static_cast<size_t>(width - 1) * 2, 12800);
  lib().change(small.data(), static_cast<int>(small.size() * 2), 1);
  EXPECT_EQ(shown(), welcome);

  // Two frames a column: first channel at level 50, second at 25.
  for (size_t i = 0; i < block.size(); i += 2) block[i + 1] = -6400;
  lib().change(block.data(), static_cast<int>(block.size() * 2), 1);
  std::vector<std::uint8_t> left(width, 50), right(width, 25);
  HDC screen = GetDC(nullptr);
  HDC mem = CreateCompatibleDC(screen);
  HBITMAP bmp = CreateCompatibleBitmap(screen, width, height);
  HGDIOBJ old = SelectObject(mem, bmp);
  PaintLevelStrip(mem, width, height, left.data(), right.data(), width);
  const auto expected = pixels(mem);
  SelectObject(mem, old);
  DeleteObject(bmp);
  DeleteDC(mem);
  ReleaseDC(nullptr, screen);
  EXPECT_EQ(shown(), expected);

  // A hidden window draws nothing; the strip keeps the last block.
  lib().setdisp(0);
  std::vector<short> quiet(block.size(), 0);
  lib().change(quiet.data(), static_cast<int>(quiet.size() * 2), 1);
  lib().setdisp(1);
  EXPECT_EQ(shown(), expected);
}

// Both pages side by side in build/test-artifacts/voice-window.png.
TEST_F(ToolWindow_, PictureOfBothPages) {
  HWND tool = ToolWindow();
  lib().set_title("广告制作声音音频静态调整");
  tool = FindWindowA(nullptr, "广告制作声音音频静态调整");
  std::vector<short> voice = Sine(8000, 2, 330, 44100, 14000);
  for (size_t i = 0; i < voice.size(); ++i)
    voice[i] = static_cast<short>(voice[i] * (0.3 + 0.7 * i / voice.size()));
  RECT w{};
  GetWindowRect(tool, &w);
  const int cw = w.right - w.left, ch = w.bottom - w.top;
  HDC screen = GetDC(nullptr);
  HDC mem = CreateCompatibleDC(screen);
  HBITMAP sheet = CreateCompatibleBitmap(screen, 2 * cw + 10, ch);
  HGDIOBJ old = SelectObject(mem, sheet);
  RECT all{0, 0, 2 * cw + 10, ch};
  FillRect(mem, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  for (int page = 0; page < 2; ++page) {
    ShowTab(page);
    lib().change(voice.data(), static_cast<int>(voice.size() * 2), 1);
    UpdateWindow(tool);
    Pump();
    HDC wdc = GetWindowDC(tool);
    BitBlt(mem, page * (cw + 10), 0, cw, ch, wdc, 0, 0, SRCCOPY);
    ReleaseDC(tool, wdc);
  }
  SelectObject(mem, old);
  const std::string dir = std::string(ORV_BIN_DIR) + "/../test-artifacts";
  mkdir(dir.c_str(), 0755);
  EXPECT_TRUE(GdiSaveBitmapPng(sheet, (dir + "/voice-window.png").c_str()));
  DeleteObject(sheet);
  DeleteDC(mem);
  ReleaseDC(nullptr, screen);
}

}  // namespace
