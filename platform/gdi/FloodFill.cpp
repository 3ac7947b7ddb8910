// Flood fills: the area of pixels joined side by side to the start, inside the clip, that are (or are
// not) of a colour, painted with the brush. Rows are walked as runs, each painted as it is found; one
// bit a pixel of the clip's box remembers where the fill has been, so that what it paints never stops
// or misleads the walk, and a pixel is read about three times whatever the area's shape.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/gdi/Draw.h"
#include "platform/gdi/Paint.h"
#include "platform/gdi/RasterWork.h"

using namespace gdi;

namespace {

// One bit for each pixel of a box of target pixels.
class Marks {
 public:
  explicit Marks(const RECT& box)
      : left_(box.left),
        top_(box.top),
        words_((static_cast<std::size_t>(box.right - box.left) + 63) / 64),
        bits_(words_ * static_cast<std::size_t>(box.bottom - box.top), 0) {}

  bool At(int x, int y) const { return (Row(y)[Bit(x) / 64] >> (Bit(x) % 64)) & 1; }
  void Set(int y, int x0, int x1) {
    std::uint64_t* row = Row(y);
    for (std::size_t b = Bit(x0), end = Bit(x1); b < end;) {
      const std::size_t room = std::min<std::size_t>(64 - b % 64, end - b);
      row[b / 64] |= (room == 64 ? ~std::uint64_t{0} : ((std::uint64_t{1} << room) - 1)) << (b % 64);
      b += room;
    }
  }
  // The first pixel of [x, end) of row y without a mark (or with one), or end.
  int NextClear(int y, int x, int end) const { return Next(y, x, end, ~std::uint64_t{0}); }
  int NextSet(int y, int x, int end) const { return Next(y, x, end, 0); }

 private:
  int Next(int y, int x, int end, std::uint64_t flip) const {
    const std::uint64_t* row = Row(y);
    std::size_t b = Bit(x);
    const std::size_t last = Bit(end);
    while (b < last) {
      const std::uint64_t found = (row[b / 64] ^ flip) >> (b % 64);
      if (found) return std::min(end, left_ + static_cast<int>(b) + __builtin_ctzll(found));
      b += 64 - b % 64;
    }
    return end;
  }
  std::size_t Bit(int x) const { return static_cast<std::size_t>(x - left_); }
  std::uint64_t* Row(int y) { return bits_.data() + words_ * static_cast<std::size_t>(y - top_); }
  const std::uint64_t* Row(int y) const { return bits_.data() + words_ * static_cast<std::size_t>(y - top_); }

  int left_, top_;
  std::size_t words_;
  std::vector<std::uint64_t> bits_;
};

// Pixels [x0, x1) of row y to look through, reached from row y - dy (both rows beside it when dy is 0).
struct Pending {
  int y, x0, x1, dy;
};

class Flood {
 public:
  Flood(Canvas& c, std::uint32_t key, bool surface)
      : c_(c),
        key_(key),
        surface_(surface),
        words_(c.t.bpp == 32 && !c.t.masks[0]),
        marks_(c.clipBox),
        rows_(static_cast<std::size_t>(c.clipBox.bottom - c.clipBox.top)) {}
  ~Flood() { ThreadRasterWork().looked += looked_; }

  // The rows to look through are kept by row and taken in sweeps down and up the clip, so that the
  // walk reads the picture row after row (one tooth after another of a comb would read a row a pixel).
  void From(int x, int y) {
    Push({y, x, x + 1, 0});
    for (bool down = true; pending_ > 0; down = !down) {
      if (down) {
        for (int row = first_; row <= last_; ++row) Drain(row);
      } else {
        for (int row = last_; row >= first_; --row) Drain(row);
      }
    }
  }

 private:
  bool Fillable(int x, int y) {
    ++looked_;
    const std::uint32_t v = words_ ? c_.t.Row32(y)[x] & 0xFFFFFF : c_.t.Get(x, y);
    return (v == key_) == surface_;
  }
  bool Open(int x, int y) { return !marks_.At(x, y) && Fillable(x, y); }
  // The first pixel of [x, end) of row y that cannot be filled, or end.
  int FillableTo(int x, int end, int y) {
    if (!words_) {
      while (x < end && Fillable(x, y)) ++x;
      return x;
    }
    const std::uint32_t* row = c_.t.Row32(y);
    const int from = x;
    if (surface_) {
      while (x < end && (row[x] & 0xFFFFFF) == key_) ++x;
    } else {
      while (x < end && (row[x] & 0xFFFFFF) != key_) ++x;
    }
    looked_ += static_cast<std::uint64_t>(x - from + (x < end));
    return x;
  }

  // Where a run that reaches x goes on to, before `end`: up to a pixel that cannot be filled or one
  // filled already, looked for a word of marks at a time so that neither search passes the run by much.
  int RunEnd(int x, int end, int y) {
    while (x < end) {
      const int chunk = std::min(end, x + 64);
      const int to = FillableTo(x, marks_.NextSet(y, x, chunk), y);
      if (to < chunk) return to;
      x = to;
    }
    return x;
  }

  void Push(const Pending& p) {
    if (p.y < c_.clipBox.top || p.y >= c_.clipBox.bottom) return;
    std::vector<Pending>& row = rows_[static_cast<std::size_t>(p.y - c_.clipBox.top)];
    if (row.capacity() == 0) row.swap(spare_);
    row.push_back(p);
    first_ = std::min(first_, p.y);
    last_ = std::max(last_, p.y);
    if (++pending_ > bound_) Compact();
  }
  void Drain(int y) {
    std::vector<Pending>& row = rows_[static_cast<std::size_t>(y - c_.clipBox.top)];
    while (!row.empty()) {
      const Pending p = row.back();
      row.pop_back();
      --pending_;
      LookThrough(p);
    }
    // A drained row gives its room to the next row that needs some: the rows a sweep leaves behind
    // hold none.
    if (spare_.capacity() < row.capacity()) row.swap(spare_);
    std::vector<Pending>().swap(row);
  }

  // The clip rectangles of row p.y that reach into [p.x0, p.x1), until fn returns true.
  template <class Fn>
  bool AnyPiece(const Pending& p, Fn fn) const {
    const RECT* end = c_.ClipEnd();
    for (const RECT* rc = c_.RowFrom(p.y, p.x0); rc != end && rc->top <= p.y && rc->left < p.x1; ++rc) {
      if (fn(*rc, std::max<int>(p.x0, rc->left), std::min<int>(p.x1, rc->right))) return true;
    }
    return false;
  }

  // Every run of row p.y that starts in [p.x0, p.x1), within each clip rectangle there.
  void LookThrough(const Pending& p) {
    AnyPiece(p, [&](const RECT& rc, int x, int end) {
      while ((x = marks_.NextClear(p.y, x, end)) < end) {
        if (!Fillable(x, p.y)) {
          ++x;
          continue;
        }
        int l = x;
        while (l > rc.left && Open(l - 1, p.y)) --l;
        const int r = RunEnd(x + 1, rc.right, p.y);
        Run(p, l, r);
        x = r;
      }
      return false;
    });
  }

  // A run found: painted, and the rows beside it to be looked through, the row it came from only
  // where the run reaches past what was looked through there.
  void Run(const Pending& p, int l, int r) {
    marks_.Set(p.y, l, r);
    // The run lies within one rectangle of the clip: a plain brush goes straight into the row.
    if (words_ && !brush_.Null() && brush_.Solid()) {
      std::fill(c_.t.Row32(p.y) + l, c_.t.Row32(p.y) + r, brush_.Value());
    } else {
      PaintSpanBrush(c_, p.y, l, r, brush_, 0xF0);
    }
    if (p.dy == 0) {
      Push({p.y - 1, l, r, -1});
      Push({p.y + 1, l, r, 1});
      return;
    }
    if (l < p.x0) Push({p.y - p.dy, l, p.x0, -p.dy});
    if (r > p.x1) Push({p.y - p.dy, p.x1, r, -p.dy});
    Push({p.y + p.dy, l, r, p.dy});
  }

  // Drops the rows to look through that hold no pixel left to fill: a walk that leaves many of them
  // behind (rows of short runs beside long ones, filled since from elsewhere) holds only the open ones.
  void Compact() {
    pending_ = 0;
    for (std::vector<Pending>& row : rows_) {
      std::size_t kept = 0;
      for (const Pending& p : row) {
        if (StillOpen(p)) row[kept++] = p;
      }
      row.resize(kept);
      pending_ += kept;
    }
    bound_ = std::max<std::size_t>(kFirstBound, 2 * pending_);
  }
  bool StillOpen(const Pending& p) {
    return AnyPiece(p, [&](const RECT&, int x, int end) {
      for (x = marks_.NextClear(p.y, x, end); x < end; x = marks_.NextClear(p.y, x + 1, end)) {
        if (Fillable(x, p.y)) return true;
      }
      return false;
    });
  }

  static constexpr std::size_t kFirstBound = 4096;
  Canvas& c_;
  std::uint32_t key_;
  bool surface_, words_;
  BrushSampler brush_{c_, c_.dc->st.brush};
  Marks marks_;
  // Rows to look through, by their row in the clip's box.
  std::vector<std::vector<Pending>> rows_;
  std::vector<Pending> spare_;
  std::size_t pending_ = 0, bound_ = kFirstBound;
  int first_ = c_.clipBox.bottom, last_ = c_.clipBox.top - 1;
  std::uint64_t looked_ = 0;
};

}  // namespace

BOOL FloodFill(HDC h, int x, int y, COLORREF border) { return ExtFloodFill(h, x, y, border, FLOODFILLBORDER); }

BOOL ExtFloodFill(HDC h, int x, int y, COLORREF color, UINT type) {
  Canvas c(LookupDc(h));
  if (!c.Valid()) return FALSE;
  const POINT s = c.ToTarget(x, y);
  if (!c.InClip(s.x, s.y)) return FALSE;
  const std::uint32_t key = c.t.Snap(ToPixel(ResolveColor(color)));
  const bool surface = type == FLOODFILLSURFACE;
  if ((c.t.Get(s.x, s.y) == key) != surface) return FALSE;
  Flood(c, key, surface).From(s.x, s.y);
  return TRUE;
}
