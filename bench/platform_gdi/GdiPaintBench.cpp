// A full repaint of an 800x600 window: banded gradients (a brush per band, as the skinned
// windows paint) and a screenful of text, through the drawing module and through cairo.
#include <benchmark/benchmark.h>
#include <pango/pangocairo.h>

#include <string>

#include "platform/base/CodePage.h"
#include "platform/gdi/Gdi.h"

namespace {

constexpr int kW = 800, kH = 600;
constexpr int kCaption = 33, kRowH = 20, kRows = 24;

COLORREF Shade(int i, int n) {
  int a = i * 160 / (n ? n : 1);
  return RGB(40 + a / 2, 80 + a / 3, 200 - a / 2);
}

const char* kLine = "背景音乐 广告词 关键词 第 12 段 00:01:23";

void PaintGdi(HDC dc, HFONT font) {
  // Caption: one band per row, background: column bands of four pixels, list rows: bands of two.
  for (int y = 0; y < kCaption; ++y) {
    HBRUSH b = CreateSolidBrush(Shade(y, kCaption));
    RECT rc{0, y, kW, y + 1};
    FillRect(dc, &rc, b);
    DeleteObject(b);
  }
  for (int x = 0; x < kW; x += 4) {
    HBRUSH b = CreateSolidBrush(Shade(x, kW));
    RECT rc{x, kCaption, x + 4, kH};
    FillRect(dc, &rc, b);
    DeleteObject(b);
  }
  HGDIOBJ old = SelectObject(dc, font);
  SetBkMode(dc, TRANSPARENT);
  for (int r = 0; r < kRows; ++r) {
    int top = kCaption + 10 + r * 22;
    for (int y = 0; y < kRowH; y += 2) {
      HBRUSH b = CreateSolidBrush(Shade(y, kRowH));
      RECT rc{20, top + y, 780, top + y + 2};
      FillRect(dc, &rc, b);
      DeleteObject(b);
    }
    RECT text{24, top, 776, top + kRowH};
    DrawText(dc, kLine, -1, &text, DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS);
  }
  SelectObject(dc, old);
}

void BM_GdiRepaint(benchmark::State& state) {
  GdiSurface* s = GdiCreateSurface(kW, kH);
  HDC dc = GdiCreateSurfaceDC(s, {0, 0}, nullptr, nullptr);
  HFONT font = CreateFont(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, GB2312_CHARSET, 0, 0, 0, 0, "宋体");
  for (auto _ : state) {
    PaintGdi(dc, font);
    benchmark::DoNotOptimize(s->pixels.data());
  }
  DeleteObject(font);
  DeleteDC(dc);
  GdiDestroySurface(s);
}
BENCHMARK(BM_GdiRepaint)->Unit(benchmark::kMillisecond);

void SetColor(cairo_t* cr, COLORREF c) {
  cairo_set_source_rgb(cr, GetRValue(c) / 255.0, GetGValue(c) / 255.0, GetBValue(c) / 255.0);
}

void BM_CairoRepaint(benchmark::State& state) {
  cairo_surface_t* surf = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kW, kH);
  cairo_t* cr = cairo_create(surf);
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
  PangoLayout* layout = pango_cairo_create_layout(cr);
  PangoFontDescription* desc = pango_font_description_from_string("WenQuanYi Zen Hei Sharp");
  pango_font_description_set_absolute_size(desc, 12 * PANGO_SCALE);
  pango_layout_set_font_description(layout, desc);
  std::string utf8 = GbToUtf8(kLine);
  pango_layout_set_text(layout, utf8.c_str(), -1);
  for (auto _ : state) {
    for (int y = 0; y < kCaption; ++y) {
      SetColor(cr, Shade(y, kCaption));
      cairo_rectangle(cr, 0, y, kW, 1);
      cairo_fill(cr);
    }
    for (int x = 0; x < kW; x += 4) {
      SetColor(cr, Shade(x, kW));
      cairo_rectangle(cr, x, kCaption, 4, kH - kCaption);
      cairo_fill(cr);
    }
    for (int r = 0; r < kRows; ++r) {
      int top = kCaption + 10 + r * 22;
      for (int y = 0; y < kRowH; y += 2) {
        SetColor(cr, Shade(y, kRowH));
        cairo_rectangle(cr, 20, top + y, 760, 2);
        cairo_fill(cr);
      }
      cairo_set_source_rgb(cr, 0, 0, 0);
      cairo_move_to(cr, 24, top + 3);
      pango_cairo_show_layout(cr, layout);
    }
    cairo_surface_flush(surf);
    benchmark::DoNotOptimize(cairo_image_surface_get_data(surf));
  }
  pango_font_description_free(desc);
  g_object_unref(layout);
  cairo_destroy(cr);
  cairo_surface_destroy(surf);
}
BENCHMARK(BM_CairoRepaint)->Unit(benchmark::kMillisecond);

// The picture view: a 640x480 picture stretched over the window.
void BM_GdiStretchPicture(benchmark::State& state) {
  GdiSurface* s = GdiCreateSurface(kW, kH);
  HDC dc = GdiCreateSurfaceDC(s, {0, 0}, nullptr, nullptr);
  HDC mem = CreateCompatibleDC(dc);
  HBITMAP pic = CreateCompatibleBitmap(dc, 640, 480);
  HGDIOBJ old = SelectObject(mem, pic);
  TRIVERTEX v[2] = {{0, 0, 0xFF00, 0, 0, 0}, {640, 480, 0, 0, 0xFF00, 0}};
  GRADIENT_RECT gr{0, 1};
  GradientFill(mem, v, 2, &gr, 1, GRADIENT_FILL_RECT_H);
  for (auto _ : state) {
    StretchBlt(dc, 0, 0, kW, kH, mem, 0, 0, 640, 480, SRCCOPY);
    benchmark::DoNotOptimize(s->pixels.data());
  }
  SelectObject(mem, old);
  DeleteObject(pic);
  DeleteDC(mem);
  DeleteDC(dc);
  GdiDestroySurface(s);
}
BENCHMARK(BM_GdiStretchPicture)->Unit(benchmark::kMillisecond);

void BM_CairoStretchPicture(benchmark::State& state) {
  cairo_surface_t* dst = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kW, kH);
  cairo_surface_t* pic = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 640, 480);
  cairo_t* pc = cairo_create(pic);
  cairo_pattern_t* lin = cairo_pattern_create_linear(0, 0, 640, 0);
  cairo_pattern_add_color_stop_rgb(lin, 0, 1, 0, 0);
  cairo_pattern_add_color_stop_rgb(lin, 1, 0, 0, 1);
  cairo_set_source(pc, lin);
  cairo_paint(pc);
  cairo_destroy(pc);
  cairo_pattern_destroy(lin);
  cairo_t* cr = cairo_create(dst);
  for (auto _ : state) {
    cairo_save(cr);
    cairo_scale(cr, kW / 640.0, kH / 480.0);
    cairo_set_source_surface(cr, pic, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr);
    cairo_restore(cr);
    cairo_surface_flush(dst);
    benchmark::DoNotOptimize(cairo_image_surface_get_data(dst));
  }
  cairo_destroy(cr);
  cairo_surface_destroy(pic);
  cairo_surface_destroy(dst);
}
BENCHMARK(BM_CairoStretchPicture)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
