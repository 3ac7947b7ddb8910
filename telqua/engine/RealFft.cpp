#include "telqua/engine/RealFft.h"

#include <cmath>

#include "telqua/engine/FloatLanes.h"

using lanes::F4;
using lanes::Load;
using lanes::Store;

RealFft::RealFft(int n) : n_(n < 8 ? 8 : n), m_(n_ / 2) {
  int bits = 0;
  while ((1 << bits) < m_) ++bits;
  reverse_.resize(static_cast<size_t>(m_));
  for (int i = 0; i < m_; ++i) {
    std::uint32_t r = 0;
    for (int b = 0; b < bits; ++b) r |= ((static_cast<std::uint32_t>(i) >> b) & 1u) << (bits - 1 - b);
    reverse_[static_cast<size_t>(i)] = r;
  }
  const double pi = 3.14159265358979323846;
  twRe_.assign(static_cast<size_t>(m_), 1.0f);
  twIm_.assign(static_cast<size_t>(m_), 0.0f);
  for (int half = 4; half < m_; half *= 2) {
    for (int j = 0; j < half; ++j) {
      const double a = -pi * j / half;
      twRe_[static_cast<size_t>(half + j)] = static_cast<float>(std::cos(a));
      twIm_[static_cast<size_t>(half + j)] = static_cast<float>(std::sin(a));
    }
  }
  postRe_.resize(static_cast<size_t>(m_ / 2 + 1));
  postIm_.resize(static_cast<size_t>(m_ / 2 + 1));
  for (int k = 0; k <= m_ / 2; ++k) {
    const double a = -2 * pi * k / n_;
    postRe_[static_cast<size_t>(k)] = static_cast<float>(std::cos(a));
    postIm_[static_cast<size_t>(k)] = static_cast<float>(std::sin(a));
  }
  zRe_.resize(static_cast<size_t>(m_));
  zIm_.resize(static_cast<size_t>(m_));
}

void RealFft::Butterflies(float* re, float* im) const {
  // The first two stages as one radix-4 step: their twiddles are 1 and -i. Later stages span a
  // multiple of four points, four lanes at a time.
  for (int g = 0; g < m_; g += 4) {
    const float b0r = re[g] + re[g + 1], b0i = im[g] + im[g + 1];
    const float b1r = re[g] - re[g + 1], b1i = im[g] - im[g + 1];
    const float b2r = re[g + 2] + re[g + 3], b2i = im[g + 2] + im[g + 3];
    const float b3r = re[g + 2] - re[g + 3], b3i = im[g + 2] - im[g + 3];
    re[g] = b0r + b2r;
    im[g] = b0i + b2i;
    re[g + 2] = b0r - b2r;
    im[g + 2] = b0i - b2i;
    re[g + 1] = b1r + b3i;
    im[g + 1] = b1i - b3r;
    re[g + 3] = b1r - b3i;
    im[g + 3] = b1i + b3r;
  }
  for (int half = 4; half < m_; half *= 2) {
    const float* wr = twRe_.data() + half;
    const float* wi = twIm_.data() + half;
    for (int g = 0; g < m_; g += 2 * half) {
      float* ar = re + g;
      float* ai = im + g;
      float* br = ar + half;
      float* bi = ai + half;
      for (int j = 0; j < half; j += 4) {
        const F4 xr = Load(br + j), xi = Load(bi + j), cr = Load(wr + j), ci = Load(wi + j);
        const F4 tr = xr * cr - xi * ci;
        const F4 ti = xr * ci + xi * cr;
        const F4 yr = Load(ar + j), yi = Load(ai + j);
        Store(br + j, yr - tr);
        Store(bi + j, yi - ti);
        Store(ar + j, yr + tr);
        Store(ai + j, yi + ti);
      }
    }
  }
}

void RealFft::Forward(const float* in, float* re, float* im) {
  float* zr = zRe_.data();
  float* zi = zIm_.data();
  for (int t = 0; t < m_; ++t) {
    const std::uint32_t r = reverse_[static_cast<size_t>(t)];
    zr[r] = in[2 * t];
    zi[r] = in[2 * t + 1];
  }
  Butterflies(zr, zi);
  // Even and odd samples were transformed together as one complex sequence: take them apart and join
  // them with the half-length twiddles, bin k with its mirror m - k.
  re[0] = zr[0] + zi[0];
  im[0] = 0;
  re[m_] = zr[0] - zi[0];
  im[m_] = 0;
  for (int k = 1; k <= m_ / 2; ++k) {
    const int j = m_ - k;
    const float er = 0.5f * (zr[k] + zr[j]), ei = 0.5f * (zi[k] - zi[j]);
    const float or_ = 0.5f * (zi[k] + zi[j]), oi = -0.5f * (zr[k] - zr[j]);
    const float wr = postRe_[static_cast<size_t>(k)], wi = postIm_[static_cast<size_t>(k)];
    const float tr = wr * or_ - wi * oi, ti = wr * oi + wi * or_;
    re[k] = er + tr;
    im[k] = ei + ti;
    re[j] = er - tr;
    im[j] = -(ei - ti);
  }
}

void RealFft::Inverse(const float* re, const float* im, float* out) {
  float* zr = zRe_.data();
  float* zi = zIm_.data();
  zr[0] = re[0] + re[m_];
  zi[0] = re[0] - re[m_];
  for (int k = 1; k <= m_ / 2; ++k) {
    const int j = m_ - k;
    // P = X[k] + conj X[j], Q = conj(W^k) (X[k] - conj X[j]); Z[k] = P + iQ, Z[j] = conj P + i conj Q.
    const float pr = re[k] + re[j], pi = im[k] - im[j];
    const float dr = re[k] - re[j], di = im[k] + im[j];
    const float wr = postRe_[static_cast<size_t>(k)], wi = -postIm_[static_cast<size_t>(k)];
    const float qr = wr * dr - wi * di, qi = wr * di + wi * dr;
    const std::uint32_t rk = reverse_[static_cast<size_t>(k)], rj = reverse_[static_cast<size_t>(j)];
    zr[rk] = pr - qi;
    zi[rk] = pi + qr;
    zr[rj] = pr + qi;
    zi[rj] = qr - pi;
  }
  // Swapping the real and imaginary parts turns the forward transform into the inverse.
  Butterflies(zi, zr);
  for (int t = 0; t < m_; ++t) {
    out[2 * t] = zr[t];
    out[2 * t + 1] = zi[t];
  }
}
