// Filled polygons and wide pens through the drawing module and through cairo (no antialiasing, the same
// fill rule, round caps and joins): shapes that reach far beyond a small picture, as a metafile's may, and
// shapes that lie inside a window-sized one.
#include <benchmark/benchmark.h>
#include <cairo.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/gdi/Gdi.h"

namespace {

// 65,535 points over the whole 16-bit range.
std::vector<POINT> FarPolygon() {
  std::uint32_t s = 17;
  auto next = [&s](int lo, int hi) {
    s = s * 1103515245u + 12345u;
    return lo + static_cast<int>((s >> 8) % static_cast<std::uint32_t>(hi - lo + 1));
  };
  std::vector<POINT> pts(65535);
  for (POINT& p : pts) p = {next(-32768, 32767), next(-32768, 32767)};
  return pts;
}

// Ten lines 5,000 pixels long in every direction, 500 pixels off the picture's centre, so that one edge of
// each 1,000-pixel-wide stroke crosses the picture.
std::vector<POINT> FarLines(int w, int h) {
  std::vector<POINT> ends;
  for (int i = 0; i < 10; ++i) {
    const double angle = i * 0.314, off = 480 + i * 8;
    const double cx = w / 2.0 - std::sin(angle) * off, cy = h / 2.0 + std::cos(angle) * off;
    ends.push_back({static_cast<LONG>(cx - std::cos(angle) * 2500), static_cast<LONG>(cy - std::sin(angle) * 2500)});
    ends.push_back({static_cast<LONG>(cx + std::cos(angle) * 2500), static_cast<LONG>(cy + std::sin(angle) * 2500)});
  }
  return ends;
}

// A star of 2,000 points inside an 800 x 600 picture (a metafile's polygon of some 8 KB).
std::vector<POINT> Star(int points) {
  std::vector<POINT> pts;
  for (int i = 0; i < points; ++i) {
    const double a = i * 2 * M_PI / points, r = i % 2 ? 120 : 290;
    pts.push_back({static_cast<LONG>(400 + r * std::cos(a)), static_cast<LONG>(300 + r * std::sin(a))});
  }
  return pts;
}

// A zigzag of 200 points across an 800 x 600 picture, drawn with a pen 9 pixels wide.
std::vector<POINT> Zigzag() {
  std::vector<POINT> pts;
  for (int i = 0; i < 200; ++i) pts.push_back({20 + i * 38 % 760, i % 2 ? 40 + i * 2 : 560 - i * 2});
  return pts;
}

enum Shape { kFarPolygon, kFarLines, kStar, kZigzag };

struct Scene {
  int w, h;
  std::vector<POINT> pts;
  int penWidth;  // 0: filled without a pen
  bool lines;    // pairs of ends, else one closed polygon (filled) or one polyline (stroked)
};

Scene SceneOf(int shape) {
  switch (shape) {
    case kFarPolygon: return {200, 100, FarPolygon(), 0, false};
    case kFarLines: return {200, 100, FarLines(200, 100), 1000, true};
    case kStar: return {800, 600, Star(2000), 0, false};
    default: return {800, 600, Zigzag(), 9, false};
  }
}

void DrawGdi(HDC dc, const Scene& sc) {
  if (sc.lines) {
    for (std::size_t i = 0; i + 1 < sc.pts.size(); i += 2) {
      MoveToEx(dc, sc.pts[i].x, sc.pts[i].y, nullptr);
      LineTo(dc, sc.pts[i + 1].x, sc.pts[i + 1].y);
    }
  } else if (sc.penWidth == 0) {
    Polygon(dc, sc.pts.data(), static_cast<int>(sc.pts.size()));
  } else {
    Polyline(dc, sc.pts.data(), static_cast<int>(sc.pts.size()));
  }
}

void BM_Gdi(benchmark::State& state) {
  const Scene sc = SceneOf(static_cast<int>(state.range(0)));
  GdiSurface* s = GdiCreateSurface(sc.w, sc.h);
  HDC dc = GdiCreateSurfaceDC(s, {0, 0}, nullptr, nullptr);
  HPEN pen = sc.penWidth ? CreatePen(PS_SOLID, sc.penWidth, RGB(200, 0, 0)) : nullptr;
  SelectObject(dc, pen ? static_cast<HGDIOBJ>(pen) : GetStockObject(NULL_PEN));
  SelectObject(dc, GetStockObject(BLACK_BRUSH));
  SetPolyFillMode(dc, ALTERNATE);
  for (auto _ : state) {
    DrawGdi(dc, sc);
    benchmark::DoNotOptimize(s->pixels.data());
  }
  SelectObject(dc, GetStockObject(BLACK_PEN));
  if (pen) DeleteObject(pen);
  DeleteDC(dc);
  GdiDestroySurface(s);
}

void BM_Cairo(benchmark::State& state) {
  const Scene sc = SceneOf(static_cast<int>(state.range(0)));
  cairo_surface_t* surf = cairo_image_surface_create(CAIRO_FORMAT_RGB24, sc.w, sc.h);
  cairo_t* cr = cairo_create(surf);
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_set_line_width(cr, sc.penWidth);
  for (auto _ : state) {
    if (sc.lines) {
      cairo_set_source_rgb(cr, 200 / 255.0, 0, 0);
      for (std::size_t i = 0; i + 1 < sc.pts.size(); i += 2) {
        cairo_move_to(cr, sc.pts[i].x, sc.pts[i].y);
        cairo_line_to(cr, sc.pts[i + 1].x, sc.pts[i + 1].y);
        cairo_stroke(cr);
      }
    } else {
      cairo_set_source_rgb(cr, sc.penWidth ? 200 / 255.0 : 0, 0, 0);
      cairo_move_to(cr, sc.pts[0].x, sc.pts[0].y);
      for (std::size_t i = 1; i < sc.pts.size(); ++i) cairo_line_to(cr, sc.pts[i].x, sc.pts[i].y);
      if (sc.penWidth == 0) {
        cairo_close_path(cr);
        cairo_fill(cr);
      } else {
        cairo_stroke(cr);
      }
    }
    cairo_surface_flush(surf);
    benchmark::DoNotOptimize(cairo_image_surface_get_data(surf));
  }
  cairo_destroy(cr);
  cairo_surface_destroy(surf);
}

// Each shape through both, one after the other.
BENCHMARK(BM_Gdi)->ArgName("far_polygon")->Arg(kFarPolygon)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Cairo)->ArgName("far_polygon")->Arg(kFarPolygon)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Gdi)->ArgName("far_lines")->Arg(kFarLines)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Cairo)->ArgName("far_lines")->Arg(kFarLines)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Gdi)->ArgName("star")->Arg(kStar)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Cairo)->ArgName("star")->Arg(kStar)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Gdi)->ArgName("zigzag")->Arg(kZigzag)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Cairo)->ArgName("zigzag")->Arg(kZigzag)->Unit(benchmark::kMillisecond);

}  // namespace
