#include <gtest/gtest.h>

#include <vector>

#include "skin/paint/SkinColor.h"
#include "skin/paint/SkinReadable.h"

namespace {

enum class Op { Lighten, Darken, LightenNoWrap, DarkenNoWrap, Invert };

COLORREF Apply(Op op, COLORREF c, int n) {
  switch (op) {
    case Op::Lighten:
      return SkinLightenColor(c, n);
    case Op::Darken:
      return SkinDarkenColor(c, n);
    case Op::LightenNoWrap:
      return SkinLightenColorNoWrap(c, n);
    case Op::DarkenNoWrap:
      return SkinDarkenColorNoWrap(c, n);
    case Op::Invert:
      return SkinInvertColor(c);
  }
  return 0;
}

TEST(SkinColor, ChannelArithmetic) {
  struct Case {
    Op op;
    COLORREF colour;
    int n;
    COLORREF expect;
  } cases[] = {
      {Op::Lighten, 0x123456, 51, 0x456789},
      {Op::Darken, 0x123456, 51, 0x000123},         // blue floors at 0
      {Op::LightenNoWrap, 0xF01020, 20, 0xF02434},  // blue would pass 255 and keeps its value
      {Op::Darken, 0x123456, 300, 0x00082A},        // only the low byte of the amount counts
      {Op::Lighten, 0x123456, 256, 0x123456},
      {Op::Lighten, 0x00FF00, -1, 0xFFFFFF},        // -1 is 255
      {Op::LightenNoWrap, 0x0000F0, 15, 0x0F0FFF},  // exactly 255 is allowed
      {Op::LightenNoWrap, 0x0000F0, 16, 0x1010F0},
      {Op::DarkenNoWrap, 0x101005, 16, 0x000005},  // exactly n goes to 0, smaller keeps its value
      {Op::DarkenNoWrap, 0x123456, 0x13, 0x122143},
      {Op::Invert, 0xAC6A10, 0, 0x5395EF},
      {Op::Invert, 0x000000, 0, 0xFFFFFF},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Apply(c.op, c.colour, c.n), c.expect)
        << static_cast<int>(c.op) << " " << std::hex << c.colour << " " << std::dec << c.n;
  }
}

TEST(SkinColor, TopByteIsClearedByEveryHelper) {
  for (Op op : {Op::Lighten, Op::Darken, Op::LightenNoWrap, Op::DarkenNoWrap, Op::Invert}) {
    const COLORREF plain = Apply(op, 0x00405060, 9);
    EXPECT_EQ(Apply(op, 0x80405060, 9), plain) << static_cast<int>(op);
    EXPECT_EQ(Apply(op, 0xFF405060, 9), plain) << static_cast<int>(op);
    EXPECT_EQ(Apply(op, 0xFF405060, 9) >> 24, 0u);
  }
}

// The program's names are the same routines.
TEST(SkinColor, ProgramNames) {
  EXPECT_EQ(ColorAddNoWrap(RGB(250, 10, 0), 10), RGB(250, 20, 10));
  EXPECT_EQ(ColorBrighten(RGB(250, 10, 0), 10), RGB(255, 20, 10));
  EXPECT_EQ(ColorSubtractNoWrap(RGB(5, 10, 0), 10), RGB(5, 0, 0));
  EXPECT_EQ(ColorDarken(RGB(5, 10, 0), 10), RGB(0, 0, 0));
  EXPECT_EQ(ColorDarken(0x808080, 266), ColorDarken(0x808080, 10));
  EXPECT_EQ(ColorInvert(0xAC6A10), 0x5395EFu);
  EXPECT_EQ(ColorDarken(0x5395EF, 34), 0x3173CDu);
}

// A text colour that reads keeps its hue, moved only as far toward white or black as its grounds ask;
// on grounds where no shade reads, white or black, whichever stands out more.
TEST(SkinReadable, TextColoursMoveOnlyAsFarAsTheirGroundsAsk) {
  enum Hue { kRed, kGreen, kBlue, kNone };
  const struct {
    const char* what;
    COLORREF text;
    std::vector<COLORREF> grounds;
    Hue hue;           // the channel that stays the strongest
    bool unchanged;
    COLORREF exactly;  // with kNone
  } cases[] = {
      {"green on black reads as it is", RGB(32, 255, 32), {RGB(0, 0, 0), RGB(0, 0, 22)}, kGreen, true, 0},
      {"blue on a dark band, lightened", RGB(0, 0, 255), {RGB(0, 0, 22), RGB(0, 0, 5)}, kBlue, false, 0},
      {"red on white, darkened", RGB(255, 0, 0), {RGB(255, 255, 255)}, kRed, false, 0},
      {"no grounds", RGB(0, 0, 255), {}, kBlue, true, 0},
      {"a mid grey reads only black", RGB(0, 0, 255), {RGB(128, 128, 128), RGB(120, 120, 120)}, kNone, false,
       RGB(0, 0, 0)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const COLORREF shade = SkinReadableOn(c.text, c.grounds);
    if (c.unchanged) {
      EXPECT_EQ(shade, c.text);
    }
    if (c.hue == kNone) {
      EXPECT_EQ(shade, c.exactly);
      continue;
    }
    for (COLORREF g : c.grounds) EXPECT_GE(SkinContrast(shade, g), kSkinReadableContrast);
    const int channels[3] = {GetRValue(shade), GetGValue(shade), GetBValue(shade)};
    for (int other = 0; other < 3; ++other)
      if (other != c.hue) {
        EXPECT_GT(channels[c.hue], channels[other]) << "the hue is kept";
      }
  }
}

}  // namespace
