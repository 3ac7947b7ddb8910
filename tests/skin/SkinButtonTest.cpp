// The skinned button: state colours and their shading, face painting per state, images, hover
// tracking, clicks, check mode, the drop-down menu, links, tips and transparency.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>

#include "ButtonTestSupport.h"
#include "platform/base/DesktopOpener.h"
#include "skin/controls/RoundRectButton.h"
#include "skin/controls/SkinButton.h"
#include "skin/paint/SkinColor.h"
#include "skin/paint/SkinGradient.h"
#include "tests/support/WaitUntil.h"

namespace buttontest {
namespace {

// The button is 80 x 30 pixels at (20, 20) in the parent, with control id 1001; negative case
// coordinates further down are resolved against kW and kH.
constexpr int kW = 80, kH = 30, kX = 20, kY = 20, kId = 1001;

// Distinct state colours, so that every slot shows where it is used.
constexpr COLORREF kSlots[6] = {0x1020F0, 0x00FF00, 0x804020, 0x0000FF, 0x40C0C0, 0xFF00FF};

// Fixture that skins real platform buttons. Each wrapper lives on the heap behind a unique_ptr, so
// the reference Make returns stays valid when later pushes make the vector reallocate.
class SkinButtonTest : public ButtonFixture {
 public:
  // A skinned button over a platform button of that style.
  CSkinButton& Make(const char* text = "", DWORD style = BS_PUSHBUTTON, int w = kW, int h = kH, int x = kX,
                    int y = kY, int id = kId) {
    // The wrapper is created first and then attached to the platform window with SubclassWindow.
    buttons.push_back(std::make_unique<CSkinButton>());
    CSkinButton& b = *buttons.back();
    HWND h0 = MakeButton(text, style, x, y, w, h, id);
    EXPECT_TRUE(b.SubclassWindow(h0));
    // Every one of the six slots gets its own colour from kSlots, so a pixel read tells which slot
    // painted it. This also replaces the system defaults that StateColorSlotsAndDefaults checks on
    // an unattached button.
    for (int slot = 0; slot < 6; ++slot) b.SetStateColor(slot, kSlots[slot], FALSE);
    return b;
  }

  // The fixture's own teardown runs first; only after it are the wrapper objects released.
  void TearDown() override {
    ButtonFixture::TearDown();
    buttons.clear();
  }

  std::vector<std::unique_ptr<CSkinButton>> buttons;
};

// ---- state colours

TEST_F(SkinButtonTest, ShadeStateColorKeepsTheHueAndChecksSlotAndAmount) {
  // The result field is the return code of ShadeStateColor: 0 on success, 5 for an amount outside
  // -255..255, and 3 for a slot outside 0..5. The expected field is the colour read back from the
  // slot afterwards.
  struct Case {
    const char* name;
    COLORREF start;
    int slot;
    int amount;
    int result;
    COLORREF expected;
  } const cases[] = {
      {"cut to the headroom of red", 0x00E0F0, 0, 100, 0, 0x0FEFFF},
      {"negative cut to the smallest channel", 0x405060, 1, -255, 0, 0x001020},
      {"plain step", 0x102030, 5, 16, 0, 0x203040},
      {"white cannot rise", 0xFFFFFF, 2, 40, 0, 0xFFFFFF},
      {"only the low 16 bits count", 0x102030, 3, 0x10000 + 16, 0, 0x203040},
      {"amount above 255", 0x102030, 4, 256, 5, 0x102030},
      {"amount below -255", 0x102030, 4, -256, 5, 0x102030},
      {"slot 6", 0x102030, 6, 10, 3, 0x102030},
      {"negative slot", 0x102030, -1, 10, 3, 0x102030},
  };
  for (const Case& c : cases) {
    CSkinButton b;
    // An invalid slot cannot be set or read, so those cases set and check slot 0 instead. This
    // proves that a rejected call leaves the colour unchanged.
    const int slot = c.slot >= 0 && c.slot < 6 ? c.slot : 0;
    ASSERT_EQ(b.SetStateColor(slot, c.start, FALSE), 0);
    // The raw slot goes to ShadeStateColor, not the clamped one. Example for the first case:
    // COLORREF 0x00E0F0 is R=F0, G=E0, B=00. Red has only 0x0F of headroom, so the amount 100 is
    // cut to 15 and each channel rises by 15, giving 0x0FEFFF. The hue stays the same.
    EXPECT_EQ(b.ShadeStateColor(c.slot, c.amount, FALSE), c.result) << c.name;
    COLORREF got = 0;
    EXPECT_EQ(b.GetStateColor(slot, &got), 0);
    EXPECT_EQ(got, c.expected) << c.name;
  }
}

// Checks the slot defaults on a button that is not attached to any window.
TEST_F(SkinButtonTest, StateColorSlotsAndDefaults) {
  CSkinButton b;
  COLORREF got = 0;
  // Five of the six defaults are system colours. Slot 2 is the fixed colour 0x969600.
  const COLORREF defaults[6] = {
      GetSysColor(COLOR_BTNFACE), GetSysColor(COLOR_BTNTEXT), 0x969600,
      GetSysColor(COLOR_BTNTEXT), GetSysColor(COLOR_BTNFACE), GetSysColor(COLOR_BTNTEXT)};
  for (int slot = 0; slot < 6; ++slot) {
    EXPECT_EQ(b.GetStateColor(slot, &got), 0);
    EXPECT_EQ(got, defaults[slot]) << slot;
  }
  // Slot 6 is out of range: both the setter and the getter return 3.
  EXPECT_EQ(b.SetStateColor(6, 0x123456, FALSE), 3);
  EXPECT_EQ(b.GetStateColor(6, &got), 3);
  EXPECT_EQ(b.SetStateColor(2, 0x123456, FALSE), 0);
  // Slot 2 was changed to 0x123456 just above, and SetDefaultColors brings it back to 0x969600.
  EXPECT_EQ(b.SetDefaultColors(FALSE), 0);
  b.GetStateColor(2, &got);
  EXPECT_EQ(got, 0x969600u);
  // Alignment 3 is refused with code 4. The alignments 0, 1 and 2 are used by
  // ImagePlacementFollowsTheAlignment.
  EXPECT_EQ(b.SetImageAlignment(3, FALSE), 4);
  EXPECT_EQ(b.SetImageAlignment(2, FALSE), 0);
}

// ---- face painting

enum class State { Normal, Hover, Checked, Focus, Pressed };

// One face-painting case: the button style, flat or classic look, the state to bring about, one
// client pixel and its expected colour.
struct FaceCase {
  const char* name;
  DWORD style;
  BOOL flat;
  State state;
  int x, y;  // client pixel (negative: from the right or bottom edge)
  COLORREF expected;
};

// Keeps only the low 24 bits, the RGB part of a COLORREF, so the value compares equal to pixel
// reads.
COLORREF Sys(int index) {
  return GetSysColor(index) & 0xFFFFFF;
}

TEST_F(SkinButtonTest, FacePixelsFollowStateAndFlatness) {
  // A flat button paints slot 2 when idle, slot 0 when hovered or checked, and slot 4 when
  // focused. A raised edge appears on hover and a sunk edge when checked. The classic look always
  // draws a 3D edge, adds a black frame for the default or focused button, and ignores hover.
  const FaceCase cases[] = {
      {"flat normal: slot 2, no edge", BS_PUSHBUTTON, TRUE, State::Normal, 0, 0, kSlots[2]},
      {"flat normal inside", BS_PUSHBUTTON, TRUE, State::Normal, 10, 10, kSlots[2]},
      {"flat hover inside: slot 0", BS_PUSHBUTTON, TRUE, State::Hover, 10, 10, kSlots[0]},
      {"flat hover raised edge top-left", BS_PUSHBUTTON, TRUE, State::Hover, 0, 0, Sys(COLOR_BTNHIGHLIGHT)},
      {"flat hover raised edge bottom-right", BS_PUSHBUTTON, TRUE, State::Hover, -1, -1,
       Sys(COLOR_BTNSHADOW)},
      {"checked looks pressed: slot 0", BS_AUTOCHECKBOX, TRUE, State::Checked, 10, 10, kSlots[0]},
      {"checked sunk edge top-left", BS_AUTOCHECKBOX, TRUE, State::Checked, 0, 0, Sys(COLOR_BTNSHADOW)},
      {"checked sunk edge bottom-right", BS_AUTOCHECKBOX, TRUE, State::Checked, -1, -1,
       Sys(COLOR_BTNHIGHLIGHT)},
      {"focused: slot 4", BS_PUSHBUTTON, TRUE, State::Focus, 10, 10, kSlots[4]},
      {"classic highlight", BS_PUSHBUTTON, FALSE, State::Normal, 0, 0, Sys(COLOR_BTNHIGHLIGHT)},
      {"classic light", BS_PUSHBUTTON, FALSE, State::Normal, 1, 1, Sys(COLOR_3DLIGHT)},
      {"classic dark shadow bottom-right", BS_PUSHBUTTON, FALSE, State::Normal, -1, -1,
       Sys(COLOR_3DDKSHADOW)},
      {"classic dark shadow bottom-left", BS_PUSHBUTTON, FALSE, State::Normal, 0, -1, Sys(COLOR_3DDKSHADOW)},
      {"classic shadow", BS_PUSHBUTTON, FALSE, State::Normal, -2, -2, Sys(COLOR_BTNSHADOW)},
      {"classic does not hover", BS_PUSHBUTTON, FALSE, State::Hover, 10, 10, kSlots[2]},
      {"classic default button: black frame", BS_DEFPUSHBUTTON, FALSE, State::Normal, 0, 0, 0x000000},
      {"classic default button: edge inside", BS_DEFPUSHBUTTON, FALSE, State::Normal, 1, 1,
       Sys(COLOR_BTNHIGHLIGHT)},
      {"classic focused: black frame", BS_PUSHBUTTON, FALSE, State::Focus, -1, 0, 0x000000},
      {"classic pressed: shadow frame", BS_AUTOCHECKBOX, FALSE, State::Checked, 0, 0, Sys(COLOR_BTNSHADOW)},
      {"flat default button has no frame", BS_DEFPUSHBUTTON, TRUE, State::Normal, 0, 0, kSlots[2]},
  };
  // Every case gets a fresh button, which is destroyed at the end of the case.
  for (const FaceCase& c : cases) {
    SCOPED_TRACE(c.name);
    CSkinButton& b = Make("", c.style);
    b.SetFlat(c.flat, TRUE);
    if (c.state == State::Checked) b.SetChecked(TRUE, TRUE);
    if (c.state == State::Focus) b.SetFocus();
    // Hovering means moving the pointer to the centre of the 80 x 30 button.
    if (c.state == State::Hover) MoveTo(b.m_hWnd, 40, 15);
    PumpTranslated();
    // A negative coordinate counts from the far edge: x = -1 gives 80 - 1 = 79, and -2 gives 78.
    const int x = c.x >= 0 ? c.x : kW + c.x;
    const int y = c.y >= 0 ? c.y : kH + c.y;
    EXPECT_EQ(PixelOf(b.m_hWnd, x, y), c.expected);
    b.DestroyWindow();
    // The pointer is parked near the parent's bottom-right corner, so the next case does not start
    // hovered.
    MoveTo(parent.m_hWnd, kParentW - 5, kParentH - 5);
  }
}

// Reference pixels of a gradient fill of the button's rule set on a memory context.
COLORREF GradientPixel(COLORREF colour, int l, int t, int r, int b, int style, int x, int y) {
  // Draws into a memory bitmap two pixels larger than the button. This way the shadow cases, whose
  // rectangle reaches (kW, kH), fit inside it.
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  HBITMAP bmp = CreateCompatibleBitmap(screen, kW + 2, kH + 2);
  HGDIOBJ old = SelectObject(dc, bmp);
  SkinFillGradient(dc, colour, l, t, r, b, style, SkinGradientVariant::Button);
  // Masked to RGB so it compares with PixelOf.
  COLORREF c = GetPixel(dc, x, y) & 0xFFFFFF;
  // The old object is selected back before the bitmap is deleted, because GDI must not delete a
  // bitmap that is still selected into a context.
  SelectObject(dc, old);
  DeleteObject(bmp);
  DeleteDC(dc);
  ReleaseDC(nullptr, screen);
  return c;
}

// The face modes are written straight into the button's fields. kFace[1] is what the hover case
// expects and kFace[2] is what every idle case expects.
TEST_F(SkinButtonTest, FaceModesPaintFromTheFaceColourOfTheState) {
  constexpr COLORREF kFace[3] = {0x204060, 0x602040, 0x406020};
  // The modes 7 and 21 fill a gradient from this twice-lightened face. The face shadow uses the
  // twice-darkened copy below it.
  const COLORREF light = SkinLightenColor(SkinLightenColor(kFace[2], 51), 71);
  const COLORREF shadow = SkinDarkenColor(SkinDarkenColor(kFace[2], 51), 71);
  struct Case {
    const char* name;
    BYTE mode;
    BYTE shadowFlag;
    bool hover;
    int x, y;
    COLORREF expected;
  } const cases[] = {
      {"mode 6: darkened face", 6, 0, false, kW / 2, kH / 2, SkinDarkenColor(kFace[2], 51)},
      {"mode 6 hovered uses the hover face", 6, 0, true, kW / 2, kH / 2, SkinDarkenColor(kFace[1], 51)},
      {"mode 2: bar, lightest top row", 2, 0, false, kW / 2, 0, SkinLightenColor(kFace[2], 102)},
      {"mode 2: bar, darkest bottom row", 2, 0, false, kW / 2, kH - 1, SkinDarkenColor(kFace[2], 102)},
      {"mode 1: capsule over the plain face", 1, 0, false, 0, kH / 2, kFace[2]},
      {"mode 1: light capsule inside", 1, 0, false, kW / 2, kH / 2 - 4, SkinLightenColor(kFace[2], 51)},
      {"mode 7 column 0", 7, 0, false, 0, kH / 2, GradientPixel(light, 0, 0, kW, kH, 7, 0, kH / 2)},
      {"mode 7 middle", 7, 0, false, kW / 2, kH / 2, GradientPixel(light, 0, 0, kW, kH, 7, kW / 2, kH / 2)},
      {"mode 21 top row", 21, 0, false, kW / 2, 0, GradientPixel(light, 0, 0, kW, kH, 21, kW / 2, 0)},
      {"mode 21 bottom", 21, 0, false, kW / 2, kH - 3,
       GradientPixel(light, 0, 0, kW, kH, 21, kW / 2, kH - 3)},
      {"shadow: face one pixel smaller", 7, 1, false, 10, 10,
       GradientPixel(light, 0, 0, kW - 1, kH - 1, 7, 10, 10)},
      {"shadow: right column from the dark copy", 7, 1, false, kW - 1, 10,
       GradientPixel(shadow, 1, 1, kW, kH, 7, kW - 1, 10)},
      {"shadow: bottom row from the dark copy", 7, 1, false, 10, kH - 1,
       GradientPixel(shadow, 1, 1, kW, kH, 7, 10, kH - 1)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CSkinButton& b = Make();
    // All three faces share the mode of the case, so hovering changes only the face colour, not
    // the mode.
    for (int i = 0; i < 3; ++i) {
      b.m_crFace[i] = kFace[i];
      b.m_nFaceMode[i] = c.mode;
    }
    // With the flag set, the face is drawn one pixel smaller. The right column and bottom row then
    // come from the dark copy, drawn offset by (1, 1).
    b.m_bFaceShadow = c.shadowFlag;
    // With the border off, the edge pixels read in these cases (row 0, column 0, the last row)
    // belong to the face.
    b.SetDrawBorder(FALSE, TRUE);
    if (c.hover) MoveTo(b.m_hWnd, 40, 15);
    PumpTranslated();
    EXPECT_EQ(PixelOf(b.m_hWnd, c.x, c.y), c.expected);
    b.DestroyWindow();
    MoveTo(parent.m_hWnd, kParentW - 5, kParentH - 5);
  }
}

TEST_F(SkinButtonTest, TextTakesTheColourOfTheStateAndItsEffect) {
  // The present colour must appear on at least one pixel. The absent colour must appear on none,
  // which proves that the other slot was not used for the text.
  struct Case {
    const char* name;
    State state;
    int effect;
    BOOL disabled;
    COLORREF present;
    COLORREF absent;
  } const cases[] = {
      {"normal text in slot 3", State::Normal, 0, FALSE, kSlots[3], kSlots[1]},
      {"hovered text in slot 1", State::Hover, 0, FALSE, kSlots[1], kSlots[3]},
      {"normal with effect 2 ends in white", State::Normal, 2, FALSE, 0xFFFFFF, 0x000001},
      {"normal with effect 2 keeps a slot 3 copy", State::Normal, 2, FALSE, kSlots[3], kSlots[1]},
      // Slot 3 is pure red: red has no room left, green and blue are capped at 64.
      {"normal with effect 1: contrast copy", State::Normal, 1, FALSE, 0x404000, kSlots[1]},
      {"hovered with effect 1: black copy", State::Hover, 1, FALSE, 0x000000, kSlots[3]},
      {"disabled: shadow text", State::Normal, 0, TRUE, Sys(COLOR_BTNSHADOW), kSlots[3]},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Several wide letters give the colour counts plenty of text pixels to find.
    CSkinButton& b = Make("WWW");
    b.m_nTextEffect = c.effect;
    b.SetDrawBorder(FALSE, TRUE);
    if (c.disabled) b.EnableWindow(FALSE);
    // (5, 5) lies inside the button, so the button is hovered.
    if (c.state == State::Hover) MoveTo(b.m_hWnd, 5, 5);
    PumpTranslated();
    EXPECT_GT(CountColour(b.m_hWnd, c.present), 0);
    EXPECT_EQ(CountColour(b.m_hWnd, c.absent), 0);
    b.DestroyWindow();
    MoveTo(parent.m_hWnd, kParentW - 5, kParentH - 5);
  }
}

// ---- images

TEST_F(SkinButtonTest, IconsSwapWithHoverAndTheGreyCopyKeepsBlack) {
  struct Case {
    const char* name;
    int outId;
    bool hover;
    COLORREF centre;
  } const cases[] = {
      {"out icon when idle", IDI_OUT, false, kIconOutColour},
      {"in icon while hovered", IDI_OUT, true, kIconInColour},
      {"in icon when there is no out icon", 0, false, kIconInColour},
      // trunc(0.299 * 200 + 0.587 * 100 + 0.114 * 50) = 124
      {"grey copy when idle", CSkinButton::kGreyIconId, false, 0x7C7C7C},
      {"colour again while hovered", CSkinButton::kGreyIconId, true, kIconInColour},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CSkinButton& b = Make("", BS_PUSHBUTTON, 40, 40);
    // AssignIcons returns 0 when both icons load. An out id of 0 leaves only the in icon, which is
    // then shown at all times.
    ASSERT_EQ(b.AssignIcons(IDI_IN, c.outId), 0);
    b.SetDrawBorder(FALSE, TRUE);
    if (c.hover) MoveTo(b.m_hWnd, 1, 1);
    PumpTranslated();
    // Without text the 32 x 32 icon is centred: (4, 4) to (36, 36); its 2-pixel frame is black.
    EXPECT_EQ(PixelOf(b.m_hWnd, 20, 20), c.centre);
    // The icon's black frame stays black in the grey copy as well.
    EXPECT_EQ(PixelOf(b.m_hWnd, 4, 20), 0x000000u);
    // One pixel left of the icon is face: slot 0 while hovered, slot 2 when idle.
    EXPECT_EQ(PixelOf(b.m_hWnd, 3, 20), c.hover ? kSlots[0] : kSlots[2]);
    b.DestroyWindow();
    MoveTo(parent.m_hWnd, kParentW - 5, kParentH - 5);
  }
}

TEST_F(SkinButtonTest, ImagePlacementFollowsTheAlignment) {
  constexpr int w = 120, h = 50;
  struct Case {
    const char* name;
    int align;
    const char* text;
    bool pressed;
    int left, top;  // expected top-left of the 32 x 32 icon
  } const cases[] = {
      {"left of the text", 0, "Go", false, 3, (h - 32) / 2},
      {"above the text", 1, "Go", false, (w - 32) / 2, 3},
      {"right of the text", 2, "Go", false, w - 32 - 3, (h - 32) / 2},
      {"centred without text", 0, "", false, (w - 32) / 2, (h - 32) / 2},
      {"pressed moves it by one", 0, "Go", true, 4, (h - 32) / 2 + 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CSkinButton& b = Make(c.text, BS_PUSHBUTTON, w, h);
    ASSERT_EQ(b.AssignIcons(IDI_IN, 0), 0);
    ASSERT_EQ(b.SetImageAlignment(c.align, TRUE), 0);
    b.SetDrawBorder(FALSE, TRUE);
    if (c.pressed) {
      // The button is pressed near its bottom-right corner, away from the icon, and held while it
      // paints. It is released after the checks.
      POINT p = ScreenAt(b.m_hWnd, w - 2, h - 2);
      TestInputMouseMove(p.x, p.y);
      TestInputMouseButton(p.x, p.y, 0, true);
    }
    PumpTranslated();
    // The frame corner is black, while the pixel one to the left of the icon's middle is not.
    // Together they pin down the icon's left edge.
    EXPECT_EQ(PixelOf(b.m_hWnd, c.left, c.top), 0x000000u) << "frame corner";
    EXPECT_NE(PixelOf(b.m_hWnd, c.left - 1, c.top + 16), 0x000000u) << "left of the icon";
    EXPECT_EQ(PixelOf(b.m_hWnd, c.left + 16, c.top + 16), kIconInColour);
    if (c.pressed) {
      POINT p = ScreenAt(b.m_hWnd, w - 2, h - 2);
      TestInputMouseButton(p.x, p.y, 0, false);
      PumpTranslated();
    }
    b.DestroyWindow();
    MoveTo(parent.m_hWnd, kParentW - 5, kParentH - 5);
  }
}

TEST_F(SkinButtonTest, BitmapsAreDrawnThroughTheirTransparentColour) {
  CSkinButton& b = Make("", BS_PUSHBUTTON, 40, 40);
  ASSERT_EQ(b.AssignBitmaps(IDB_FACE, RGB(255, 0, 255), IDB_FACE_OUT, RGB(255, 0, 255)), 0);
  b.SetDrawBorder(FALSE, TRUE);
  PumpTranslated();
  // The 20 x 20 bitmap is centred at (10, 10); its top-left and bottom-right 4 x 4 corners are keyed.
  EXPECT_EQ(PixelOf(b.m_hWnd, 20, 20), kBitmapOutColour);
  // The key corners cover 10..13 on both axes. (11, 11) falls in the top-left corner, so the idle
  // face shows through.
  EXPECT_EQ(PixelOf(b.m_hWnd, 11, 11), kSlots[2]) << "transparent corner shows the face";
  // (28, 28) is inside the bottom-right key corner, which spans 26..29.
  EXPECT_EQ(PixelOf(b.m_hWnd, 28, 28), kSlots[2]);
  // (15, 11) is just right of the top-left key corner, so it shows bitmap colour.
  EXPECT_EQ(PixelOf(b.m_hWnd, 15, 11), kBitmapOutColour);
  // Hover swaps to the in bitmap. Its keyed corner now shows the hover face, slot 0.
  MoveTo(b.m_hWnd, 1, 1);
  EXPECT_EQ(PixelOf(b.m_hWnd, 20, 20), kBitmapInColour);
  EXPECT_EQ(PixelOf(b.m_hWnd, 11, 11), kSlots[0]);
}

TEST_F(SkinButtonTest, ImageLoadFailuresReturnTheirCodeAndLeaveNoImage) {
  CSkinButton& b = Make("", BS_PUSHBUTTON, 40, 40);
  ASSERT_EQ(b.AssignIcons(IDI_IN, IDI_OUT), 0);
  // A missing resource returns 1. The icons assigned just before are gone: neither colour is drawn
  // afterwards.
  EXPECT_EQ(b.AssignIcons(skintest::kMissingId, 0), 1);
  PumpTranslated();
  EXPECT_EQ(CountColour(b.m_hWnd, kIconInColour), 0);
  EXPECT_EQ(CountColour(b.m_hWnd, kIconOutColour), 0);
  // Null handles and missing bitmap ids all return 1.
  EXPECT_EQ(b.AssignIconHandles(nullptr, nullptr), 1);
  EXPECT_EQ(b.AssignBitmapHandles(nullptr, 0), 1);
  EXPECT_EQ(b.AssignBitmaps(skintest::kMissingId, 0), 1);
  // An out icon that cannot be read clears the in icon too.
  HICON in = LoadIconA(skintest::Module(), MAKEINTRESOURCE(IDI_IN));
  EXPECT_EQ(b.AssignIconHandles(in, reinterpret_cast<HICON>(static_cast<INT_PTR>(12345))), 1);
  PumpTranslated();
  EXPECT_EQ(CountColour(b.m_hWnd, kIconInColour), 0);
  // A valid cursor id and the id 0 both return 0. A missing id returns 1.
  EXPECT_EQ(b.SetCursorId(IDC_BUTTON_HAND, FALSE), 0);
  EXPECT_EQ(b.SetCursorId(skintest::kMissingId, FALSE), 1);
  EXPECT_EQ(b.SetCursorId(0, FALSE), 0);
}

// ---- behaviour

TEST_F(SkinButtonTest, HoverFollowsTheMouseOnFlatButtonsOnly) {
  CSkinButton& flat = Make();
  // A classic button beside the flat one, at x = 150 with id 1002. Moving onto it takes the
  // pointer out of the flat one.
  CSkinButton& classic = Make("", BS_PUSHBUTTON, kW, kH, 150, 20, 1002);
  classic.SetFlat(FALSE, TRUE);
  MoveTo(flat.m_hWnd, 10, 10);
  EXPECT_TRUE(flat.IsHovered());
  EXPECT_EQ(PixelOf(flat.m_hWnd, 10, 10), kSlots[0]);
  MoveTo(classic.m_hWnd, 10, 10);
  EXPECT_FALSE(flat.IsHovered()) << "leaving ends the hover";
  // After the leave, the flat button is repainted in its idle slot 2.
  EXPECT_EQ(PixelOf(flat.m_hWnd, 10, 10), kSlots[2]);
  EXPECT_FALSE(classic.IsHovered());
  MoveTo(flat.m_hWnd, 10, 10);
  ASSERT_TRUE(flat.IsHovered());
  // WM_CANCELMODE also ends the hover, without any pointer movement.
  flat.SendMessage(WM_CANCELMODE);
  EXPECT_FALSE(flat.IsHovered());
}

TEST_F(SkinButtonTest, CheckBoxTogglesBeforeTheParentsClickHandler) {
  CSkinButton& box = Make("同步", BS_AUTOCHECKBOX);
  ASSERT_TRUE(box.IsCheckMode());
  std::vector<BOOL> seen;
  // The handler reads the check state at notification time. Seeing TRUE after the first click
  // proves that the toggle happens before the parent is told.
  parent.onClicked = [&](int id) {
    if (id == kId) seen.push_back(box.IsChecked());
  };
  ClickAt(box.m_hWnd, 10, 10);
  // This click comes right after the first one, yet it still toggles back to FALSE.
  ClickAt(box.m_hWnd, 10, 10);
  SleepMs(600);  // the next click is no double click
  ClickAt(box.m_hWnd, 10, 10);
  EXPECT_EQ(seen, (std::vector<BOOL>{TRUE, FALSE, TRUE}));
  EXPECT_EQ(box.SendMessage(BM_GETCHECK), 1);
  // The platform style has become owner-draw, yet IsCheckMode stayed true. The check behaviour is
  // therefore kept apart from the window style.
  EXPECT_EQ(box.GetStyle() & BS_TYPEMASK, static_cast<DWORD>(BS_OWNERDRAW));
  box.SendMessage(BM_SETCHECK, BST_UNCHECKED);
  EXPECT_FALSE(box.IsChecked());
  box.SendMessage(BM_SETCHECK, BST_INDETERMINATE);
  EXPECT_TRUE(box.IsChecked()) << "2 checks it";
  // The value 3 unchecks the box, so only 1 and 2 are shown to check it.
  box.SendMessage(BM_SETCHECK, 3);
  EXPECT_FALSE(box.IsChecked());

  CSkinButton& push = Make("播放", BS_PUSHBUTTON, kW, kH, 150, 20, 1002);
  EXPECT_FALSE(push.IsCheckMode());
  // On a push button SetChecked returns 0, but the state stays unchecked.
  EXPECT_EQ(push.SetChecked(TRUE, TRUE), 0);
  EXPECT_FALSE(push.IsChecked());
}

TEST_F(SkinButtonTest, DoubleClickCountsAsTwoClicks) {
  CSkinButton& b = Make("+");
  int clicks = 0;
  parent.onClicked = [&](int id) { clicks += id == kId ? 1 : 0; };
  POINT p = ScreenAt(b.m_hWnd, 10, 10);
  TestInputMouseMove(p.x, p.y);
  // Two clicks at the same point in quick succession.
  TestInputClick(p.x, p.y);
  TestInputClick(p.x, p.y);
  PumpTranslated();
  EXPECT_EQ(clicks, 2);
  // The parent must receive two plain click notices and no BN_DOUBLECLICKED.
  for (const auto& n : parent.notices) EXPECT_NE(n.second, static_cast<UINT>(BN_DOUBLECLICKED));
}

TEST_F(SkinButtonTest, DefaultButtonStyleAndDialogCode) {
  // The default style is remembered even though the window style is turned into owner-draw.
  CSkinButton& b = Make("确定", BS_DEFPUSHBUTTON);
  EXPECT_TRUE(b.IsDefaultButton());
  EXPECT_EQ(b.GetStyle() & BS_TYPEMASK, static_cast<DWORD>(BS_OWNERDRAW));
  // The dialog code follows that remembered default state. BM_SETSTYLE switches it in both
  // directions.
  EXPECT_TRUE(b.SendMessage(WM_GETDLGCODE) & DLGC_DEFPUSHBUTTON);
  b.SendMessage(BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
  EXPECT_FALSE(b.IsDefaultButton());
  EXPECT_EQ(b.GetStyle() & BS_TYPEMASK, static_cast<DWORD>(BS_OWNERDRAW));
  EXPECT_TRUE(b.SendMessage(WM_GETDLGCODE) & DLGC_UNDEFPUSHBUTTON);
  b.SendMessage(BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
  EXPECT_TRUE(b.IsDefaultButton());
}

// Enter in a dialog clicks a focused push button; on a check box it is the dialog's, as Esc is.
TEST_F(SkinButtonTest, ACheckBoxIsNoPushButtonToTheDialog) {
  CSkinButton& box = Make("同步", BS_AUTOCHECKBOX);
  const LRESULT code = box.SendMessage(WM_GETDLGCODE);
  // The box still reports DLGC_BUTTON, but neither of the push-button codes.
  EXPECT_TRUE(code & DLGC_BUTTON);
  EXPECT_FALSE(code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON));
}

TEST_F(SkinButtonTest, DisablingTheFocusedButtonHandsTheFocusOnButLeavesItElsewhere) {
  CSkinButton& first = Make("一");
  CSkinButton& second = Make("二", BS_PUSHBUTTON, kW, kH, 150, 20, 1002);
  first.SetFocus();
  // Disabling the focused first button moves the focus to the second one.
  first.EnableWindow(FALSE);
  EXPECT_EQ(GetFocus(), second.m_hWnd);
  first.EnableWindow(TRUE);
  first.SetFocus();
  // Disabling the second button, which does not have the focus, leaves the focus on the first.
  second.EnableWindow(FALSE);
  EXPECT_EQ(GetFocus(), first.m_hWnd) << "a focus elsewhere stays";
}

// Runs the drop-down menu: Down and Return choose its first item, or Escape cancels it.
TEST_F(SkinButtonTest, DropMenuOpensBelowTheButtonAndPostsTheChosenCommand) {
  CSkinButton& b = Make("菜单");
  // A missing menu resource returns 1.
  EXPECT_EQ(b.AttachDropMenu(skintest::kMissingId, &parent, 1), 1);
  // The longer form, with a second resource, sizes and a colour, also returns 0.
  ASSERT_EQ(b.AttachDropMenu(IDR_DROP, &parent, 1, IDR_TOOLS, 16, 15, RGB(192, 192, 192), TRUE), 0);
  // Statics, because the timer callback is a lambda without captures, converted to a plain
  // TIMERPROC, and so cannot capture locals.
  static CSkinButton* s_button = nullptr;
  static bool s_shownWhileOpen = false;
  static RECT s_item{};
  s_button = &b;
  s_shownWhileOpen = false;
  // Looks at the open menu from inside its loop.
  SetTimer(nullptr, 0, 30, [](HWND, UINT, UINT_PTR id, DWORD) {
    // The timer is killed at once, so the callback runs a single time.
    KillTimer(nullptr, id);
    s_shownWhileOpen = s_button->IsMenuShown() != FALSE;
    HMENU popup = GetSubMenu(s_button->GetDropMenu().GetSafeHmenu(), 0);
    // The rectangle of the first item is in screen coordinates, which makes it comparable with the
    // button's window rectangle.
    GetMenuItemRect(nullptr, popup, 0, &s_item);
    TestInputKey(VK_DOWN, true);
    TestInputKey(VK_DOWN, false);
    TestInputKey(VK_RETURN, true);
    TestInputKey(VK_RETURN, false);
  });
  // The thread timer set above fires while the menu runs its own loop after this click.
  ClickAt(b.m_hWnd, 10, 10);
  // The command is posted, so it is waited for rather than expected at once.
  EXPECT_TRUE(PumpUntil([&] { return !parent.commands.empty(); })) << "the chosen command is posted";
  EXPECT_TRUE(s_shownWhileOpen);
  EXPECT_FALSE(b.IsMenuShown());
  CRect rc;
  b.GetWindowRect(&rc);
  EXPECT_GE(s_item.top, rc.bottom) << "opens below the button";
  EXPECT_GE(s_item.left, rc.left);
  EXPECT_EQ(parent.commands, std::vector<UINT>{ID_FIRST});
}

TEST_F(SkinButtonTest, RoundRectButtonOutlinesItsHoverFaceAndDrawsNoBorder) {
  struct Case {
    BOOL round;
    int x, y;
    bool black;
  } const cases[] = {
      {FALSE, 0, 0, true},     {FALSE, kW - 1, kH / 2, true}, {FALSE, 5, 5, false},
      {TRUE, 0, kH / 2, true}, {TRUE, kW / 2, kH - 1, true},  {TRUE, 0, 0, false},
      {TRUE, 5, 5, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.round << " " << c.x << "," << c.y);
    CRoundRectButton b;
    ASSERT_TRUE(b.SubclassWindow(MakeButton("", BS_PUSHBUTTON, kX, kY, kW, kH, kId)));
    // Only slot 0 is set, since the outline is checked on the hover face.
    b.SetStateColor(0, kSlots[0], FALSE);
    EXPECT_EQ(b.SetRoundCorners(c.round, TRUE), 0);
    EXPECT_EQ(b.HasRoundCorners(), c.round);
    MoveTo(b.m_hWnd, kW / 2, kH / 2);
    const COLORREF pixel = PixelOf(b.m_hWnd, c.x, c.y);
    EXPECT_EQ(pixel == 0x000000, c.black);
    // (5, 5) lies inside the outline, so it must show the hover face itself.
    if (c.x == 5) {
      EXPECT_EQ(pixel, kSlots[0]);
    }
    b.DestroyWindow();
    MoveTo(parent.m_hWnd, kParentW - 5, kParentH - 5);
  }
}

// A fake opener on PATH records what the button hands it.
class LinkTest : public SkinButtonTest {
 public:
  // Creates a private temporary folder holding a script named xdg-open, which appends each
  // argument on its own line to the record file. The folder is put first on PATH, so a lookup of
  // that name finds the script before any installed one.
  void SetUp() override {
    SkinButtonTest::SetUp();
    char dir[] = "/tmp/skinbutton-linkXXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    folder = dir;
    record = folder + "/opened";
    const std::string opener = folder + "/xdg-open";
    std::ofstream(opener) << "#!/bin/sh\nprintf '%s\\n' \"$@\" >> " << record << "\n";
    chmod(opener.c_str(), 0755);
    const char* path = getenv("PATH");
    // If PATH is unset, an empty string is saved, and restoring sets it empty.
    oldPath = path != nullptr ? path : "";
    setenv("PATH", (folder + ":" + oldPath).c_str(), 1);
  }
  // PATH is restored first. Both files are removed before rmdir, which only removes an empty
  // folder.
  void TearDown() override {
    setenv("PATH", oldPath.c_str(), 1);
    unlink(record.c_str());
    unlink((folder + "/xdg-open").c_str());
    rmdir(folder.c_str());
    SkinButtonTest::TearDown();
  }
  // Returns the whole record file. If the script has not written yet, the file is missing and the
  // result is empty.
  std::string Recorded() const {
    std::ifstream in(record);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
  }
  // What the opener recorded: waited for when a link is to be opened; otherwise what came in a
  // moment in which nothing is to come.
  std::string Opened(bool expected) {
    if (expected) {
      testwait::Until([&] { return !Recorded().empty(); });
    } else {
      SleepMs(200);
    }
    return Recorded();
  }
  std::string folder, record, oldPath;
};

TEST_F(LinkTest, OnlyWebAndMailLinksAreOpened) {
  struct Case {
    const char* target;
    bool opened;
  } const cases[] = {
      {"/bin/sh -c 'touch /tmp/x'", false},  {"Orvane", false},
      {"file:///etc/passwd", false},         {"HTTPS://example.invalid/a b", true},
      {"mailto:shop@example.invalid", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target);
    CSkinButton& b = Make("访问");
    // SetLinkTarget accepts every target, including those that are refused later; the refusal
    // happens at the click.
    EXPECT_EQ(b.SetLinkTarget(c.target), 0);
    ClickAt(b.m_hWnd, 10, 10);
    const std::string opened = Opened(c.opened);
    EXPECT_EQ(opened, c.opened ? std::string(c.target) + "\n" : std::string());
    // The record is deleted between cases, so each case starts empty.
    unlink(record.c_str());
    b.DestroyWindow();
    SleepMs(600);
  }
}

// "访问" started a browser that runs until it is closed: once that browser counts as having opened
// the link, a click opens the link again.
TEST_F(LinkTest, AClickOpensAgainWhileTheBrowserItStartedRuns) {
  const std::string release = folder + "/release";
  // This script records its arguments and then waits until the release file exists, or until 1200
  // rounds of 0.05 s have passed. It stands for a browser that keeps running.
  std::ofstream(folder + "/xdg-open") << "#!/bin/sh\nprintf '%s\\n' \"$@\" >> " << record << "\ni=0\nwhile [ ! -e "
                                      << release << " ] && [ $i -lt 1200 ]; do /bin/sleep 0.05; i=$((i+1)); done\n";
  CSkinButton& b = Make("访问");
  b.SetLinkTarget("https://example.invalid/shop");
  const POINT at = ScreenAt(b.m_hWnd, 10, 10);
  // Clicks timed well apart, so that none is taken for a double click.
  DWORD time = GetTickCount() + 1000000;
  const auto click = [&] {
    // Each click is stamped 10 000 ms after the one before.
    time += 10000;
    TestInputMouseMove(at.x, at.y, time);
    TestInputClick(at.x, at.y, 0, time);
    PumpTranslated();
  };
  const auto lines = [&] {
    // One line is written per start of the opener, so the line count is the number of opens.
    const std::string recorded = Recorded();
    return std::count(recorded.begin(), recorded.end(), '\n');
  };
  click();
  ASSERT_TRUE(testwait::Until([&] { return lines() == 1; })) << "the first click opened nothing";
  // Asked again until the first browser's outcome is known.
  EXPECT_TRUE(testwait::Until([&] { return lines() >= 2; }, click)) << "no second browser while the first runs";
  // Exactly two opens. The clicks made while waiting did not start a third.
  EXPECT_EQ(Recorded(), "https://example.invalid/shop\nhttps://example.invalid/shop\n");
  // Creating the release file lets the script end. The wait then makes sure no opener is still
  // running when TearDown removes the folder.
  std::ofstream(release) << "";
  testwait::Until([] { return DesktopOpenersRunning() == 0; });
  EXPECT_EQ(DesktopOpenersRunning(), 0);
  unlink(release.c_str());
  b.DestroyWindow();
}

TEST_F(LinkTest, WithADropMenuTheClickShowsTheMenuOnly) {
  CSkinButton& b = Make("菜单");
  // The link is set after the menu, and the click must still only open the menu.
  ASSERT_EQ(b.AttachDropMenu(IDR_DROP, &parent, 1), 0);
  b.SetLinkTarget("https://example.invalid/never");
  // Escape closes the menu from inside its loop, so no command is chosen.
  SetTimer(nullptr, 0, 30, [](HWND, UINT, UINT_PTR id, DWORD) {
    KillTimer(nullptr, id);
    TestInputKey(VK_ESCAPE, true);
    TestInputKey(VK_ESCAPE, false);
  });
  ClickAt(b.m_hWnd, 10, 10);
  PumpFor(50);
  EXPECT_EQ(Opened(false), "");
  EXPECT_TRUE(parent.commands.empty()) << "cancelled";
}

TEST_F(SkinButtonTest, LinkTargetKeepsAtMost260Characters) {
  CSkinButton b;
  // The target is 24 + 400 = 424 characters long, and only the first 260 are kept.
  const std::string longTarget = "https://example.invalid/" + std::string(400, 'a');
  b.SetLinkTarget(longTarget.c_str());
  EXPECT_EQ(std::string(b.GetLinkTarget()), longTarget.substr(0, 260));
  // A null target clears it to an empty string.
  b.SetLinkTarget(nullptr);
  EXPECT_STREQ(b.GetLinkTarget(), "");
}

TEST_F(SkinButtonTest, TipsShowOnlyInTheLibraries) {
  struct Case {
    SkinHost host;
    bool shows;
  } const cases[] = {{SkinHost::Orvane, false}, {SkinHost::Telqua, true}, {SkinHost::Brevix, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.host));
    UseProfileOf(c.host);
    CSkinButton& b = Make("播放");
    b.SetTipTextId(IDS_TIP);
    ASSERT_NE(b.GetTip().GetSafeHwnd(), nullptr);
    // The tip window exists but has no text until it is shown. The expected text is checked once
    // the tip is visible.
    EXPECT_STREQ(b.GetTip().GetText(), "");
    // The delay is shortened to 40 ms. In the case where nothing shows, the 300 ms pump is several
    // times that delay.
    b.GetTip().m_nShowDelay = 40;
    MoveTo(b.m_hWnd, 10, 10);
    MoveTo(b.m_hWnd, 12, 11);
    // Waited for where it shows; elsewhere given several times its delay to show wrongly.
    const auto tipShown = [&] { return IsWindowVisible(b.GetTip().m_hWnd) != FALSE; };
    if (c.shows) {
      EXPECT_TRUE(PumpUntil(tipShown));
    } else {
      PumpFor(300);
      EXPECT_FALSE(tipShown());
    }
    if (c.shows) {
      EXPECT_STREQ(b.GetTip().GetText(), "按钮提示");
    }
    b.DestroyWindow();
    MoveTo(parent.m_hWnd, kParentW - 5, kParentH - 5);
  }
}

TEST_F(SkinButtonTest, TransparentButtonShowsTheParentsBackground) {
  // Across the middle of the parent, so that both halves lie behind it; made transparent before its
  // first paint, as the dialogs do in their initialisation.
  CSkinButton& b = Make("", BS_PUSHBUTTON, 60, 30, kParentW / 2 - 30, 100);
  b.EnableTransparency(TRUE);
  PumpTranslated();
  // The left and right halves show the parent's two background colours.
  EXPECT_EQ(PixelOf(b.m_hWnd, 5, 15), kParentLeft);
  EXPECT_EQ(PixelOf(b.m_hWnd, 55, 15), kParentRight);
  // Hover draws the edge over the captured background, not the hover colour.
  MoveTo(b.m_hWnd, 30, 15);
  EXPECT_EQ(PixelOf(b.m_hWnd, 5, 15), kParentLeft);
  // While hovered, the highlight edge is drawn at (0, 0) over the captured background.
  EXPECT_EQ(PixelOf(b.m_hWnd, 0, 0), Sys(COLOR_BTNHIGHLIGHT));
  // Slot 0 appears nowhere, so the hover face was not filled.
  EXPECT_EQ(CountColour(b.m_hWnd, kSlots[0]), 0);
  skintest::Pump();
  PlatformSaveWindowPng(parent.m_hWnd, skintest::ArtifactPath("skin-button-transparent.png").c_str());
}

}  // namespace
}  // namespace buttontest
