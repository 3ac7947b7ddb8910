// A set of pixels kept as disjoint rectangles: the window manager's own region arithmetic for
// update and visible regions (HRGN objects only appear at the interface).
#pragma once

#include <vector>

#include "platform/base/Types.h"

class RectSet {
 public:
  RectSet() = default;
  explicit RectSet(const RECT& r) { Add(r); }

  static bool Empty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }
  static RECT Intersect(const RECT& a, const RECT& b);

  bool IsEmpty() const { return rects_.empty(); }
  const std::vector<RECT>& Rects() const { return rects_; }
  RECT Bounds() const;
  bool Contains(int x, int y) const;

  void Clear() { rects_.clear(); }
  void Add(const RECT& r);
  void Add(const RectSet& s);
  void Subtract(const RECT& r);
  void Subtract(const RectSet& s);
  void IntersectWith(const RECT& r);
  void IntersectWith(const RectSet& s);
  void Offset(int dx, int dy);

 private:
  std::vector<RECT> rects_;
};
