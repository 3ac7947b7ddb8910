// The effects window's state models, apart from any window: chain rows and buttons, skin colours,
// the skin dialog's choices, the DIB section and the gradient faces.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>
#include <vector>

#include "telqua/window/DibSection.h"
#include "telqua/window/FxChainTable.h"
#include "telqua/window/FxSkinPalette.h"
#include "telqua/window/GradientFace.h"
#include "telqua/window/SkinColorModel.h"
#include "resources/Telqua/TelquaIds.h"

namespace {

// Effect ids 1 through 16 each resolve to an entry, and each entry's switch leads back to that
// same entry. Sorting the switch ids and checking that std::unique removes nothing proves that no
// two effects share a switch. Id 0, id 17 and a control that is not a switch all give null.
TEST(FxChainTable, EveryEffectHasItsOwnSwitch) {
  std::vector<int> switches;
  for (int id = 1; id <= 16; ++id) {
    const FxChainEffect* e = FxChainEffectById(id);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->id, id);
    EXPECT_EQ(FxChainEffectBySwitch(e->switchId), e);
    switches.push_back(e->switchId);
  }
  std::sort(switches.begin(), switches.end());
  EXPECT_EQ(std::unique(switches.begin(), switches.end()), switches.end());
  EXPECT_EQ(FxChainEffectById(0), nullptr);
  EXPECT_EQ(FxChainEffectById(17), nullptr);
  EXPECT_EQ(FxChainEffectBySwitch(IDC_CHAIN_LIST), nullptr);
  EXPECT_EQ(FxChainEffectById(7)->switchId, IDC_CHAIN_SW_ECHO);
  EXPECT_EQ(FxChainEffectById(14)->switchId, IDC_CHAIN_SW_BASS);
}

// An effect that is on gets image 0, white text and the back colour 0x1010FF in all three columns,
// whatever the skin.
TEST(FxChainTable, RowLooksFollowTheOnByteAndTheSkin) {
  const FxChainRowLook on = FxChainRowLookFor(true, 0x624C06);
  EXPECT_EQ(on.image, 0);
  EXPECT_STREQ(on.validText, "有效");
  for (int c = 0; c < 3; ++c) {
    EXPECT_EQ(on.text[c], 0xFFFFFFu);
    EXPECT_EQ(on.back[c], 0x1010FFu);
  }
  struct Case {
    COLORREF skin;
    COLORREF back[3];
  } cases[] = {
      {0x624C06, {0x624C06, 0x69530D, 0x705A14}},
      {0xFFFFFF, {0xFFFFFF, 0xFFFFFF, 0xFFFFFF}},
      {0xF8F400, {0xF8F400, 0xFFFB07, 0xFFFF0E}},
      {0x12624C06, {0x624C06, 0x69530D, 0x705A14}},  // a flag in the top byte never reaches a brush
  };
  // An effect that is off takes its back colours from the skin. Column 0 is the skin colour
  // itself, and each later column adds 7 to every byte, clamped at 0xFF. For example, 0xF8F400
  // gives 0xFFFB07 and then 0xFFFF0E. A top byte of 0x12 is masked off before any of this.
  for (const Case& c : cases) {
    const FxChainRowLook off = FxChainRowLookFor(false, c.skin);
    EXPECT_EQ(off.image, 1);
    EXPECT_STREQ(off.validText, "无效");
    EXPECT_EQ(off.text[0], 0xFFFFFFu);
    EXPECT_EQ(off.text[1], 0x00FFFFu);
    EXPECT_EQ(off.text[2], 0x0000FFu);
    for (int col = 0; col < 3; ++col) EXPECT_EQ(off.back[col], c.back[col]) << std::hex << c.skin << " " << col;
  }
}

// The result is the target row, or -1 when there is no move. A move is refused if it would leave 0
// to rows-1, if the selection is outside that range, or if the list has fewer than three rows. So
// {2, 1, -1} is refused even though row 0 exists, while {3, 1, -1} gives 0.
TEST(FxChainTable, MovesStayInsideTheListAndNeedThreeRows) {
  struct Case {
    int rows, selected, step, target;
  } cases[] = {
      {16, 5, -1, 4}, {16, 0, -1, -1}, {16, 15, 1, -1}, {16, 14, 1, 15}, {16, -1, -1, -1},
      {16, 16, -1, -1}, {2, 1, -1, -1}, {3, 1, -1, 0}, {0, 0, 1, -1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FxChainMoveTarget(c.rows, c.selected, c.step), c.target) << c.rows << " " << c.selected << " " << c.step;
}

// Zero bytes and values above 16 (20 and 255 here) are dropped. Duplicates are kept, so the two 3s
// give two rows, and the remaining order is preserved.
TEST(FxChainTable, OrderBytesGiveOneRowForEachEffectNumber) {
  const std::uint8_t order[16] = {3, 0, 3, 20, 16, 1, 255};
  EXPECT_EQ(FxChainRowsFromOrder(order), (std::vector<std::uint8_t>{3, 3, 16, 1}));
}

// Mode values up to 0 behave like 0, and values from 2 up, including INT_MAX, behave like 2. The
// shown/set flag matters only in mode 0. There, a set shows play and a show shows the about box's
// close button.
TEST(FxChainTable, ButtonSetsAndCommandsByDisplayMode) {
  struct SetCase {
    int mode;
    bool forShow;
    bool load, save, play, stop, closeLook, aboutClose;
    const char* saveText;
  } sets[] = {
      {-5, true, false, true, false, false, true, true, "关闭"},
      {0, true, false, true, false, false, true, true, "关闭"},
      {0, false, false, true, true, false, true, false, "关闭"},
      {-5, false, false, true, true, false, true, false, "关闭"},
      {1, true, true, true, true, true, false, false, "确认"},
      {1, false, true, true, true, true, false, false, "确认"},
      {2, true, true, true, false, false, false, false, "保存"},
      {INT_MAX, false, true, true, false, false, false, false, "保存"},
  };
  for (const SetCase& c : sets) {
    SCOPED_TRACE(::testing::Message() << "mode " << c.mode << (c.forShow ? " shown" : " set"));
    const FxChainButtonSet s = FxChainButtonSetFor(c.mode, c.forShow);
    EXPECT_EQ(s.loadShown, c.load);
    EXPECT_EQ(s.saveShown, c.save);
    EXPECT_EQ(s.playShown, c.play);
    EXPECT_EQ(s.stopShown, c.stop);
    EXPECT_EQ(s.saveGetsCloseLook, c.closeLook);
    EXPECT_EQ(s.aboutCloseShown, c.aboutClose);
    EXPECT_STREQ(s.saveText, c.saveText);
  }
  // Only mode 1 sends notices, numbered 1 to 4 for load, save, play and stop. Save hides the
  // window in every mode, load hides it only in mode 1, and the up button neither hides nor
  // notifies.
  struct CommandCase {
    int button, mode;
    bool hide;
    LPARAM notice;
  } commands[] = {
      {IDC_CHAIN_LOAD, 1, true, 1},  {IDC_CHAIN_SAVE, 1, true, 2},  {IDC_CHAIN_PLAY, 1, false, 3},
      {IDC_CHAIN_STOP, 1, false, 4}, {IDC_CHAIN_LOAD, 0, false, 0}, {IDC_CHAIN_SAVE, 0, true, 0},
      {IDC_CHAIN_PLAY, 2, false, 0}, {IDC_CHAIN_SAVE, 2, true, 0},  {IDC_CHAIN_UP, 1, false, 0},
  };
  for (const CommandCase& c : commands) {
    const FxChainCommand command = FxChainCommandFor(c.button, c.mode);
    EXPECT_EQ(command.hideWindow, c.hide) << c.button << " mode " << c.mode;
    EXPECT_EQ(command.notice, c.notice) << c.button << " mode " << c.mode;
  }
}

// White inverts to black for the selected tab. Every other derived colour of white stays white, so
// the darkening and lightening steps must clamp at the byte ends.
TEST(FxSkinPalette, DerivedColoursOfTheStartSkinAndOfWhite) {
  const FxSkinPalette start = FxSkinPaletteFor(kFxStartSkinColor);
  EXPECT_EQ(start.selectedTab, 0x7B91D7u);  // inverse 0x9DB3F9 darkened by 34
  EXPECT_EQ(start.normalTab, 0x96803Au);
  EXPECT_EQ(start.eqBandFrame, 0x331D00u);  // darkened by 47
  EXPECT_EQ(start.skinDialogBack, 0xDBC57Fu);
  const FxSkinPalette white = FxSkinPaletteFor(0xFFFFFF);
  EXPECT_EQ(white.selectedTab, 0x000000u);
  for (COLORREF c : {white.normalTab, white.windowBack, white.chainBack, white.skinDialogBack, white.listRowBase})
    EXPECT_EQ(c, 0xFFFFFFu);
}

// The channel index picks a COLORREF byte, with 0 the low byte and 2 the high byte. Index 3 is out
// of range and returns the colour unchanged. The caption style wraps to 0 once it reaches 3, and
// the border style wraps only after 6. Negative or large styles restart at 0.
TEST(SkinColorModel, SwatchesChannelsAndCycles) {
  EXPECT_EQ(SkinSwatchFor(0x383808), 0);
  EXPECT_EQ(SkinSwatchFor(0x480808), 3);
  EXPECT_EQ(SkinSwatchFor(0x624C06), kSkinOpeningSwatch);
  EXPECT_EQ(SkinColourWithChannel(0x624C06, 0, 200), 0x624CC8u);
  EXPECT_EQ(SkinColourWithChannel(0x624C06, 1, 0), 0x620006u);
  EXPECT_EQ(SkinColourWithChannel(0x624C06, 2, 255), 0xFF4C06u);
  EXPECT_EQ(SkinColourWithChannel(0x624C06, 3, 9), 0x624C06u);
  struct Cycle {
    int from, caption, border;
  } cycles[] = {{0, 1, 1}, {2, 3, 3}, {3, 0, 4}, {5, 0, 6}, {6, 0, 0}, {-4, 0, 0}, {99, 0, 0}};
  for (const Cycle& c : cycles) {
    EXPECT_EQ(SkinNextCaptionStyle(c.from), c.caption) << c.from;
    EXPECT_EQ(SkinNextBorderStyle(c.from), c.border) << c.from;
  }
}

// The COLORREF 0x624C06 has red 0x06 in its low byte. The saved value is its bytes reversed:
// 0x064C62 = 6·65536 + 76·256 + 98 = 412770. The other three values pass through unchanged, in the
// fixed key order.
TEST(SkinColorModel, SavedValuesPutRedInTheHighByte) {
  SkinSavedValue v[4];
  SkinSavedValues(2, 0, 0x624C06, 255, v);
  const char* keys[] = {"软件界面类型", "软件界面边框", "软件界面颜色", "主窗口透明度"};
  const int values[] = {2, 0, 412770, 255};
  for (int i = 0; i < 4; ++i) {
    EXPECT_STREQ(v[i].key, keys[i]);
    EXPECT_EQ(v[i].value, values[i]);
  }
}

// Rows are padded to 4 bytes. For example, 33 one-bit pixels need 5 bytes and give a stride of 8,
// and 3 pixels at 24 bits need 9 bytes and give 12. Depths up to 8 bits carry 2^bits palette
// entries of 4 bytes each, and deeper ones carry none. The block is a 40-byte header, then the
// palette, then stride × height.
TEST(DibSection, LayoutOfTheBlock) {
  struct Case {
    int width, height;
    WORD bits;
    DWORD stride;
    WORD entries;
  } cases[] = {{3, 2, 8, 4, 256}, {33, 1, 1, 8, 2}, {5, 5, 4, 4, 16}, {3, 3, 24, 12, 0}, {1, 1, 32, 4, 0}};
  for (const Case& c : cases) {
    CDibSection dib;
    ASSERT_NE(dib.Create(c.width, c.height, c.bits), nullptr);
    EXPECT_EQ(dib.GetStride(), c.stride);
    EXPECT_EQ(dib.PaletteSize(), c.entries * 4u);
    EXPECT_EQ(dib.TotalSize(), 40u + c.entries * 4u + c.stride * c.height);
  }
  // A zero width or a negative height makes Create return null and leaves the section empty. Later
  // fills, pixel writes and tints must then do nothing rather than touch missing bits.
  CDibSection empty;
  EXPECT_EQ(empty.Create(0, 4, 8), nullptr);
  EXPECT_EQ(empty.Create(4, -1, 8), nullptr);
  EXPECT_EQ(empty.GetBits(), nullptr);
  empty.Fill(3);
  empty.SetPixel(0, 0, 1);
  empty.Tint(0xFFFFFF, 50);  // an empty picture ignores everything
}

TEST(DibSection, PaletteTintAndPixels) {
  CDibSection dib;
  ASSERT_NE(dib.Create(3, 2, 8), nullptr);
  for (int i = 0; i < 256; ++i) dib.SetPaletteEntry(i, 200, 100, 0);
  dib.SetPaletteEntry(256 + 7, 1, 2, 3);  // taken modulo 256
  EXPECT_EQ(dib.GetPaletteEntry(7).rgbRed, 1);
  EXPECT_EQ(dib.GetPaletteEntry(7).rgbBlue, 3);
  // Tint moves each palette entry a given percent of the way to the colour. At 0 % red stays 200.
  // At 50 % towards (0, 0, 250), red 200 becomes 100, green 100 becomes 50 and blue 0 becomes 125.
  dib.Tint(RGB(0, 0, 255), 0);
  EXPECT_EQ(dib.GetPaletteEntry(0).rgbRed, 200);
  dib.Tint(RGB(0, 0, 250), 50);
  EXPECT_EQ(dib.GetPaletteEntry(0).rgbRed, 100);
  EXPECT_EQ(dib.GetPaletteEntry(0).rgbGreen, 50);
  EXPECT_EQ(dib.GetPaletteEntry(0).rgbBlue, 125);
  dib.Tint(RGB(9, 8, 7), 300);  // above 100 counts as 100
  EXPECT_EQ(dib.GetPaletteEntry(0).rgbRed, 9);
  EXPECT_EQ(dib.GetPaletteEntry(255).rgbBlue, 7);
  // Fill keeps only the low byte of 0x105 for an 8-bit pixel, so every pixel reads 5.
  dib.Fill(0x105);
  EXPECT_EQ(dib.GetPixel(2, 1), 5);
  dib.SetPixel(1, 0, 9);  // top row: the last row of the bottom-up block
  EXPECT_EQ(dib.GetBits()[1 * 4 + 1], 9);
  // With width 3 and height 2, x = 3 and y = 2 are both one past the edge, so these writes are
  // dropped.
  dib.SetPixel(3, 0, 8);
  dib.SetPixel(0, 2, 8);
  EXPECT_EQ(dib.GetPixel(0, 1), 5) << "writes outside the picture are dropped";
  CDibSection copy;
  copy.CopyFrom(dib);
  ASSERT_NE(copy.GetBits(), nullptr);
  // The 40-byte header and 1024-byte palette sit directly before the bits in one block. Stepping
  // back from GetBits compares the whole block, so the copy must match in header, palette and
  // pixels.
  EXPECT_EQ(std::memcmp(copy.GetBits() - 1024 - 40, dib.GetBits() - 1024 - 40, dib.TotalSize()), 0);
}

// A generator that hands out a fixed cycle of values.
GrainSource Cycle(std::vector<int> values) {
  // The index lives in a shared_ptr, so every copy of the returned function advances the same
  // counter. The modulo repeats the values endlessly.
  auto index = std::make_shared<size_t>(0);
  return [values = std::move(values), index] { return values[(*index)++ % values.size()]; };
}

// Entries 0 to 127 run from shadow to face, and 128 to 255 from face to highlight. Entry 64 is
// halfway along the first half: (128+192)/2 = 160, (0+128)/2 = 64 and (0+64)/2 = 32. The loop at
// the end proves that green never falls along the ramp.
TEST(GradientFace, RampRunsFromShadowThroughFaceToHighlight) {
  CDibSection dib;
  ASSERT_NE(dib.Create(4, 4, 8), nullptr);
  const SystemFaceColours colours{RGB(128, 0, 0), RGB(192, 128, 64), RGB(255, 255, 255)};
  FillGradientRamp(dib, colours);
  auto rgb = [&](int i) {
    const RGBQUAD q = dib.GetPaletteEntry(i);
    return RGB(q.rgbRed, q.rgbGreen, q.rgbBlue);
  };
  EXPECT_EQ(rgb(0), colours.shadow);
  EXPECT_EQ(rgb(64), RGB(160, 64, 32));
  EXPECT_EQ(rgb(128), RGB(192, 128, 65)) << "entry 127 + 1: one step from the face towards the highlight";
  EXPECT_EQ(rgb(255), colours.highlight);
  for (int i = 1; i < 256; ++i) EXPECT_GE(dib.GetPaletteEntry(i).rgbGreen, dib.GetPaletteEntry(i - 1).rgbGreen);
}

// A grain of 0 gives the divisor 32767, so there is no division by zero. Only the low byte of the
// grain is read, so 286 acts as 30. The cases feed single samples from 0 to 32767 and require
// style 0 to stay within ±grain of 128. With grain 0 that means 128 or 129 only.
TEST(GradientFace, GrainStaysInItsRange) {
  EXPECT_EQ(GrainDivisor(0), 32767);
  EXPECT_EQ(GrainDivisor(30), 546);
  EXPECT_EQ(GrainDivisor(256 + 30), 546) << "only the low byte counts";
  struct Case {
    int grain, low, high;
  } cases[] = {{0, 0, 1}, {30, -30, 30}};
  for (const Case& c : cases) {
    // Style 0 is flat 128 plus one grain sample per pixel.
    for (int value : {0, 1, 16383, 32766, 32767}) {
      CDibSection dib;
      ASSERT_NE(dib.Create(2, 2, 8), nullptr);
      PaintGradientPattern(dib, 0, c.grain, Cycle({value}));
      const int grain = dib.GetPixel(0, 0) - 128;
      EXPECT_GE(grain, c.low) << c.grain << " " << value;
      EXPECT_LE(grain, c.high) << c.grain << " " << value;
    }
  }
}

// These faces are one pixel wide or high, or use an unknown style (99). Painting them must stay
// within the bits and never divide by a zero size.
TEST(GradientFace, StylesOnTinyAndOrdinaryFaces) {
  const GrainSource still = Cycle({0});
  struct Case {
    int style, width, height;
  } cases[] = {{7, 5, 12}, {7, 40, 1}, {8, 1, 1}, {8, 40, 16}, {1, 1, 1}, {6, 30, 20}, {4, 9, 3}, {99, 3, 3}};
  for (const Case& c : cases) {
    CDibSection dib;
    ASSERT_NE(dib.Create(c.width, c.height, 8), nullptr);
    PaintGradientPattern(dib, c.style, 30, still);  // must neither divide by zero nor write outside
  }
  // Style 7 keeps the vertical shading in the middle and puts caps on both ends: bright on the left.
  CDibSection capsule;
  // On a 60×20 capsule, column 0 must be brighter than column 59 on the middle row. Columns 30 and
  // 31 must be equal there, since the middle carries only vertical shading.
  ASSERT_NE(capsule.Create(60, 20, 8), nullptr);
  PaintGradientPattern(capsule, 7, 30, Cycle({16383}));
  EXPECT_GT(capsule.GetPixel(0, 10), capsule.GetPixel(59, 10));
  EXPECT_EQ(capsule.GetPixel(30, 10), capsule.GetPixel(31, 10));
}

// The hover face is built with the same size and the same pixel indices as the face. Only its
// palette differs, and every sampled entry is at least as light in red and green.
TEST(GradientFace, BuildFacesMakesALighterHoverCopy) {
  CDibSection face, hover;
  const GradientFaceStyle style{7, 30, 60, 20, RGB(5, 155, 196)};
  const SystemFaceColours colours{RGB(128, 128, 128), RGB(192, 192, 192), RGB(255, 255, 255)};
  ASSERT_TRUE(BuildGradientFaces(face, hover, 40, 16, style, colours, Cycle({100, 20000, 32767})));
  EXPECT_EQ(hover.GetWidth(), 40);
  EXPECT_EQ(std::memcmp(hover.GetBits(), face.GetBits(), face.GetStride() * 16), 0) << "same pixels";
  for (int i = 0; i < 256; i += 51) {
    EXPECT_GE(hover.GetPaletteEntry(i).rgbRed, face.GetPaletteEntry(i).rgbRed);
    EXPECT_GE(hover.GetPaletteEntry(i).rgbGreen, face.GetPaletteEntry(i).rgbGreen);
  }
  // Face tint 20 % towards RGB(5, 155, 196): the shadow entry's red is (128 * 80 + 5 * 20) / 100.
  EXPECT_EQ(face.GetPaletteEntry(0).rgbRed, 103);
}

}  // namespace
