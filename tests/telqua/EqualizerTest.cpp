// Equaliser tables, gain laws, rounding and the preset table and file.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "dsp/EqPresetTable.h"
#include "dsp/IirEqualizer.h"

namespace {

// Counts `nextafter` steps from a to b, so 0 means equal and 1 means neighbouring floats. The loop
// stops at 100, so a return of 100 only means "100 or more". A NaN on either side never compares
// equal and also gives 100.
int UlpDistance(float a, float b) {
  int n = 0;
  while (a != b && n < 100) {
    a = std::nextafter(a, b);
    ++n;
  }
  return n;
}

// Checks stored band rows against reference coefficients. Beta and gamma may differ from them by
// at most two representable floats; alpha is held to an absolute bound instead.
TEST(IirEqualizerTables, RowsFollowTheDesignRule) {
  struct Row {
    int rate, bands, index;
    const char* label;
    float beta, alpha, gamma;
  };
  const Row rows[] = {
      {44100, 10, 0, "31", 0.996881783f, 0.001559118624f, 1.996862292f},
      {44100, 10, 9, "16K", 0.2419811934f, 0.3790093958f, -0.8084508777f},
      {11025, 10, 9, "5.5K", 0.3345324397f, 0.3327337801f, -1.334498644f},
      {48000, 10, 9, "16K", 0.2562007606f, 0.3718996048f, -0.6281003952f},
      {44100, 31, 0, "20", 0.9993403554f, 0.000329814211f, 1.999332309f},
  };
  for (const Row& r : rows) {
    int count = 0;
    // `Table` returns the row array for a rate and band count and writes the number of rows
    // through `count`. Each index used here is below the smallest band count, 10.
    const EqBand& b = IirEqualizer::Table(r.rate, r.bands, &count)[r.index];
    EXPECT_STREQ(b.label, r.label);
    EXPECT_LE(UlpDistance(b.beta, r.beta), 2) << r.label << " " << r.rate;
    // The lowest bands' alpha = 1/2 - x cancels; the rule evaluated exactly differs from the
    // printed rows by a few parts in 1e9 there.
    EXPECT_NEAR(b.alpha, r.alpha, 5e-9) << r.label << " " << r.rate;
    EXPECT_LE(UlpDistance(b.gamma, r.gamma), 2) << r.label << " " << r.rate;
  }
}

// The requested rate and band count decide the table. For each case, the rate of the table taken
// and the number of bands in use are checked, and the fifth row's label shows which layout was
// chosen.
TEST(IirEqualizerTables, SelectionByRateAndBandCount) {
  struct Case {
    int bands, rate;
    int tableRate, effective;
    const char* fifth;
  };
  const Case cases[] = {
      {15, 22050, 22050, 10, "500"}, {31, 48000, 48000, 31, "50"},  {25, 44100, 44100, 25, "80"},
      {25, 48000, 48000, 25, "80"},  {10, 11025, 11025, 10, "500"}, {15, 32000, 32000, 15, "160"},
  };
  for (const Case& c : cases) {
    IirEqualizer eq;
    eq.SetBands(c.bands, c.rate, 2);
    EXPECT_EQ(eq.tableRate(), c.tableRate);
    EXPECT_EQ(eq.effectiveBands(), c.effective);
    EXPECT_STREQ(eq.table()[4].label, c.fifth);
  }
  int rows = 0;
  // The top 11025 Hz row sits at 5500 Hz, just under half that rate (5512.5 Hz).
  EXPECT_FLOAT_EQ(IirEqualizer::Table(11025, 10, &rows)[9].centreHz, 5500.0f);
  EXPECT_FLOAT_EQ(IirEqualizer::Table(48000, 25, &rows)[1].centreHz, 31.5f);
  // `rows` holds the count from the last `Table` call, the 25-band 48 kHz table.
  EXPECT_EQ(rows, 25);
}

// Band gains: 0 dB gives 0, +20 dB gives 1.0 and -20 dB gives -0.2, so the law is not symmetric
// about 0 dB. Band -1 is the pre-gain, which follows 2^(dB/10): 0 dB gives 1, 10 dB gives 2, -18
// dB gives 2^-1.8.
TEST(IirEqualizerGains, GainLaws) {
  IirEqualizer eq;
  struct Case {
    float db;
    int band;
    float expected, tolerance;
  };
  const Case cases[] = {{0, 3, 0, 1e-10f},    {20, 3, 1.0f, 0.01f},  {-20, 3, -0.2f, 0.01f},
                        {0, -1, 1.0f, 1e-6f}, {10, -1, 2.0f, 1e-5f}, {-18, -1, std::pow(2.0f, -1.8f), 1e-5f}};
  for (const Case& c : cases) {
    eq.SetGain(c.db, c.band, 1);
    // A negative band index selects the pre-gain rather than a band.
    const float got = c.band < 0 ? eq.preGain(1) : eq.bandGain(c.band, 1);
    EXPECT_NEAR(got, c.expected, c.tolerance) << c.db << " " << c.band;
  }
  // Out-of-range indices are ignored rather than written past the tables.
  eq.SetGain(5, 31, 0);
  // These calls carry no expectation; the test passes as long as they return.
  eq.SetGain(5, 0, 2);
  eq.SetGain(5, 0, -1);
}

// Conversion rounds halves to even (2.5 gives 2, -1.5 gives -2), saturates at the 16-bit limits
// even for 1e20, and maps NaN to 0.
TEST(IirEqualizerGains, RoundingAndDither) {
  struct Case {
    float in;
    int out;
  };
  for (Case c :
       {Case{1.5f, 2}, Case{2.5f, 2}, Case{-0.5f, 0}, Case{-1.5f, -2}, Case{40000.0f, 32767},
        Case{-40000.0f, -32768}, Case{32767.4f, 32767}, Case{1e20f, 32767}, Case{std::nanf(""), 0}}) {
    EXPECT_EQ(FloatToPcm16Sat(c.in), c.out) << c.in;
  }
  IirEqualizer eq;
  // After `ClearHistory` the dither position is back at 0, and each of the 256 dither values is a
  // whole number from -2 to 1.
  eq.ClearHistory();
  EXPECT_EQ(eq.ditherIndex(), 0);
  for (int i = 0; i < 256; ++i) {
    const double d = eq.dither()[i];
    EXPECT_TRUE(d == -2 || d == -1 || d == 0 || d == 1) << d;
  }
}

// Output over input level (RMS) of a steady sine at `hz` through the equaliser with one band raised
// by `db`, over the second half of half a second.
double BandGain(int rate, int bands, int band, float db, double hz) {
  IirEqualizer eq;
  eq.SetBands(bands, rate, 1);
  eq.SetGain(db, band, 0);
  // Half a second of samples, e.g. 22050 at 44.1 kHz.
  std::vector<std::int16_t> pcm(static_cast<size_t>(rate / 2));
  for (size_t i = 0; i < pcm.size(); ++i)
    pcm[i] = static_cast<std::int16_t>(std::lround(4000 * std::sin(2 * M_PI * hz * i / rate)));
  const std::vector<std::int16_t> in = pcm;
  eq.Process(pcm.data(), static_cast<int>(pcm.size()), 1);
  double sumIn = 0, sumOut = 0;
  // Only the second half is measured, so the filters' start-up transient is left out. At 44.1 kHz
  // that is samples 11025 to 22049.
  for (size_t i = pcm.size() / 2; i < pcm.size(); ++i) {
    sumIn += static_cast<double>(in[i]) * in[i];
    sumOut += static_cast<double>(pcm[i]) * pcm[i];
  }
  // The square root of the energy ratio is the ratio of RMS levels.
  return std::sqrt(sumOut / sumIn);
}

TEST(IirEqualizerTables, OtherRatesGetBandsDesignedForThemselves) {
  // Every band below half the rate lifts its own centre as the stored tables do at 44.1 kHz;
  // bands at or above half the rate stay flat whatever their gain.
  const int rates[] = {8000, 12000, 16000, 24000, 32000, 96000};
  const int bandCounts[] = {10, 15, 25, 31};
  for (int rate : rates) {
    for (int bands : bandCounts) {
      IirEqualizer eq;
      eq.SetBands(bands, rate, 2);
      EXPECT_EQ(eq.tableRate(), rate);
      ASSERT_EQ(eq.effectiveBands(), bands);
      // Every third band is probed to keep the run short.
      for (int b = 0; b < bands; b += 3) {
        const EqBand& row = eq.table()[b];
        if (row.centreHz >= rate / 2.0) {
          EXPECT_EQ(row.alpha, 0.0f) << rate << " " << row.label;
          // Bands at or above half the rate must not react at all, so the two levels are compared
          // exactly. The probe tone at rate/4.3 lies below half the rate.
          EXPECT_EQ(BandGain(rate, bands, b, 20, rate / 4.3), BandGain(rate, bands, b, 0, rate / 4.3));
          continue;
        }
        const double flat = BandGain(rate, bands, b, 0, row.centreHz);
        const double raised = BandGain(rate, bands, b, 20, row.centreHz);
        // Flat: 0.45 of the input times 1.25; raised: about 1.45 times 1.25, a little more where
        // the neighbours overlap.
        EXPECT_NEAR(flat, 0.5625, 0.01) << rate << " " << row.label;
        // The expected ratio is about 1.45 / 0.45 ≈ 3.2, inside these bounds.
        EXPECT_GT(raised / flat, 2.6) << rate << " " << bands << " " << row.label;
        EXPECT_LT(raised / flat, 4.2) << rate << " " << bands << " " << row.label;
      }
    }
  }
  // The design at a stored rate is the stored table.
  int rows = 0;
  IirEqualizer eq;
  eq.SetBands(25, 44100, 2);
  // Equal pointers: at a stored rate the equaliser uses the stored table itself.
  EXPECT_EQ(eq.table(), IirEqualizer::Table(44100, 25, &rows));
  // Outside the design range the 44.1 kHz tables serve, as before any stream.
  eq.SetBands(10, -1, 2);
  EXPECT_EQ(eq.tableRate(), 44100);
}

TEST(IirEqualizerGains, TwoInstancesKeepSeparateStates) {
  // Raising a band on `a` and choosing another rate for `b` must leave `b`'s band gain at zero and
  // each instance's table rate its own.
  IirEqualizer a, b;
  a.SetBands(31, 48000, 2);
  a.SetGain(20, 4, 0);
  b.SetBands(10, 22050, 2);
  EXPECT_EQ(a.tableRate(), 48000);
  EXPECT_EQ(b.tableRate(), 22050);
  EXPECT_NEAR(b.bandGain(4, 0), 0, 1e-9);
}

// Each test gets a fresh directory from `mkdtemp`. TearDown removes the preset file first, because
// `rmdir` only removes an empty directory.
class EqPresetFile : public ::testing::Test {
 protected:
  void SetUp() override {
    // `mkdtemp` rewrites the XXXXXX in place, so the template must be a writable array.
    char tmpl[] = "/tmp/fxpresetXXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    path_ = dir_ + "/vemoeqset.eq";
  }
  void TearDown() override {
    unlink(path_.c_str());
    rmdir(dir_.c_str());
  }
  // Builds a zero-filled record with its name truncated to fit. `bands` must not exceed the length
  // of `gainDb`.
  static EqPresetRecord Preset(const char* name, int bands, int gain) {
    EqPresetRecord r{};
    std::snprintf(r.name, sizeof(r.name), "%s", name);
    r.bandCount = bands;
    for (int b = 0; b < bands; ++b) r.gainDb[b] = gain;
    return r;
  }
  std::string dir_, path_;
};

// Without a file there are the 11 built-ins, all flagged. Eight of them are for 10 bands, and only
// index 2 is for 25.
TEST_F(EqPresetFile, BuiltInsComeFirst) {
  EqPresetTable t;
  t.Load(path_);  // no file: the built-ins alone
  ASSERT_EQ(t.count(), 11);
  EXPECT_EQ(t.at(5).gainDb[2], -6);
  EXPECT_EQ(t.at(3).bandCount, 31);
  EXPECT_EQ(t.at(10).gainDb[9], 10);
  for (int i = 0; i < 11; ++i) EXPECT_EQ(t.at(i).builtIn, 1);
  EXPECT_EQ(t.ForBands(10).size(), 8u);
  EXPECT_EQ(t.ForBands(25), std::vector<int>{2});
}

TEST_F(EqPresetFile, SavedPresetsLoadBackAndDeletesRewriteTheFile) {
  EqPresetTable t;
  t.Load(path_);
  EXPECT_EQ(t.Add(Preset("mine", 15, 3)), EqPresetTable::AddResult::kAdded);
  EXPECT_EQ(t.Add(Preset("second", 10, -4)), EqPresetTable::AddResult::kAdded);
  EXPECT_EQ(t.Add(Preset("third", 31, 7)), EqPresetTable::AddResult::kAdded);
  EXPECT_EQ(t.Add(Preset("mine", 10, 0)), EqPresetTable::AddResult::kDuplicateName);
  EXPECT_EQ(t.Add(Preset("", 10, 0)), EqPresetTable::AddResult::kEmptyName);
  ASSERT_TRUE(t.Save(path_));
  // Only the three user presets are written, 196 bytes each. Built-ins stay out of the file, and
  // rejected adds write nothing.
  EXPECT_EQ(std::ifstream(path_, std::ios::binary | std::ios::ate).tellg(), 3 * 196);

  EqPresetTable back;
  back.Load(path_);
  // Loaded presets follow the 11 built-ins, at indices 11 to 13.
  ASSERT_EQ(back.count(), 14);
  EXPECT_STREQ(back.at(11).name, "mine");
  EXPECT_EQ(back.at(11).gainDb[14], 3);
  EXPECT_EQ(back.at(12).gainDb[0], -4);
  EXPECT_FALSE(back.Remove(4));  // built-in
  EXPECT_FALSE(back.Remove(99));
  EXPECT_TRUE(back.Remove(12));
  ASSERT_TRUE(back.Save(path_));
  EqPresetTable again;
  again.Load(path_);
  ASSERT_EQ(again.count(), 13);
  EXPECT_STREQ(again.at(11).name, "mine");
  // Removing index 12 moved "third" down into its place.
  EXPECT_STREQ(again.at(12).name, "third");
  EXPECT_EQ(again.at(12).builtIn, 0);
}

// The file holds two whole records and 17 bytes of a third. The partial record is dropped, leaving
// 13.
TEST_F(EqPresetFile, TruncatedFilesBuiltInFlagsAndCapacity) {
  {
    std::ofstream f(path_, std::ios::binary);
    EqPresetRecord a = Preset("a", 10, 1), b = Preset("b", 10, 2);
    b.builtIn = 1;
    std::memset(a.name + 1, 'x', 63);  // no terminator in the file
    f.write(reinterpret_cast<const char*>(&a), sizeof(a));
    f.write(reinterpret_cast<const char*>(&b), sizeof(b));
    f.write("seventeen bytes!!", 17);
  }
  EqPresetTable t;
  t.Load(path_);
  ASSERT_EQ(t.count(), 13);
  // A name without a terminator loads as 63 characters, the last byte being given to the
  // terminator.
  EXPECT_EQ(std::strlen(t.at(11).name), 63u);
  EXPECT_FALSE(t.Remove(12));  // marked built-in in the file
  ASSERT_TRUE(t.Save(path_));
  // The record flagged built-in in the file is not written back, so only one record remains.
  EXPECT_EQ(std::ifstream(path_, std::ios::binary | std::ios::ate).tellg(), 196);

  {
    std::ofstream f(path_, std::ios::binary);
    // 300 records exceed the capacity. Loading stops at `kCapacity`, and then `Add` reports the
    // table full.
    for (int i = 0; i < 300; ++i) {
      const EqPresetRecord r = Preset(std::to_string(i).c_str(), 10, 0);
      f.write(reinterpret_cast<const char*>(&r), sizeof(r));
    }
  }
  t.Load(path_);
  EXPECT_EQ(t.count(), EqPresetTable::kCapacity);
  EXPECT_EQ(t.Add(Preset("one more", 10, 0)), EqPresetTable::AddResult::kFull);

  // `Save` reports failure when the directory does not exist.
  EXPECT_FALSE(t.Save(dir_ + "/missing/vemoeqset.eq"));
}

TEST(EqPresetSanitizing, ValuesAreSafeToApply) {
  EqPresetRecord r;
  // Every byte is set to the same nonzero pattern, so no field starts valid.
  std::memset(&r, 0x55, sizeof(r));
  r.bandCount = 1000;
  r.gainDb[2] = -99;
  const EqPresetRecord s = SanitizedPreset(r);
  // An out-of-range band count falls back to 10, gains are clamped to ±20 dB, and the name's last
  // byte becomes a terminator.
  EXPECT_EQ(s.bandCount, 10);
  EXPECT_EQ(s.gainDb[0], 20);
  EXPECT_EQ(s.gainDb[2], -20);
  EXPECT_EQ(s.name[63], 0);
}

}  // namespace
