/*
 * Keeps the equaliser page's band count and a whole-dB gain for each slot, and passes every slider
 * move straight to the engine's equaliser. Linked tuning and presets read and update that memory,
 * while SetMode and Reset clear it.
 */
#include "voiceadjust/window/VoiceEqModel.h"

#include <cmath>

namespace {

constexpr float kMaxDb = 20.0f;

}  // namespace

bool VoiceEqModel::ModeOffered(int bands, int rate) {
  if (bands == 10) return true;
  // At 11025 and 22050 Hz only the 10-band mode is offered; any other rate offers every mode.
  return rate != 11025 && rate != 22050;
}

std::vector<VoiceEqModel::SliderMove> VoiceEqModel::MoveBand(int slot, int pos, bool linked) {
  std::vector<SliderMove> moves;
  if (slot < 0 || slot >= bandCount_) return moves;
  const float g = BandDb(pos);
  engine_.SetEqGain(g, slot);
  // delta is measured against the stored whole-dB value. For example, if 5.5 dB was stored as 5, a
  // move to 6 dB gives a delta of 1 instead of 0.5.
  const float delta = g - static_cast<float>(gainDb_[slot]);
  gainDb_[slot] = static_cast<int>(g);
  if (!linked) return moves;
  for (const EqNeighbour& n : kEqNeighbours) {
    const int j = slot + n.offset;
    if (j < 0 || j >= bandCount_) continue;
    const float weight = EqNeighbourWeight(slot, n);
    // A neighbour stays within the range its slider can show, so what it shows is what sounds.
    float gj = static_cast<float>(gainDb_[j]) + weight * delta;
    gj = std::fmax(-kMaxDb, std::fmin(kMaxDb, gj));
    // The value is truncated toward zero, so -2.7 dB is stored as -2.
    gainDb_[j] = static_cast<int>(gj);
    engine_.SetEqGain(gj, j);
    moves.push_back(SliderMove{j, BandPos(gj)});
  }
  return moves;
}

void VoiceEqModel::MovePreGain(int pos) {
  engine_.SetEqGain(PreGainDb(pos), -1);
}

void VoiceEqModel::SetMode(int bands) {
  if (!IirEqualizer::IsBandCount(bands)) return;
  bandCount_ = bands;
  engine_.SetEqBands(bands);
  ClearMemory();
}

void VoiceEqModel::Reset() {
  // The engine's own initialisation has already set 10 flat bands for the new stream.
  ClearMemory();
  bandCount_ = 10;
}

void VoiceEqModel::SetSecondPass(bool on) {
  engine_.SetEqSecondPass(on);
}

std::vector<int> VoiceEqModel::ApplyPreset(const EqPresetRecord& preset) {
  const EqPresetRecord p = SanitizedPreset(preset);
  std::vector<int> positions;
  // At most 31 bands are set, whatever the preset's count, and the band mode itself is left
  // unchanged.
  for (int b = 0; b < p.bandCount && b < kSlots - 1; ++b) {
    const float g = static_cast<float>(p.gainDb[b]);
    engine_.SetEqGain(g, b);
    gainDb_[b] = p.gainDb[b];
    positions.push_back(BandPos(g));
  }
  return positions;
}

void VoiceEqModel::ClearMemory() {
  for (int& g : gainDb_) g = 0;
}
