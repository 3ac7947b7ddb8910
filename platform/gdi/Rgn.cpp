#include "platform/gdi/Rgn.h"

#include <algorithm>
#include <iterator>

#include "platform/gdi/Region.h"

namespace gdi {
namespace {

bool SpansEqual(const std::vector<Span>& a, const std::vector<Span>& b) { return a == b; }

// Sweeps the x edges of both span lists and keeps the pieces the operation selects.
std::vector<Span> CombineSpans(const std::vector<Span>& a, const std::vector<Span>& b, int op) {
  std::vector<LONG> xs;
  xs.reserve((a.size() + b.size()) * 2);
  for (const auto& s : a) xs.insert(xs.end(), {s.first, s.second});
  for (const auto& s : b) xs.insert(xs.end(), {s.first, s.second});
  std::sort(xs.begin(), xs.end());
  xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
  std::vector<Span> out;
  std::size_t ia = 0, ib = 0;
  for (std::size_t i = 0; i + 1 < xs.size(); ++i) {
    LONG x = xs[i];
    while (ia < a.size() && a[ia].second <= x) ++ia;
    while (ib < b.size() && b[ib].second <= x) ++ib;
    bool inA = ia < a.size() && a[ia].first <= x;
    bool inB = ib < b.size() && b[ib].first <= x;
    bool keep = false;
    switch (op) {
      case Rgn::kAnd: keep = inA && inB; break;
      case Rgn::kOr: keep = inA || inB; break;
      case Rgn::kXor: keep = inA != inB; break;
      case Rgn::kDiff: keep = inA && !inB; break;
    }
    if (!keep) continue;
    if (!out.empty() && out.back().second == x) {
      out.back().second = xs[i + 1];
    } else {
      out.push_back({x, xs[i + 1]});
    }
  }
  return out;
}

std::vector<Span> NormalizeSpans(std::vector<Span> s) {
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

}  // namespace

Rgn::Rgn(const RECT& rc) {
  if (rc.left < rc.right && rc.top < rc.bottom) rects_.push_back(rc);
}

Rgn Rgn::FromBands(const std::vector<Band>& bands) {
  // Merge touching bands with the same spans so that equal sets have equal lists.
  std::vector<Band> merged;
  for (const Band& b : bands) {
    if (b.spans.empty() || b.top >= b.bottom) continue;
    if (!merged.empty() && merged.back().bottom == b.top && SpansEqual(merged.back().spans, b.spans)) {
      merged.back().bottom = b.bottom;
    } else {
      merged.push_back(b);
    }
  }
  Rgn r;
  for (const Band& b : merged) {
    for (const Span& s : b.spans) r.rects_.push_back({s.first, b.top, s.second, b.bottom});
  }
  return r;
}

std::vector<Band> Rgn::Bands() const {
  std::vector<Band> out;
  for (const RECT& rc : rects_) {
    if (out.empty() || out.back().top != rc.top) out.push_back({rc.top, rc.bottom, {}});
    out.back().spans.push_back({rc.left, rc.right});
  }
  return out;
}

Rgn Rgn::FromRows(LONG top, const std::vector<std::vector<Span>>& rows) {
  std::vector<Band> bands;
  bands.reserve(rows.size());
  for (std::size_t i = 0; i < rows.size(); ++i) {
    LONG y = top + static_cast<LONG>(i);
    bands.push_back({y, y + 1, NormalizeSpans(rows[i])});
  }
  return FromBands(bands);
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
  ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
  std::vector<Band> bands;
  std::vector<RECT> active;
  std::size_t next = 0;
  for (std::size_t i = 0; i + 1 < ys.size(); ++i) {
    active.erase(std::remove_if(active.begin(), active.end(), [&](const RECT& rc) { return rc.bottom <= ys[i]; }),
                 active.end());
    while (next < byTop.size() && byTop[next].top <= ys[i]) active.push_back(byTop[next++]);
    std::vector<Span> spans;
    spans.reserve(active.size());
    for (const RECT& rc : active) spans.push_back({rc.left, rc.right});
    bands.push_back({ys[i], ys[i + 1], NormalizeSpans(std::move(spans))});
  }
  return FromBands(bands);
}

Rgn Rgn::Combine(const Rgn& a, const Rgn& b, int op) {
  if (op == kAnd && (a.Empty() || b.Empty())) return Rgn();
  if (op == kDiff && b.Empty()) return a;
  if ((op == kOr || op == kXor) && b.Empty()) return a;
  if ((op == kOr || op == kXor) && a.Empty()) return b;
  std::vector<Band> ba = a.Bands(), bb = b.Bands();
  std::vector<LONG> ys;
  for (const Band& x : ba) ys.insert(ys.end(), {x.top, x.bottom});
  for (const Band& x : bb) ys.insert(ys.end(), {x.top, x.bottom});
  std::sort(ys.begin(), ys.end());
  ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
  static const std::vector<Span> kNone;
  std::vector<Band> out;
  std::size_t ia = 0, ib = 0;
  for (std::size_t i = 0; i + 1 < ys.size(); ++i) {
    LONG y = ys[i];
    while (ia < ba.size() && ba[ia].bottom <= y) ++ia;
    while (ib < bb.size() && bb[ib].bottom <= y) ++ib;
    const auto& sa = (ia < ba.size() && ba[ia].top <= y) ? ba[ia].spans : kNone;
    const auto& sb = (ib < bb.size() && bb[ib].top <= y) ? bb[ib].spans : kNone;
    out.push_back({y, ys[i + 1], CombineSpans(sa, sb, op)});
  }
  return FromBands(out);
}

RECT Rgn::Box() const {
  if (rects_.empty()) return {0, 0, 0, 0};
  RECT box = rects_.front();
  for (const RECT& rc : rects_) {
    box.left = std::min(box.left, rc.left);
    box.right = std::max(box.right, rc.right);
    box.bottom = std::max(box.bottom, rc.bottom);
  }
  return box;
}

int Rgn::Complexity() const {
  if (rects_.empty()) return NULLREGION;
  return rects_.size() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

void Rgn::Offset(LONG dx, LONG dy) {
  for (RECT& rc : rects_) {
    rc.left += dx;
    rc.right += dx;
    rc.top += dy;
    rc.bottom += dy;
  }
}

bool Rgn::Contains(LONG x, LONG y) const {
  for (const RECT& rc : rects_) {
    if (rc.top > y) break;
    if (y < rc.bottom && x >= rc.left && x < rc.right) return true;
  }
  return false;
}

bool Rgn::Intersects(const RECT& r) const {
  for (const RECT& rc : rects_) {
    if (rc.top >= r.bottom) break;
    if (rc.bottom > r.top && rc.left < r.right && rc.right > r.left) return true;
  }
  return false;
}

bool Rgn::operator==(const Rgn& o) const {
  if (rects_.size() != o.rects_.size()) return false;
  for (std::size_t i = 0; i < rects_.size(); ++i) {
    const RECT &a = rects_[i], &b = o.rects_[i];
    if (a.left != b.left || a.top != b.top || a.right != b.right || a.bottom != b.bottom) return false;
  }
  return true;
}

}  // namespace gdi
