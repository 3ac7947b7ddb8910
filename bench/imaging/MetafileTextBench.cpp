// Text under world transforms through the metafile player beside the same text drawn through
// pango and cairo: 300 records of 120-pixel text at 1000 x 1000 pixels, each turned its own way about
// its own point, one record of 3,000-pixel text sheared and turned at 8192 x 8192 pixels on an
// opaque box, and one record of 30,000 glyph indices (or the characters they stand for) turned 30
// degrees across an 8192 x 8192 picture; twenty records of text a transform of 1e25 throws off an 8192 x 8192
// picture, turned and level, transparent and on opaque cells.
#include <benchmark/benchmark.h>
#include <pango/pangocairo.h>

#include <cmath>
#include <string>
#include <vector>

#include "imaging/Metafile.h"
#include "platform/gdi/Gdi.h"
#include "tests/imaging/MetafileTextFiles.h"

namespace {

using namespace metafile_text_files;

constexpr int kTurnedSide = 1000, kTurnedCount = 300, kTurnedHeight = 120;
constexpr int kShearedSide = 8192, kShearedHeight = 4800;
// The family the player's layer draws Arial with.
constexpr const char* kFamily = "WenQuanYi Zen Hei Sharp";

void Play(benchmark::State& state, const Bytes& bytes, int side) {
  const auto picture = CMetafile::Read(bytes.data(), bytes.size());
  if (!picture) {
    state.SkipWithError("the metafile was refused");
    return;
  }
  GdiSurface* surface = GdiCreateSurface(side, side);
  HDC dc = GdiCreateSurfaceDC(surface, {0, 0}, nullptr, nullptr);
  for (auto _ : state) {
    picture->Play(dc, side, side);
    benchmark::DoNotOptimize(surface->pixels.data());
  }
  DeleteDC(dc);
  GdiDestroySurface(surface);
}

std::string Utf8(const char16_t* text) {
  std::string out;
  for (; *text; ++text) out += static_cast<char>(*text);  // the texts are ASCII
  return out;
}

// A cairo surface of `side` pixels with a pango layout of `text` in the family at `height` pixels,
// antialiased in grey as the layer draws.
class CairoText {
 public:
  CairoText(int side, const char16_t* text, int height)
      : surface_(cairo_image_surface_create(CAIRO_FORMAT_RGB24, side, side)),
        cr_(cairo_create(surface_)),
        layout_(pango_cairo_create_layout(cr_)) {
    PangoFontDescription* desc = pango_font_description_from_string(kFamily);
    pango_font_description_set_absolute_size(desc, height * PANGO_SCALE);
    pango_layout_set_font_description(layout_, desc);
    pango_font_description_free(desc);
    const std::string utf8 = Utf8(text);
    pango_layout_set_text(layout_, utf8.data(), static_cast<int>(utf8.size()));
  }
  ~CairoText() {
    g_object_unref(layout_);
    cairo_destroy(cr_);
    cairo_surface_destroy(surface_);
  }
  cairo_t* cr() const { return cr_; }
  // The text in its colour with its cell's corner at the origin of the current matrix.
  void Show() const {
    cairo_set_source_rgb(cr_, 20 / 255.0, 60 / 255.0, 180 / 255.0);
    cairo_move_to(cr_, 0, 0);
    pango_cairo_update_layout(cr_, layout_);
    pango_cairo_show_layout(cr_, layout_);
  }
  void Finish() const {
    cairo_surface_flush(surface_);
    benchmark::DoNotOptimize(cairo_image_surface_get_data(surface_));
  }

 private:
  cairo_surface_t* surface_;
  cairo_t* cr_;
  PangoLayout* layout_;
};

void BM_PlayerTurnedTexts(benchmark::State& state) {
  static const Bytes bytes = TurnedTexts(TurnedPlaces(kTurnedCount, kTurnedSide), kTurnedSide, kTurnedHeight);
  Play(state, bytes, kTurnedSide);
}

// Each text turned about its point by cairo's matrix, its cell's corner there.
void BM_CairoTurnedTexts(benchmark::State& state) {
  const CairoText canvas(kTurnedSide, kTurnedText, kTurnedHeight);
  const auto places = TurnedPlaces(kTurnedCount, kTurnedSide);
  for (auto _ : state) {
    for (const TurnedPlace& p : places) {
      cairo_save(canvas.cr());
      cairo_translate(canvas.cr(), p.x, p.y);
      cairo_rotate(canvas.cr(), p.degrees * M_PI / 180);
      canvas.Show();
      cairo_restore(canvas.cr());
    }
    canvas.Finish();
  }
}

void BM_PlayerShearedHugeText(benchmark::State& state) {
  static const Bytes bytes = ShearedHugeText(kShearedSide, kShearedHeight);
  Play(state, bytes, kShearedSide);
}

// The opaque box and the text under the same shear, the text turned 45 degrees up from the centre.
void BM_CairoShearedHugeText(benchmark::State& state) {
  const CairoText canvas(kShearedSide, kShearedText, kShearedHeight);
  cairo_t* cr = canvas.cr();
  const double half = kShearedSide / 2.0;
  for (auto _ : state) {
    cairo_save(cr);
    cairo_matrix_t shear;
    cairo_matrix_init(&shear, 1, 0, kShear, 1, half, half);
    cairo_transform(cr, &shear);
    cairo_rectangle(cr, -kShearedSide / 8.0, -kShearedSide / 8.0, kShearedSide / 4.0, kShearedSide / 4.0);
    cairo_set_source_rgb(cr, 224 / 255.0, 224 / 255.0, 224 / 255.0);
    cairo_fill(cr);
    cairo_rotate(cr, -M_PI / 4);
    canvas.Show();
    cairo_restore(cr);
    canvas.Finish();
  }
}

constexpr int kLongSide = 8192, kLongHeight = 128;

void BM_PlayerTurnedLongGlyphText(benchmark::State& state) {
  static const Bytes bytes = TurnedLongText(kLongSide, kLongHeight, kLongLineCount, true);
  Play(state, bytes, kLongSide);
}

void BM_PlayerTurnedLongCharText(benchmark::State& state) {
  static const Bytes bytes = TurnedLongText(kLongSide, kLongHeight, kLongLineCount, false);
  Play(state, bytes, kLongSide);
}

// The same glyphs shown by cairo under the same turn, each at the advance cairo gives it.
void BM_CairoTurnedLongText(benchmark::State& state) {
  const CairoText canvas(kLongSide, u"", kLongHeight);
  cairo_t* cr = canvas.cr();
  cairo_select_font_face(cr, kFamily, CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, kLongHeight);
  const std::string unit = "Turned text 0123";
  const std::vector<WORD> ids = GlyphsOf(unit, kLongHeight);
  std::vector<cairo_glyph_t> line(kLongLineCount);
  double x = 0;
  cairo_scaled_font_t* scaled = cairo_get_scaled_font(cr);
  for (int i = 0; i < kLongLineCount; ++i) {
    line[static_cast<std::size_t>(i)] = {ids[static_cast<std::size_t>(i) % unit.size()], x,
                                         kLongHeight * 0.86};
    cairo_text_extents_t e;
    cairo_scaled_font_glyph_extents(scaled, &line[static_cast<std::size_t>(i)], 1, &e);
    x += e.x_advance;
  }
  const double start = kLongSide / 16.0;
  for (auto _ : state) {
    cairo_save(cr);
    cairo_translate(cr, start, start);
    cairo_rotate(cr, kLongLineDegrees * M_PI / 180);
    cairo_set_source_rgb(cr, 20 / 255.0, 60 / 255.0, 180 / 255.0);
    cairo_show_glyphs(cr, line.data(), kLongLineCount);
    cairo_restore(cr);
    canvas.Finish();
  }
}

constexpr int kFarSide = 8192;

// Twenty records of text a transform of 1e25 throws off the picture, turned, beside the same records
// level.
void BM_PlayerFarTurnedTexts(benchmark::State& state) {
  static const Bytes bytes = FarTexts(true);
  Play(state, bytes, kFarSide);
}

void BM_PlayerFarLevelTexts(benchmark::State& state) {
  static const Bytes bytes = FarTexts(false);
  Play(state, bytes, kFarSide);
}

// The same on their opaque cells.
void BM_PlayerFarTurnedOpaqueTexts(benchmark::State& state) {
  static const Bytes bytes = FarTexts(true, true);
  Play(state, bytes, kFarSide);
}

void BM_PlayerFarLevelOpaqueTexts(benchmark::State& state) {
  static const Bytes bytes = FarTexts(false, true);
  Play(state, bytes, kFarSide);
}

// Each player figure beside its cairo figure, so that both meet the same load.
BENCHMARK(BM_PlayerTurnedTexts)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CairoTurnedTexts)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlayerShearedHugeText)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CairoShearedHugeText)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlayerTurnedLongGlyphText)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlayerTurnedLongCharText)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CairoTurnedLongText)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlayerFarTurnedTexts)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlayerFarLevelTexts)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlayerFarTurnedOpaqueTexts)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlayerFarLevelOpaqueTexts)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
