// The region value behind HRGN: disjoint rectangles banded by y, then x.
#pragma once

#include <utility>
#include <vector>

#include "platform/base/Types.h"

namespace gdi {

using Span = std::pair<LONG, LONG>;  // [first, second)

struct Band {
  LONG top;
  LONG bottom;
  std::vector<Span> spans;
};

class Rgn {
 public:
  Rgn() = default;
  explicit Rgn(const RECT& rc);
  // One list of spans per row starting at row `top`.
  static Rgn FromRows(LONG top, const std::vector<std::vector<Span>>& rows);
  static Rgn FromRects(const std::vector<RECT>& rects);

  enum Op { kAnd = 1, kOr, kXor, kDiff };
  static Rgn Combine(const Rgn& a, const Rgn& b, int op);

  const std::vector<RECT>& Rects() const { return rects_; }
  bool Empty() const { return rects_.empty(); }
  RECT Box() const;
  int Complexity() const;  // NULLREGION, SIMPLEREGION or COMPLEXREGION
  void Offset(LONG dx, LONG dy);
  bool Contains(LONG x, LONG y) const;
  bool Intersects(const RECT& rc) const;
  bool operator==(const Rgn& o) const;
  void Intersect(const RECT& rc) { *this = Combine(*this, Rgn(rc), kAnd); }

 private:
  static Rgn FromBands(const std::vector<Band>& bands);
  std::vector<Band> Bands() const;
  std::vector<RECT> rects_;
};

}  // namespace gdi
