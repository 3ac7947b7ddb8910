// Many-record metafiles through the player beside the same shapes drawn straight onto the
// surface with the drawing layer and through cairo, at 1000 x 1000 pixels: 100,000 ellipses (a brush
// made for each, as writers do: deleted again, kept around a saved state, or never deleted; or all in
// one path), one path of 1,000 ellipses far larger than the picture, a clip path of 17,500 points
// reaching far beyond the picture, and 20 polylines of 16,000 points.
#include <benchmark/benchmark.h>
#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "imaging/Metafile.h"
#include "platform/gdi/Gdi.h"
#include "tests/imaging/MetafileWriter.h"

namespace {

using namespace metafile_writer;

constexpr int kSide = 1000;
constexpr int kEllipses = 100000;
constexpr int kLines = 20, kLinePoints = 16000;
// 1000 reference pixels at 96 dpi, in 0.01 mm.
constexpr int kFrame = 26458;

struct Shapes {
  std::vector<RECT> ellipses;
  std::vector<COLORREF> colours;
  std::vector<std::vector<POINT>> lines;
};

const Shapes& TheShapes() {
  static const Shapes shapes = [] {
    Shapes s;
    std::mt19937 random(59);
    std::uniform_int_distribution<int> at(0, kSide - 1), size(4, 60), colour(0, 0xFFFFFF);
    for (int i = 0; i < kEllipses; ++i) {
      const int x = at(random), y = at(random);
      s.ellipses.push_back({x, y, x + size(random), y + size(random)});
      s.colours.push_back(static_cast<COLORREF>(colour(random)));
    }
    // Points anywhere in the picture: segments of a few hundred pixels.
    for (int l = 0; l < kLines; ++l) {
      std::vector<POINT> line;
      for (int i = 0; i < kLinePoints; ++i) line.push_back({at(random), at(random)});
      s.lines.push_back(std::move(line));
    }
    return s;
  }();
  return shapes;
}

// Each ellipse with a brush of its own colour, as drawing programs write them: create, select,
// draw, delete.
Bytes EllipseMetafile() {
  EmfWriter e;
  const Shapes& s = TheShapes();
  e.Record(37, {0x80000007u});  // the stock black pen
  for (std::size_t i = 0; i < s.ellipses.size(); ++i) {
    const RECT& r = s.ellipses[i];
    e.Record(39, {1, BS_SOLID, s.colours[i], 0}).Record(37, {1});
    e.Raw(42, Fields().I32(r.left).I32(r.top).I32(r.right).I32(r.bottom));
    e.Record(37, {0x80000000u}).Record(40, {1});  // the stock white brush, then the brush goes
  }
  return e.Handles(4).Finish(kFrame, kFrame);
}

// The same with each record's drawing state saved and restored around it, and a pen made for it,
// as some writers put every shape.
Bytes SavedEllipseMetafile() {
  EmfWriter e;
  const Shapes& s = TheShapes();
  for (std::size_t i = 0; i < s.ellipses.size(); ++i) {
    const RECT& r = s.ellipses[i];
    e.Record(33, {});
    e.Record(38, {1, PS_SOLID, 1, 0, 0}).Record(37, {1});
    e.Record(39, {2, BS_SOLID, s.colours[i], 0}).Record(37, {2});
    e.Raw(42, Fields().I32(r.left).I32(r.top).I32(r.right).I32(r.bottom));
    e.Record(34, {static_cast<std::uint32_t>(-1)}).Record(40, {1}).Record(40, {2});
  }
  return e.Handles(4).Finish(kFrame, kFrame);
}

// A Windows metafile whose writer made a brush for every ellipse and never deleted one: once its
// 65,535 slots are full, every create record finds no free slot.
Bytes KeptBrushMetafile() {
  WmfWriter w;
  const Shapes& s = TheShapes();
  w.Objects(65535);
  for (std::size_t i = 0; i < s.ellipses.size(); ++i) {
    const RECT& r = s.ellipses[i];
    const COLORREF c = s.colours[i];
    w.Record(0x02FC, {BS_SOLID, static_cast<int>(c & 0xFFFF), static_cast<int>(c >> 16), 0});
    w.Record(0x012D, {static_cast<int>(std::min<std::size_t>(i, 65534))});
    w.Record(0x0418, {static_cast<int>(r.bottom), static_cast<int>(r.right), static_cast<int>(r.top),
                      static_cast<int>(r.left)});
  }
  return w.Finish(true, kSide, kSide, 96);
}

// The same ellipses as one path, filled with one brush and outlined with one pen.
Bytes EllipsePathMetafile() {
  EmfWriter e;
  const Shapes& s = TheShapes();
  e.Record(39, {1, BS_SOLID, RGB(0, 120, 200), 0}).Record(37, {1}).Record(37, {0x80000007u});
  e.Record(59, {});
  for (const RECT& r : s.ellipses) e.Raw(42, Fields().I32(r.left).I32(r.top).I32(r.right).I32(r.bottom));
  e.Record(60, {}).Record(63, {0, 0, kSide, kSide});
  return e.Handles(4).Finish(kFrame, kFrame);
}

constexpr int kHugeEllipses = 1000;

// Ellipses far larger than the picture (radii of 2,000 to 200,000 pixels, centres inside it): each
// becomes an outline of the most points an ellipse takes.
const std::vector<RECT>& HugeEllipses() {
  static const std::vector<RECT> ellipses = [] {
    std::vector<RECT> out;
    std::mt19937 random(61);
    std::uniform_int_distribution<int> at(0, kSide - 1), radius(2000, 200000);
    for (int i = 0; i < kHugeEllipses; ++i) {
      const int x = at(random), y = at(random), rx = radius(random), ry = radius(random);
      out.push_back({x - rx, y - ry, x + rx, y + ry});
    }
    return out;
  }();
  return ellipses;
}

// The huge ellipses as one path, filled (even-odd) with one brush.
Bytes HugeEllipsePathMetafile() {
  EmfWriter e;
  e.Record(39, {1, BS_SOLID, RGB(0, 120, 200), 0}).Record(37, {1});
  e.Record(59, {});
  for (const RECT& r : HugeEllipses()) e.Raw(42, Fields().I32(r.left).I32(r.top).I32(r.right).I32(r.bottom));
  e.Record(60, {}).Record(62, {0, 0, kSide, kSide});
  return e.Handles(4).Finish(kFrame, kFrame);
}

// A comb of 4,375 teeth (a polygon of 17,500 points, 70 KB) from far below the picture to tips inside it
// or far above it, as the clip of a rectangle over the whole picture.
std::vector<POINT> Comb() {
  std::vector<POINT> comb;
  for (int i = 0; i < 4375; ++i) {
    const int x = -3000 + i * 2, tip = i % 10 == 0 ? -5000 : 40 + i * 37 % 900;
    comb.insert(comb.end(), {{x, 5000}, {x, tip}, {x + 1, tip}, {x + 1, 5000}});
  }
  return comb;
}

Bytes ClipPathMetafile() {
  EmfWriter e;
  const std::vector<POINT> comb = Comb();
  Fields polygon;
  polygon.I32(-3000).I32(-5000).I32(6000).I32(5000).U32(static_cast<std::uint32_t>(comb.size()));
  for (const POINT& p : comb) polygon.U16(static_cast<std::uint16_t>(p.x)).U16(static_cast<std::uint16_t>(p.y));
  e.Record(59, {}).Raw(86, polygon).Record(60, {}).Record(67, {RGN_COPY});
  e.Record(37, {0x80000008u}).Record(39, {1, BS_SOLID, RGB(0, 120, 200), 0}).Record(37, {1});
  e.Raw(43, Fields().I32(0).I32(0).I32(kSide + 1).I32(kSide + 1));
  return e.Handles(4).Finish(kFrame, kFrame);
}

Bytes PolylineMetafile() {
  EmfWriter e;
  e.Record(38, {1, PS_SOLID, 0, 0, RGB(0, 0, 160)}).Record(37, {1});
  for (const auto& line : TheShapes().lines) {
    Fields f;
    f.U32(0).U32(0).U32(kSide).U32(kSide).U32(static_cast<std::uint32_t>(line.size()));
    for (const POINT& p : line) f.U16(static_cast<std::uint32_t>(p.x)).U16(static_cast<std::uint32_t>(p.y));
    e.Raw(87, f);
  }
  return e.Handles(4).Finish(kFrame, kFrame);
}

class Target {
 public:
  Target() : surface_(GdiCreateSurface(kSide, kSide)), dc_(GdiCreateSurfaceDC(surface_, {0, 0}, nullptr, nullptr)) {}
  ~Target() { DeleteDC(dc_); }
  HDC dc() const { return dc_; }
  GdiSurface* surface() const { return surface_; }

 private:
  GdiSurface* surface_;
  HDC dc_;
};

void Play(benchmark::State& state, const Bytes& bytes) {
  const auto picture = CMetafile::Read(bytes.data(), bytes.size());
  if (!picture) {
    state.SkipWithError("the metafile was refused");
    return;
  }
  Target t;
  for (auto _ : state) {
    picture->Play(t.dc(), kSide, kSide);
    benchmark::DoNotOptimize(t.surface()->pixels.data());
  }
}

void BM_PlayerEllipses(benchmark::State& state) {
  static const Bytes bytes = EllipseMetafile();
  Play(state, bytes);
}

void BM_PlayerSavedEllipses(benchmark::State& state) {
  static const Bytes bytes = SavedEllipseMetafile();
  Play(state, bytes);
}

void BM_PlayerKeptBrushEllipses(benchmark::State& state) {
  static const Bytes bytes = KeptBrushMetafile();
  Play(state, bytes);
}

void BM_LayerEllipses(benchmark::State& state) {
  const Shapes& s = TheShapes();
  Target t;
  HGDIOBJ oldPen = SelectObject(t.dc(), GetStockObject(BLACK_PEN));
  for (auto _ : state) {
    for (std::size_t i = 0; i < s.ellipses.size(); ++i) {
      HBRUSH brush = CreateSolidBrush(s.colours[i]);
      HGDIOBJ old = SelectObject(t.dc(), brush);
      const RECT& r = s.ellipses[i];
      Ellipse(t.dc(), r.left, r.top, r.right, r.bottom);
      SelectObject(t.dc(), old);
      DeleteObject(brush);
    }
    benchmark::DoNotOptimize(t.surface()->pixels.data());
  }
  SelectObject(t.dc(), oldPen);
}

// The same ellipses through cairo without antialiasing: each filled in its colour, then outlined one
// pixel wide in black.
void BM_CairoEllipses(benchmark::State& state) {
  const Shapes& s = TheShapes();
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kSide, kSide);
  cairo_t* cr = cairo_create(surface);
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
  cairo_set_line_width(cr, 1);
  for (auto _ : state) {
    for (std::size_t i = 0; i < s.ellipses.size(); ++i) {
      const RECT& r = s.ellipses[i];
      const double rx = (r.right - r.left) / 2.0, ry = (r.bottom - r.top) / 2.0;
      cairo_save(cr);
      cairo_translate(cr, r.left + rx, r.top + ry);
      cairo_scale(cr, rx, ry);
      cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
      cairo_restore(cr);
      const COLORREF c = s.colours[i];
      cairo_set_source_rgb(cr, GetRValue(c) / 255.0, GetGValue(c) / 255.0, GetBValue(c) / 255.0);
      cairo_fill_preserve(cr);
      cairo_set_source_rgb(cr, 0, 0, 0);
      cairo_stroke(cr);
    }
    cairo_surface_flush(surface);
    benchmark::DoNotOptimize(cairo_image_surface_get_data(surface));
  }
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
}

void BM_PlayerEllipsePath(benchmark::State& state) {
  static const Bytes bytes = EllipsePathMetafile();
  Play(state, bytes);
}

// Ellipses as one path through cairo: filled even-odd, then, with `stroke`, outlined one pixel wide.
void CairoEllipsePath(benchmark::State& state, const std::vector<RECT>& ellipses, bool stroke) {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kSide, kSide);
  cairo_t* cr = cairo_create(surface);
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
  cairo_set_line_width(cr, 1);
  for (auto _ : state) {
    for (const RECT& r : ellipses) {
      const double rx = (r.right - r.left) / 2.0, ry = (r.bottom - r.top) / 2.0;
      cairo_save(cr);
      cairo_translate(cr, r.left + rx, r.top + ry);
      cairo_scale(cr, rx, ry);
      cairo_new_sub_path(cr);
      cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
      cairo_close_path(cr);
      cairo_restore(cr);
    }
    cairo_set_source_rgb(cr, 0, 120 / 255.0, 200 / 255.0);
    if (stroke) {
      cairo_fill_preserve(cr);
      cairo_set_source_rgb(cr, 0, 0, 0);
      cairo_stroke(cr);
    } else {
      cairo_fill(cr);
    }
    cairo_surface_flush(surface);
    benchmark::DoNotOptimize(cairo_image_surface_get_data(surface));
  }
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
}

void BM_CairoEllipsePath(benchmark::State& state) {
  CairoEllipsePath(state, TheShapes().ellipses, true);
}

void BM_PlayerHugeEllipsePath(benchmark::State& state) {
  static const Bytes bytes = HugeEllipsePathMetafile();
  Play(state, bytes);
}

void BM_CairoHugeEllipsePath(benchmark::State& state) {
  CairoEllipsePath(state, HugeEllipses(), false);
}

void BM_PlayerClipPath(benchmark::State& state) {
  static const Bytes bytes = ClipPathMetafile();
  Play(state, bytes);
}

// The comb as cairo's clip, even-odd, and the picture painted through it.
void BM_CairoClipPath(benchmark::State& state) {
  const std::vector<POINT> comb = Comb();
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kSide, kSide);
  cairo_t* cr = cairo_create(surface);
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
  for (auto _ : state) {
    cairo_save(cr);
    cairo_move_to(cr, comb[0].x, comb[0].y);
    for (const POINT& p : comb) cairo_line_to(cr, p.x, p.y);
    cairo_close_path(cr);
    cairo_clip(cr);
    cairo_set_source_rgb(cr, 0, 120 / 255.0, 200 / 255.0);
    cairo_paint(cr);
    cairo_restore(cr);
    cairo_surface_flush(surface);
    benchmark::DoNotOptimize(cairo_image_surface_get_data(surface));
  }
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
}

void BM_PlayerPolylines(benchmark::State& state) {
  static const Bytes bytes = PolylineMetafile();
  Play(state, bytes);
}

void BM_LayerPolylines(benchmark::State& state) {
  Target t;
  HPEN pen = CreatePen(PS_SOLID, 1, RGB(0, 0, 160));
  HGDIOBJ old = SelectObject(t.dc(), pen);
  for (auto _ : state) {
    for (const auto& line : TheShapes().lines) Polyline(t.dc(), line.data(), static_cast<int>(line.size()));
    benchmark::DoNotOptimize(t.surface()->pixels.data());
  }
  SelectObject(t.dc(), old);
  DeleteObject(pen);
}

// Each player figure beside its layer figure, alternating, so that both meet the same load.
BENCHMARK(BM_PlayerEllipses)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LayerEllipses)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CairoEllipses)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlayerSavedEllipses)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlayerKeptBrushEllipses)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlayerEllipsePath)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CairoEllipsePath)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlayerHugeEllipsePath)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CairoHugeEllipsePath)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlayerClipPath)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CairoClipPath)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlayerPolylines)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LayerPolylines)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
