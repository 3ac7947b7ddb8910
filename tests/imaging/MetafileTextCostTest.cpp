// What text under a world transform costs the player, held by the allocation probe without a clock:
// the memory a record of huge sheared text holds at once, and the pixel buffers many turned records
// make in all, beside the pixels their text's cells cover on the picture; the glyphs a long turned
// line has measured (counted by the layer), and what text under a hostile transform makes in all.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "AllocationProbe.h"
#include "MetafileTextFiles.h"
#include "imaging/Metafile.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/RasterWork.h"

namespace {

using namespace metafile_text_files;

constexpr COLORREF kInk = RGB(20, 60, 180), kBox = RGB(224, 224, 224), kPaper = RGB(255, 255, 255);

std::string Artifacts() {
  const std::string dir = std::string(ORV_BIN_DIR) + "/../test-artifacts";
  std::filesystem::create_directories(dir);
  return dir;
}

class Surface {
 public:
  explicit Surface(int side)
      : surface_(GdiCreateSurface(side, side)), dc_(GdiCreateSurfaceDC(surface_, {0, 0}, nullptr, nullptr)) {
    RECT all{0, 0, side, side};
    FillRect(dc_, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  }
  ~Surface() {
    DeleteDC(dc_);
    GdiDestroySurface(surface_);
  }
  HDC dc() const { return dc_; }
  int Count(COLORREF c) const {
    const std::uint32_t want = GetRValue(c) << 16 | GetGValue(c) << 8 | GetBValue(c);
    return static_cast<int>(std::count_if(surface_->pixels.begin(), surface_->pixels.end(),
                                          [&](std::uint32_t p) { return (p & 0xFFFFFF) == want; }));
  }
  // Saved for people to look at, in build/test-artifacts.
  bool Save(const std::string& name) const {
    return GdiSaveSurfacePng(surface_, (Artifacts() + "/" + name).c_str());
  }
  // A fixture beside the pictures, as a seed of the fuzz target.
  static void SaveFile(const std::string& name, const Bytes& file) {
    std::ofstream(Artifacts() + "/" + name, std::ios::binary)
        .write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
  }

 private:
  GdiSurface* surface_;
  HDC dc_;
};

struct Cost {
  std::size_t peak, total;
};

Cost Play(const Bytes& bytes, const Surface& target, int side) {
  const auto picture = CMetafile::Read(bytes.data(), bytes.size());
  EXPECT_TRUE(picture);
  if (!picture) return {0, 0};
  AllocationProbe probe;
  picture->Play(target.dc(), side, side);
  return {probe.Peak(), probe.Total()};
}

// One record of text 1,500 pixels high, sheared and turned, on a picture of 1024 x 1024: set as
// 512-pixel glyphs stretched onto the picture a tile at a time (before: the picture's share of its
// box set at once, which on a picture of 8192 x 8192 came to gigabytes).
TEST(MetafileTextCostTest, ShearedHugeTextHoldsATileAtATime) {
  constexpr int kSide = 1024;
  Surface target(kSide);
  const Cost cost = Play(ShearedHugeText(kSide, 600), target, kSide);
  EXPECT_LE(cost.peak, std::size_t{6} << 20);
  EXPECT_GT(target.Count(kInk), kSide * kSide / 50) << "the text shows";
  EXPECT_GT(target.Count(kBox), kSide * kSide / 50) << "its box shows";
  EXPECT_TRUE(target.Save("metafile_sheared_huge_text.png"));
}

// Forty long texts along the picture's diagonals: each record's buffers (the glyphs it sets and the
// pixels it carries) hold a few times its cell's pixels on the picture, not its bounding box's.
TEST(MetafileTextCostTest, TurnedTextsCostWhatTheirCellsCover) {
  constexpr int kSide = 600, kHeight = 40;
  const std::u16string text = u"Turned text 0123 Turned text 0123";
  const std::vector<TurnedPlace> places = TurnedPlaces(40, kSide, true);
  // The cells as the layer measures the text.
  SIZE cell{};
  {
    Surface measure(1);
    HFONT font = CreateFont(-kHeight, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, kFace);
    HGDIOBJ old = SelectObject(measure.dc(), font);
    const std::string ascii(text.begin(), text.end());
    ASSERT_TRUE(GetTextExtentPoint32(measure.dc(), ascii.data(), static_cast<int>(ascii.size()), &cell));
    SelectObject(measure.dc(), old);
    DeleteObject(font);
  }
  // Each cell filled alone on a picture of its own: the pixels it covers there.
  double covered = 0;
  for (const TurnedPlace& p : places) {
    const double c = std::cos(p.degrees * M_PI / 180), s = std::sin(p.degrees * M_PI / 180);
    std::vector<POINT> corners;
    for (const auto& [u, v] : {std::pair<LONG, LONG>{0, 0}, {cell.cx, 0}, {cell.cx, cell.cy}, {0, cell.cy}})
      corners.push_back({static_cast<LONG>(std::lround(p.x + u * c - v * s)),
                         static_cast<LONG>(std::lround(p.y + u * s + v * c))});
    Surface alone(kSide);
    SelectObject(alone.dc(), GetStockObject(BLACK_BRUSH));
    SelectObject(alone.dc(), GetStockObject(NULL_PEN));
    Polygon(alone.dc(), corners.data(), 4);
    covered += kSide * kSide - alone.Count(kPaper);
  }
  Surface target(kSide);
  const Cost cost = Play(TurnedTexts(places, kSide, kHeight, text), target, kSide);
  EXPECT_LE(static_cast<double>(cost.total), 64 * covered);
  EXPECT_LE(cost.peak, std::size_t{4} << 20);
  EXPECT_GT(kSide * kSide - target.Count(kPaper), covered / 10) << "the texts show";
  EXPECT_TRUE(target.Save("metafile_turned_texts.png"));
}

// A line of 30,000 glyph indices turned across the picture is carried onto it in many tiles, each of
// which draws the line: the advances of its glyphs are taken from the font once, not at every tile
// (before: every glyph again at each tile), and the play holds no more than the same line as characters.
TEST(MetafileTextCostTest, ALongTurnedLineOfGlyphIndicesIsMeasuredOnce) {
  constexpr int kSide = 512, kHeight = 32;
  Surface glyphs(kSide), chars(kSide);
  gdi::ThreadRasterWork() = gdi::RasterWork{};
  const Bytes glyphFile = TurnedLongText(kSide, kHeight, kLongLineCount, true);
  const Cost glyphCost = Play(glyphFile, glyphs, kSide);
  // Each glyph's advance once, and again for the few hundred the tiles set as they draw them.
  EXPECT_LE(gdi::ThreadRasterWork().glyphs, std::uint64_t{kLongLineCount} * 11 / 10);
  const Cost charCost = Play(TurnedLongText(kSide, kHeight, kLongLineCount, false), chars, kSide);
  EXPECT_LE(glyphCost.peak, charCost.peak + (std::size_t{1} << 20));
  EXPECT_GT(kSide * kSide - glyphs.Count(kPaper), kSide * 4) << "the line shows";
  EXPECT_TRUE(glyphs.Save("metafile_turned_long_glyph_line.png"));
  // A seed the fuzz target draws in a few milliseconds: a tenth of the line at half the size.
  Surface::SaveFile("cost-text-long-glyph-line.emf", TurnedLongText(256, 16, kLongLineCount / 10, true));
}

// Text under transforms of 1e25 and more, played at 256 x 256: whether it shows or not, the buffers the
// player makes stay within a few pictures' worth (the box of the first covers the whole picture; before,
// the first made 121 GB of tiles sized by coordinates lost in rounding at 100 x 100).
TEST(MetafileTextCostTest, TextUnderAHugeTransformCostsAFewPictures) {
  constexpr int kSide = 256;
  for (const HugeTransform& t : HugeTransforms()) {
    Surface::SaveFile("cost-text-huge-transform-" + std::to_string(&t - HugeTransforms().data()) + ".emf",
                      HugeTransformText(t));
    SCOPED_TRACE(testing::Message() << t.m11 << " " << t.m12 << " " << t.m21 << " " << t.m22 << " " << t.dx
                                    << " " << t.dy << ", escapement " << t.escapement);
    Surface target(kSide);
    EXPECT_LE(Play(HugeTransformText(t), target, kSide).total, std::size_t{16} * kSide * kSide * 4);
  }
}

// Twenty records whose text a transform of 1e25 throws off the picture, a glyph pixel larger than the
// picture: turned, they make what the same records make level, and leave the picture as it was, drawn
// transparently or on their opaque cells (before, each record was drawn as if its reference point were
// a few thousand pixels away, next to its cell, and carried every pixel of the picture in tiles).
TEST(MetafileTextCostTest, TurnedTextThatLandsNowhereCostsWhatLevelTextDoes) {
  constexpr int kSide = 1024;
  for (const bool opaque : {false, true}) {
    SCOPED_TRACE(opaque ? "on opaque cells" : "transparent");
    Surface::SaveFile(opaque ? "cost-text-far-turned-opaque.emf" : "cost-text-far-turned.emf",
                      FarTexts(true, opaque));
    Surface level(kSide), turned(kSide);
    const Cost levelCost = Play(FarTexts(false, opaque), level, kSide);
    const Cost turnedCost = Play(FarTexts(true, opaque), turned, kSide);
    EXPECT_LE(turnedCost.total, levelCost.total + (std::size_t{256} << 10));
    EXPECT_LE(turnedCost.peak, levelCost.peak + (std::size_t{256} << 10));
    EXPECT_EQ(turned.Count(kPaper), kSide * kSide) << "no text lands on the picture";
  }
}

}  // namespace
