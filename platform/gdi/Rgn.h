// The region value behind HRGN: disjoint rectangles banded by y, then x. Copies share the rectangles
// (a region is never changed in place), so that a region handed on as a clip costs nothing to copy.
#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "platform/base/Types.h"

namespace gdi {

using Span = std::pair<LONG, LONG>;  // [first, second)

class Rgn {
 public:
  Rgn() = default;
  explicit Rgn(const RECT& rc);
  // One list of spans per row starting at row `top`.
  static Rgn FromRows(LONG top, const std::vector<std::vector<Span>>& rows);
  static Rgn FromRects(const std::vector<RECT>& rects);

  enum Op { kAnd = 1, kOr, kXor, kDiff };
  static Rgn Combine(const Rgn& a, const Rgn& b, int op);

  const std::vector<RECT>& Rects() const;
  // The rectangles, shared with the region.
  std::shared_ptr<const std::vector<RECT>> SharedRects() const;
  bool Empty() const { return !data_; }
  RECT Box() const;
  int Complexity() const;  // NULLREGION, SIMPLEREGION or COMPLEXREGION
  void Offset(LONG dx, LONG dy);
  bool Contains(LONG x, LONG y) const;
  bool Intersects(const RECT& rc) const;
  bool operator==(const Rgn& o) const;
  void Intersect(const RECT& rc) { *this = Combine(*this, Rgn(rc), kAnd); }

 private:
  struct Data {
    std::vector<RECT> rects;
    RECT box;
  };
  // A region of the rectangles written (banded and joined).
  static Rgn Of(std::vector<RECT>&& rects);
  std::shared_ptr<const Data> data_;  // none for the empty region
};

}  // namespace gdi
