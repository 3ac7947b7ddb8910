// What the voice equaliser page does to the equaliser: band and pre-gain slider laws, the band
// mode, linked tuning of neighbouring bands and the whole-dB memory of each band that linked
// tuning and presets build on. The page only moves its controls.
#pragma once

#include <vector>

#include "dsp/EqPresetTable.h"
#include "dsp/EqSliderLaw.h"
#include "voiceadjust/engine/VoiceEngine.h"

class VoiceEqModel {
 public:
  static constexpr int kSlots = 32;
  static constexpr int kFlatPos = kEqFlatPosition;
  static constexpr int kFlatPreGainPos = kEqFlatPreGainPosition;

  static float BandDb(int pos) { return EqBandDb(pos); }
  static int BandPos(float db) { return EqBandPosition(db); }
  static float PreGainDb(int pos) { return EqPreGainDb(pos); }
  // Whole-dB gains of a preset from the band sliders' positions.
  static int SavedDb(int pos) { return static_cast<int>(BandDb(pos)); }
  // 15, 25 and 31 bands need tables that the two low rates do not have.
  static bool ModeOffered(int bands, int rate);

  explicit VoiceEqModel(VoiceEngine& engine) : engine_(engine) {}

  struct SliderMove {
    int slot;
    int pos;
  };
  // A band slider at `pos`: sets its gain and, with linked tuning, its neighbours'; returns the
  // positions the neighbours' sliders take.
  std::vector<SliderMove> MoveBand(int slot, int pos, bool linked);
  void MovePreGain(int pos);
  // A band mode: every gain and the pre-gain back to 0 dB.
  void SetMode(int bands);
  // The mode and memory after a new stream: 10 bands, all flat.
  void Reset();
  void SetSecondPass(bool on);
  // Sets the bands of a preset; returns the slider position of each of its bands.
  std::vector<int> ApplyPreset(const EqPresetRecord& preset);

  int bandCount() const { return bandCount_; }
  int storedDb(int slot) const { return slot >= 0 && slot < kSlots ? gainDb_[slot] : 0; }
  void ClearMemory();

 private:
  VoiceEngine& engine_;
  int bandCount_ = 10;
  int gainDb_[kSlots] = {};
};
