// Text records whose characters each step across and up the font (ETO_PDY): the picture is the one
// the same characters make placed a record each at their stepped positions, level, turned by the
// font's escapement and turned by the world transform.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>
#include <vector>

#include "MetafileCases.h"
#include "MetafileTextFiles.h"

namespace {

using namespace metafile_cases;

constexpr std::uint32_t kStepped = 0x2000;  // ETO_PDY
// Pictures of 400 x 240 pixels; texts start at the reference point.
constexpr int kWidth = 400, kHeight = 240, kRefX = 150, kRefY = 120;

// Each character's step to the next: across its baseline, and up the font. Totals are even, so
// that a centred text starts on whole units.
struct Step {
  int across, up;
};
const std::vector<Step> kSteps = {{28, 9}, {30, -14}, {26, 0}, {32, 17}, {28, -6}, {30, 4}};

struct SteppedCase {
  const char* name;
  int escapement = 0;  // tenths of a degree, quarter turns
  double degrees = 0;  // the world transform's turn about the reference point
  UINT align = TA_LEFT | TA_TOP;
  bool glyphs = false;       // glyph indices instead of characters
  bool fromCurrent = false;  // the text twice, from the current position
};

std::u16string Units(const SteppedCase& c) {
  if (!c.glyphs) return u"H\u4e2dgJ\u6587k";  // two of them double-byte in the program's code page
  std::u16string units;
  for (const WORD g : metafile_text_files::GlyphsOf("HygJAk", 20)) units.push_back(static_cast<char16_t>(g));
  return units;
}

// Logical units `across` the baseline and `up` the font, turned by the escapement (y grows down).
POINT Turned(double across, double up, int escapement) {
  const double a = escapement / 10.0 * M_PI / 180, ca = std::cos(a), sa = std::sin(a);
  return {static_cast<LONG>(std::lround(across * ca - up * sa)),
          static_cast<LONG>(std::lround(-across * sa - up * ca))};
}

// The case's text in one record with its steps, or its characters a record each where the steps
// put them (the alignment's sideways part placing the whole text).
Bytes SteppedText(const SteppedCase& c, bool recordEach) {
  EmfWriter e;
  metafile_text_files::SelectFont(e, -20, c.escapement);
  e.Record(24, {kRed}).Record(18, {TRANSPARENT});
  POINT ref{kRefX, kRefY};
  if (c.degrees != 0) {
    Rotate(e, c.degrees, kRefX, kRefY);
    ref = {0, 0};
  }
  const std::u16string units = Units(c);
  const std::uint32_t options = kStepped | (c.glyphs ? ETO_GLYPH_INDEX : 0u);
  const int copies = c.fromCurrent ? 2 : 1;
  if (!recordEach) {
    std::vector<int> pairs;
    for (const Step& s : kSteps) pairs.insert(pairs.end(), {s.across, s.up});
    e.Record(22, {c.align | (c.fromCurrent ? TA_UPDATECP : 0u)});
    if (c.fromCurrent) e.Raw(27, Fields().I32(ref.x).I32(ref.y));
    for (int copy = 0; copy < copies; ++copy) TextW(e, ref.x, ref.y, units, pairs, options);
    return e.Finish(metafile_text_files::FrameOf(kWidth), metafile_text_files::FrameOf(kHeight));
  }
  double across = 0, up = 0;
  for (const Step& s : kSteps) across += s.across, up += s.up;
  const double back = (c.align & TA_CENTER) == TA_CENTER ? 0.5 : (c.align & TA_RIGHT) ? 1 : 0;
  double x = -back * across, y = -back * up;
  e.Record(22, {c.align & ~static_cast<UINT>(TA_CENTER)});
  for (int copy = 0; copy < copies; ++copy)
    for (std::size_t i = 0; i < units.size(); ++i) {
      const POINT at = Turned(x, y, c.escapement);
      TextW(e, ref.x + at.x, ref.y + at.y, units.substr(i, 1), {}, options & ~kStepped);
      x += kSteps[i].across, y += kSteps[i].up;
    }
  return e.Finish(metafile_text_files::FrameOf(kWidth), metafile_text_files::FrameOf(kHeight));
}

const std::vector<SteppedCase>& SteppedCases() {
  static const std::vector<SteppedCase> cases = {
      {"level"},
      {"level glyph indices", 0, 0, TA_LEFT | TA_TOP, true},
      {"level on the baseline", 0, 0, TA_BASELINE},
      {"right-aligned", 0, 0, TA_RIGHT | TA_BASELINE},
      {"centred", 0, 0, TA_CENTER | TA_BOTTOM},
      {"from the current position, twice", 0, 0, TA_LEFT | TA_TOP, false, true},
      {"turned a quarter by the font", 900},
      {"turned a quarter by the font, glyph indices", 900, 0, TA_BASELINE, true},
      {"turned 30 degrees by the world transform", 0, 30},
      {"turned 30 degrees by the world transform, glyph indices", 0, 30, TA_BASELINE, true},
      {"turned a quarter by the world transform", 0, 90},
      {"turned by the world transform and the font, centred", 900, -30, TA_CENTER | TA_TOP},
  };
  return cases;
}

// How many pixels hold some red.
std::size_t Inked(const std::vector<COLORREF>& pixels) {
  return static_cast<std::size_t>(
      std::count_if(pixels.begin(), pixels.end(), [](COLORREF p) { return GetRValue(p) > 0; }));
}

TEST(MetafileSteppedTextTest, StepsPlaceEachCharacterAsARecordOfItsOwnWould) {
  for (const SteppedCase& c : SteppedCases()) {
    SCOPED_TRACE(c.name);
    const Bytes stepped = SteppedText(c, false), each = SteppedText(c, true);
    const std::vector<COLORREF> want = Played(each), got = Played(stepped);
    ASSERT_EQ(got.size(), want.size());
    ASSERT_GT(Inked(want), 200u) << "the characters drew";
    std::size_t unlike = 0;
    for (std::size_t i = 0; i < got.size(); ++i) unlike += got[i] != want[i];
    EXPECT_EQ(unlike, 0u) << "pixels unlike the characters'";
    std::string file = std::string("stepped-text-") + c.name;
    std::replace_if(
        file.begin(), file.end(), [](char ch) { return !std::isalnum(static_cast<unsigned char>(ch)); }, '-');
    PlayCase({c.name, file.c_str(), [stepped] { return stepped; }, {}});
    PlayCase({c.name, (file + "-each").c_str(), [each] { return each; }, {}});
  }
}

}  // namespace
