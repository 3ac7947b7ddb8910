// Second-order low-pass or high-pass section, one state per channel, for streamed blocks.
#pragma once

#include <array>

class BiquadFilter {
 public:
  static constexpr int kMaxChannels = 8;
  enum class Kind { kLowPass, kHighPass };

  // False (and the filter passes everything) when the cut-off is not below half the rate.
  bool Design(Kind kind, double cutoffHz, double q, int rate);
  bool Active() const { return m_active; }
  float Process(int channel, float x);
  void Reset() { m_state = {}; }

 private:
  bool m_active = false;
  double m_b0 = 1, m_b1 = 0, m_b2 = 0, m_a1 = 0, m_a2 = 0;
  struct State {
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
  };
  std::array<State, kMaxChannels> m_state{};
};
