#include "platform/gdi/TextSpacing.h"

namespace gdi {

void ApplyAdvances(Measured& m, const INT* dx) {
  long x = 0;
  for (std::size_t k = 0; k + 1 < m.gbStart.size(); ++k) {
    m.x[k] = static_cast<int>(x);
    for (int b = m.gbStart[k]; b < m.gbStart[k + 1]; ++b) x += dx[b];
  }
  if (!m.x.empty()) m.x.back() = static_cast<int>(x);
}

void DrawSpacedLine(Canvas& c, const FontFace& f, const Measured& m, int x, int y, const RECT* limitLogical) {
  if (!c.Valid() || m.utf8.empty()) return;
  RECT limit{};
  if (limitLogical) {
    limit = {limitLogical->left + c.ox, limitLogical->top + c.oy, limitLogical->right + c.ox,
             limitLogical->bottom + c.oy};
  }
  const std::uint32_t colour = PenValue(c, c.dc->st.textColor);
  for (std::size_t k = 0; k + 1 < m.utf8Start.size(); ++k) {
    const std::size_t from = static_cast<std::size_t>(m.utf8Start[k]), to = static_cast<std::size_t>(m.utf8Start[k + 1]);
    if (from >= to) continue;
    const Mask mask = RenderLine(f, m.utf8.substr(from, to - from));
    DrawMask(c, mask, x + m.x[k] + c.ox, y + c.oy, colour, limitLogical ? &limit : nullptr);
  }
}

}  // namespace gdi
