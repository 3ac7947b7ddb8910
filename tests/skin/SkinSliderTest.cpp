// The skinned slider: thumb shades and grip in each state, the channel with its selection and cross
// lines, the parent's background around them, and the scroll notices of a drag.
#include <algorithm>
#include <vector>

#include "SkinHostProfiles.h"
#include "SlidersTestSupport.h"
#include "platform/display/TestInput.h"
#include "skin/controls/SkinSlider.h"

namespace {

using sliderstest::HostTest;
using sliderstest::kHostColour;

// A parent that keeps the scroll notices its sliders send.
class ScrollHost : public CWnd {
 public:
  // One scroll notice as MFC passes it on: the message, the TB_ code and the position argument.
  struct Notice {
    UINT msg, code;
    int pos;
  };
  // Kept in arrival order, so tests can check which notice came first and which came last.
  std::vector<Notice> notices;

 protected:
  // Both handlers only record the notice; the message map below routes WM_HSCROLL and WM_VSCROLL
  // here.
  afx_msg void OnHScroll(UINT code, int pos, CScrollBar*) { notices.push_back({WM_HSCROLL, code, pos}); }
  afx_msg void OnVScroll(UINT code, int pos, CScrollBar*) { notices.push_back({WM_VSCROLL, code, pos}); }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(ScrollHost, CWnd)
ON_WM_HSCROLL()
ON_WM_VSCROLL()
END_MESSAGE_MAP()

enum Kind { kThumb, kL1, kL2, kD1, kD2, kFrame, kFill, kSel, kB1, kB2, kHigh, kHost, kFace, kBlack };

// Shades of a thumb colour, written out by hand.
struct ThumbShades {
  // Thumb colour with two lighter and two darker steps of 51. Below 51 a channel keeps its value:
  // dark1 (49, 69, 89) becomes (49, 18, 38), since 49 can't drop.
  COLORREF thumb, light1, light2, dark1, dark2;
};
const ThumbShades kThumbShades = {RGB(100, 120, 140), RGB(151, 171, 191), RGB(202, 222, 242), RGB(49, 69, 89),
                                  RGB(49, 18, 38)};
// Pressed: one step darker, so the dark shades stop at channels below 51.
const ThumbShades kPressedShades = {RGB(49, 69, 89), RGB(100, 120, 140), RGB(151, 171, 191), RGB(49, 18, 38),
                                    RGB(49, 18, 38)};
// Vivid colours that no system shade matches, so channel and selection pixels can be told apart
// from bevels.
constexpr COLORREF kChannel = RGB(240, 40, 40);
constexpr COLORREF kSelection = RGB(250, 250, 20);

// Per channel, the floor of the midpoint; for example 240 and 105 give 240 + (-135 - 1) / 2 = 172.
COLORREF Floor2(COLORREF a, COLORREF b) {
  auto half = [](int x, int y) { return x + (y - x - ((y - x) & 1)) / 2; };
  return RGB(half(GetRValue(a), GetRValue(b)), half(GetGValue(a), GetGValue(b)),
             half(GetBValue(a), GetBValue(b)));
}

// Thumb kinds come from the shades passed in, so the pressed checks can reuse spot tables; kBlack
// falls through to the default.
COLORREF Expected(Kind k, const ThumbShades& s = kThumbShades) {
  switch (k) {
    case kThumb:
      return s.thumb;
    case kL1:
      return s.light1;
    case kL2:
      return s.light2;
    case kD1:
      return s.dark1;
    case kD2:
      return s.dark2;
    case kFrame:
      return GetSysColor(COLOR_WINDOWFRAME);
    case kFill:
      return kChannel;
    case kSel:
      return kSelection;
    case kB1:
      // The two bevel tones beside the channel are each halfway between a pair of system colours.
      return Floor2(GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_3DDKSHADOW));
    case kB2:
      return Floor2(GetSysColor(COLOR_BTNFACE), GetSysColor(COLOR_BTNSHADOW));
    case kHigh:
      return GetSysColor(COLOR_BTNHIGHLIGHT);
    case kHost:
      return kHostColour;
    case kFace:
      return GetSysColor(COLOR_BTNFACE);
    default:
      return RGB(0, 0, 0);
  }
}

struct Spot {
  int x, y;
  Kind kind;
};

// The slider sits in parent_, a ScrollHost painted with kHostColour, so kHost spots show the
// parent's background through the slider.
class SkinSliderTest : public HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    // Static, so one brush serves every test's window class registration.
    static HBRUSH brush = CreateSolidBrush(kHostColour);
    ASSERT_TRUE(parent_.CreateEx(0, AfxRegisterWndClass(0, nullptr, brush), "", WS_CHILD | WS_VISIBLE, 0, 0,
                                 420, 320, host_.m_hWnd, nullptr));
    // Lets the parent paint before any slider takes a copy of its background.
    skintest::Pump();
  }
  // Puts the profile back to Orvane, which one channel case changes, and drops any mouse capture
  // left by a drag.
  void TearDown() override {
    UseProfileOf(SkinHost::Orvane);
    ReleaseCapture();
    HostTest::TearDown();
  }
  // Each slider spans 0..100 with fixed channel, selection and thumb colours, and sits at (20, 20)
  // inside parent_.
  CSkinSlider& Make(DWORD style, int w, int h) {
    EXPECT_TRUE(
        slider_.Create(WS_VISIBLE | TBS_NOTICKS | style, CRect(20, 20, 20 + w, 20 + h), &parent_, 1009));
    slider_.SetRange(0, 100, TRUE);
    slider_.SetChannelColor(kChannel);
    slider_.SetSelectionColor(kSelection);
    slider_.SetThumbColor(kThumbShades.thumb);
    return slider_;
  }
  // TBM_GETTHUMBRECT gives the thumb in slider client coordinates, the same space Pixel reads in.
  CRect Thumb() {
    CRect r;
    slider_.SendMessage(TBM_GETTHUMBRECT, 0, reinterpret_cast<LPARAM>(&r));
    return r;
  }
  // Spots are relative to `origin`.
  void ExpectSpots(POINT origin, const std::vector<Spot>& spots, const ThumbShades& s = kThumbShades) {
    for (const Spot& p : spots)
      EXPECT_EQ(Pixel(slider_, origin.x + p.x, origin.y + p.y), Expected(p.kind, s))
          << "at +" << p.x << ",+" << p.y << " kind " << p.kind;
  }
  ScrollHost parent_;
  CSkinSlider slider_;
};

// Spots of a thumb, from its top-left corner; a negative offset counts from the far edge (-1 is the
// last column or row).
std::vector<Spot> Resolve(const CRect& t, std::vector<Spot> spots) {
  // For example, on an 11 by 32 thumb, (5, -1) becomes (5, 31), the bottom row.
  for (Spot& s : spots) {
    s.x = s.x < 0 ? t.Width() + s.x : s.x;
    s.y = s.y < 0 ? t.Height() + s.y : s.y;
  }
  return spots;
}

// One thumb orientation: its style, the slider size, and pixel spots relative to the thumb's
// corner.
struct ThumbCase {
  const char* name;
  DWORD style;
  int width, height;
  std::vector<Spot> shape;  // outline and shading
  std::vector<Spot> grip;   // thumb colour when disabled
};

// Every thumb is 11 pixels across its slider (half width 5).
const ThumbCase kThumbCases[] = {
    {"upright pointing down",
     0,
     200,
     32,
     {{0, 10, kFrame},
      {10, 10, kFrame},
      {5, 0, kFrame},
      {5, -1, kFrame},
      {1, 1, kL2},
      {5, 1, kL1},
      {1, 10, kL1},
      {9, 10, kD1},
      {5, -2, kD1},
      {7, -3, kD2},
      {5, -5, kThumb}},
     {{2, 10, kL1},
      {3, 10, kD2},
      {4, 10, kL1},
      {5, 10, kD2},
      {6, 10, kL1},
      {7, 10, kD2},
      {8, 10, kL1},
      {2, 4, kL2},
      {8, 4, kL2}}},
    {"upright pointing up",
     TBS_TOP,
     200,
     32,
     {{0, 10, kFrame},
      {10, 10, kFrame},
      {5, 0, kFrame},
      {5, -1, kFrame},
      {1, 10, kL1},
      {9, 10, kD1},
      {5, -2, kD1},
      {5, 1, kL1},
      {3, 2, kL2},
      {8, 3, kD1},
      {5, -3, kThumb}},
     {{2, 12, kL1}, {3, 12, kD2}, {8, 12, kL1}, {2, 6, kL2}, {8, 6, kL2}}},
    {"upright box",
     TBS_BOTH,
     200,
     32,
     {{0, 10, kFrame},
      {10, 10, kFrame},
      {1, 10, kL1},
      {9, 10, kD1},
      {1, 1, kL2},
      {9, 1, kThumb},
      {9, -2, kD2},
      {1, -2, kThumb},
      {5, 1, kL1},
      {5, -2, kD1}},
     {{2, 10, kL1}, {3, 10, kD2}, {5, 10, kD2}, {8, 10, kL1}, {2, 5, kL2}}},
    {"lying pointing right",
     TBS_VERT,
     40,
     200,
     {{0, 5, kFrame},
      {10, 0, kFrame},
      {10, 10, kFrame},
      {-1, 5, kFrame},
      {1, 5, kL1},
      {1, 1, kL2},
      {10, 1, kL1},
      {10, 9, kD1},
      {-2, 5, kD1},
      {-3, 7, kD2},
      {17, 5, kThumb},
      {3, 5, kThumb}},
     {{10, 2, kL1}, {10, 3, kD2}, {10, 8, kL1}, {4, 4, kL2}, {4, 8, kL2}}},
    {"lying pointing left",
     TBS_VERT | TBS_LEFT,
     40,
     200,
     {{0, 5, kFrame},
      {10, 0, kFrame},
      {10, 10, kFrame},
      {-1, 5, kFrame},
      {10, 1, kL1},
      {10, 9, kD1},
      {-2, 5, kD1},
      {1, 5, kL1},
      {2, 3, kL2},
      {4, 5, kThumb}},
     {{10, 2, kL1}, {10, 3, kD2}, {10, 8, kL1}, {6, 4, kL2}}},
    {"lying box",
     TBS_VERT | TBS_BOTH,
     40,
     200,
     {{0, 5, kFrame},
      {1, 5, kL1},
      {-2, 5, kD1},
      {10, 1, kL1},
      {10, 9, kD1},
      {1, 1, kL2},
      {-2, 1, kThumb},
      {-2, 9, kD2},
      {1, 9, kThumb}},
     {{10, 2, kL1}, {10, 3, kD2}, {5, 2, kL2}}},
};

// Each orientation is checked three times: at rest, while the button is held, and disabled.
TEST_F(SkinSliderTest, ThumbShapesShadesAndGripInEachState) {
  for (const ThumbCase& c : kThumbCases) {
    SCOPED_TRACE(c.name);
    Make(c.style, c.width, c.height);
    slider_.SetPos(50);
    CRect t = Thumb();
    // Across the slider the thumb must be exactly 11 pixels, since the spot tables assume it.
    ASSERT_EQ(std::min(t.Width(), t.Height()), 11);
    POINT corner{t.left, t.top};
    std::vector<Spot> all = Resolve(t, c.shape);
    std::vector<Spot> grip = Resolve(t, c.grip);
    all.insert(all.end(), grip.begin(), grip.end());
    ExpectSpots(corner, all);

    // Pressed: one shade darker while the button is down.
    POINT grab = ScreenPoint(slider_, t.left + t.Width() / 2, t.top + t.Height() / 2);
    // Presses at the thumb's centre and checks the pressed shades before releasing.
    TestInputMouseMove(grab.x, grab.y);
    TestInputMouseButton(grab.x, grab.y, 0, true);
    skintest::Pump();
    ExpectSpots(corner, all, kPressedShades);
    TestInputMouseButton(grab.x, grab.y, 0, false);
    skintest::Pump();
    // Pressing and releasing without moving must leave the position unchanged.
    EXPECT_EQ(slider_.GetPos(), 50);

    // Disabled: the same shape without grip.
    slider_.EnableWindow(FALSE);
    // Disabled thumbs drop the grip, so those spots must show the plain thumb colour.
    for (Spot& s : grip) s.kind = kThumb;
    ExpectSpots(corner, grip);
    ExpectSpots(corner, Resolve(t, c.shape));
    // Destroying slider_ lets the next case call Create on it again.
    slider_.DestroyWindow();
  }
}

// Position 100 puts the thumb at the bottom, clear of the channel rows being checked. In the plain
// case the fill is at x = 13, kB1 at x = 10 and 17, kB2 at x = 9, and the highlight at x = 18.
TEST_F(SkinSliderTest, ChannelSelectionAndCrossLines) {
  // A vertical selection-range channel at (9, 7)-(19, 193); with a range it is drawn one pixel in.
  const struct {
    const char* name;
    bool noLines, disabled, telqua;
    int selStart, selEnd;
    std::vector<Spot> spots;
  } cases[] = {
      {"plain",
       false,
       false,
       false,
       20,
       60,
       {{13, 30, kFill},
        {10, 30, kB1},
        {17, 30, kB1},
        {9, 30, kB2},
        {18, 30, kHigh},
        {13, 33, kHigh},
        {9, 33, kHigh},
        {13, 45, kFill},
        {11, 46, kSel},
        {16, 116, kSel},
        {13, 117, kFill},
        {10, 50, kB1},
        {13, 59, kHigh},
        {13, 163, kHigh},
        {0, 0, kHost},
        {30, 100, kHost},
        {2, 190, kHost}}},
      {"no cross lines",
       true,
       false,
       false,
       20,
       60,
       {{13, 33, kFill}, {13, 59, kSel}, {13, 53, kSel}, {13, 54, kSel}}},
      {"dividers in the effects library",
       true,
       false,
       true,
       20,
       60,
       {{13, 33, kFill},
        {13, 53, kHigh},
        {13, 54, kBlack},
        {9, 53, kB2},
        {13, 99, kHigh},
        {13, 100, kBlack},
        {13, 145, kHigh},
        {13, 146, kBlack},
        {13, 59, kSel}}},
      {"empty selection", false, false, false, 40, 40, {{13, 50, kFill}, {13, 33, kHigh}}},
      {"disabled", false, true, false, 20, 60, {{13, 30, kFace}, {13, 50, kSel}, {10, 30, kB1}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The Telqua profile makes the channel draw divider pairs, a highlight row above a black one,
    // as the third case's spots show.
    UseProfileOf(c.telqua ? SkinHost::Telqua : SkinHost::Orvane);
    Make(TBS_VERT | TBS_ENABLESELRANGE, 40, 200);
    slider_.SetPos(100);
    slider_.SetSelection(c.selStart, c.selEnd);
    // A public flag set directly; the Invalidate below makes the next paint use it.
    slider_.m_bNoChannelLines = c.noLines ? 1 : 0;
    if (c.disabled) slider_.EnableWindow(FALSE);
    slider_.Invalidate();
    ExpectSpots({0, 0}, c.spots);
    slider_.DestroyWindow();
  }
}

// An empty range 0..0 with a selection set anyway: the spots expect fill at (13, 50) and no
// selection colour.
TEST_F(SkinSliderTest, EmptyRangesKeepTheChannelAndDrawNoSelection) {
  Make(TBS_VERT | TBS_ENABLESELRANGE, 40, 200);
  slider_.SetRange(0, 0, TRUE);
  slider_.SetSelection(0, 10);
  // Not shrunk: the outline sits on the channel's own edges and the bevel one pixel outside.
  ExpectSpots({0, 0}, {{9, 30, kB1}, {8, 30, kB2}, {19, 30, kHigh}, {13, 50, kFill}});
  // A non-zero empty range 5..5: the pins expect kB1 back at x = 10, one pixel in, with no
  // selection drawn.
  slider_.SetRange(5, 5, TRUE);
  slider_.Invalidate();
  ExpectSpots({0, 0}, {{13, 50, kFill}, {10, 30, kB1}});
}

// A horizontal slider, so every notice must be WM_HSCROLL. The drag runs from the thumb to x =
// 199, far enough to reach the maximum of 100.
TEST_F(SkinSliderTest, DraggingNotifiesAndProgramPositionDoesNot) {
  Make(0, 200, 32);
  slider_.SetPos(30);
  EXPECT_EQ(slider_.GetPos(), 30);
  skintest::Pump();
  // Pump first, so any notice SetPos might send would already be in the list.
  EXPECT_TRUE(parent_.notices.empty()) << "setting the position by program notifies nobody";

  CRect t = Thumb();
  POINT grab = ScreenPoint(slider_, t.left + 5, t.top + 10);
  POINT end = ScreenPoint(slider_, 199, t.top + 10);
  TestInputMouseMove(grab.x, grab.y);
  TestInputMouseButton(grab.x, grab.y, 0, true);
  TestInputMouseMove(grab.x + 30, grab.y);
  TestInputMouseMove(end.x, end.y);
  TestInputMouseButton(end.x, end.y, 0, false);
  skintest::Pump();
  EXPECT_EQ(slider_.GetPos(), 100);
  ASSERT_GE(parent_.notices.size(), 3u);
  EXPECT_EQ(parent_.notices.front().code, static_cast<UINT>(TB_THUMBTRACK));
  // Expects the end of a drag to be a TB_THUMBPOSITION carrying the final position, followed by
  // TB_ENDTRACK.
  EXPECT_EQ(parent_.notices[parent_.notices.size() - 2].code, static_cast<UINT>(TB_THUMBPOSITION));
  EXPECT_EQ(parent_.notices[parent_.notices.size() - 2].pos, 100);
  EXPECT_EQ(parent_.notices.back().code, static_cast<UINT>(TB_ENDTRACK));
  for (const auto& n : parent_.notices) EXPECT_EQ(n.msg, static_cast<UINT>(WM_HSCROLL));
  // The thumb is painted where the drag left it.
  CRect moved = Thumb();
  // The left column of a downward-pointing thumb is frame at row 10, as in the first thumb case.
  EXPECT_EQ(Pixel(slider_, moved.left, moved.top + 10), Expected(kFrame));
}

// The slider keeps the parent background it first captured until DropBackground is called.
TEST_F(SkinSliderTest, BackgroundIsKeptUntilDropped) {
  Make(0, 200, 32);
  EXPECT_EQ(Pixel(slider_, 1, 1), kHostColour);
  static HBRUSH other = CreateSolidBrush(RGB(90, 20, 160));
  // Changes the brush of the whole window class; the old brush is put back at the end.
  auto old = SetClassLongPtrA(parent_.m_hWnd, GCLP_HBRBACKGROUND, reinterpret_cast<LONG_PTR>(other));
  RedrawWindow(parent_.m_hWnd, nullptr, nullptr,
               RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  // The parent repaints in purple, yet the slider still shows the captured host colour.
  EXPECT_EQ(Pixel(slider_, 1, 1), kHostColour) << "the first capture stays";
  slider_.DropBackground();
  RedrawWindow(parent_.m_hWnd, nullptr, nullptr,
               RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  EXPECT_EQ(Pixel(slider_, 1, 1), RGB(90, 20, 160));
  SetClassLongPtrA(parent_.m_hWnd, GCLP_HBRBACKGROUND, static_cast<LONG_PTR>(old));
}

// Tiny and empty sizes in several styles only need to paint and be destroyed without crashing; no
// pixels are checked.
TEST_F(SkinSliderTest, EmptySlidersPaintWithoutFault) {
  const struct {
    int w, h;
    DWORD style;
  } cases[] = {{0, 0, 0}, {0, 40, TBS_VERT}, {3, 3, TBS_BOTH}, {200, 2, TBS_ENABLESELRANGE}};
  for (const auto& c : cases) {
    CSkinSlider slider;
    ASSERT_TRUE(slider.Create(WS_VISIBLE | c.style, CRect(20, 20, 20 + c.w, 20 + c.h), &parent_, 9));
    slider.SetRange(0, 10, TRUE);
    slider.SetSelection(2, 8);
    slider.SetThumbColor(RGB(1, 2, 3));
    UpdateWindow(host_);
    skintest::Pump();
    slider.DestroyWindow();
  }
}

// Builds three sliders in different states and saves a picture; only the save is checked.
TEST_F(SkinSliderTest, GalleryPicture) {
  CSkinSlider plain, band, off;
  ASSERT_TRUE(plain.Create(WS_VISIBLE | TBS_AUTOTICKS, CRect(10, 10, 210, 42), &parent_, 1));
  ASSERT_TRUE(band.Create(WS_VISIBLE | TBS_VERT | TBS_BOTH | TBS_NOTICKS | TBS_ENABLESELRANGE,
                          CRect(220, 10, 250, 190), &parent_, 2));
  ASSERT_TRUE(off.Create(WS_VISIBLE | TBS_NOTICKS | TBS_ENABLESELRANGE, CRect(10, 60, 210, 92), &parent_, 3));
  plain.SetRange(0, 10, TRUE);
  plain.SetPos(4);
  band.SetRange(0, 50, TRUE);
  band.SetPos(20);
  band.SetSelection(10, 40);
  band.SetThumbColor(RGB(255, 0, 0));
  band.SetSelectionColor(RGB(255, 255, 0));
  band.SetChannelColor(RGB(0, 0, 255));
  band.m_bNoChannelLines = 1;
  // Without this repaint the new channel colour would not show, because the channel was already
  // painted before it was set.
  band.Invalidate();  // the channel colour waits for the next paint
  off.SetRange(0, 100, TRUE);
  off.SetSelection(20, 70);
  off.EnableWindow(FALSE);
  UpdateWindow(host_);
  skintest::Pump();
  EXPECT_TRUE(PlatformSaveWindowPng(host_, skintest::ArtifactPath("skin-slider.png").c_str()));
}

}  // namespace
