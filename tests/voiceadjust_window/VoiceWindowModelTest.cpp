// The voice window's state models on an engine of their own, without windows: the effect-control
// parameters and their laws, the equaliser's linked tuning, pre-gain and band layout, and the
// preset store with its file.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "PresetFiles.h"
#include "voiceadjust/window/EffectCtrlModel.h"
#include "voiceadjust/window/VoiceEqLayout.h"
#include "voiceadjust/window/VoiceEqModel.h"
#include "voiceadjust/window/VoicePresets.h"

namespace {

// Expected linear band gain for a gain in dB, following the engine's band law; at 0 dB the two
// terms cancel to about zero.
float BandGain(float db) {
  return static_cast<float>(0.25220207857061455 * std::exp(0.08017836180235399 * db) - 0.2522020785283656);
}
// Expected pre-gain multiplier for a gain in dB; at 0 dB it comes to about 1.
float PreGain(float db) {
  return static_cast<float>(0.9999994649721758 * std::exp(0.06931473865667184 * db) + 3.7119444716771826e-7);
}

class EffectModel : public ::testing::Test {
 protected:
  // Each test gets its own engine, started and initialised at 44100 Hz with two channels before
  // the model reads any setting.
  void SetUp() override {
    engine_.Begin(0, "/tmp");
    engine_.Init(44100, 2, 0);
  }
  // Finds a parameter's spec in kEffectParams; a parameter not in the table falls back to the
  // first entry, so such a row would silently check the first parameter instead.
  static const EffectParamSpec& Spec(EffectParam p) {
    for (const EffectParamSpec& s : kEffectParams)
      if (s.param == p) return s;
    return kEffectParams[0];
  }
  VoiceEngine engine_;
  // Declared after engine_, so the engine is constructed before the model that is built on it.
  EffectCtrlModel model_{engine_};
};

TEST_F(EffectModel, SlidersAndBoxesShowTheDefaults) {
  struct Row {
    EffectParam param;
    int slider, edit;
  };
  // For a negated spec the slider shows the setting with its sign flipped: threshold -20 dB sits
  // at slider 20, while ratio 5 sits at 5.
  const Row rows[] = {{EffectParam::kThreshold, 20, -20},
                      {EffectParam::kRatio, 5, 5},
                      {EffectParam::kAttack, 1, 1},
                      {EffectParam::kRelease, 10, 10},
                      {EffectParam::kReverbGain, 10, -10},
                      {EffectParam::kReverbTaps, 20, 20},
                      {EffectParam::kReverbFeedback, 10, -10},
                      {EffectParam::kReverbDecay, 10, 10},
                      {EffectParam::kReverbFeedbackDelay, 20, 20},
                      {EffectParam::kReverbBase, 5, 5}};
  for (const Row& r : rows) {
    EXPECT_EQ(model_.SliderPos(Spec(r.param)), r.slider) << static_cast<int>(r.param);
    EXPECT_EQ(model_.Setting(r.param), r.edit) << static_cast<int>(r.param);
  }
}

TEST_F(EffectModel, EditBoxesAcceptTheirRangesOnly) {
  // The boxes' ranges, which are narrower than some sliders': -60 dB and -1 dB feedback are slider-only.
  struct Row {
    EffectParam param;
    int low, high;
  };
  const Row rows[] = {{EffectParam::kThreshold, -59, -1},
                      {EffectParam::kRatio, 0, 10},
                      {EffectParam::kAttack, 1, 1000},
                      {EffectParam::kRelease, 1, 1000},
                      {EffectParam::kReverbGain, -80, -1},
                      {EffectParam::kReverbTaps, 1, 100},
                      {EffectParam::kReverbFeedback, -100, -2},
                      {EffectParam::kReverbDecay, 1, 1000},
                      {EffectParam::kReverbFeedbackDelay, 1, 1000},
                      {EffectParam::kReverbBase, 0, 100}};
  for (const Row& r : rows) {
    const EffectParamSpec& s = Spec(r.param);
    const int before = model_.Setting(r.param);
    // Values one past either end are refused and must leave the setting as it was.
    EXPECT_FALSE(model_.EditTyped(s, r.low - 1)) << static_cast<int>(r.param);
    EXPECT_FALSE(model_.EditTyped(s, r.high + 1)) << static_cast<int>(r.param);
    EXPECT_EQ(model_.Setting(r.param), before);
    for (int v : {r.low, r.high}) {
      EXPECT_TRUE(model_.EditTyped(s, v)) << static_cast<int>(r.param) << " " << v;
      EXPECT_EQ(model_.Setting(r.param), v);
      // Both ends are accepted, stored as typed and moved onto the slider, with the sign flipped
      // for negated specs.
      EXPECT_EQ(model_.SliderPos(s), s.negated ? -v : v);
    }
  }
  // The slider reaches what the box refuses.
  model_.SliderMoved(Spec(EffectParam::kThreshold), 60, true);
  // Slider position 60 on the negated threshold gives -60 dB, below the box's -59 limit.
  EXPECT_EQ(engine_.compressorSettings().thresholdDb, -60);
  model_.SliderMoved(Spec(EffectParam::kReverbFeedback), 0, true);
  EXPECT_EQ(engine_.reverbSettings().feedbackDb, 0);
  // Feedback at 0 dB gives a loop gain of exactly 1.
  EXPECT_FLOAT_EQ(engine_.reverbChannel(0).feedbackGain(), 1.0f);
}

TEST_F(EffectModel, ReverbLevelsFollowOnlyWhenTheSliderIsLetGo) {
  const EffectParamSpec& gain = Spec(EffectParam::kReverbGain);
  const float wetBefore = engine_.reverbChannel(0).wetGain();
  const std::uint16_t tapBefore = engine_.reverbChannel(1).taps().delay[0];
  const float feedbackBefore = engine_.reverbChannel(0).feedbackGain();
  // With the release flag false, each move still updates the stored setting, so after the drag to
  // 30 the wet level reads -30 dB, but the channels' gains and taps are not recomputed.
  for (int pos = 11; pos <= 30; ++pos) model_.SliderMoved(gain, pos, false);  // dragging
  EXPECT_EQ(engine_.reverbSettings().wetDb, -30);
  EXPECT_EQ(engine_.reverbChannel(0).wetGain(), wetBefore);
  EXPECT_EQ(engine_.reverbChannel(1).taps().delay[0], tapBefore);
  model_.SliderMoved(gain, 30, true);  // let go
  for (int c = 0; c < 2; ++c) {
    // On release the wet gain becomes 10^(-30/20) = 10^-1.5 on both channels, while the feedback
    // gain, which this slider does not set, stays as it was.
    EXPECT_NEAR(engine_.reverbChannel(c).wetGain(), std::pow(10.0, -1.5), 1e-6);
    EXPECT_EQ(engine_.reverbChannel(c).feedbackGain(), feedbackBefore);
  }
  // Letting go also draws the tap delays again, so channel 1's first delay differs from its
  // earlier value.
  EXPECT_NE(engine_.reverbChannel(1).taps().delay[0], tapBefore);  // taps drawn again
  EXPECT_EQ(model_.Setting(EffectParam::kReverbFeedback), -10);

  // Typed values take effect at once.
  EXPECT_TRUE(model_.EditTyped(Spec(EffectParam::kReverbTaps), 50));
  // A typed tap count reaches both channels without any release step.
  EXPECT_EQ(engine_.reverbChannel(0).taps().count, 50);
  EXPECT_EQ(engine_.reverbChannel(1).taps().count, 50);
  EXPECT_TRUE(model_.EditTyped(Spec(EffectParam::kReverbFeedback), -40));
  // -40 dB of feedback is an amplitude of 10^(-40/20) = 0.01.
  EXPECT_NEAR(engine_.reverbChannel(1).feedbackGain(), 0.01, 1e-7);
}

TEST_F(EffectModel, DefaultButtonsRestoreTheirGroupOnly) {
  model_.EditTyped(Spec(EffectParam::kThreshold), -45);
  model_.EditTyped(Spec(EffectParam::kRatio), 9);
  model_.EditTyped(Spec(EffectParam::kReverbTaps), 70);
  model_.EditTyped(Spec(EffectParam::kReverbGain), -30);
  // The compressor defaults leave the reverb's typed 70 taps alone; the reverb defaults then
  // restore 20 taps and -10 dB, whose wet gain is 10^-0.5.
  model_.CompressorDefaults();
  EXPECT_EQ(engine_.compressorSettings().thresholdDb, -20);
  EXPECT_EQ(engine_.compressorSettings().ratioTenths, 5);
  EXPECT_EQ(engine_.reverbSettings().taps, 70);
  model_.ReverbDefaults();
  EXPECT_EQ(engine_.reverbSettings().taps, 20);
  EXPECT_EQ(engine_.reverbSettings().wetDb, -10);
  EXPECT_NEAR(engine_.reverbChannel(0).wetGain(), std::pow(10.0, -0.5), 1e-6);
}

TEST(EffectModelChange, EveryChangeMarksTheSettingsChanged) {
  // The same lookup as the fixture's Spec, since this test builds its own engines outside the
  // fixture.
  auto spec = [](EffectParam p) -> const EffectParamSpec& {
    for (const EffectParamSpec& s : kEffectParams)
      if (s.param == p) return s;
    return kEffectParams[0];
  };
  // Each action is paired with whether it should succeed and mark the settings changed; a release
  // of 0 lies outside the box's 1..1000 range, so it is refused and leaves the flag clear.
  const std::vector<std::pair<std::function<bool(EffectCtrlModel&)>, bool>> actions = {
      {[&](EffectCtrlModel& m) {
         m.SliderMoved(spec(EffectParam::kAttack), 40, true);
         return true;
       },
       true},
      {[&](EffectCtrlModel& m) {
         // A drag that is not yet let go still counts as a change.
         m.SliderMoved(spec(EffectParam::kReverbBase), 40, false);
         return true;
       },
       true},
      {[&](EffectCtrlModel& m) { return m.EditTyped(spec(EffectParam::kRelease), 300); }, true},
      {[&](EffectCtrlModel& m) { return m.EditTyped(spec(EffectParam::kRelease), 0); }, false},
      {[&](EffectCtrlModel& m) {
         m.CompressorDefaults();
         return true;
       },
       true},
      {[&](EffectCtrlModel& m) {
         m.ReverbDefaults();
         return true;
       },
       true},
  };
  // A fresh engine for each action, so the changed flag starts clear and only that one action can
  // set it.
  for (size_t i = 0; i < actions.size(); ++i) {
    VoiceEngine engine;
    engine.Begin(0, "/tmp");
    engine.Init(44100, 2, 0);
    ASSERT_FALSE(engine.settingsChanged());
    EffectCtrlModel model(engine);
    EXPECT_EQ(actions[i].first(model), actions[i].second) << i;
    EXPECT_EQ(engine.settingsChanged(), actions[i].second) << i;
  }
}

class EqModel : public ::testing::Test {
 protected:
  void SetUp() override {
    engine_.Begin(0, "/tmp");
    engine_.Init(44100, 2, 0);
    // Reset runs after Init, so the model starts from the initialised engine.
    model_.Reset();
  }
  VoiceEngine engine_;
  VoiceEqModel model_{engine_};
};

TEST_F(EqModel, LinkedTuningMovesTheNeighbours) {
  struct Case {
    int bands, slot, pos;
    // Expected neighbour moves, in the order MoveBand returns them: the bands above the moved slot
    // first, then the bands below it.
    std::vector<VoiceEqModel::SliderMove> moves;
  };
  // Position 35 is -8 dB: neighbours at 0.75 x -8 = -6 dB (position 32) and 0.6 x -8 = -4.8 dB (31);
  // slot 0's second neighbour takes 0.5 x -8 = -4 dB (30).
  const Case cases[] = {
      {10, 0, 35, {{1, 32}, {2, 30}}},
      {10, 2, 35, {{3, 32}, {4, 31}, {1, 32}, {0, 31}}},
      {10, 9, 35, {{8, 32}, {7, 31}}},
      {31, 30, 35, {{29, 32}, {28, 31}}},
  };
  for (const Case& c : cases) {
    model_.SetMode(c.bands);
    // Linked, so neighbours up to two slots away follow with 0.75 and 0.6 of the band's dB; at
    // slot 0 the second neighbour takes 0.5, while at the top slot (9 or 30) it keeps 0.6.
    const auto moves = model_.MoveBand(c.slot, c.pos, true);
    ASSERT_EQ(moves.size(), c.moves.size()) << c.slot;
    for (size_t i = 0; i < moves.size(); ++i) {
      EXPECT_EQ(moves[i].slot, c.moves[i].slot) << c.slot;
      EXPECT_EQ(moves[i].pos, c.moves[i].pos) << c.slot << " " << moves[i].slot;
    }
    EXPECT_EQ(model_.storedDb(c.slot), -8);
    // The moved band's engine gain at index 1 follows its dB as well.
    EXPECT_FLOAT_EQ(engine_.eqBandGain(c.slot, 1), BandGain(-8));
  }
  // Unlinked, only the band itself.
  model_.SetMode(10);
  // Unlinked, MoveBand reports no neighbour moves and band 5 stays at 0 dB.
  EXPECT_TRUE(model_.MoveBand(4, 0, false).empty());
  EXPECT_EQ(model_.storedDb(5), 0);
}

TEST_F(EqModel, RepeatedNoticesAtOnePositionMoveNeighboursByTheRemainder) {
  // Stored dB is truncated to whole numbers, while the engine receives the exact 19.2 dB.
  model_.MoveBand(3, 1, true);  // 19.2 dB, remembered as 19
  EXPECT_EQ(model_.storedDb(3), 19);
  EXPECT_FLOAT_EQ(engine_.eqBandGain(3, 0), BandGain(19.2f));
  const int before4 = model_.storedDb(4);  // trunc(0.75 x 19.2) = 14
  EXPECT_EQ(before4, 14);
  // A second notice at the same position moves the band by 19.2 - 19 = 0.2 dB against its stored
  // value, and each neighbour goes from its stored whole dB by its share of that delta: band 4 to
  // 14 + 0.75 x 0.2, band 5 to 11 + 0.6 x 0.2, where 11 is trunc(0.6 x 19.2).
  model_.MoveBand(3, 1, true);  // delta 0.2
  EXPECT_FLOAT_EQ(engine_.eqBandGain(4, 0), BandGain(14 + 0.75f * 0.2f));
  EXPECT_FLOAT_EQ(engine_.eqBandGain(5, 0), BandGain(11 + 0.6f * 0.2f));
}

TEST_F(EqModel, NeighboursStayWithinTheSlidersRange) {
  model_.MoveBand(4, 0, false);  // +20 dB
  model_.MoveBand(3, 50, false);
  // Band 4's linked share, 0.75 x 40 = 30 dB on top of +20, is clamped to the slider's +20 dB end,
  // both in the stored value and in the engine.
  model_.MoveBand(3, 0, true);  // +40 dB of change: band 4 would reach 50 dB
  EXPECT_EQ(model_.storedDb(4), 20);
  EXPECT_FLOAT_EQ(engine_.eqBandGain(4, 0), BandGain(20));
}

TEST_F(EqModel, PreGainLaw) {
  const struct {
    int pos;
    float db;
  } rows[] = {{0, -18}, {6, -9}, {12, 0}, {13, 1.5f}, {24, 18}};
  for (const auto& r : rows) {
    model_.MovePreGain(r.pos);
    EXPECT_FLOAT_EQ(engine_.eqPreGain(0), PreGain(r.db)) << r.pos;
    EXPECT_FLOAT_EQ(engine_.eqPreGain(1), PreGain(r.db)) << r.pos;
  }
}

TEST_F(EqModel, ModesOfferedByRate) {
  const struct {
    int rate;
    bool more;
  } rows[] = {{8000, true},  {11025, false}, {16000, true}, {22050, false},
              {32000, true}, {44100, true},  {48000, true}};
  for (const auto& r : rows) {
    // Ten bands are offered at every rate; among these rates, 15, 25 and 31 bands are refused only
    // at 11025 and 22050 Hz.
    EXPECT_TRUE(VoiceEqModel::ModeOffered(10, r.rate));
    for (int n : {15, 25, 31}) EXPECT_EQ(VoiceEqModel::ModeOffered(n, r.rate), r.more) << r.rate << " " << n;
  }
}

TEST_F(EqModel, PresetsSetBandsAndSliders) {
  VoicePresets presets;
  // A path that cannot exist leaves only the built-in presets.
  presets.Load("/nonexistent/audioeqset.eq");
  // The third listed 10-band preset.
  const int rock = presets.RecordOf(10, 2);
  ASSERT_STREQ(presets.at(rock).name, "Rock摇滚模式");
  // ApplyPreset returns one slider position per band of the preset and stores each band's dB.
  const std::vector<int> pos = model_.ApplyPreset(presets.at(rock));
  ASSERT_EQ(pos.size(), 10u);
  EXPECT_EQ(pos[2], 32);  // -6 dB
  EXPECT_EQ(pos[7], 12);  // +10 dB
  EXPECT_EQ(model_.storedDb(2), -6);
  EXPECT_FLOAT_EQ(engine_.eqBandGain(7, 1), BandGain(10));
  // Slider positions saved as whole dB and shown again.
  EXPECT_EQ(VoiceEqModel::SavedDb(26), 0);
  EXPECT_EQ(VoiceEqModel::BandPos(static_cast<float>(VoiceEqModel::SavedDb(26))), 25);
  EXPECT_EQ(VoiceEqModel::SavedDb(27), -1);
  EXPECT_EQ(VoiceEqModel::BandPos(static_cast<float>(VoiceEqModel::SavedDb(27))), 26);
}

TEST(EqLayoutModel, RowsStepsAndScales) {
  EqLayoutInput in{};
  // Gw 403 and Gh 210 are the frame's size, and Lw 30 and Lh 14 are the label's; the expected
  // slider x and y are measured from the page, which lies 4 and 3 pixels from the frame's corner.
  in.page = RECT{100, 100, 512, 364};
  in.frame = RECT{104, 103, 507, 313};
  in.label = RECT{115, 205, 145, 219};
  in.sliderPitch = 22;
  in.sliderHeight = 84;
  struct Row {
    int bands, perRow, x0, step, w, h, y0;
    bool secondRow;
  };
  // Gw 403, Gh 210, Lw 30, Lh 14.
  const Row rows[] = {
      {10, 10, 4 + 20 + 36 / 4, (403 - 40) / 10, 26, 110, 3 + (210 - 14 - 110) / 2, false},
      {15, 15, 4 + 15 + 24 / 4, (403 - 30) / 15, 22, 84, 3 + (210 - 14 - 84) / 2, false},
      {25, 13, 4 + 20 + 27 / 2, (403 - 40) / 13, 22, 84, 3 + (210 - 2 * (14 + 84)) / 2, true},
      {31, 16, 4 + 15 + 23 / 2, (403 - 30) / 16, 22, 84, 3 + (210 - 2 * (14 + 84)) / 2, true},
  };
  for (const Row& r : rows) {
    in.bands = r.bands;
    const EqLayout out = ComputeEqLayout(in);
    EXPECT_EQ(out.perRow, r.perRow);
    EXPECT_EQ(out.secondRow, r.secondRow);
    const RECT& first = out.band[0].slider;
    EXPECT_EQ(first.left, r.x0) << r.bands;
    EXPECT_EQ(first.top, r.y0) << r.bands;
    EXPECT_EQ(first.right - first.left, r.w) << r.bands;
    EXPECT_EQ(first.bottom - first.top, r.h) << r.bands;
    EXPECT_EQ(out.band[1].slider.left - first.left, r.step) << r.bands;
    // Each label starts 4 pixels above its slider's bottom and is shifted left by a third of how
    // much wider it is than the slider, plus 2 more pixels.
    EXPECT_EQ(out.band[0].label.top, r.y0 + r.h - 4) << r.bands;
    EXPECT_EQ(out.band[0].label.left, r.x0 - (30 - r.w) / 3 - 2) << r.bands;
    // scale[0] sits 4 below the slider top and scale[2] 12 above its bottom; scale[5] holds the
    // same place against the second row's bottom.
    EXPECT_EQ(out.scale[0].top, r.y0 + 4);
    EXPECT_EQ(out.scale[2].top, r.y0 + r.h - 12);
    if (r.secondRow) {
      const RECT& second = out.band[r.perRow].slider;
      EXPECT_EQ(second.left, r.x0) << r.bands;
      // Second-row sliders start at the same x, one label height plus one slider height lower.
      EXPECT_EQ(second.top, r.y0 + 14 + r.h) << r.bands;
      EXPECT_EQ(out.band[r.perRow].label.top, r.y0 + 2 * r.h + 14 - 4);
      EXPECT_EQ(out.scale[5].top, r.y0 + 2 * r.h + 14 - 12);
    }
  }
}

TEST(EqLayoutModel, ColourGroupsShadeBandByBand) {
  // Centres taken in pairs, which land in four groups by the text colours expected below.
  const float centres[] = {20, 500, 800, 1000, 4000, 5000, 8000, 10000};
  EqBandColours c[8];
  ComputeEqBandColours(centres, 8, c);
  const COLORREF text[] = {0x20FF20, 0x20FF20, 0xFF0000, 0xFF0000, 0x0000FF, 0x0000FF, 0xFFFFFF, 0xFFFFFF};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(c[i].text, text[i]) << i;
  // Within a group each later band's shade steps 4 down from the group's base, 60 to 56 here.
  EXPECT_EQ(c[0].channel, RGB(60, 255, 60));
  EXPECT_EQ(c[1].channel, RGB(56, 255, 56));
  EXPECT_EQ(c[1].selection, RGB(56, 56, 255));
  EXPECT_EQ(c[3].channel, RGB(80, 80, 255));
  EXPECT_EQ(c[3].selection, RGB(255, 50, 50));
  EXPECT_EQ(c[5].channel, RGB(255, 80, 80));
  EXPECT_EQ(c[5].selection, RGB(80, 255, 80));
  EXPECT_EQ(c[7].channel, RGB(215, 215, 215));
  EXPECT_EQ(c[7].selection, RGB(50, 225, 225));
  // Eighteen bands of one group: the counter wraps in 8-bit arithmetic.
  std::vector<float> low(18, 100.0f);
  std::vector<EqBandColours> lc(18);
  ComputeEqBandColours(low.data(), 18, lc.data());
  EXPECT_EQ(lc[15].channel, RGB(0, 255, 0));
  EXPECT_EQ(lc[16].channel, RGB(252, 255, 252));
}

class PresetStore : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp fills in the X's in place, giving each test its own directory and preset file, which
    // TearDown removes.
    char pattern[] = "/tmp/orv-voicepresets-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    path_ = dir_ + "/audioeqset.eq";
  }
  void TearDown() override { std::system(("rm -rf '" + dir_ + "'").c_str()); }

  std::vector<EqPresetRecord> FileRecords() const { return presettest::ReadFile(path_); }
  std::vector<std::string> Names(const VoicePresets& p, int bands) const {
    std::vector<std::string> out;
    for (int i : p.Listed(bands)) out.push_back(p.at(i).name);
    return out;
  }
  static EqPresetRecord Record(const char* name, int bands, std::uint8_t builtIn) {
    return presettest::Record(name, bands, 3, builtIn);
  }
  void WriteFile(const std::vector<EqPresetRecord>& records, int extraBytes = 0) const {
    presettest::WriteFile(path_, records, extraBytes);
  }

  std::string dir_, path_;
  // Zero gains for up to 31 bands, the largest band count used.
  int gains_[31] = {};
};

TEST_F(PresetStore, BuiltInsListedByBandCount) {
  VoicePresets p;
  p.Load(path_);
  // Eight built-ins for ten bands and one for each other count, eleven in all; RecordOf returns -1
  // for an index past the end of a list.
  const std::vector<std::string> ten = {"10频段缺省模式",   "Normal自然模式",  "Rock摇滚模式",
                                        "POP流行模式",      "重金属模式",      "超低音模式",
                                        "重金属超低音模式", "SoftRock柔和模式"};
  EXPECT_EQ(Names(p, 10), ten);
  EXPECT_EQ(Names(p, 15), std::vector<std::string>{"15频段缺省模式"});
  EXPECT_EQ(Names(p, 25), std::vector<std::string>{"25频段缺省模式"});
  EXPECT_EQ(Names(p, 31), std::vector<std::string>{"31频段缺省模式"});
  EXPECT_EQ(p.RecordOf(15, 1), -1);
}

TEST_F(PresetStore, SaveAppendsToTheFileAndTheListOfItsBandCount) {
  VoicePresets p;
  p.Load(path_);
  gains_[0] = -7;
  gains_[30] = 5;
  EXPECT_EQ(p.Save("人声", 25, gains_), VoicePresets::SaveResult::kSaved);
  const auto file = FileRecords();
  // The file holds only the new record; the built-ins are not written to it.
  ASSERT_EQ(file.size(), 1u);
  EXPECT_STREQ(file[0].name, "人声");
  EXPECT_EQ(file[0].bandCount, 25);
  EXPECT_EQ(file[0].builtIn, 0);
  EXPECT_EQ(file[0].gainDb[0], -7);
  EXPECT_EQ(file[0].gainDb[30], 5);
  // The new preset is listed after the built-ins of its own band count and leaves the 10-band list
  // unchanged.
  EXPECT_EQ(Names(p, 25), (std::vector<std::string>{"25频段缺省模式", "人声"}));
  EXPECT_EQ(Names(p, 10).size(), 8u);

  // Names are checked byte for byte against every preset.
  EXPECT_EQ(p.Save("超低音模式", 10, gains_), VoicePresets::SaveResult::kDuplicateName);
  EXPECT_EQ(p.Save("人声", 10, gains_), VoicePresets::SaveResult::kDuplicateName);
  EXPECT_EQ(p.Save("", 10, gains_), VoicePresets::SaveResult::kEmptyName);
  EXPECT_EQ(p.Save("rock摇滚模式", 10, gains_), VoicePresets::SaveResult::kSaved);
  EXPECT_EQ(FileRecords().size(), 2u);

  // Read back by another store.
  VoicePresets again;
  again.Load(path_);
  EXPECT_EQ(Names(again, 25), (std::vector<std::string>{"25频段缺省模式", "人声"}));
}

TEST_F(PresetStore, DeleteRefusesBuiltInsAndRewritesTheFile) {
  WriteFile({Record("一", 10, 0), Record("二", 10, 0), Record("三", 15, 0)});
  VoicePresets p;
  p.Load(path_);
  // Index 0 of the 10-band list is a built-in, so Delete refuses and the file keeps all three
  // records.
  EXPECT_FALSE(p.Delete(p.RecordOf(10, 0)));  // the 10-band default
  EXPECT_EQ(FileRecords().size(), 3u);
  // Index 9 is the second user record, coming after the eight built-ins and "一".
  const int second = p.RecordOf(10, 9);
  ASSERT_STREQ(p.at(second).name, "二");
  // Deleting rewrites the file with the remaining user records in their order.
  EXPECT_TRUE(p.Delete(second));
  const auto file = FileRecords();
  ASSERT_EQ(file.size(), 2u);
  EXPECT_STREQ(file[0].name, "一");
  EXPECT_STREQ(file[1].name, "三");
  EXPECT_EQ(Names(p, 10).back(), "一");
}

TEST_F(PresetStore, FileRecordsAsTheyCome) {
  // A built-in flag read from the file is kept: listed, not deletable, dropped at the next rewrite.
  // A trailing part record is ignored; an unknown band count is kept but never listed.
  WriteFile({Record("旧内置", 10, 1), Record("怪", 12, 0), Record("用户", 31, 0)}, 17);
  VoicePresets p;
  p.Load(path_);
  // 14 is the 11 built-ins plus the three whole records in the file; the 17 trailing bytes add
  // none.
  EXPECT_EQ(p.count(), 14);
  EXPECT_EQ(Names(p, 10).back(), "旧内置");
  // Index 8 is the file's flagged record, so Delete treats it as a built-in.
  EXPECT_FALSE(p.Delete(p.RecordOf(10, 8)));
  EXPECT_EQ(Names(p, 31), (std::vector<std::string>{"31频段缺省模式", "用户"}));
  // The save rewrites the file without the flagged record but keeps the 12-band one.
  EXPECT_EQ(p.Save("新", 15, gains_), VoicePresets::SaveResult::kSaved);
  const auto file = FileRecords();
  ASSERT_EQ(file.size(), 3u);
  EXPECT_STREQ(file[0].name, "怪");
  EXPECT_STREQ(file[1].name, "用户");
  EXPECT_STREQ(file[2].name, "新");
}

TEST_F(PresetStore, LongNamesAreCutBetweenCharacters) {
  const std::string ascii(80, 'a');
  // Names longer than 63 bytes are cut to 63.
  EXPECT_EQ(VoicePresets::FitName(ascii.c_str()), std::string(63, 'a'));
  std::string wide;
  for (int i = 0; i < 40; ++i) wide += "音";  // two bytes each
  // 31 whole two-byte characters fit in 62 bytes, since a 63rd byte would split the 32nd
  // character.
  EXPECT_EQ(VoicePresets::FitName(wide.c_str()).size(), 62u);
  const std::string mixed = "a" + wide;  // the 63rd byte would be a lead byte
  const std::string fitted = VoicePresets::FitName(mixed.c_str());
  // The cut keeps 63 bytes, the last being the second byte of a character.
  EXPECT_EQ(fitted.size(), 63u);
  EXPECT_EQ(fitted.back(), wide[1]);

  VoicePresets p;
  p.Load(path_);
  EXPECT_EQ(p.Save(mixed.c_str(), 10, gains_), VoicePresets::SaveResult::kSaved);
  // The file holds the cut name, not the one that was passed in.
  EXPECT_EQ(FileRecords().at(0).name, fitted);
  // The same name cut differently counts as taken.
  EXPECT_EQ(p.Check((mixed + "长").c_str()), VoicePresets::SaveResult::kDuplicateName);
}

TEST_F(PresetStore, AFullTableTakesNoMore) {
  std::vector<EqPresetRecord> many;
  // 250 file records are more than the table takes; Load stops at kCapacity, with the built-ins
  // included in that count.
  for (int i = 0; i < 250; ++i) many.push_back(Record(("p" + std::to_string(i)).c_str(), 10, 0));
  WriteFile(many);
  VoicePresets p;
  p.Load(path_);
  EXPECT_EQ(p.count(), EqPresetTable::kCapacity);
  EXPECT_TRUE(p.full());
  // A full table refuses any save, whatever the name.
  EXPECT_EQ(p.Save("再来", 10, gains_), VoicePresets::SaveResult::kFull);
}

}  // namespace
