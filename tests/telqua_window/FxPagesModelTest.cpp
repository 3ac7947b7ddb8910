// The equaliser page's laws, linked tuning and layout, the preset names it accepts, and the slider
// tables of the modulation, dynamics and WaWa pages, apart from any window.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "telqua/engine/FxSettingsCheck.h"
#include "telqua/window/EqPageModel.h"
#include "telqua/window/FxSliderTable.h"
#include "telqua/window/PresetNames.h"

namespace {

TEST(EqPageModel, SliderLawsAndPreGain) {
  struct Case {
    int position;
    float gain;
  } cases[] = {{0, 20.0f}, {1, 19.2f}, {25, 0.0f}, {32, -5.6f}, {49, -19.2f}, {50, -20.0f}};
  // Gains follow 20 − 0.8 × position, so position 32 gives 20 − 25.6 = −5.6 dB, and the ends 0 and
  // 50 give +20 and −20.
  for (const Case& c : cases) EXPECT_FLOAT_EQ(EqGainForPosition(c.position), c.gain) << c.position;
  struct Back {
    double gain;
    int position;
  } backs[] = {{20, 0}, {15, 6}, {10, 12}, {0, 25}, {-3, 28}, {-6, 32}, {-20, 50}, {35, -18}};
  // The way back truncates 25 − 1.25 × gain toward zero without clamping: 15 dB gives 6.25, so 6;
  // −6 dB gives 32.5, so 32; and 35 dB gives −18.75, so −18, past the top of the slider.
  for (const Back& b : backs) EXPECT_EQ(EqPositionForGain(b.gain), b.position) << b.gain;
  // The pre-gain slider is 1.5 dB per step either side of position 12, so 0 gives −18 and 24 gives
  // +18.
  EXPECT_DOUBLE_EQ(EqPreGainForPosition(0), -18);
  EXPECT_DOUBLE_EQ(EqPreGainForPosition(12), 0);
  EXPECT_DOUBLE_EQ(EqPreGainForPosition(24), 18);
}

// Only the 10-band mode is offered below 44100 Hz and for a rate of −1, while 44100 and 48000
// offer all four counts.
TEST(EqPageModel, BandModesByRate) {
  struct Case {
    int rate;
    bool modes[4];  // 10, 15, 25, 31
  } cases[] = {{11025, {true, false, false, false}},
               {22050, {true, false, false, false}},
               {44100, {true, true, true, true}},
               {48000, {true, true, true, true}},
               {-1, {true, false, false, false}}};
  const int bands[4] = {10, 15, 25, 31};
  for (const Case& c : cases)
    for (int i = 0; i < 4; ++i) EXPECT_EQ(EqBandModeAvailable(bands[i], c.rate), c.modes[i]) << c.rate;
  // A count other than 10, 15, 25 or 31 is refused even at a rate that offers all four.
  EXPECT_FALSE(EqBandModeAvailable(12, 44100));
}

TEST(EqPageModel, LinkedTuningMovesTheNeighbours) {
  struct Move {
    int band;
    float gain;
    int position;
  };
  struct Case {
    const char* what;
    int band;
    int position;  // of the moved slider
    int bands;
    int start;  // dB of every band before
    std::vector<Move> moves;
    int movedDb;
  } cases[] = {
      {"band 0 to the top", 0, 0, 10, 0, {{1, 15, 6}, {2, 10, 12}}, 20},
      {"band 5 to the top", 5, 0, 10, 0, {{6, 15, 6}, {7, 12, 10}, {4, 15, 6}, {3, 12, 10}}, 20},
      {"band 8 of 10: no band 10", 8, 0, 10, 0, {{9, 15, 6}, {7, 15, 6}, {6, 12, 10}}, 20},
      // 25 - 1.25 x 14.4 in single precision lies just below 7.
      {"position 1", 3, 1, 10, 0, {{4, 14.4f, 6}, {5, 11.52f, 10}, {2, 14.4f, 6}, {1, 11.52f, 10}}, 19},
      {"position 49", 3, 49, 31, 0, {{4, -14.4f, 43}, {5, -11.52f, 39}, {2, -14.4f, 43}, {1, -11.52f, 39}}, -19},
  };
  // Each case sets every band to start and the moved band to 0. It expects the upper neighbours
  // first and then the lower ones, nearest first. Each move carries the neighbour's new gain and
  // the slider position that EqPositionForGain gives for it.
  for (const Case& c : cases) {
    int db[kEqMaxBands];
    std::fill(std::begin(db), std::end(db), c.start);
    db[c.band] = 0;
    // When band 5 rises to 20 dB, its nearest neighbours get 0.75 of that (15) and the next ones
    // 0.6 (12). When band 0 rises, band 2 gets 10 instead.
    const auto moves = EqMoveBand(db, c.band, EqGainForPosition(c.position), c.bands, true);
    ASSERT_EQ(moves.size(), c.moves.size()) << c.what;
    for (size_t i = 0; i < moves.size(); ++i) {
      EXPECT_EQ(moves[i].band, c.moves[i].band) << c.what;
      EXPECT_NEAR(moves[i].gain, c.moves[i].gain, 1e-4) << c.what;
      // Positions come from the truncating inverse law: 12 dB gives 25 − 15 = 10, and −11.52 dB
      // gives 39.4, so 39.
      EXPECT_EQ(moves[i].position, c.moves[i].position) << c.what << " " << i;
    }
    // The moved band's own entry stores the truncated gain, so position 1 (19.2 dB) stores 19 and
    // position 49 stores −19.
    EXPECT_EQ(db[c.band], c.movedDb) << c.what;
  }
  // Neighbours already at +20 dB go past it in the engine while their sliders stop at the top.
  int high[kEqMaxBands];
  std::fill(std::begin(high), std::end(high), 20);
  high[0] = 0;
  // Raising band 0 to 20 dB adds 15 and 10 to neighbours already at 20, giving 35 and 30. A gain
  // of 35 maps to position −18.
  const auto past = EqMoveBand(high, 0, 20.0f, 10, true);
  ASSERT_EQ(past.size(), 2u);
  EXPECT_FLOAT_EQ(past[0].gain, 35.0f);
  EXPECT_FLOAT_EQ(past[1].gain, 30.0f);
  EXPECT_EQ(past[0].position, -18);
  EXPECT_EQ(high[1], 35);

  int db[kEqMaxBands] = {};
  // Without linked tuning the band's entry is still written, but no neighbour moves are returned.
  EXPECT_TRUE(EqMoveBand(db, 4, 12.0f, 10, false).empty()) << "without linked tuning only the band moves";
  EXPECT_EQ(db[4], 12);
  // An index beyond the band count returns no moves.
  EXPECT_TRUE(EqMoveBand(db, 40, 1.0f, 10, true).empty()) << "no band 40";
}

TEST(EqPageModel, LayoutOfOneAndTwoRows) {
  EqLayoutInput in{};
  in.page = RECT{100, 50, 510, 320};
  in.frame = RECT{106, 53, 504, 236};  // 398 x 183
  in.labelWidth = 30;
  in.labelHeight = 12;
  in.sliderWidth = 22;
  in.sliderHeight = 67;
  // Slider positions are relative to the page, whose frame starts 6 right and 3 below it. 25 and
  // 31 bands split into two rows of 13 and 16 columns, and 10 bands use 26 × 93 sliders in place
  // of the given 22 × 67.
  struct Case {
    int bands, columns, rows, width, height, step, x0, y0;
  } cases[] = {
      {10, 10, 1, 26, 93, 35, 34, 42},   // (398 - 40) / 10; 35 / 4 + 6 + 20
      {15, 15, 1, 22, 67, 24, 27, 55},   // (398 - 30) / 15
      {25, 13, 2, 22, 67, 27, 39, 15},   // (398 - 40) / 13; 27 / 2 + 6 + 20; (183 - 158) / 2 + 3
      {31, 16, 2, 22, 67, 23, 32, 15},
      {12, 10, 1, 26, 93, 35, 34, 42},   // an unknown count lays out 10
  };
  for (const Case& c : cases) {
    in.bands = c.bands;
    const EqLayout l = EqLayoutFor(in);
    // Here only the count 12 stands for an unknown count, and it is laid out as 10 sliders.
    const int n = c.bands == 12 ? 10 : c.bands;
    ASSERT_EQ(static_cast<int>(l.sliders.size()), n) << c.bands;
    EXPECT_EQ(l.columns, c.columns) << c.bands;
    EXPECT_EQ(l.rows, c.rows) << c.bands;
    EXPECT_EQ(l.sliders[0].width, c.width) << c.bands;
    EXPECT_EQ(l.sliders[0].height, c.height) << c.bands;
    EXPECT_EQ(l.sliders[0].x, c.x0) << c.bands;
    EXPECT_EQ(l.sliders[1].x - l.sliders[0].x, c.step) << c.bands;
    EXPECT_EQ(l.sliders[0].y, c.y0) << c.bands;
    // A label sits left of its slider by a third of the width difference plus 2, and 4 above the
    // slider's bottom. For 10 bands that gives 34 − (30 − 26) / 3 − 2 = 31.
    EXPECT_EQ(l.labels[0].x, c.x0 - (30 - c.width) / 3 - 2) << c.bands;
    EXPECT_EQ(l.labels[0].y, c.y0 + c.height - 4) << c.bands;
    if (c.rows == 2) {
      EXPECT_EQ(l.sliders[static_cast<size_t>(c.columns)].x, c.x0) << "the second row starts at the left";
      // The second row lies one label height plus one slider height lower: 15 + 12 + 67 = 94 for
      // 25 bands. Two such rows fill the 158 in the case note.
      EXPECT_EQ(l.sliders[static_cast<size_t>(c.columns)].y, c.y0 + 12 + c.height);
      EXPECT_EQ(l.scale[3].y, l.y1 + c.height - 12);
    }
    // The scale marks sit 12 above the slider bottom, 6 above its middle and 4 below its top. The
    // fourth mark repeats the first for the second row, measured from y1.
    EXPECT_EQ(l.scale[0].y, c.y0 + c.height - 12);
    EXPECT_EQ(l.scale[1].y, c.y0 + c.height / 2 - 6);
    EXPECT_EQ(l.scale[2].y, c.y0 + 4);
  }
}

// Each case gives a frequency and how many earlier bands share its group. At 500 Hz, four earlier
// bands take the green channel from the 60 of the 31 Hz case down to 44.
TEST(EqPageModel, BandColoursFollowTheFrequencyGroups) {
  struct Case {
    float hz;
    int earlier;
    COLORREF label, channel, selection;
  } cases[] = {
      {31, 0, RGB(32, 255, 32), RGB(60, 255, 60), RGB(60, 60, 255)},
      {500, 4, RGB(32, 255, 32), RGB(44, 255, 44), RGB(44, 44, 255)},
      {1000, 1, RGB(0, 0, 255), RGB(80, 80, 255), RGB(255, 50, 50)},
      {4000, 0, RGB(255, 0, 0), RGB(255, 90, 90), RGB(90, 255, 90)},
      {16000, 7, RGB(255, 255, 255), RGB(155, 155, 155), RGB(246, 225, 225)},  // 60 - 70 wraps
  };
  for (const Case& c : cases) {
    const EqBandColours colours = EqBandColoursFor(c.hz, c.earlier);
    EXPECT_EQ(colours.label, c.label) << c.hz;
    EXPECT_EQ(colours.channel, c.channel) << c.hz;
    EXPECT_EQ(colours.selection, c.selection) << c.hz;
  }
}

TEST(PresetNames, EmptyTakenAndTooLongNamesAreRefused) {
  EqPresetTable store;
  EqPresetRecord mine{};
  std::strcpy(mine.name, "我的模式");
  mine.bandCount = 15;
  ASSERT_EQ(store.Add(mine), EqPresetTable::AddResult::kAdded);
  // The length limit counts bytes. 63 single-byte characters pass and 64 are refused, and 31
  // two-byte characters (62 bytes) pass while 32 do not.
  const std::string longest(63, 'a');
  const std::string tooLong(64, 'a');
  // 31 two-byte characters fit; a 32nd does not.
  std::string chinese;
  for (int i = 0; i < 31; ++i) chinese += "音";
  struct Case {
    std::string name;
    PresetNameProblem problem;
  } cases[] = {
      {"", PresetNameProblem::kEmpty},
      {"31频段缺省模式", PresetNameProblem::kTaken},
      {"Normal自然模式", PresetNameProblem::kTaken},
      {"normal自然模式", PresetNameProblem::kNone},
      {"我的模式", PresetNameProblem::kTaken},
      {longest, PresetNameProblem::kNone},
      {tooLong, PresetNameProblem::kTooLong},
      {chinese, PresetNameProblem::kNone},
      {chinese + "音", PresetNameProblem::kTooLong},
  };
  // Two names never added to the store are still refused as taken. The same text with a lower-case
  // first letter is accepted, so matching is case-sensitive.
  for (const Case& c : cases) EXPECT_EQ(CheckPresetName(c.name.c_str(), store), c.problem) << c.name;
}

const FxFormat kStereo44{44100, 2};

// Starts from the defaults for the format, applies the position through the row and returns what
// the row shows back from the changed record. A missing row fails the test and returns −1. When
// out is given, it receives the whole record.
int Apply(const FxSliderTable& table, int id, int position, const FxFormat& f, FxSettingsRecord* out = nullptr) {
  FxSettingsRecord r = DefaultFxSettings(f.rate, f.channels);
  const FxSliderRow* row = table.Find(id);
  EXPECT_NE(row, nullptr) << id;
  if (row == nullptr) return -1;
  row->apply(r, position, f);
  if (out != nullptr) *out = r;
  return row->shown(r, f);
}

// What each slider stores and shows back, with the rounding of the page's formulas.
TEST(PageSliders, ModulationMappings) {
  const FxSliderTable t = ModulationSliders();
  struct Case {
    int id, position;
    FxFormat format;
    int shown;
  } cases[] = {
      {3005, 7, kStereo44, 6},     {3005, 9, kStereo44, 8},    {3005, 5, kStereo44, 5},
      {3068, 7, kStereo44, 6},     {3068, 13, kStereo44, 12},  {3068, 14, kStereo44, 13},
      {3010, 3, kStereo44, 3},     {3010, 19, kStereo44, 19},  {3025, 5, kStereo44, 5},
      {3006, 80, kStereo44, 79},   {3020, 100, kStereo44, 100}, {3007, 33, kStereo44, 32},
      {3012, 3500, kStereo44, 3969}, {3016, 1, kStereo44, 1},  {3009, 29, kStereo44, 29},
      {3024, 69, kStereo44, 69},   {3017, 0, kStereo44, 0},    {3017, 90, kStereo44, 90},
  };
  // Shown values lose a step where the stored value is not exact. For example, position 7 stores
  // the float nearest 0.7 as the echo level, which lies just below 0.7 and reads back as 6.
  for (const Case& c : cases) EXPECT_EQ(Apply(t, c.id, c.position, c.format), c.shown) << c.id << " " << c.position;

  FxSettingsRecord r;
  // The flanger value is 7938 divided by the position, truncated. Position 3500 gives 2.27, so 2
  // is stored, and it shows back as 7938 / 2 = 3969.
  Apply(t, 3012, 1, kStereo44, &r);
  EXPECT_EQ(r.flangerFreq, 7938);
  Apply(t, 3012, 3500, kStereo44, &r);
  EXPECT_EQ(r.flangerFreq, 2);
  // The chorus value depends on the format: at 48000 Hz mono the same position stores 4.
  Apply(t, 3016, 3500, FxFormat{48000, 1}, &r);
  EXPECT_EQ(r.chorusFreq, 4);
  Apply(t, 3016, 3500, FxFormat{11025, 2}, &r);
  EXPECT_EQ(r.chorusFreq, 1) << "a sweep that would truncate to 0 is held at 1";
  Apply(t, 3020, 100, kStereo44, &r);
  EXPECT_EQ(r.flangerWet, 256);
  // The feedback takes 80 of 100 steps of 256, so 204.8 is stored as 204 and reads back as 79.
  Apply(t, 3006, 80, kStereo44, &r);
  EXPECT_EQ(r.flangerFeedback, 204);
  Apply(t, 3010, 3, kStereo44, &r);
  EXPECT_FLOAT_EQ(r.pitchOctaves, -0.7f);
  // Frame sizes step up with the position: 1 gives 1024, 2 to 4 give 2048, and 5 to 8 give 4096.
  const int blocks[9] = {0, 1024, 2048, 2048, 2048, 4096, 4096, 4096, 4096};
  for (int d = 1; d <= 8; ++d) {
    Apply(t, 3025, d, kStereo44, &r);
    EXPECT_EQ(r.pitchFrameSize, blocks[d]) << d;
  }
  Apply(t, 3017, 0, kStereo44, &r);
  EXPECT_EQ(r.modGainDb, -100);
  Apply(t, 3005, 7, kStereo44, &r);
  EXPECT_EQ(r.echoLevel, static_cast<float>(0.7));
  const FxSliderRow* delay = t.Find(3068);
  const FxSliderRow* gain = t.Find(3005);
  ASSERT_TRUE(delay != nullptr && gain != nullptr);
  // The echo delay row waits for the thumb's release, while the echo level row applies on every
  // move.
  EXPECT_TRUE(delay->appliesOnRelease);
  EXPECT_FALSE(gain->appliesOnRelease);
}

TEST(PageSliders, DynamicsMappings) {
  const FxSliderTable t = DynamicsSliders();
  FxSettingsRecord r;
  struct Case {
    int id, position;
    FxFormat format;
    int shown;
  } cases[] = {
      {3014, 20, kStereo44, 20},  {3014, 1, kStereo44, 1},     {3016, 0, kStereo44, 0},
      {3034, 33, kStereo44, 33},  {3029, 50, kStereo44, 50},   {3025, 41, kStereo44, 41},
      {3026, 2, kStereo44, 1},    {3027, 15001, FxFormat{48000, 2}, 15001}, {3028, 100, FxFormat{0, 0}, 0},
  };
  // Most rows show back their own position. Position 2 of 3026 reads back as 1, and a format of 0
  // Hz with no channels shows 0 for 3028.
  for (const Case& c : cases) EXPECT_EQ(Apply(t, c.id, c.position, c.format), c.shown) << c.id << " " << c.position;
  Apply(t, 3014, 20, kStereo44, &r);
  // The threshold row stores the negated position in dB.
  EXPECT_EQ(r.compThresholdDb, -20);
  Apply(t, 3034, 33, kStereo44, &r);
  // Each step of 3034 is worth 300, so 33 stores 9900.
  EXPECT_EQ(r.distortionThreshold, 9900);
  Apply(t, 3027, 15001, FxFormat{48000, 2}, &r);
  // At 48000 Hz stereo the release is 96 samples per step: 15001 × 96 = 1440096.
  EXPECT_EQ(r.gateReleaseSamples, 1440096);
  Apply(t, 3016, 0, kStereo44, &r);
  EXPECT_EQ(r.reverbWetDb, 0);
  EXPECT_EQ(r.reverbFeedbackDb, -10) << "the gain slider leaves the feedback";
  // The default settings show at these slider positions.
  const FxSettingsRecord d = DefaultFxSettings(44100, 2);
  struct Shown {
    int id, position;
  } shown[] = {{3014, 20}, {3034, 33}, {3026, 1}, {3027, 500}, {3029, 50}, {3025, 41}, {3016, 10}, {3017, 20}};
  for (const Shown& s : shown) {
    const FxSliderRow* row = t.Find(s.id);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->shown(d, kStereo44), s.position) << s.id;
  }
}

TEST(PageSliders, WahBassPositionsAreTheRecordsValues) {
  const FxSliderTable t = WahBassSliders();
  ASSERT_EQ(t.count, 8u);
  const FxSettingsRecord d = DefaultFxSettings(44100, 2);
  const int defaults[8] = {25, 30, 70, 30, 200, 12, 20, 25};  // 3068 .. 3075
  for (int i = 0; i < 8; ++i) {
    const FxSliderRow* row = t.Find(3068 + i);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->shown(d, kStereo44), defaults[i]) << 3068 + i;
    FxSettingsRecord r = d;
    // Setting each row to its top position and reading it back returns the top unchanged, so these
    // rows store their positions as they are.
    row->apply(r, row->high, kStereo44);
    EXPECT_EQ(row->shown(r, kStereo44), row->high) << 3068 + i;
  }
}

}  // namespace
