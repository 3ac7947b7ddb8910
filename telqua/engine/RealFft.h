// Transform of n real samples (n a power of two, 4..65536) through a complex transform of n/2 points,
// with its twiddles and bit-reversal order computed once. Spectra are n/2 + 1 bins in separate real
// and imaginary arrays; neither direction scales, so Inverse(Forward(x)) is n x.
#pragma once

#include <cstdint>
#include <vector>

class RealFft {
 public:
  explicit RealFft(int n = 4);
  int size() const { return n_; }
  // Bins 0..n/2 of sum x[t] e^(-2 pi i k t / n).
  void Forward(const float* in, float* re, float* im);
  // x[t] = re[0] + re[n/2] (-1)^t + 2 Re sum(k = 1 .. n/2 - 1) (re + i im)[k] e^(2 pi i k t / n);
  // the imaginary parts of bins 0 and n/2 are not used.
  void Inverse(const float* re, const float* im, float* out);

 private:
  // In-place complex transform of m_ points in bit-reversed order, sign -1; the inverse swaps re and im.
  void Butterflies(float* re, float* im) const;

  int n_ = 0, m_ = 0;
  std::vector<std::uint32_t> reverse_;  // bit reversal over m_ points
  std::vector<float> twRe_, twIm_;      // e^(-2 pi i j / len) at [len / 2 + j], for each stage
  std::vector<float> postRe_, postIm_;  // e^(-2 pi i k / n) for k <= m_ / 2, splitting the halves
  std::vector<float> zRe_, zIm_;
};
