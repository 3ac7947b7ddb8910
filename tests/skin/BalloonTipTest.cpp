// The balloon tip: shown after its delay over a registered tool with the pointer on the cursor,
// hidden by leaving, by a press and by the poll; its region, icon room and painting per deliverable.
#include "ButtonTestSupport.h"
#include "skin/controls/BalloonTip.h"
#include "skin/paint/SkinColor.h"
#include "skin/paint/SkinGradient.h"
#include "skin/paint/SkinSettings.h"

namespace buttontest {
namespace {

constexpr int kDelay = 60;

class BalloonTipTest : public ButtonFixture {
 public:
  void SetUp() override {
    ButtonFixture::SetUp();
    tool.Attach(MakeButton("工具", BS_PUSHBUTTON, 20, 20, 100, 40, 1));
    other.Attach(MakeButton("其他", BS_PUSHBUTTON, 200, 20, 100, 40, 2));
    ASSERT_TRUE(tip.Create(&parent));
    tip.m_nShowDelay = kDelay;
  }
  void TearDown() override {
    tip.DestroyWindow();
    tool.Detach();
    other.Detach();
    ButtonFixture::TearDown();
  }

  // The mouse goes there and the host relays the message, as its PreTranslateMessage would.
  void Relay(UINT message, HWND h, int x, int y) {
    POINT p = ScreenAt(h, x, y);
    TestInputMouseMove(p.x, p.y);
    PumpTranslated();
    MSG m{h, message, 0, MAKELPARAM(x, y), 0, p};
    tip.RelayEvent(&m);
  }
  bool Shown() const { return IsWindowVisible(tip.m_hWnd) != FALSE; }
  bool WaitShown() {
    return PumpUntil([&] { return Shown(); });
  }

  CWnd tool, other;
  CBalloonTip tip;
};

TEST_F(BalloonTipTest, ShowsAfterTheDelayWithThePointerOnTheCursor) {
  tip.AddTip(&tool, "第一");
  tip.AddTip(&tool, "保存MP3参数");  // the second registration replaces the first
  tip.RemoveTip(&other);             // no entry: nothing happens
  Relay(WM_MOUSEMOVE, tool.m_hWnd, 30, 20);
  PumpTranslated();
  EXPECT_FALSE(Shown()) << "not before the delay";
  ASSERT_TRUE(WaitShown());
  EXPECT_TRUE(tip.IsTipShown());
  EXPECT_STREQ(tip.GetText(), "保存MP3参数");

  SIZE size{};
  {
    CWindowDC dc(&tip);
    ASSERT_TRUE(tip.BuildRegion(&dc, nullptr, &size));
  }
  const POINT cursor = ScreenAt(tool.m_hWnd, 30, 20);
  CRect wr;
  tip.GetWindowRect(&wr);
  EXPECT_EQ(wr.left, cursor.x - size.cx + 12);
  EXPECT_EQ(wr.top, cursor.y - size.cy + 10);
  EXPECT_EQ(wr.Width(), size.cx);
  EXPECT_EQ(wr.Height(), size.cy);
  // The pointer's tip at (W - 12, H + 10) of the body lies on the cursor, just inside the region.
  HRGN rgn = CreateRectRgn(0, 0, 0, 0);
  ASSERT_NE(GetWindowRgn(tip.m_hWnd, rgn), ERROR);
  EXPECT_TRUE(PtInRegion(rgn, size.cx - 13, size.cy - 11));
  EXPECT_FALSE(PtInRegion(rgn, size.cx - 1, size.cy - 1));
  EXPECT_FALSE(PtInRegion(rgn, 0, size.cy - 1));
  DeleteObject(rgn);
  skintest::Pump();
  PlatformSaveWindowPng(tip.m_hWnd, skintest::ArtifactPath("skin-balloon-tip.png").c_str());
}

TEST_F(BalloonTipTest, HidesAndSuppressesAsTheMouseMovesAndPresses) {
  tip.AddTip(&tool, "工具提示");

  // Moving over a window without an entry hides a shown balloon at once.
  Relay(WM_MOUSEMOVE, tool.m_hWnd, 30, 20);
  ASSERT_TRUE(WaitShown());
  Relay(WM_MOUSEMOVE, other.m_hWnd, 30, 20);
  EXPECT_FALSE(Shown());
  EXPECT_FALSE(tip.IsTipShown());

  // A press while the delay runs: nothing for that delay; the next move over the tool starts again.
  Relay(WM_MOUSEMOVE, tool.m_hWnd, 30, 20);
  Relay(WM_LBUTTONDOWN, tool.m_hWnd, 30, 20);
  PumpFor(kDelay * 4);
  EXPECT_FALSE(Shown());
  Relay(WM_MOUSEMOVE, tool.m_hWnd, 31, 21);
  EXPECT_TRUE(WaitShown());

  // Moves over the same tool move the anchor, not the balloon.
  CRect before;
  tip.GetWindowRect(&before);
  Relay(WM_MOUSEMOVE, tool.m_hWnd, 40, 25);
  PumpFor(kDelay * 2);
  CRect after;
  tip.GetWindowRect(&after);
  EXPECT_TRUE(Shown());
  EXPECT_EQ(before, after);

  // Moving off without a relay: the poll hides it.
  MoveTo(parent.m_hWnd, 380, 280);
  EXPECT_TRUE(PumpUntil([&] { return !Shown(); }));

  // A removed tool shows nothing.
  tip.RemoveTip(&tool);
  Relay(WM_MOUSEMOVE, tool.m_hWnd, 30, 20);
  PumpFor(kDelay * 3);
  EXPECT_FALSE(Shown());
}

TEST_F(BalloonTipTest, IconsWidenTheBalloonAndOnlyLargeOnesAreDrawn) {
  struct Case {
    int iconId;  // 0: none
    int widen;
    COLORREF colour;
    bool drawn;
  } const cases[] = {
      {0, 0, 0, false}, {IDI_SMALL, 16 + 5, 0xDC3C1E, false}, {IDI_IN, 32 + 5, kIconInColour, true}};
  SIZE plain{};
  int row = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.iconId);
    HICON icon = c.iconId != 0 ? LoadIconA(skintest::Module(), MAKEINTRESOURCE(c.iconId)) : nullptr;
    ASSERT_EQ(icon != nullptr, c.iconId != 0);
    tip.AddTip(&tool, "Go", icon);
    Relay(WM_MOUSEMOVE, tool.m_hWnd, 30, 10 + row++);
    ASSERT_TRUE(WaitShown());
    SIZE size{};
    {
      CWindowDC dc(&tip);
      tip.BuildRegion(&dc, nullptr, &size);
    }
    if (c.iconId == 0) plain = size;
    EXPECT_EQ(size.cx, plain.cx + c.widen);
    EXPECT_EQ(size.cy, std::max(plain.cy, static_cast<LONG>(tip.GetIconSize().cy + 20)));
    if (c.iconId != 0) {
      EXPECT_EQ(CountColour(tip.m_hWnd, c.colour) > 0, c.drawn);
    }
    if (c.drawn) {
      // Drawn 32 x 30 at (12, 1): the black frame's bottom row lands on row 30.
      EXPECT_EQ(PixelOf(tip.m_hWnd, 12 + 16, 1 + 15), c.colour);
      EXPECT_EQ(PixelOf(tip.m_hWnd, 12 + 16, 30), 0x000000u);
    }
    Relay(WM_MOUSEMOVE, other.m_hWnd, 30, 20);
    ASSERT_FALSE(Shown());
    tip.RemoveTip(&tool);
    if (icon != nullptr) DestroyIcon(icon);
  }
}

TEST_F(BalloonTipTest, PaintsFromTheBaseColourOfItsDeliverable) {
  const COLORREF savedScheme = g_crSchemeColor, savedSkin = g_crSkinColor;
  g_crSchemeColor = 0x844800;
  g_crSkinColor = 0x106AAC;
  tip.m_crBase = 0x209820;
  tip.m_crText = 0x0000FF;
  struct Case {
    SkinHost host;
    COLORREF base;
  } const cases[] = {
      {SkinHost::Orvane, 0x844800}, {SkinHost::Telqua, 0x209820}, {SkinHost::Brevix, 0x106AAC}};
  tip.AddTip(&tool, "声音调整");
  int row = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.host));
    UseProfileOf(c.host);
    Relay(WM_MOUSEMOVE, tool.m_hWnd, 30, 10 + row++);
    ASSERT_TRUE(WaitShown());
    EXPECT_EQ(tip.BaseColor(), c.base);
    CRect client;
    tip.GetClientRect(&client);
    const int mid = (client.Height() - 20) / 2;
    const COLORREF light = SkinLightenColor(SkinLightenColor(c.base, 51), 57);
    const COLORREF dark = SkinDarkenColor(SkinDarkenColor(c.base, 51), 57);
    EXPECT_EQ(PixelOf(tip.m_hWnd, 0, mid), light) << "light frame on the edge";
    EXPECT_EQ(PixelOf(tip.m_hWnd, 1, mid), c.base) << "3-pixel frame in the base colour";
    EXPECT_EQ(PixelOf(tip.m_hWnd, 2, mid), c.base);
    EXPECT_EQ(PixelOf(tip.m_hWnd, client.right - 2, mid), dark) << "dark frame one pixel up-left";

    // Inside the frame: the balloon's gradient from the lightened base.
    HDC screen = GetDC(nullptr);
    HDC mem = CreateCompatibleDC(screen);
    HBITMAP bmp = CreateCompatibleBitmap(screen, client.right, client.bottom);
    HGDIOBJ old = SelectObject(mem, bmp);
    SkinFillGradient(mem, SkinLightenColor(SkinLightenColor(c.base, 51), 52), 0, 0, client.right,
                     client.bottom, 7, SkinGradientVariant::BalloonTip);
    EXPECT_EQ(PixelOf(tip.m_hWnd, 5, mid), GetPixel(mem, 5, mid) & 0xFFFFFF);
    SelectObject(mem, old);
    DeleteObject(bmp);
    DeleteDC(mem);
    ReleaseDC(nullptr, screen);

    EXPECT_GT(CountColour(tip.m_hWnd, 0x0000FF), 0) << "text colour";
    EXPECT_GT(CountColour(tip.m_hWnd, 0xFFFFFF), 0) << "embossed copy";
    Relay(WM_MOUSEMOVE, other.m_hWnd, 30, 20);
  }
  g_crSchemeColor = savedScheme;
  g_crSkinColor = savedSkin;
}

}  // namespace
}  // namespace buttontest
