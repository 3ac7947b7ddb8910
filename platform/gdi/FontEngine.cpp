#include "platform/gdi/FontEngine.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>

#include "platform/base/CodePage.h"

namespace gdi {
namespace {

constexpr const char* kSharp = "WenQuanYi Zen Hei Sharp";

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

int Px(int pangoUnits) { return (pangoUnits + PANGO_SCALE / 2) / PANGO_SCALE; }

PangoLayout* NewLayout(const FontFace& f, const std::string& utf8) {
  PangoLayout* layout = pango_layout_new(Context());
  pango_layout_set_font_description(layout, f.desc);
  pango_layout_set_single_paragraph_mode(layout, TRUE);
  pango_layout_set_text(layout, utf8.data(), static_cast<int>(utf8.size()));
  return layout;
}

// Where each glyph of a one-line layout sits once it is set with the font's own advances.
struct LineSet {
  int width = 0;                // pango units
  PangoRectangle ink{};         // pango units, relative to the line's baseline origin
  std::vector<int> xAtByte;     // pango units; -1 where no cluster starts
};

bool RealGlyph(PangoGlyph g) {
  return g != PANGO_GLYPH_EMPTY && g != PANGO_GLYPH_INVALID_INPUT && !(g & PANGO_GLYPH_UNKNOWN_FLAG);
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
  int x = 0;
  for (GSList* r = line->runs; r != nullptr; r = r->next) {
    auto* run = static_cast<PangoGlyphItem*>(r->data);
    PangoGlyphString* glyphs = run->glyphs;
    PangoFont* font = run->item->analysis.font;
    cairo_scaled_font_t* scaled = font ? pango_cairo_font_get_scaled_font(PANGO_CAIRO_FONT(font)) : nullptr;
    if (scaled != nullptr && cairo_scaled_font_status(scaled) != CAIRO_STATUS_SUCCESS) scaled = nullptr;
    int runX = x;
    for (int i = 0; i < glyphs->num_glyphs; ++i) {
      PangoGlyphInfo& g = glyphs->glyphs[i];
      if (scaled != nullptr && RealGlyph(g.glyph)) {
        cairo_glyph_t cg{g.glyph, 0, 0};
        cairo_text_extents_t e;
        cairo_scaled_font_glyph_extents(scaled, &cg, 1, &e);
        g.geometry.width = static_cast<int>(std::lround(e.x_advance * PANGO_SCALE));
      }
      std::size_t at = static_cast<std::size_t>(run->item->offset + glyphs->log_clusters[i]);
      if (at < set.xAtByte.size() && set.xAtByte[at] < 0) set.xAtByte[at] = x;
      x += g.geometry.width;
    }
    PangoRectangle ink;
    pango_glyph_string_extents(glyphs, font, &ink, nullptr);
    if (ink.width > 0 && ink.height > 0) {
      ink.x += runX;
      if (!anyInk) {
        set.ink = ink;
        anyInk = true;
      } else {
        int x0 = std::min(set.ink.x, ink.x), y0 = std::min(set.ink.y, ink.y);
        int x1 = std::max(set.ink.x + set.ink.width, ink.x + ink.width);
        int y1 = std::max(set.ink.y + set.ink.height, ink.y + ink.height);
        set.ink = {x0, y0, x1 - x0, y1 - y0};
      }
    }
  }
  set.width = x;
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
  double em = std::abs(h);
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

// Windows repaint the same strings again and again: keep recent results.
template <class V>
class RecentCache {
 public:
  explicit RecentCache(std::size_t limit) : limit_(limit) {}
  const V* Find(const std::string& key) const {
    auto it = map_.find(key);
    return it == map_.end() ? nullptr : &it->second;
  }
  const V& Put(const std::string& key, V v) {
    if (map_.size() >= limit_) map_.clear();
    return map_[key] = std::move(v);
  }

 private:
  std::size_t limit_;
  std::map<std::string, V> map_;
};

std::string KeyOf(const FontFace& f, std::string_view text, int a = 0, int b = 0) {
  const FontFace* fp = &f;  // faces live for the whole run
  std::string key(reinterpret_cast<const char*>(&fp), sizeof(fp));
  key.append(reinterpret_cast<const char*>(&a), sizeof(a));
  key.append(reinterpret_cast<const char*>(&b), sizeof(b));
  key.append(text);
  return key;
}

Measured MeasureUncached(const FontFace& f, std::string_view gb);
Mask RenderUncached(const FontFace& f, const std::string& utf8, int underlineFrom, int underlineTo);

// A face with a width of its own: positions and coverage taken across by its scale.
Measured ScaledAcross(const FontFace& f, Measured m) {
  if (f.xScale == 1.0) return m;
  for (int& x : m.x) x = static_cast<int>(std::lround(x * f.xScale));
  return m;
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

}  // namespace

Measured Measure(const FontFace& f, std::string_view gb) {
  std::lock_guard<std::recursive_mutex> g(TextLock());
  static auto* cache = new RecentCache<Measured>(1024);
  std::string key = KeyOf(f, gb);
  if (const Measured* m = cache->Find(key)) return *m;
  return cache->Put(key, ScaledAcross(f, MeasureUncached(f, gb)));
}

Mask RenderLine(const FontFace& f, const std::string& utf8, int underlineFrom, int underlineTo) {
  std::lock_guard<std::recursive_mutex> g(TextLock());
  static auto* cache = new RecentCache<Mask>(256);
  std::string key = KeyOf(f, utf8, underlineFrom, underlineTo);
  if (const Mask* m = cache->Find(key)) return *m;
  return cache->Put(key, ScaledAcross(f, RenderUncached(f, utf8, underlineFrom, underlineTo)));
}

namespace {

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
  if (m.utf8.empty()) return m;
  PangoLayout* layout = NewLayout(f, m.utf8);
  LineSet set = SetFontAdvances(layout, m.utf8.size());
  // A character inside a cluster (no glyph of its own) starts where the cluster does.
  int last = 0;
  for (std::size_t k = 0; k + 1 < m.utf8Start.size(); ++k) {
    int at = set.xAtByte[static_cast<std::size_t>(m.utf8Start[k])];
    if (at >= 0) last = at;
    m.x[k] = Px(last);
  }
  m.x.back() = Px(set.width);
  g_object_unref(layout);
  return m;
}

Mask RenderUncached(const FontFace& f, const std::string& utf8, int underlineFrom, int underlineTo) {
  Mask mask;
  if (utf8.empty()) return mask;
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
  int left = std::min(ink.x, logical.x) - 1, right = std::max(ink.x + ink.width, logical.x + logical.width) + 1;
  int top = std::min({ink.y, logical.y, 0}) + layoutTop - 1;
  int bottom = std::max({ink.y + ink.height, logical.y + logical.height}) + layoutTop + 1;
  bottom = std::max(bottom, f.height + 1);
  double angle = f.lf.lfEscapement / 10.0 * M_PI / 180.0;
  double ca = std::cos(angle), sa = std::sin(angle);
  // Corners of the box rotated counter-clockwise about the cell corner (screen y grows down).
  double xs[4], ys[4];
  int cx[4] = {left, right, left, right}, cy[4] = {top, top, bottom, bottom};
  for (int k = 0; k < 4; ++k) {
    xs[k] = cx[k] * ca + cy[k] * sa;
    ys[k] = -cx[k] * sa + cy[k] * ca;
  }
  int x0 = static_cast<int>(std::floor(*std::min_element(xs, xs + 4)));
  int x1 = static_cast<int>(std::ceil(*std::max_element(xs, xs + 4)));
  int y0 = static_cast<int>(std::floor(*std::min_element(ys, ys + 4)));
  int y1 = static_cast<int>(std::ceil(*std::max_element(ys, ys + 4)));
  mask.w = x1 - x0;
  mask.h = y1 - y0;
  mask.ox = -x0;
  mask.oy = -y0;
  cairo_surface_t* surf = cairo_image_surface_create(CAIRO_FORMAT_A8, mask.w, mask.h);
  cairo_t* cr = cairo_create(surf);
  cairo_translate(cr, mask.ox, mask.oy);
  if (f.lf.lfEscapement) cairo_rotate(cr, -angle);
  cairo_move_to(cr, 0, layoutTop + static_cast<double>(baselineUnits) / PANGO_SCALE);
  if (PangoLayoutLine* line = pango_layout_get_line_readonly(layout, 0)) pango_cairo_show_layout_line(cr, line);
  cairo_destroy(cr);
  cairo_surface_flush(surf);
  int stride = cairo_image_surface_get_stride(surf);
  const unsigned char* data = cairo_image_surface_get_data(surf);
  mask.a.resize(static_cast<std::size_t>(mask.w) * mask.h);
  for (int y = 0; y < mask.h; ++y) std::memcpy(&mask.a[static_cast<std::size_t>(y) * mask.w], data + y * stride, mask.w);
  cairo_surface_destroy(surf);
  g_object_unref(layout);
  return mask;
}

}  // namespace

void DrawMask(Canvas& c, const Mask& m, int tx, int ty, std::uint32_t color, const RECT* limit) {
  int left = tx - m.ox, top = ty - m.oy;
  for (int y = 0; y < m.h; ++y) {
    int py = top + y;
    if (limit && (py < limit->top || py >= limit->bottom)) continue;
    int a = left, b = left + m.w;
    if (limit) a = std::max<int>(a, limit->left), b = std::min<int>(b, limit->right);
    const std::uint8_t* row = &m.a[static_cast<std::size_t>(y) * m.w];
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

}  // namespace gdi
