#include "platform/gdi/FontEngine.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <limits>
#include <map>
#include <memory>

#include "platform/base/CodePage.h"
#include "platform/gdi/CairoImage.h"
#include "platform/gdi/Paint.h"
#include "platform/gdi/RasterWork.h"

namespace gdi {
namespace {

constexpr const char* kSharp = "WenQuanYi Zen Hei Sharp";
// Larger faces are drawn at this size: a glyph's image grows with its square, and pango counts a
// size in an int of 1/1024 pixels.
constexpr double kMaxEm = 4096;
// A line is laid out and rendered in pieces of at most this many characters, and a rendered piece
// is at most this wide (or one character): pango counts a line's width in an int of 1/1024 pixels,
// cairo makes no image wider than 32,767 pixels, and only the pieces in view are rendered.
constexpr std::size_t kPieceChars = 256;
constexpr int kPieceWidth = 2048;
// A turned piece is rendered in the upright box about it, which grows with the square of its width:
// turned lines go in narrower pieces.
constexpr int kTurnedPieceWidth = 512;

PangoContext* Context() {
  static PangoContext* ctx = [] {
    PangoFontMap* map = pango_cairo_font_map_new();
    pango_cairo_font_map_set_resolution(PANGO_CAIRO_FONT_MAP(map), 96.0);
    PangoContext* c = pango_font_map_create_context(map);
    cairo_font_options_t* opts = cairo_font_options_create();
    // Grey coverage with full hinting keeps glyphs on the pixel grid and the same everywhere.
    cairo_font_options_set_antialias(opts, CAIRO_ANTIALIAS_GRAY);
    cairo_font_options_set_hint_style(opts, CAIRO_HINT_STYLE_FULL);
    cairo_font_options_set_hint_metrics(opts, CAIRO_HINT_METRICS_ON);
    cairo_font_options_set_subpixel_order(opts, CAIRO_SUBPIXEL_ORDER_DEFAULT);
    pango_cairo_context_set_font_options(c, opts);
    cairo_font_options_destroy(opts);
    pango_context_set_language(c, pango_language_from_string("zh-cn"));
    return c;
  }();
  return ctx;
}

int Px(long long pangoUnits) {
  return ClampExtent((pangoUnits + PANGO_SCALE / 2) / PANGO_SCALE);
}

PangoLayout* NewLayout(const FontFace& f, std::string_view utf8) {
  PangoLayout* layout = pango_layout_new(Context());
  pango_layout_set_font_description(layout, f.desc);
  pango_layout_set_single_paragraph_mode(layout, TRUE);
  pango_layout_set_text(layout, utf8.data(), static_cast<int>(utf8.size()));
  return layout;
}

// Where each glyph of a one-line layout sits once it is set with the font's own advances.
struct LineSet {
  long long width = 0;             // pango units
  PangoRectangle ink{};            // pango units, relative to the line's baseline origin
  std::vector<long long> xAtByte;  // pango units; -1 where no cluster starts
};

bool RealGlyph(PangoGlyph g) {
  return g != PANGO_GLYPH_EMPTY && g != PANGO_GLYPH_INVALID_INPUT && !(g & PANGO_GLYPH_UNKNOWN_FLAG);
}

// The advance cairo gives a glyph of the scaled font, in pango units: what the layouts are set
// with, so that glyphs set by index stand where the same glyphs of characters stand.
int GlyphAdvance(cairo_scaled_font_t* scaled, PangoGlyph glyph) {
  ++ThreadRasterWork().glyphs;
  cairo_glyph_t cg{glyph, 0, 0};
  cairo_text_extents_t e;
  cairo_scaled_font_glyph_extents(scaled, &cg, 1, &e);
  return static_cast<int>(std::lround(e.x_advance * PANGO_SCALE));
}

// Pango takes Latin advances from the outlines, wider than the glyphs of the bitmap strikes at the
// sizes the program uses ("norm al"); the advances cairo gets from the font for the size drawn
// match what it draws, as they already do for Chinese.
LineSet SetFontAdvances(PangoLayout* layout, std::size_t bytes) {
  LineSet set;
  set.xAtByte.assign(bytes + 1, -1);
  PangoLayoutLine* line = pango_layout_get_line_readonly(layout, 0);
  if (line == nullptr) return set;
  bool anyInk = false;
  long long x = 0;
  long long ix0 = 0, iy0 = 0, ix1 = 0, iy1 = 0;
  for (GSList* r = line->runs; r != nullptr; r = r->next) {
    auto* run = static_cast<PangoGlyphItem*>(r->data);
    PangoGlyphString* glyphs = run->glyphs;
    PangoFont* font = run->item->analysis.font;
    cairo_scaled_font_t* scaled = font ? pango_cairo_font_get_scaled_font(PANGO_CAIRO_FONT(font)) : nullptr;
    if (scaled != nullptr && cairo_scaled_font_status(scaled) != CAIRO_STATUS_SUCCESS) scaled = nullptr;
    const long long runX = x;
    for (int i = 0; i < glyphs->num_glyphs; ++i) {
      PangoGlyphInfo& g = glyphs->glyphs[i];
      if (scaled != nullptr && RealGlyph(g.glyph)) g.geometry.width = GlyphAdvance(scaled, g.glyph);
      std::size_t at = static_cast<std::size_t>(run->item->offset + glyphs->log_clusters[i]);
      if (at < set.xAtByte.size() && set.xAtByte[at] < 0) set.xAtByte[at] = x;
      x += g.geometry.width;
    }
    PangoRectangle ink;
    pango_glyph_string_extents(glyphs, font, &ink, nullptr);
    if (ink.width > 0 && ink.height > 0) {
      const long long l = runX + ink.x, t = ink.y, rr = l + ink.width, b = t + ink.height;
      if (!anyInk) {
        ix0 = l, iy0 = t, ix1 = rr, iy1 = b;
        anyInk = true;
      } else {
        ix0 = std::min(ix0, l), iy0 = std::min(iy0, t), ix1 = std::max(ix1, rr), iy1 = std::max(iy1, b);
      }
    }
  }
  set.width = x;
  if (anyInk) {
    auto unitsClamp = [](long long v) {
      return static_cast<int>(std::clamp<long long>(v, -(1LL << 30), 1LL << 30));
    };
    set.ink = {unitsClamp(ix0), unitsClamp(iy0), unitsClamp(ix1 - ix0), unitsClamp(iy1 - iy0)};
  }
  return set;
}

// Cells keep the metrics of the faces the program was laid out with: one em high, the
// baseline at 0.86 em, no internal leading. Dialog units and line heights depend on it.
void SetMetrics(FontFace& f, double px) {
  pango_font_description_set_absolute_size(f.desc, px * PANGO_SCALE);
  f.height = std::max(1, static_cast<int>(std::lround(px)));
  f.ascent = static_cast<int>(std::lround(px * 0.86));
  f.descent = f.height - f.ascent;
  f.internalLeading = 0;
}

}  // namespace

std::recursive_mutex& TextLock() {
  static auto* lock = new std::recursive_mutex();
  return *lock;
}

std::string MapFaceName(const char* face) {
  std::string name = face ? face : "";
  static const char* const kKai[] = {"楷体_GB2312", "楷体", "KaiTi", "KaiTi_GB2312"};
  for (const char* k : kKai) {
    if (name == k) return "AR PL UKai CN";
  }
  static const char* const kHei[] = {"黑体", "SimHei"};
  for (const char* k : kHei) {
    if (name == k) return "WenQuanYi Zen Hei";
  }
  // 宋体, System, MS Sans Serif, Arial, the GUI font and every other name: the crisp face.
  return kSharp;
}

const FontFace& FaceOf(const LOGFONT& lfIn) {
  std::lock_guard<std::recursive_mutex> g(TextLock());
  LOGFONT lf = lfIn;
  lf.lfFaceName[LF_FACESIZE - 1] = 0;
  std::size_t n = std::strlen(lf.lfFaceName);
  std::memset(lf.lfFaceName + n, 0, LF_FACESIZE - n);
  std::string key(reinterpret_cast<const char*>(&lf), sizeof(lf));
  static auto* cache = new std::map<std::string, std::unique_ptr<FontFace>>();
  auto it = cache->find(key);
  if (it != cache->end()) return *it->second;
  auto f = std::make_unique<FontFace>();
  f->lf = lf;
  f->family = MapFaceName(lf.lfFaceName);
  f->desc = pango_font_description_new();
  pango_font_description_set_family(f->desc, f->family.c_str());
  int weight = lf.lfWeight == FW_DONTCARE ? FW_NORMAL : std::clamp<int>(lf.lfWeight, 100, 1000);
  pango_font_description_set_weight(f->desc, static_cast<PangoWeight>(weight));
  pango_font_description_set_style(f->desc, lf.lfItalic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
  // Negative heights give the character (em) height, positive ones the cell height; with
  // em-high cells both name the same size.
  LONG h = lf.lfHeight == 0 ? -12 : lf.lfHeight;
  double em = std::min(std::abs(static_cast<double>(h)), kMaxEm);
  SetMetrics(*f, em);
  // A width gives the average character width: the glyphs are set narrower or wider to it.
  if (lf.lfWidth > 0) {
    LOGFONT natural = lf;
    natural.lfWidth = 0;
    f->xScale = std::clamp(static_cast<double>(lf.lfWidth) / FaceOf(natural).aveWidth, 0.25, 4.0);
  }
  Measured x = Measure(*f, "x");
  f->aveWidth = std::max(1, x.Width());
  f->maxWidth = std::max(f->aveWidth, static_cast<int>(std::lround(em * f->xScale)));
  FontFace& ref = *f;
  (*cache)[key] = std::move(f);
  return ref;
}

namespace {

// The face's primary font and its scaled font, or null where fontconfig gives none.
PangoFont* PrimaryFont(const FontFace& f) {
  if (f.primary == nullptr)
    f.primary = pango_font_map_load_font(pango_context_get_font_map(Context()), Context(), f.desc);
  return f.primary;
}

cairo_scaled_font_t* ScaledFontOf(PangoFont* font) {
  cairo_scaled_font_t* scaled = font ? pango_cairo_font_get_scaled_font(PANGO_CAIRO_FONT(font)) : nullptr;
  return scaled != nullptr && cairo_scaled_font_status(scaled) == CAIRO_STATUS_SUCCESS ? scaled : nullptr;
}

}  // namespace

std::vector<std::uint16_t> GlyphIndices(const FontFace& f, std::string_view gb, std::uint16_t missing) {
  std::lock_guard<std::recursive_mutex> g(TextLock());
  const Measured m = Measure(f, gb);
  cairo_scaled_font_t* scaled = ScaledFontOf(PrimaryFont(f));
  std::vector<std::uint16_t> out;
  for (std::size_t k = 0; k + 1 < m.utf8Start.size(); ++k) {
    // The font's own character map, one glyph a character; glyph 0 stands for none.
    cairo_glyph_t* glyphs = nullptr;
    int count = 0;
    const char* c = m.utf8.data() + m.utf8Start[k];
    const int bytes = m.utf8Start[k + 1] - m.utf8Start[k];
    unsigned long glyph = 0;
    if (scaled != nullptr &&
        cairo_scaled_font_text_to_glyphs(scaled, 0, 0, c, bytes, &glyphs, &count, nullptr, nullptr,
                                         nullptr) == CAIRO_STATUS_SUCCESS &&
        count == 1)
      glyph = glyphs[0].index;
    cairo_glyph_free(glyphs);
    out.push_back(glyph != 0 && glyph <= 0xFFFF ? static_cast<std::uint16_t>(glyph) : missing);
  }
  return out;
}

const FontFace& FaceOfDc(const DcObj* dc) {
  if (dc && dc->st.font) return FaceOf(dc->st.font->lf);
  static const LOGFONT fallback = [] {
    LOGFONT lf{};
    lf.lfHeight = -12;
    return lf;
  }();
  return FaceOf(fallback);
}

namespace {

// Windows repaint the same strings again and again: keep recent results, up to a count and a
// number of bytes (a pasted paragraph's positions take a few hundred kilobytes).
template <class V>
class RecentCache {
 public:
  RecentCache(std::size_t limit, std::size_t budget) : limit_(limit), budget_(budget) {}
  const V* Find(const std::string& key) const {
    auto it = map_.find(key);
    return it == map_.end() ? nullptr : &it->second;
  }
  const V& Put(const std::string& key, V v, std::size_t bytes) {
    bytes += key.size();
    if (map_.size() >= limit_ || spent_ + bytes > budget_) {
      map_.clear();
      spent_ = 0;
    }
    spent_ += bytes;
    return map_[key] = std::move(v);
  }

 private:
  std::size_t limit_, budget_, spent_ = 0;
  std::map<std::string, V> map_;
};

void AppendInt(std::string& key, int v) {
  key.append(reinterpret_cast<const char*>(&v), sizeof(v));
}

std::string KeyOf(const FontFace& f, std::string_view text, std::initializer_list<int> extra = {}) {
  const FontFace* fp = &f;  // faces live for the whole run
  std::string key(reinterpret_cast<const char*>(&fp), sizeof(fp));
  for (int v : extra) AppendInt(key, v);
  key.append(text);
  return key;
}

Measured MeasureUncached(const FontFace& f, std::string_view gb);
Measured MeasureGlyphsUncached(const FontFace& f, const std::uint16_t* glyphs, std::size_t count);

// A face with a width of its own: positions and coverage taken across by its scale.
Measured ScaledAcross(const FontFace& f, Measured m) {
  if (f.xScale == 1.0) return m;
  // Saturated as the measure itself is: a long line's positions may sit near INT_MAX.
  constexpr double kMax = std::numeric_limits<int>::max();
  for (int& x : m.x) x = static_cast<int>(std::clamp(std::round(x * f.xScale), -kMax, kMax));
  return m;
}

}  // namespace

Measured Measure(const FontFace& f, std::string_view gb) {
  std::lock_guard<std::recursive_mutex> g(TextLock());
  static auto* cache = new RecentCache<Measured>(1024, 32u << 20);
  std::string key = KeyOf(f, gb);
  if (const Measured* m = cache->Find(key)) return *m;
  Measured m = ScaledAcross(f, MeasureUncached(f, gb));
  const std::size_t bytes =
      m.utf8.size() + sizeof(int) * (m.gbStart.size() + m.utf8Start.size() + m.x.size());
  return cache->Put(key, std::move(m), bytes);
}

Measured MeasureGlyphs(const FontFace& f, const std::uint16_t* glyphs, std::size_t count) {
  std::lock_guard<std::recursive_mutex> g(TextLock());
  // A picture's turned text draws the same long run of glyphs once for every tile it is carried in.
  static auto* cache = new RecentCache<Measured>(1024, 32u << 20);
  const std::string key =
      KeyOf(f, std::string_view(reinterpret_cast<const char*>(glyphs), count * sizeof *glyphs));
  if (const Measured* m = cache->Find(key)) return *m;
  Measured m = MeasureGlyphsUncached(f, glyphs, count);
  const std::size_t bytes = sizeof(std::uint16_t) * m.glyphs.size() +
                            sizeof(int) * (m.gbStart.size() + m.utf8Start.size() + m.x.size());
  return cache->Put(key, std::move(m), bytes);
}

namespace {

Measured MeasureGlyphsUncached(const FontFace& f, const std::uint16_t* glyphs, std::size_t count) {
  Measured m;
  m.glyphs.assign(glyphs, glyphs + count);
  cairo_scaled_font_t* scaled = ScaledFontOf(PrimaryFont(f));
  long long x = 0;  // pango units
  for (std::size_t k = 0; k <= count; ++k) {
    m.gbStart.push_back(static_cast<int>(k));
    m.utf8Start.push_back(static_cast<int>(k));
    m.x.push_back(Px(x));
    if (k < count && scaled != nullptr) x += GlyphAdvance(scaled, glyphs[k]);
  }
  return ScaledAcross(f, std::move(m));
}

Measured MeasureUncached(const FontFace& f, std::string_view gb) {
  Measured m;
  std::size_t i = 0;
  while (i < gb.size()) {
    int len = std::max(1, MbCharLength(gb.data() + i, gb.size() - i));
    m.gbStart.push_back(static_cast<int>(i));
    m.utf8Start.push_back(static_cast<int>(m.utf8.size()));
    unsigned char c = static_cast<unsigned char>(gb[i]);
    if (c < 0x80) m.utf8 += static_cast<char>(c);
    else m.utf8 += GbToUtf8(gb.substr(i, static_cast<std::size_t>(len)));
    i += static_cast<std::size_t>(len);
  }
  m.gbStart.push_back(static_cast<int>(gb.size()));
  m.utf8Start.push_back(static_cast<int>(m.utf8.size()));
  m.x.assign(m.gbStart.size(), 0);
  const std::size_t chars = m.gbStart.size() - 1;
  long long base = 0;  // pango units before the piece
  for (std::size_t k0 = 0; k0 < chars; k0 += kPieceChars) {
    const std::size_t k1 = std::min(chars, k0 + kPieceChars);
    const std::size_t b0 = static_cast<std::size_t>(m.utf8Start[k0]),
                      b1 = static_cast<std::size_t>(m.utf8Start[k1]);
    PangoLayout* layout = NewLayout(f, std::string_view(m.utf8).substr(b0, b1 - b0));
    LineSet set = SetFontAdvances(layout, b1 - b0);
    g_object_unref(layout);
    // A character inside a cluster (no glyph of its own) starts where the cluster does.
    long long last = 0;
    for (std::size_t k = k0; k < k1; ++k) {
      long long at = set.xAtByte[static_cast<std::size_t>(m.utf8Start[k]) - b0];
      if (at >= 0) last = at;
      m.x[k] = Px(base + last);
    }
    base += set.width;
  }
  m.x.back() = Px(base);
  return m;
}

// Coverage of rendered text; (ox, oy) is where the piece's origin (its cell's top-left corner)
// lies in the mask.
struct Mask {
  int w = 0, h = 0, ox = 0, oy = 0;
  std::vector<std::uint8_t> a;
};

// Renders into a mask whose box is (left, top, right, bottom) about the cell corner, turned with the
// face's escapement: `draw` draws with the cell corner at the origin. (subX, subY): where the origin
// lies inside its pixel, in 1/64 pixel (a turned line's pieces start between pixels).
template <class Draw>
Mask RenderBox(const FontFace& f, int left, int top, int right, int bottom, int subX, int subY,
               const Draw& draw) {
  Mask mask;
  double angle = f.lf.lfEscapement / 10.0 * M_PI / 180.0;
  double ca = std::cos(angle), sa = std::sin(angle);
  const double fx = subX / 64.0, fy = subY / 64.0;
  // Corners of the box rotated counter-clockwise about the cell corner (screen y grows down).
  double xs[4], ys[4];
  int cx[4] = {left, right, left, right}, cy[4] = {top, top, bottom, bottom};
  for (int k = 0; k < 4; ++k) {
    xs[k] = cx[k] * ca + cy[k] * sa + fx;
    ys[k] = -cx[k] * sa + cy[k] * ca + fy;
  }
  int x0 = static_cast<int>(std::floor(*std::min_element(xs, xs + 4)));
  int x1 = static_cast<int>(std::ceil(*std::max_element(xs, xs + 4)));
  int y0 = static_cast<int>(std::floor(*std::min_element(ys, ys + 4)));
  int y1 = static_cast<int>(std::ceil(*std::max_element(ys, ys + 4)));
  mask.w = x1 - x0;
  mask.h = y1 - y0;
  mask.ox = -x0;
  mask.oy = -y0;
  cairo_surface_t* surf = NewImageSurface(CAIRO_FORMAT_A8, mask.w, mask.h);
  if (surf == nullptr) return {};
  cairo_t* cr = cairo_create(surf);
  cairo_translate(cr, mask.ox + fx, mask.oy + fy);
  if (f.lf.lfEscapement) cairo_rotate(cr, -angle);
  draw(cr);
  cairo_destroy(cr);
  cairo_surface_flush(surf);
  int stride = cairo_image_surface_get_stride(surf);
  const unsigned char* data = cairo_image_surface_get_data(surf);
  mask.a.resize(static_cast<std::size_t>(mask.w) * static_cast<std::size_t>(mask.h));
  for (int y = 0; y < mask.h; ++y)
    std::memcpy(&mask.a[static_cast<std::size_t>(y) * static_cast<std::size_t>(mask.w)],
                data + static_cast<std::size_t>(y) * static_cast<std::size_t>(stride),
                static_cast<std::size_t>(mask.w));
  cairo_surface_destroy(surf);
  return mask;
}

// Renders a piece of a line. underline: utf8 byte range of one character to underline, or -1.
Mask RenderPiece(const FontFace& f, std::string_view utf8, int underlineFrom, int underlineTo, int subX,
                 int subY) {
  if (utf8.empty()) return {};
  PangoLayout* layout = NewLayout(f, utf8);
  PangoAttrList* attrs = pango_attr_list_new();
  if (f.lf.lfUnderline) pango_attr_list_insert(attrs, pango_attr_underline_new(PANGO_UNDERLINE_SINGLE));
  if (f.lf.lfStrikeOut) pango_attr_list_insert(attrs, pango_attr_strikethrough_new(TRUE));
  if (underlineFrom >= 0 && underlineTo > underlineFrom) {
    PangoAttribute* u = pango_attr_underline_new(PANGO_UNDERLINE_SINGLE);
    u->start_index = static_cast<guint>(underlineFrom);
    u->end_index = static_cast<guint>(underlineTo);
    pango_attr_list_insert(attrs, u);
  }
  pango_layout_set_attributes(layout, attrs);
  pango_attr_list_unref(attrs);
  PangoRectangle logical;
  pango_layout_get_pixel_extents(layout, nullptr, &logical);
  LineSet set = SetFontAdvances(layout, utf8.size());
  // The layout's own extents still hold pango's advances: the box takes the glyphs as now set.
  int baselineUnits = pango_layout_get_baseline(layout);
  PangoRectangle ink = set.ink;
  ink.y += baselineUnits;
  pango_extents_to_pixels(&ink, nullptr);
  logical.width = Px(set.width);
  int baseline = Px(baselineUnits);
  // The layout's top sits so that its baseline meets the font's ascent below the cell top.
  int layoutTop = f.ascent - baseline;
  int left = std::min(ink.x, logical.x) - 1,
      right = std::max(ink.x + ink.width, logical.x + logical.width) + 1;
  int top = std::min({ink.y, logical.y, 0}) + layoutTop - 1;
  int bottom = std::max({ink.y + ink.height, logical.y + logical.height}) + layoutTop + 1;
  bottom = std::max(bottom, f.height + 1);
  Mask mask = RenderBox(f, left, top, right, bottom, subX, subY, [&](cairo_t* cr) {
    cairo_move_to(cr, 0, layoutTop + static_cast<double>(baselineUnits) / PANGO_SCALE);
    if (PangoLayoutLine* line = pango_layout_get_line_readonly(layout, 0))
      pango_cairo_show_layout_line(cr, line);
  });
  g_object_unref(layout);
  return mask;
}

// The face's underline and strike-out along glyphs whose baseline starts at (0, baseline), where
// pango puts a line's: the underline under the glyphs' ink and advances, the strike-out through their
// ink, at the font's own position and thickness (ink and logical extents in pango units).
void DrawFaceLines(cairo_t* cr, const FontFace& f, PangoFont* font, double baseline,
                   const PangoRectangle& ink, const PangoRectangle& logical) {
  if (!f.lf.lfUnderline && !f.lf.lfStrikeOut) return;
  PangoFontMetrics* metrics = pango_font_get_metrics(font, pango_context_get_language(Context()));
  const auto bar = [&](int left, int width, int down, int thickness) {
    cairo_rectangle(cr, static_cast<double>(left) / PANGO_SCALE,
                    baseline + static_cast<double>(down) / PANGO_SCALE,
                    static_cast<double>(width) / PANGO_SCALE, static_cast<double>(thickness) / PANGO_SCALE);
    cairo_fill(cr);
  };
  if (f.lf.lfUnderline)
    bar(std::min(ink.x, logical.x), std::max(ink.width, logical.width),
        -pango_font_metrics_get_underline_position(metrics),
        pango_font_metrics_get_underline_thickness(metrics));
  if (f.lf.lfStrikeOut)
    bar(ink.x, ink.width, -pango_font_metrics_get_strikethrough_position(metrics),
        pango_font_metrics_get_strikethrough_thickness(metrics));
  pango_font_metrics_unref(metrics);
}

// Renders glyphs of the face's own font set by index, their baseline where a line's stands.
Mask RenderGlyphPiece(const FontFace& f, const std::uint16_t* ids, std::size_t count, int subX, int subY) {
  PangoFont* font = PrimaryFont(f);
  cairo_scaled_font_t* scaled = ScaledFontOf(font);
  if (scaled == nullptr || count == 0) return {};
  PangoGlyphString* glyphs = pango_glyph_string_new();
  pango_glyph_string_set_size(glyphs, static_cast<int>(count));
  long long width = 0;
  for (std::size_t i = 0; i < count; ++i) {
    PangoGlyphInfo& g = glyphs->glyphs[i];
    g.glyph = ids[i];
    g.geometry.width = GlyphAdvance(scaled, ids[i]);
    g.geometry.x_offset = g.geometry.y_offset = 0;
    g.attr.is_cluster_start = 1;
    glyphs->log_clusters[i] = static_cast<int>(i);
    width += g.geometry.width;
  }
  PangoRectangle ink, logical;
  pango_glyph_string_extents(glyphs, font, &ink, &logical);
  const PangoRectangle inkUnits = ink;
  // A line's baseline lies its font's ascent below its top.
  const int baselineUnits = -logical.y;
  ink.y += baselineUnits;
  pango_extents_to_pixels(&ink, nullptr);
  const int layoutTop = f.ascent - Px(baselineUnits);
  int left = std::min(ink.x, 0) - 1, right = std::max(ink.x + ink.width, Px(width)) + 1;
  int top = std::min(ink.y, 0) + layoutTop - 1;
  int bottom = std::max(ink.y + ink.height, Px(logical.height)) + layoutTop + 1;
  bottom = std::max(bottom, f.height + 1);
  Mask mask = RenderBox(f, left, top, right, bottom, subX, subY, [&](cairo_t* cr) {
    const double baseline = layoutTop + static_cast<double>(baselineUnits) / PANGO_SCALE;
    cairo_move_to(cr, 0, baseline);
    pango_cairo_show_glyph_string(cr, font, glyphs);
    DrawFaceLines(cr, f, font, baseline, inkUnits, logical);
  });
  pango_glyph_string_free(glyphs);
  return mask;
}

// Each column of the result averages the source columns it covers; the cell's corner stays on a
// column's edge, so that the text starts where it is measured to.
Mask ScaledAcross(const FontFace& f, const Mask& in) {
  if (f.xScale == 1.0 || in.w == 0) return in;
  const double s = f.xScale;
  Mask out;
  out.h = in.h;
  out.oy = in.oy;
  out.ox = static_cast<int>(std::ceil(in.ox * s));
  out.w = std::max(1, out.ox + static_cast<int>(std::ceil((in.w - in.ox) * s)));
  out.a.assign(static_cast<std::size_t>(out.w) * out.h, 0);
  auto source = [&](int column) {
    return std::clamp(in.ox + (column - out.ox) / s, 0.0, static_cast<double>(in.w));
  };
  for (int j = 0; j < out.w; ++j) {
    const double from = source(j), to = source(j + 1);
    for (int y = 0; y < in.h; ++y) {
      double sum = 0;
      for (int k = static_cast<int>(from); k < to; ++k) {
        const double part = std::min<double>(k + 1, to) - std::max<double>(k, from);
        sum += part * in.a[static_cast<std::size_t>(y) * in.w + k];
      }
      out.a[static_cast<std::size_t>(y) * out.w + j] =
          static_cast<std::uint8_t>(std::min(255.0, std::round(sum * s)));
    }
  }
  return out;
}

// Pieces rendered again and again (a picture's text drawn tile by tile) are shared, not copied.
using MaskRef = std::shared_ptr<const Mask>;

// The characters [p, q) of a line rendered; underline: byte range within the piece, or -1.
MaskRef RenderCached(const FontFace& f, const Measured& m, std::size_t p, std::size_t q, int underlineFrom,
                     int underlineTo, int subX, int subY) {
  std::lock_guard<std::recursive_mutex> g(TextLock());
  static auto* cache = new RecentCache<MaskRef>(256, 32u << 20);
  const bool glyphs = !m.glyphs.empty();
  const std::size_t b0 = static_cast<std::size_t>(m.utf8Start[p]),
                    b1 = static_cast<std::size_t>(m.utf8Start[q]);
  const std::string_view piece =
      glyphs ? std::string_view(reinterpret_cast<const char*>(m.glyphs.data() + p), 2 * (q - p))
             : std::string_view(m.utf8).substr(b0, b1 - b0);
  // Glyph pieces are told apart by an underline range no text piece has.
  std::string key = KeyOf(f, piece, {glyphs ? -2 : underlineFrom, glyphs ? -2 : underlineTo, subX, subY});
  if (const MaskRef* hit = cache->Find(key)) return *hit;
  Mask made = glyphs ? RenderGlyphPiece(f, m.glyphs.data() + p, q - p, subX, subY)
                     : RenderPiece(f, piece, underlineFrom, underlineTo, subX, subY);
  auto mask = std::make_shared<const Mask>(ScaledAcross(f, made));
  const std::size_t bytes = mask->a.size();
  return cache->Put(key, std::move(mask), bytes);
}

// Blends a mask in `color` with its origin at target (tx, ty), inside `limit` (target coordinates).
void DrawMask(Canvas& c, const Mask& m, int tx, int ty, std::uint32_t color, const RECT& limit) {
  int left = tx - m.ox, top = ty - m.oy;
  for (int y = 0; y < m.h; ++y) {
    int py = top + y;
    if (py < limit.top || py >= limit.bottom) continue;
    int a = std::max<int>(left, limit.left), b = std::min<int>(left + m.w, limit.right);
    const std::uint8_t* row = &m.a[static_cast<std::size_t>(y) * static_cast<std::size_t>(m.w)];
    c.ForSpan(py, a, b, [&](int yy, int s, int e) {
      for (int x = s; x < e; ++x) {
        std::uint32_t cov = row[x - left];
        if (!cov) continue;
        if (c.t.mono) {
          if (cov >= 128) c.t.Put(x, yy, color);
          continue;
        }
        if (cov == 255) {
          c.t.Put(x, yy, color);
          continue;
        }
        std::uint32_t d = c.t.Get(x, yy), out = 0;
        for (int sh = 0; sh < 24; sh += 8) {
          std::uint32_t fc = (color >> sh) & 0xFF, dc = (d >> sh) & 0xFF;
          out |= ((fc * cov + dc * (255 - cov) + 127) / 255) << sh;
        }
        c.t.Put(x, yy, out);
      }
    });
  }
}

// The target rectangle that both the clip and `limit` allow; empty when none.
RECT Visible(const Canvas& c, const RECT* limit) {
  RECT r = c.clipBox;
  if (limit) {
    r = {std::max(r.left, limit->left), std::max(r.top, limit->top), std::min(r.right, limit->right),
         std::min(r.bottom, limit->bottom)};
  }
  if (r.right <= r.left || r.bottom <= r.top) return {0, 0, 0, 0};
  return r;
}

}  // namespace

RECT WideRect::Narrow() const {
  auto side = [](long long v) {
    return static_cast<LONG>(
        std::clamp<long long>(v, std::numeric_limits<LONG>::min(), std::numeric_limits<LONG>::max()));
  };
  return {side(left), side(top), side(right), side(bottom)};
}

void FillClipped(Canvas& c, const WideRect& r, std::uint32_t value) {
  if (!c.Valid()) return;
  const RECT& box = c.clipBox;
  const long long top = std::max<long long>(r.top, box.top),
                  bottom = std::min<long long>(r.bottom, box.bottom);
  const long long left = std::max<long long>(r.left, box.left),
                  right = std::min<long long>(r.right, box.right);
  if (left >= right) return;
  for (long long y = top; y < bottom; ++y)
    PaintSpan(c, static_cast<int>(y), static_cast<int>(left), static_cast<int>(right), value, 0xF0);
}

namespace {

// Where a line stands on the target: its cell corner and the way its baseline runs.
struct LinePlace {
  double tx, ty;
  double ca, sa;
};

// Renders the characters [p, q) of a line as one piece with its left edge `start` pixels along the
// baseline, and blends it into `area`.
void DrawPiece(Canvas& c, const FontFace& f, const Measured& m, std::size_t p, std::size_t q, int start,
               const LinePlace& at, std::uint32_t color, const RECT& area, int underlineChar) {
  // Where the piece's left edge lies on the target, split into whole pixels and 1/64ths.
  const double px = at.tx + start * at.ca, py = at.ty - start * at.sa;
  double wholeX = std::floor(px), wholeY = std::floor(py);
  int subX = static_cast<int>(std::lround((px - wholeX) * 64)),
      subY = static_cast<int>(std::lround((py - wholeY) * 64));
  if (subX == 64) subX = 0, wholeX += 1;
  if (subY == 64) subY = 0, wholeY += 1;
  int from = -1, to = -1;
  if (underlineChar >= 0 && static_cast<std::size_t>(underlineChar) >= p &&
      static_cast<std::size_t>(underlineChar) < q) {
    from = m.utf8Start[static_cast<std::size_t>(underlineChar)] - m.utf8Start[p];
    to = m.utf8Start[static_cast<std::size_t>(underlineChar) + 1] - m.utf8Start[p];
  }
  const MaskRef mask = RenderCached(f, m, p, q, from, to, subX, subY);
  DrawMask(c, *mask, static_cast<int>(wholeX), static_cast<int>(wholeY), color, area);
}

}  // namespace

void DrawTextLine(Canvas& c, const FontFace& f, const Measured& m, double tx, double ty, std::uint32_t color,
                  const RECT* limit, int underlineChar, bool eachAtItsX) {
  if (!c.Valid() || m.Empty()) return;
  const RECT area = Visible(c, limit);
  if (area.right <= area.left) return;
  const double angle = f.lf.lfEscapement / 10.0 * M_PI / 180.0;
  const LinePlace at{tx, ty, std::cos(angle), std::sin(angle)};
  // The area's corners as distances along the baseline (d) and down across it (e) from the cell
  // corner. Glyphs reach a little outside their cells (italics, underlines): a cell's height more.
  double dMin = 0, dMax = 0, eMin = 0, eMax = 0;
  const LONG xs[2] = {area.left, area.right}, ys[2] = {area.top, area.bottom};
  bool first = true;
  for (LONG px : xs)
    for (LONG py : ys) {
      const double dx = px - tx, dy = py - ty;
      const double d = dx * at.ca - dy * at.sa, e = dx * at.sa + dy * at.ca;
      dMin = first ? d : std::min(dMin, d), dMax = first ? d : std::max(dMax, d);
      eMin = first ? e : std::min(eMin, e), eMax = first ? e : std::max(eMax, e);
      first = false;
    }
  const double pad = f.height + 2.0;
  if (eMax < -pad || eMin > f.height + pad) return;
  const std::size_t n = m.gbStart.size() - 1;
  if (eachAtItsX) {
    // The caller's advances need not grow: every character is tested, and drawn alone.
    for (std::size_t k = 0; k < n; ++k) {
      if (m.x[k] + f.maxWidth + pad >= dMin && m.x[k] - pad <= dMax)
        DrawPiece(c, f, m, k, k + 1, m.x[k], at, color, area, underlineChar);
    }
    return;
  }
  const int pieceWidth = f.lf.lfEscapement ? kTurnedPieceWidth : kPieceWidth;
  std::size_t a = 0;
  while (a < n && m.x[a + 1] < dMin - pad) ++a;
  std::size_t b = a;
  while (b < n && m.x[b] <= dMax + pad) ++b;
  for (std::size_t p = a; p < b;) {
    std::size_t q = p + 1;
    while (q < b && q - p < kPieceChars && m.x[q + 1] - m.x[p] <= pieceWidth) ++q;
    // The piece's leftmost character stands at its left edge: the first one, unless the piece
    // runs right to left.
    const int start = *std::min_element(m.x.begin() + static_cast<std::ptrdiff_t>(p),
                                        m.x.begin() + static_cast<std::ptrdiff_t>(q));
    DrawPiece(c, f, m, p, q, start, at, color, area, underlineChar);
    p = q;
  }
}

}  // namespace gdi
