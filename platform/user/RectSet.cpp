#include "platform/user/RectSet.h"

#include <algorithm>

RECT RectSet::Intersect(const RECT& a, const RECT& b) {
  return RECT{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
              std::min(a.bottom, b.bottom)};
}

RECT RectSet::Bounds() const {
  if (rects_.empty()) return RECT{0, 0, 0, 0};
  RECT b = rects_.front();
  for (const RECT& r : rects_) {
    b.left = std::min(b.left, r.left);
    b.top = std::min(b.top, r.top);
    b.right = std::max(b.right, r.right);
    b.bottom = std::max(b.bottom, r.bottom);
  }
  return b;
}

bool RectSet::Contains(int x, int y) const {
  return std::any_of(rects_.begin(), rects_.end(),
                     [&](const RECT& r) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; });
}

// Cuts `hole` out of `r`, appending up to four remaining pieces.
static void CutOut(const RECT& r, const RECT& hole, std::vector<RECT>* out) {
  RECT i = RectSet::Intersect(r, hole);
  if (RectSet::Empty(i)) {
    out->push_back(r);
    return;
  }
  if (r.top < i.top) out->push_back(RECT{r.left, r.top, r.right, i.top});
  if (i.bottom < r.bottom) out->push_back(RECT{r.left, i.bottom, r.right, r.bottom});
  if (r.left < i.left) out->push_back(RECT{r.left, i.top, i.left, i.bottom});
  if (i.right < r.right) out->push_back(RECT{i.right, i.top, r.right, i.bottom});
}

void RectSet::Subtract(const RECT& hole) {
  if (Empty(hole)) return;
  std::vector<RECT> out;
  for (const RECT& r : rects_) CutOut(r, hole, &out);
  rects_.swap(out);
}

void RectSet::Subtract(const RectSet& s) {
  for (const RECT& r : s.rects_) Subtract(r);
}

void RectSet::Add(const RECT& r) {
  if (Empty(r)) return;
  // Only the part not yet covered is added, so the pieces stay disjoint.
  std::vector<RECT> pieces{r};
  for (const RECT& have : rects_) {
    std::vector<RECT> next;
    for (const RECT& p : pieces) CutOut(p, have, &next);
    pieces.swap(next);
    if (pieces.empty()) return;
  }
  rects_.insert(rects_.end(), pieces.begin(), pieces.end());
}

void RectSet::Add(const RectSet& s) {
  for (const RECT& r : s.rects_) Add(r);
}

void RectSet::IntersectWith(const RECT& clip) {
  std::vector<RECT> out;
  for (const RECT& r : rects_) {
    RECT i = Intersect(r, clip);
    if (!Empty(i)) out.push_back(i);
  }
  rects_.swap(out);
}

void RectSet::IntersectWith(const RectSet& s) {
  std::vector<RECT> out;
  for (const RECT& r : rects_) {
    for (const RECT& c : s.rects_) {
      RECT i = Intersect(r, c);
      if (!Empty(i)) out.push_back(i);
    }
  }
  rects_.swap(out);
}

void RectSet::Offset(int dx, int dy) {
  for (RECT& r : rects_) {
    r.left += dx;
    r.right += dx;
    r.top += dy;
    r.bottom += dy;
  }
}
