// Graphic equaliser: constant band tables, gain laws, filter histories and the block pass.
// Every library that carries it has its own instance, so their states never meet.
#pragma once

#include <cstdint>

#include "dsp/FxRandom.h"

struct EqBand {
  float centreHz;
  char label[12];
  float beta;
  float alpha;
  float gamma;
};

// Rounds to the nearest integer (ties to even) and saturates to the 16-bit range.
int FloatToPcm16Sat(float x);

class IirEqualizer {
 public:
  static constexpr int kMaxBands = 31;
  static constexpr int kChannels = 2;

  IirEqualizer();

  // Rates the equaliser designs its bands for when it has no stored table.
  static constexpr int kMinDesignRate = 4000;
  static constexpr int kMaxDesignRate = 192000;

  // The stored table of the given rate and band count (44100 tables for other rates).
  static const EqBand* Table(int rate, int bands, int* rows);
  // The rates with stored tables.
  static bool IsEqRate(int rate) { return rate == 11025 || rate == 22050 || rate == 44100 || rate == 48000; }
  static bool IsBandCount(int bands) { return bands == 10 || bands == 15 || bands == 25 || bands == 31; }

  // Stored tables at 11025, 22050, 44100 and 48000 Hz (the two low rates have ten bands only); at
  // any other rate of the design range the bands of the 44.1 kHz tables designed for that rate,
  // those at or above half the rate flat.
  void SelectTable(int bands, int rate);
  // Band count, table for the rate, every gain of the channels at 0 dB, histories cleared.
  void SetBands(int bands, int rate, int channels);
  void ClearHistory();
  void InitDefault();
  // band < 0 sets the channel's pre-gain.
  void SetGain(float db, int band, int channel);
  void Process(std::int16_t* pcm, int frames, int channels);

  int bandCount() const { return bandCount_; }
  void setBandCount(int bands) { bandCount_ = bands; }
  int effectiveBands() const;
  int tableRate() const { return tableRate_; }
  const EqBand* table() const { return table_; }
  int tableRows() const { return tableRows_; }
  float bandGain(int band, int channel) const { return gain_[band][channel]; }
  float preGain(int channel) const { return preGain_[channel]; }
  bool secondPass() const { return secondPass_; }
  void setSecondPass(bool on) { secondPass_ = on; }
  const double* dither() const { return dither_; }
  int ditherIndex() const { return ditherIndex_; }

 private:
  struct History {
    float x[3];
    float y[3];
  };
  // The first pass runs the bands side by side: one lane per band and channel, channel-minor, four
  // lanes to a vector. Each lane does the same arithmetic a band did alone. Bands at exactly 0 dB on
  // every channel add nothing one could hear (their gain is 4e-11) and are left out; their filters
  // rest, and start from silence when a gain is set again. The input history is every band's.
  static constexpr int kLanes = kMaxBands * kChannels + 2;
  struct Pass;
  struct Stretch;
  template <int kVectors>
  void Run(Pass& pass, std::int16_t* pcm, int frames, int channels);
  // A stretch's inputs before the bands and its samples after them; the dither and the second pass's
  // rotation move on by the stretch.
  void Inputs(const std::int16_t* pcm, int frames, int channels, Stretch& s) const;
  void Outputs(std::int16_t* pcm, int frames, int channels, const Stretch& s);
  void NextFrame();

  int bandCount_ = 10;
  int tableRate_ = 44100;
  int tableRows_ = 10;
  const EqBand* table_ = nullptr;
  EqBand designed_[kMaxBands] = {};
  float gain_[kMaxBands][kChannels] = {};
  float preGain_[kChannels] = {};
  bool flat_[kMaxBands][kChannels];
  float x1_[kChannels] = {}, x2_[kChannels] = {};
  float y1_[kLanes] = {}, y2_[kLanes] = {};
  History second_[kMaxBands][kChannels] = {};
  int i_ = 0, j_ = 2, k_ = 1;
  double dither_[256] = {};
  int ditherIndex_ = 0;
  bool secondPass_ = false;
  FxRandom random_;
};
