// Small metafiles that cost the player seconds or gigabytes, played at their full size beside cairo
// doing the same work on a surface of the same size: a clip of 512 columns under 100 rectangles, a
// region of 300 overlapping scans made the clip 2000 times, a 512-pixel pen dashed one on, one off
// with round caps along 999 segments, ten bitmaps onto slivers a pixel across at 8192 pixels, a
// flood fill pouring down a comb a pixel fine at 8192 pixels (cairo fills the same columns), 20
// flood fills of a whole 8192-pixel picture (cairo paints it 20 times), nine region objects selected
// in turn 4097 times, one selected from nine window origins in turn, and the clip of 512 columns
// moved 10,000 times (cairo makes the clip again at each place).
#include <benchmark/benchmark.h>
#include <cairo.h>

#include <random>
#include <utility>
#include <vector>

#include "imaging/Metafile.h"
#include "platform/gdi/Gdi.h"
#include "tests/imaging/MetafileCostFixtures.h"

namespace {

using namespace metafile_cost_fixtures;

constexpr int kLarge = 8192;

void Play(benchmark::State& state, const Bytes& bytes, int side) {
  const auto picture = CMetafile::Read(bytes.data(), bytes.size());
  if (!picture) {
    state.SkipWithError("the metafile was refused");
    return;
  }
  GdiSurface* surface = GdiCreateSurface(side, side);
  HDC dc = GdiCreateSurfaceDC(surface, {0, 0}, nullptr, nullptr);
  const RECT all{0, 0, side, side};
  for (auto _ : state) {
    state.PauseTiming();
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    state.ResumeTiming();
    picture->Play(dc, side, side);
    benchmark::DoNotOptimize(surface->pixels.data());
  }
  DeleteDC(dc);
  GdiDestroySurface(surface);
}

// A cairo surface of the side, without antialiasing, painted white before each iteration.
class Cairo {
 public:
  explicit Cairo(int side)
      : surface_(cairo_image_surface_create(CAIRO_FORMAT_RGB24, side, side)), cr_(cairo_create(surface_)) {
    cairo_set_antialias(cr_, CAIRO_ANTIALIAS_NONE);
  }
  ~Cairo() {
    cairo_destroy(cr_);
    cairo_surface_destroy(surface_);
  }
  void Clear() const {
    cairo_save(cr_);
    cairo_set_source_rgb(cr_, 1, 1, 1);
    cairo_paint(cr_);
    cairo_restore(cr_);
  }
  void Done() const {
    cairo_surface_flush(surface_);
    benchmark::DoNotOptimize(cairo_image_surface_get_data(surface_));
  }
  // Each iteration draws on a white surface; the painting white is not timed.
  template <class Draw>
  void Run(benchmark::State& state, Draw draw) const {
    for (auto _ : state) {
      state.PauseTiming();
      Clear();
      state.ResumeTiming();
      draw(cr_);
      Done();
    }
  }

 private:
  cairo_surface_t* surface_;
  cairo_t* cr_;
};

// A small cairo bitmap of the pixels given (0xRRGGBB, rows top first).
cairo_surface_t* SmallBitmap(int w, int h, const std::vector<std::uint32_t>& pixels) {
  cairo_surface_t* bitmap = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
  auto* px = reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(bitmap));
  const int stride = cairo_image_surface_get_stride(bitmap) / 4;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) px[y * stride + x] = pixels[static_cast<std::size_t>(y * w + x)];
  cairo_surface_mark_dirty(bitmap);
  return bitmap;
}

void BM_PlayerClipColumns(benchmark::State& state) {
  static const Bytes bytes = ClipColumns();
  Play(state, bytes, kColumnsSide);
}

void BM_CairoClipColumns(benchmark::State& state) {
  Cairo(kColumnsSide).Run(state, [](cairo_t* cr) {
    cairo_save(cr);
    for (int i = 0; i < kColumns; ++i) cairo_rectangle(cr, 2 * i, 0, 1, 2 * (i + 1));
    cairo_clip(cr);
    cairo_set_source_rgb(cr, 0, 0, 200 / 255.0);
    for (int i = 0; i < kColumnRectangles; ++i) {
      cairo_rectangle(cr, 0, 0, kColumnsSide - 1, kColumnsSide - 1);
      cairo_fill(cr);
    }
    cairo_restore(cr);
  });
}

void BM_PlayerRegionSelects(benchmark::State& state) {
  static const Bytes bytes = RegionSelects();
  Play(state, bytes, kRegionSide);
}

// The scans made cairo's clip `selects` times, the k-th `shift(k)` columns right and rows down, then a
// fill through the last.
template <class Shift>
void CairoScanClips(cairo_t* cr, int selects, Shift shift) {
  for (int k = 0; k < selects; ++k) {
    cairo_reset_clip(cr);
    const auto [right, down] = shift(k);
    for (int i = 0; i < kRegionScans; ++i) cairo_rectangle(cr, 3 * i + right, i + down, 2, kRegionScans);
    cairo_clip(cr);
  }
  cairo_set_source_rgb(cr, 0, 0, 200 / 255.0);
  cairo_rectangle(cr, 0, 0, kRegionSide - 1, kRegionSide - 1);
  cairo_fill(cr);
  cairo_reset_clip(cr);
}

void BM_CairoRegionSelects(benchmark::State& state) {
  Cairo(kRegionSide).Run(state, [](cairo_t* cr) {
    CairoScanClips(cr, kRegionSelects, [](int) { return std::pair{0, 0}; });
  });
}

void BM_PlayerDashedRoundPen(benchmark::State& state) {
  static const Bytes bytes = DashedRoundPen();
  Play(state, bytes, kPenSide);
}

void BM_CairoDashedRoundPen(benchmark::State& state) {
  std::mt19937 random(17);
  std::uniform_int_distribution<int> at(0, kPenSide - 1);
  std::vector<std::pair<int, int>> line;
  for (int i = 0; i < kPenPoints; ++i) {
    const int x = at(random), y = at(random);
    line.push_back({x, y});
  }
  Cairo(kPenSide).Run(state, [&](cairo_t* cr) {
    const double dashes[2] = {1, 1};
    cairo_set_line_width(cr, kPenWidth);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_dash(cr, dashes, 2, 0);
    cairo_move_to(cr, line[0].first, line[0].second);
    for (const auto& [x, y] : line) cairo_line_to(cr, x, y);
    cairo_set_source_rgb(cr, 200 / 255.0, 0, 0);
    cairo_stroke(cr);
  });
}

void BM_PlayerSliverPlgBlts(benchmark::State& state) {
  static const Bytes bytes = SliverPlgBlts(kLarge);
  Play(state, bytes, kLarge);
}

// The 2 x 2 bitmap onto each sliver through a matrix from the parallelogram to the bitmap, sampled at
// the nearest pixel.
void BM_CairoSliverPlgBlts(benchmark::State& state) {
  cairo_surface_t* bitmap = SmallBitmap(2, 2, {0xFF0000, 0x00FF00, 0x0000FF, 0x000000});
  Cairo(kLarge).Run(state, [&](cairo_t* cr) {
    for (int i = 0; i < 10; ++i) {
      const double x = (i - 5) * kLarge / 10;
      // Bitmap (u, v) to picture: (x, 0) + u * (side, side) / 2 + v * (1, 0) / 2.
      cairo_matrix_t m;
      cairo_matrix_init(&m, kLarge / 2.0, kLarge / 2.0, 0.5, 0, x, 0);
      cairo_matrix_invert(&m);
      cairo_pattern_t* pattern = cairo_pattern_create_for_surface(bitmap);
      cairo_pattern_set_matrix(pattern, &m);
      cairo_pattern_set_filter(pattern, CAIRO_FILTER_NEAREST);
      cairo_set_source(cr, pattern);
      cairo_move_to(cr, x, 0);
      cairo_line_to(cr, x + kLarge, kLarge);
      cairo_line_to(cr, x + kLarge + 1, kLarge);
      cairo_line_to(cr, x + 1, 0);
      cairo_close_path(cr);
      cairo_fill(cr);
      cairo_pattern_destroy(pattern);
    }
  });
  cairo_surface_destroy(bitmap);
}

void BM_PlayerCombFloodFill(benchmark::State& state) {
  static const Bytes bytes = CombFloodFill(kLarge);
  Play(state, bytes, kLarge);
}

// The comb drawn as the metafile draws it (columns from a 2 x 1 pattern, the top row white), then
// the area the fill finds filled: the top row and every white column.
void BM_CairoCombFill(benchmark::State& state) {
  cairo_surface_t* comb = SmallBitmap(2, 1, {0x000000, 0xFFFFFF});
  Cairo(kLarge).Run(state, [&](cairo_t* cr) {
    cairo_pattern_t* pattern = cairo_pattern_create_for_surface(comb);
    cairo_pattern_set_extend(pattern, CAIRO_EXTEND_REPEAT);
    cairo_set_source(cr, pattern);
    cairo_paint(cr);
    cairo_pattern_destroy(pattern);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_rectangle(cr, 0, 0, kLarge, 1);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 200 / 255.0, 0, 0);
    cairo_rectangle(cr, 0, 0, kLarge, 1);
    for (int x = 1; x < kLarge; x += 2) cairo_rectangle(cr, x, 1, 1, kLarge - 1);
    cairo_fill(cr);
  });
  cairo_surface_destroy(comb);
}

void BM_PlayerFloodFills(benchmark::State& state) {
  static const Bytes bytes = ManyFloodFills(kLarge);
  Play(state, bytes, kLarge);
}

void BM_CairoPaints(benchmark::State& state) {
  Cairo(kLarge).Run(state, [](cairo_t* cr) {
    for (int i = 0; i < kFloodFills; ++i) {
      const double grey = (4 - i % 5) / 4.0;
      cairo_set_source_rgb(cr, grey, grey, grey);
      cairo_paint(cr);
    }
  });
}

void BM_PlayerRegionObjectsInTurn(benchmark::State& state) {
  static const Bytes bytes = RegionObjectsInTurn();
  Play(state, bytes, kRegionSide);
}

void BM_CairoRegionObjectsInTurn(benchmark::State& state) {
  Cairo(kRegionSide).Run(state, [](cairo_t* cr) {
    CairoScanClips(cr, kSelectsInTurn, [](int k) { return std::pair{0, k % kObjectsInTurn}; });
  });
}

void BM_PlayerRegionFromOrigins(benchmark::State& state) {
  static const Bytes bytes = RegionFromOrigins();
  Play(state, bytes, kRegionSide);
}

void BM_CairoRegionFromOrigins(benchmark::State& state) {
  Cairo(kRegionSide).Run(state, [](cairo_t* cr) {
    CairoScanClips(cr, kSelectsInTurn, [](int k) {
      return std::pair{k % kOrigins * kOriginStep, k % kOrigins * kOriginStep};
    });
  });
}

void BM_PlayerOffsetClipColumns(benchmark::State& state) {
  static const Bytes bytes = OffsetClipColumns();
  Play(state, bytes, kColumnsSide);
}

// Cairo cannot move a clip: the columns are made the clip again at each place.
void BM_CairoOffsetClipColumns(benchmark::State& state) {
  Cairo(kColumnsSide).Run(state, [](cairo_t* cr) {
    int at = 0;
    for (int i = 0; i < kClipOffsets; ++i) {
      at += kClipOffsets - i <= kOffsetAway ? 1 : i % 2 == 0 ? 1 : -1;
      cairo_reset_clip(cr);
      for (int c = 0; c < kColumns; ++c) cairo_rectangle(cr, 2 * c + at, at, 1, 2 * (c + 1));
      cairo_clip(cr);
    }
    cairo_set_source_rgb(cr, 0, 0, 200 / 255.0);
    cairo_rectangle(cr, 0, 0, kColumnsSide - 1, kColumnsSide - 1);
    cairo_fill(cr);
    cairo_reset_clip(cr);
  });
}

// Each player figure beside its cairo figure, so that both meet the same load.
BENCHMARK(BM_PlayerClipColumns)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CairoClipColumns)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlayerRegionSelects)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CairoRegionSelects)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlayerDashedRoundPen)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CairoDashedRoundPen)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlayerSliverPlgBlts)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CairoSliverPlgBlts)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlayerCombFloodFill)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CairoCombFill)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlayerFloodFills)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CairoPaints)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlayerRegionObjectsInTurn)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CairoRegionObjectsInTurn)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlayerRegionFromOrigins)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CairoRegionFromOrigins)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlayerOffsetClipColumns)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CairoOffsetClipColumns)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
