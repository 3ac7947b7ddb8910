#include "platform/gdi/TextSpacing.h"

namespace gdi {

void ApplyAdvances(Measured& m, const INT* dx) {
  long long x = 0;
  for (std::size_t k = 0; k + 1 < m.gbStart.size(); ++k) {
    m.x[k] = ClampExtent(x);
    for (int b = m.gbStart[k]; b < m.gbStart[k + 1]; ++b) x += dx[b];
  }
  if (!m.x.empty()) m.x.back() = ClampExtent(x);
}

}  // namespace gdi
