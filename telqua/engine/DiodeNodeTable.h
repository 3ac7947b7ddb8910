// The overdrive's diode node: for a resistor r against a pair of opposed diodes (saturation current
// 1e-11, thermal voltage 0.3), the voltage d across them that carries a current b,
//   d / r + 1e-11 (e^(d/0.3) - e^(-d/0.3)) = b.
// The left side depends on d alone, so d(b) is tabulated once per resistance, as a cubic per interval
// that meets the root's values and slopes at both ends, instead of being solved at every sample.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

class DiodeNodeTable {
 public:
  // Currents up to this size are tabulated: the overdrive's 16-bit input gives at most
  // 2 x 32768 x 0.0032 / 4700 = 0.0446. Larger ones give the table's last value.
  static constexpr double kMaxCurrent = 0.045;

  void Build(double resistance);
  double resistance() const { return resistance_; }
  // The table as it is laid out: per interval {c0, c1, c2, c3} over t in [0, 1], x = |b| perStep.
  const double* coefficients() const { return &cubics_[0].c0; }
  double perStep() const { return perStep_; }
  static constexpr int intervals() { return kIntervals; }
  // d for current b; odd in b.
  double Voltage(double b) const {
    double x = std::fabs(b) * perStep_;
    x = x < kIntervals ? x : kIntervals;
    // Adding 1.5 x 2^52 to x - 0.5 leaves floor(x) in the low bits (x - 0.5 rounds to it), without a
    // round trip through an integer register and back.
    const double shifted = (x - 0.5) + kShift;
    std::uint64_t bits;
    std::memcpy(&bits, &shifted, sizeof(bits));
    const double t = x - (shifted - kShift);
    const Cubic& c = cubics_[static_cast<std::uint32_t>(bits)];
    return std::copysign(c.c0 + t * (c.c1 + t * (c.c2 + t * c.c3)), b);
  }
  typedef double Pair __attribute__((vector_size(16)));
  typedef std::int64_t Bits2 __attribute__((vector_size(16)));
  // Voltage of two currents at once.
  Pair Voltage2(Pair b) const {
    const Bits2 sign = {INT64_MIN, INT64_MIN};
    Bits2 raw;
    std::memcpy(&raw, &b, sizeof(raw));
    Bits2 absBits = raw & ~sign;
    Pair x;
    std::memcpy(&x, &absBits, sizeof(x));
    x = x * perStep_;
    const Pair top = {static_cast<double>(kIntervals), static_cast<double>(kIntervals)};
    x = x < top ? x : top;
    const Pair shifted = (x - 0.5) + kShift;
    Bits2 index;
    std::memcpy(&index, &shifted, sizeof(index));
    const Pair t = x - (shifted - kShift);
    const Cubic& c0 = cubics_[static_cast<std::uint32_t>(index[0])];
    const Cubic& c1 = cubics_[static_cast<std::uint32_t>(index[1])];
    const Pair k0 = {c0.c0, c1.c0}, k1 = {c0.c1, c1.c1}, k2 = {c0.c2, c1.c2}, k3 = {c0.c3, c1.c3};
    const Pair d = k0 + t * (k1 + t * (k2 + t * k3));
    Bits2 out;
    std::memcpy(&out, &d, sizeof(out));
    out = (out & ~sign) | (raw & sign);
    Pair r;
    std::memcpy(&r, &out, sizeof(r));
    return r;
  }
  // The root by safeguarded Newton steps in double precision; 0 before Build.
  double Solve(double b) const;

 private:
  static constexpr int kIntervals = 4096;
  static constexpr double kShift = 6755399441055744.0;
  struct Cubic {
    double c0, c1, c2, c3;  // over the interval, t in [0, 1]
  };
  double resistance_ = 0;
  double perStep_ = 0;
  // Zeros until Build; one more past the end that holds the last value.
  std::vector<Cubic> cubics_ = std::vector<Cubic>(kIntervals + 1, Cubic{0, 0, 0, 0});
};
