// Second-order low-pass or high-pass section, one state per channel, for streamed blocks.
#pragma once

#include <array>
#include <cstddef>

class BiquadFilter {
 public:
  static constexpr int kMaxChannels = 8;
  enum class Kind { kLowPass, kHighPass };

  // False (and the filter passes everything) when the cut-off is not below half the rate.
  bool Design(Kind kind, double cutoffHz, double q, int rate);
  bool Active() const { return m_active; }
  float Process(int channel, float x);
  // The same arithmetic on a channel known to be in range.
  float ProcessChecked(int channel, float x) {
    State& s = m_state[static_cast<size_t>(channel)];
    const double y = m_b0 * x + m_b1 * s.x1 + m_b2 * s.x2 - m_a1 * s.y1 - m_a2 * s.y2;
    s.x2 = s.x1;
    s.x1 = x;
    s.y2 = s.y1;
    s.y1 = y;
    return static_cast<float>(y);
  }
  void Reset() { m_state = {}; }
  // ProcessChecked over `frames` interleaved stereo frames of 16-bit values in place, read and
  // written by the caller's functions. The coefficients and both states stay in locals: the byte
  // stores could otherwise alias them and put a reload on every sample's chain.
  template <typename Read, typename Write>
  void RunStereo(unsigned char* pcm, int frames, Read read, Write write) {
    const double b0 = m_b0, b1 = m_b1, b2 = m_b2, a1 = m_a1, a2 = m_a2;
    State l = m_state[0], r = m_state[1];
    auto step = [&](State& s, float x) {
      const double y = b0 * x + b1 * s.x1 + b2 * s.x2 - a1 * s.y1 - a2 * s.y2;
      s.x2 = s.x1;
      s.x1 = x;
      s.y2 = s.y1;
      s.y1 = y;
      return static_cast<float>(y);
    };
    for (int i = 0; i < frames; ++i) {
      unsigned char* p = pcm + 4 * static_cast<std::size_t>(i);
      const float left = step(l, read(p));
      const float right = step(r, read(p + 2));
      write(p, left);
      write(p + 2, right);
    }
    m_state[0] = l;
    m_state[1] = r;
  }

 private:
  bool m_active = false;
  double m_b0 = 1, m_b1 = 0, m_b2 = 0, m_a1 = 0, m_a2 = 0;
  struct State {
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
  };
  std::array<State, kMaxChannels> m_state{};
};
