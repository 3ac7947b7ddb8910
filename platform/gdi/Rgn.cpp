/*
 * Builds and combines region values kept as shared, unchanging lists of rectangles in bands. A
 * band is a run of rows whose rectangles share top and bottom; bands go top to bottom, and
 * rectangles within a band go left to right. FromRows, FromRects and Combine produce spans band by
 * band and hand them to a BandWriter, which joins a band to the one above when their spans match.
 * Of then records the bounding box. Offset builds a new Data instead of editing the old one.
 */
#include "platform/gdi/Rgn.h"

#include <algorithm>
#include <iterator>
#include <limits>

#include "platform/gdi/Region.h"

namespace gdi {
namespace {

// Stands for the edge of a side whose edges are used up, so the min picks the other side.
constexpr LONG kPast = std::numeric_limits<LONG>::max();

// One band of a region's list: its rows and where its rectangles stand.
struct BandAt {
  LONG top, bottom;
  const RECT* first;
  const RECT* last;
};

// The bands of a region's list that reach into rows [from, to).
std::vector<BandAt> BandsOf(const std::vector<RECT>& rects, LONG from, LONG to) {
  std::vector<BandAt> out;
  const RECT* end = rects.data() + rects.size();
  // Bands are disjoint and sorted, so bottoms never decrease along the list. That lets
  // partition_point jump to the first rectangle ending below row from.
  for (const RECT* rc = std::partition_point(rects.data(), end, [&](const RECT& r) { return r.bottom <= from; });
       rc != end && rc->top < to; ++rc) {
    // A new band begins wherever the top changes; last stays one past the band's latest rectangle.
    if (out.empty() || out.back().top != rc->top) out.push_back({rc->top, rc->bottom, rc, rc});
    out.back().last = rc + 1;
  }
  return out;
}

// The pieces of two rows of sorted, disjoint spans that the operation keeps, in one walk along both.
void CombineSpans(const RECT* a, const RECT* aEnd, const RECT* b, const RECT* bEnd, int op, std::vector<Span>* out) {
  out->clear();
  // Each rectangle gives two edges, left at an even index and right at an odd one, so stepping the
  // index toggles inside and outside. Null ranges give zero edges.
  const std::size_t na = 2 * static_cast<std::size_t>(aEnd - a), nb = 2 * static_cast<std::size_t>(bEnd - b);
  std::size_t ia = 0, ib = 0;
  const auto edge = [](const RECT* r, std::size_t i) { return i % 2 == 0 ? r[i / 2].left : r[i / 2].right; };
  bool inA = false, inB = false, was = false;
  LONG start = 0;
  while (ia < na || ib < nb) {
    // All edges of both sides at the smallest x are taken together. So touching spans of one side,
    // like [0, 5) and [5, 9), flip inA twice and do not split the output.
    const LONG x = std::min(ia < na ? edge(a, ia) : kPast, ib < nb ? edge(b, ib) : kPast);
    for (; ia < na && edge(a, ia) == x; ++ia) inA = !inA;
    for (; ib < nb && edge(b, ib) == x; ++ib) inB = !inB;
    bool keep = false;
    switch (op) {
      case Rgn::kAnd: keep = inA && inB; break;
      case Rgn::kOr: keep = inA || inB; break;
      case Rgn::kXor: keep = inA != inB; break;
      case Rgn::kDiff: keep = inA && !inB; break;
    }
    // Example for kDiff with a [0, 10) and b [5, 15): at 0 a span starts, at 5 inB ends it as [0,
    // 5), and at 10 and 15 nothing is kept.
    if (keep && !was) start = x;
    if (!keep && was) out->push_back({start, x});
    was = keep;
  }
}

std::vector<Span> NormalizeSpans(std::vector<Span> s) {
  // Sorts, drops empty spans and merges overlapping or touching ones: [5, 8), [1, 3), [3, 4) gives
  // [1, 4), [5, 8).
  std::sort(s.begin(), s.end());
  std::vector<Span> out;
  for (const auto& sp : s) {
    if (sp.first >= sp.second) continue;
    if (!out.empty() && sp.first <= out.back().second) {
      out.back().second = std::max(out.back().second, sp.second);
    } else {
      out.push_back(sp);
    }
  }
  return out;
}

// Writes bands into a region's list, a band that touches the one above with the same spans joining it,
// so that equal sets have equal lists.
class BandWriter {
 public:
  explicit BandWriter(std::vector<RECT>* out) : out_(out) {}
  void Add(LONG top, LONG bottom, const std::vector<Span>& spans) {
    if (spans.empty() || top >= bottom) return;
    std::vector<RECT>& out = *out_;
    // A band joins only when the open band has exactly these spans and ends where this one starts.
    // Rows 3 and 4 that are both [2, 7) become one rectangle {2, 3, 7, 5}.
    if (open_ < out.size() && out.size() - open_ == spans.size() && out[open_].bottom == top &&
        std::equal(spans.begin(), spans.end(), out.begin() + static_cast<std::ptrdiff_t>(open_),
                   [](const Span& s, const RECT& r) { return s.first == r.left && s.second == r.right; })) {
      for (std::size_t i = open_; i < out.size(); ++i) out[i].bottom = bottom;
      return;
    }
    open_ = out.size();
    for (const Span& s : spans) out.push_back({s.first, top, s.second, bottom});
  }

 private:
  std::vector<RECT>* out_;
  // Starts past any size, so the first Add always opens a new band.
  std::size_t open_ = static_cast<std::size_t>(-1);
};

}  // namespace

Rgn::Rgn(const RECT& rc) {
  // An empty or inverted rectangle leaves data_ null, the empty region.
  if (rc.left < rc.right && rc.top < rc.bottom) data_ = std::make_shared<const Data>(Data{{rc}, rc});
}

Rgn Rgn::Of(std::vector<RECT>&& rects) {
  Rgn r;
  if (rects.empty()) return r;
  // The first rectangle is in the top band, so its top is the box's top; only left, right and
  // bottom need the scan.
  RECT box = rects.front();
  for (const RECT& rc : rects) {
    box.left = std::min(box.left, rc.left);
    box.right = std::max(box.right, rc.right);
    box.bottom = std::max(box.bottom, rc.bottom);
  }
  r.data_ = std::make_shared<const Data>(Data{std::move(rects), box});
  return r;
}

const std::vector<RECT>& Rgn::Rects() const {
  static const std::vector<RECT> kNone;
  return data_ ? data_->rects : kNone;
}

std::shared_ptr<const std::vector<RECT>> Rgn::SharedRects() const {
  static const auto kNone = std::make_shared<const std::vector<RECT>>();
  // The aliasing constructor hands out the rectangles while keeping the whole Data alive. The
  // empty region gets one shared empty list.
  return data_ ? std::shared_ptr<const std::vector<RECT>>(data_, &data_->rects) : kNone;
}

Rgn Rgn::FromRows(LONG top, const std::vector<std::vector<Span>>& rows) {
  std::vector<RECT> out;
  BandWriter writer(&out);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    // Entry i is row top + i. Each row becomes a one-row band that the writer joins with matching
    // neighbours.
    const LONG y = top + static_cast<LONG>(i);
    writer.Add(y, y + 1, NormalizeSpans(rows[i]));
  }
  return Of(std::move(out));
}

Rgn Rgn::FromRects(const std::vector<RECT>& rects) {
  // Unordered, possibly overlapping input: sweep the y edges, keeping the rectangles that
  // cover the current band.
  std::vector<RECT> byTop;
  byTop.reserve(rects.size());
  std::vector<LONG> ys;
  for (const RECT& rc : rects) {
    if (rc.left >= rc.right || rc.top >= rc.bottom) continue;
    byTop.push_back(rc);
    ys.push_back(rc.top);
    ys.push_back(rc.bottom);
  }
  std::sort(byTop.begin(), byTop.end(), [](const RECT& a, const RECT& b) { return a.top < b.top; });
  std::sort(ys.begin(), ys.end());
  // The distinct y edges cut the rows into bands, and within each band the set of covering
  // rectangles does not change.
  ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
  std::vector<RECT> out;
  BandWriter writer(&out);
  std::vector<RECT> active;
  std::vector<Span> spans;
  std::size_t next = 0;
  for (std::size_t i = 0; i + 1 < ys.size(); ++i) {
    // Rectangles that end at or above this band leave before new ones join. Because byTop is
    // sorted by top, each rectangle joins as soon as its top is reached.
    active.erase(std::remove_if(active.begin(), active.end(), [&](const RECT& rc) { return rc.bottom <= ys[i]; }),
                 active.end());
    while (next < byTop.size() && byTop[next].top <= ys[i]) active.push_back(byTop[next++]);
    spans.clear();
    for (const RECT& rc : active) spans.push_back({rc.left, rc.right});
    writer.Add(ys[i], ys[i + 1], NormalizeSpans(spans));
  }
  return Of(std::move(out));
}

Rgn Rgn::Combine(const Rgn& a, const Rgn& b, int op) {
  // These early returns come before inside, which reads data_ of both regions and so needs both to
  // be non-empty. Each returns a shared operand without walking any band.
  if (op == kAnd && (a.Empty() || b.Empty())) return Rgn();
  // A region inside a rectangle is what is left of either: shared, not walked.
  const auto inside = [](const Rgn& in, const Rgn& box) {
    const RECT &i = in.data_->box, &o = box.data_->box;
    return box.data_->rects.size() == 1 && i.left >= o.left && i.top >= o.top && i.right <= o.right &&
           i.bottom <= o.bottom;
  };
  if (op == kAnd && inside(a, b)) return a;
  if (op == kAnd && inside(b, a)) return b;
  if (op == kDiff && b.Empty()) return a;
  if ((op == kOr || op == kXor) && b.Empty()) return a;
  if ((op == kOr || op == kXor) && a.Empty()) return b;
  // Rows outside either region keep nothing of an intersection: only the rows both reach are walked,
  // so that a small region cuts a large one at the cost of the rows they share.
  LONG from = std::numeric_limits<LONG>::min(), to = std::numeric_limits<LONG>::max();
  if (op == kAnd) {
    // Example: a spanning rows [0, 100) and b spanning [40, 50) walks only rows [40, 50).
    from = std::max(a.data_->box.top, b.data_->box.top);
    to = std::min(a.data_->box.bottom, b.data_->box.bottom);
  }
  const std::vector<BandAt> ba = BandsOf(a.Rects(), from, to), bb = BandsOf(b.Rects(), from, to);
  std::vector<LONG> ys;
  ys.reserve(2 * (ba.size() + bb.size()));
  // Every band edge of either side splits the walk, so within each piece neither side's spans
  // change.
  for (const BandAt& x : ba) ys.insert(ys.end(), {x.top, x.bottom});
  for (const BandAt& x : bb) ys.insert(ys.end(), {x.top, x.bottom});
  std::sort(ys.begin(), ys.end());
  ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
  std::vector<RECT> out;
  BandWriter writer(&out);
  std::vector<Span> spans;
  std::size_t ia = 0, ib = 0;
  for (std::size_t i = 0; i + 1 < ys.size(); ++i) {
    const LONG y = ys[i];
    while (ia < ba.size() && ba[ia].bottom <= y) ++ia;
    while (ib < bb.size() && bb[ib].bottom <= y) ++ib;
    const bool inA = ia < ba.size() && ba[ia].top <= y, inB = ib < bb.size() && bb[ib].top <= y;
    // Rows in neither region keep nothing under any operation.
    if (!inA && !inB) continue;
    CombineSpans(inA ? ba[ia].first : nullptr, inA ? ba[ia].last : nullptr, inB ? bb[ib].first : nullptr,
                 inB ? bb[ib].last : nullptr, op, &spans);
    writer.Add(y, ys[i + 1], spans);
  }
  return Of(std::move(out));
}

RECT Rgn::Box() const { return data_ ? data_->box : RECT{0, 0, 0, 0}; }

int Rgn::Complexity() const {
  if (!data_) return NULLREGION;
  return data_->rects.size() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

void Rgn::Offset(LONG dx, LONG dy) {
  // A zero move keeps the shared data. Otherwise a new Data is built, since other copies may share
  // the old one and must not move.
  if (!data_ || (dx == 0 && dy == 0)) return;
  std::vector<RECT> moved = data_->rects;
  for (RECT& rc : moved) {
    rc.left += dx;
    rc.right += dx;
    rc.top += dy;
    rc.bottom += dy;
  }
  const RECT& b = data_->box;
  data_ = std::make_shared<const Data>(Data{std::move(moved), {b.left + dx, b.top + dy, b.right + dx, b.bottom + dy}});
}

bool Rgn::Contains(LONG x, LONG y) const {
  for (const RECT& rc : Rects()) {
    // Tops never decrease along the list, so once a rectangle starts below y, no later one can
    // hold it.
    if (rc.top > y) break;
    if (y < rc.bottom && x >= rc.left && x < rc.right) return true;
  }
  return false;
}

bool Rgn::Intersects(const RECT& r) const {
  for (const RECT& rc : Rects()) {
    if (rc.top >= r.bottom) break;
    if (rc.bottom > r.top && rc.left < r.right && rc.right > r.left) return true;
  }
  return false;
}

bool Rgn::operator==(const Rgn& o) const {
  // Shared data is equal without a look. Otherwise the lists are compared rectangle by rectangle,
  // relying on the writer's joined bands giving one list per pixel set.
  if (data_ == o.data_) return true;
  const std::vector<RECT>&a = Rects(), &b = o.Rects();
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i].left != b[i].left || a[i].top != b[i].top || a[i].right != b[i].right || a[i].bottom != b[i].bottom)
      return false;
  }
  return true;
}

}  // namespace gdi
