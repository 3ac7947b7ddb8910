#include "telqua/engine/DiodeNodeTable.h"

#include <algorithm>
#include <cmath>

namespace {
const double kSaturation = 1e-11;
const double kThermal = 0.3;
}  // namespace

void DiodeNodeTable::Build(double resistance) {
  resistance_ = resistance;
  const double step = kMaxCurrent / kIntervals;
  perStep_ = 1 / step;
  double d0 = 0, slope0 = 0;
  for (int i = 0; i <= kIntervals; ++i) {
    const double d1 = Solve(i * step);
    const double slope1 = step / (1 / resistance + 2 * kSaturation / kThermal * std::cosh(d1 / kThermal));
    if (i > 0) {
      // Hermite form: the values and slopes (per interval) at both ends.
      const double rise = d1 - d0;
      cubics_[static_cast<size_t>(i - 1)] =
          Cubic{d0, slope0, 3 * rise - 2 * slope0 - slope1, slope0 + slope1 - 2 * rise};
    }
    d0 = d1;
    slope0 = slope1;
  }
  cubics_[kIntervals] = Cubic{d0, 0, 0, 0};
}

double DiodeNodeTable::Solve(double b) const {
  if (b < 0) return -Solve(-b);
  const double r = resistance_;
  if (!(b > 0) || !(r > 0)) return 0;
  // Each term alone gives an upper bound; from above, Newton steps on this convex rising curve fall
  // monotonically onto the root.
  double d = std::min(b * r, kThermal * std::asinh(b / (2 * kSaturation)));
  for (int i = 0; i < 200; ++i) {
    const double f = d / r + 2 * kSaturation * std::sinh(d / kThermal) - b;
    const double df = 1 / r + 2 * kSaturation / kThermal * std::cosh(d / kThermal);
    const double next = d - f / df;
    if (!(next < d)) break;
    d = next;
  }
  return d;
}
