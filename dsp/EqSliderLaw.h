// The equaliser pages' slider laws, the same in both libraries: a band slider runs 0..50 with
// +20 dB at 0, flat at 25 and -20 dB at 50; the pre-gain slider runs 0..24, flat at 12, 1.5 dB a
// step. Linked tuning moves the neighbours of a band by a share of its change.
#pragma once

inline constexpr int kEqBandSliderMax = 50;
inline constexpr int kEqFlatPosition = 25;
inline constexpr int kEqPreGainSliderMax = 24;
inline constexpr int kEqFlatPreGainPosition = 12;

inline float EqBandDb(int position) { return 20.0f - 0.8f * static_cast<float>(position); }

// Truncated in the caller's precision: float and double land on different sides of a whole
// position for some gains, and each page keeps the one it has always used.
template <typename Real>
int EqBandPosition(Real gainDb) {
  return static_cast<int>(Real(25) - Real(1.25) * gainDb);
}

inline float EqPreGainDb(int position) { return 1.5f * static_cast<float>(position - kEqFlatPreGainPosition); }

struct EqNeighbour {
  int offset;
  float weight;
};
// The neighbours that follow a moved band, in this order.
inline constexpr EqNeighbour kEqNeighbours[] = {{1, 0.75f}, {2, 0.6f}, {-1, 0.75f}, {-2, 0.6f}};

// The first band's second neighbour follows by half.
inline float EqNeighbourWeight(int band, const EqNeighbour& n) {
  return band == 0 && n.offset == 2 ? 0.5f : n.weight;
}
