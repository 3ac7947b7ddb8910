// The drawing state that a metafile's records change, and the drawing calls they make. Records
// speak in the metafile's own coordinates; the player maps them (world transform, then window and
// viewport, then the picture's place on the target) to the target's pixels and draws there with
// the platform's pens, brushes and shapes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "imaging/MetafileObjectTable.h"
#include "imaging/MetafileOutline.h"
#include "platform/gdi/Gdi.h"

class CMetafilePlayer {
 public:
  struct Point {
    double x, y;
  };
  // A packed DIB checked against its bytes: a 40-byte header, its colours, then its pixels.
  using PackedDib = std::shared_ptr<const std::vector<BYTE>>;
  // A logical object as records create it. kOther stands for one the player cannot draw with;
  // it keeps its slot so that later objects keep their numbers.
  struct Object {
    enum Kind { kNone, kPen, kBrush, kFont, kRegion, kOther } kind = kNone;
    int style = 0;          // pen or brush style
    double width = 0;       // pen width in logical units; 0 is one pixel
    bool cosmetic = false;  // one pixel whatever the mapping
    COLORREF color = 0;
    int hatch = 0;
    LOGFONT font{};
    // A pattern brush's bitmap; a monochrome one draws in the text and background colours.
    PackedDib pattern{};
    bool monoPattern = false;
    // The brush a geometric pen strokes with: BS_SOLID in the pen's colour, or hatch or pattern.
    int penBrush = BS_SOLID;
    // A region's rectangles in logical units.
    std::shared_ptr<const std::vector<RECT>> rects{};
    // A pen made geometric by its record: its end caps and joins (PS_ENDCAP_*, PS_JOIN_*), and
    // the dashes of a user style in logical units.
    bool geometric = false;
    UINT ends = 0;
    std::shared_ptr<const std::vector<double>> dashes{};
  };

  // Map modes as records name them.
  enum { kText = 1, kLoMetric, kHiMetric, kLoEnglish, kHiEnglish, kTwips, kIsotropic, kAnisotropic };

  CMetafilePlayer(HDC dc, int width, int height, std::size_t slots);
  ~CMetafilePlayer();
  CMetafilePlayer(const CMetafilePlayer&) = delete;
  CMetafilePlayer& operator=(const CMetafilePlayer&) = delete;

  // Page coordinates reach the target as page * scale + offset.
  void SetPlacement(double sx, double sy, double tx, double ty);
  // For the metric map modes: page pixels to a millimetre.
  void SetPixelsPerMm(double x, double y);
  void SetMapMode(int mode);
  void SetWindowOrg(double x, double y);
  void SetWindowExt(double x, double y);
  void SetViewportOrg(double x, double y);
  void SetViewportExt(double x, double y);
  void OffsetWindowOrg(double dx, double dy);
  void OffsetViewportOrg(double dx, double dy);
  // The extents times num / denom; a zero denominator leaves them.
  void ScaleWindowExt(double xNum, double xDenom, double yNum, double yDenom);
  void ScaleViewportExt(double xNum, double xDenom, double yNum, double yDenom);
  // m11, m12, m21, m22, dx, dy; mode 1 resets, 2 multiplies before, 3 after, 4 sets.
  void ModifyWorldTransform(const float m[6], int mode);

  // A new object in the lowest free slot; false when every slot is taken.
  bool AddObject(const Object& object);
  bool PutObject(std::uint32_t slot, const Object& object);
  // The object in a slot, or the stock object an index with the top bit names; kNone for neither.
  Object ObjectAt(std::uint32_t index) const;
  void SelectObject(std::uint32_t slot);
  void SelectStockObject(std::uint32_t stock);
  void DeleteObject(std::uint32_t slot);
  const CMetafileObjectTable<Object>& Objects() const { return m_objects; }

  void SetBkColor(COLORREF color) { ::SetBkColor(m_dc, color); }
  void SetBkMode(int mode) { ::SetBkMode(m_dc, mode); }
  void SetTextColor(COLORREF color) { ::SetTextColor(m_dc, color); }
  COLORREF TextColor() const { return ::GetTextColor(m_dc); }
  COLORREF BkColor() const { return ::GetBkColor(m_dc); }
  void SetRop2(int rop) { ::SetROP2(m_dc, rop); }
  void SetPolyFillMode(int mode) { ::SetPolyFillMode(m_dc, mode); }
  void SetTextAlign(UINT align) { m_state.textAlign = align; }
  // Space added after each character, in logical units.
  void SetTextCharExtra(double extra) { m_state.charExtra = extra; }
  // The origin of pattern and hatch brushes, in the reference device's pixels.
  void SetBrushOrigin(double x, double y);
  // 1 counterclockwise (the default), 2 clockwise.
  void SetArcDirection(int direction);
  // The miter limit of joins (pen widths); one below 1 is refused.
  void SetMiterLimit(double limit);
  void Save();
  // A negative level counts back from the newest save; a positive one names a save.
  void Restore(int level);
  void IntersectClip(Point a, Point b);
  void ExcludeClip(Point a, Point b);
  // The rectangles of a region (reference device pixels) combined into the clip; none with
  // RGN_COPY takes the clip away.
  void SelectClipRegion(const std::vector<RECT>* rects, int mode);
  // A region object's rectangles (logical units) as the clip.
  void SelectLogicalClip(const std::shared_ptr<const std::vector<RECT>>& rects);
  void SelectClipPath(int mode);
  // The clip moved by a logical offset.
  void OffsetClip(Point offset);
  // Sets the records' clip on the target where it is not there yet. The clip records leave that to
  // be done before the next record that may draw, so that a clip moved or selected again and again
  // is made only for what is drawn through it.
  void ClipTarget() {
    if (m_state.clip.selected || !(m_appliedClip == m_state.clip)) SetTargetClip();
  }

  void MoveTo(Point p);
  void LineTo(Point p);
  // Polylines that move the current position go on from it (the "To" records).
  void Polyline(const std::vector<Point>& points, bool fromCurrent);
  void PolyBezier(const std::vector<Point>& points, bool fromCurrent);
  void PolyPolygon(const std::vector<std::vector<Point>>& polygons);
  void PolyPolyline(const std::vector<std::vector<Point>>& lines);
  // Points with their types (move, line, Bezier, close figure) as poly-draw records give them.
  void PolyDraw(const std::vector<Point>& points, const std::vector<BYTE>& types);
  void Rectangle(Point a, Point b);
  void RoundRect(Point a, Point b, double w, double h);
  void Ellipse(Point a, Point b);
  // Curves on the ellipse inscribed in (a, b) from its radial through `start` to its radial
  // through `end`, in the arc direction.
  enum class Curve { kArc, kArcTo, kPie, kChord };
  void Arc(Curve curve, Point a, Point b, Point start, Point end);
  // A line from the current position to a circle's arc, the arc, the current position at its end.
  void AngleArc(Point centre, double radius, double startDegrees, double sweepDegrees);
  void SetPixel(Point p, COLORREF color);
  // Text in the program's code page, or with ETO_GLYPH_INDEX 16-bit glyph indices of the font
  // (two bytes each, in the machine's order); `clip` (logical corners) when the options name one;
  // `advances` (logical units, one per byte or glyph of the text) when the record gives them. Under
  // TA_UPDATECP the text starts at the current position and leaves it after its last advance.
  // `advanced` (GM_ADVANCED) text takes the whole mapping, the page's scale as the world transform;
  // other text keeps its glyphs' shape under a page scale that differs across and down. `rises`
  // (laid out as the advances, beside them) move each next character up the font as well.
  void Text(Point at, const std::string& text, UINT options, const Point* clip,
            const std::vector<double>* advances, bool advanced = false,
            const std::vector<double>* rises = nullptr);
  // A packed DIB's header and colours and its pixels, stretched from (sx, sy, sw, sh) to the
  // logical rectangle; refused when the header does not describe the bytes given. Source rows
  // count from the DIB's first stored row, or from its top row when `fromTop`.
  void StretchDib(Point a, Point b, int sx, int sy, int sw, int sh, const BYTE* info, std::size_t infoBytes,
                  const BYTE* bits, std::size_t bitsBytes, DWORD rop, bool fromTop = false);
  // SetDIBitsToDevice: `scans` rows of a DIB from row `startScan` (its first stored row 0), drawn at
  // their own size with the source rectangle's rows counted likewise.
  void DibToDevice(Point at, int w, int h, int sx, int sy, std::uint32_t startScan, std::uint32_t scans,
                   const BYTE* info, std::size_t infoBytes, const BYTE* bits, std::size_t bitsBytes);
  // A bitmap record's source (rows from the top) onto the parallelogram its upper-left,
  // upper-right and lower-left corners go to, under a four-operand raster code: the mask's set
  // bits (or the pixels unlike the transparent colour) take its foreground operation, the others
  // its background one.
  struct Blit {
    const BYTE* info = nullptr;
    std::size_t infoBytes = 0;
    const BYTE* bits = nullptr;
    std::size_t bitsBytes = 0;
    int sx = 0, sy = 0, sw = 0, sh = 0;
    const BYTE* maskInfo = nullptr;
    std::size_t maskInfoBytes = 0;
    const BYTE* maskBits = nullptr;
    std::size_t maskBitsBytes = 0;
    int mx = 0, my = 0;
    DWORD rop = SRCCOPY;
    const COLORREF* transparent = nullptr;
  };
  void WarpDib(const Point corners[3], const Blit& blit);
  // Like StretchDib, but blended by the BLENDFUNCTION given.
  void AlphaDib(Point a, Point b, int sx, int sy, int sw, int sh, const BYTE* info, std::size_t infoBytes,
                const BYTE* bits, std::size_t bitsBytes, DWORD blend);
  // A raster operation over the logical rectangle that takes no source: the brush, the target or both.
  void PatBlt(Point a, Point b, DWORD rop);
  // Vertices (logical point and colour) and the rectangles or triangles they make.
  struct Vertex {
    Point at;
    COLOR16 red, green, blue;
  };
  void GradientFill(const std::vector<Vertex>& vertices, const std::vector<std::uint32_t>& indices, ULONG mode);
  // Region records: a region's rectangles filled with a brush, framed, painted with the
  // selected brush, inverted.
  void FillRegion(const std::vector<RECT>& rects, const Object& brush);
  // The brush poured from a point: up to a border colour, or over the colour found there.
  void FloodFill(Point at, COLORREF color, UINT mode);
  void FrameRegion(const std::vector<RECT>& rects, const Object& brush, double w, double h);
  void PaintRegion(const std::vector<RECT>& rects);
  void InvertRegion(const std::vector<RECT>& rects);

  void BeginPath();
  void EndPath() { m_state.inPath = false; }
  void AbortPath();
  void CloseFigure();
  // The path replaced by the outline the current pen would stroke along it.
  void WidenPath();
  void FillPath() { DrawPath(true, false); }
  void StrokePath() { DrawPath(false, true); }
  void StrokeAndFillPath() { DrawPath(true, true); }

 private:
  struct Xform {
    double m11 = 1, m12 = 0, m21 = 0, m22 = 1, dx = 0, dy = 0;
  };
  // A region of target pixels; states share it until a record changes the clip.
  struct Region {
    explicit Region(HRGN h) : handle(h) {}
    ~Region() { ::DeleteObject(handle); }
    Region(const Region&) = delete;
    Region& operator=(const Region&) = delete;
    HRGN handle;
  };
  // Rectangles selected as the clip, to be made a region when something is drawn through them: a
  // clip selected again before that is never made. Logical ones under an upright mapping keep its
  // scale and its offset's fractions of a pixel in `mapping` and the offset's whole pixels in `at`.
  struct Selected {
    bool logical = false;
    std::shared_ptr<const std::vector<RECT>> rects;
    Xform mapping;
    Point at{0, 0};
  };
  // The records' clip: a region (or rectangles selected) moved by whole pixels, then cut to a box of
  // target pixels. Neither clips nothing but what the target clipped before. A move is kept beside
  // the region and made once the clip is set on the target.
  struct Clip {
    std::shared_ptr<const Region> region;
    std::shared_ptr<const Selected> selected;
    POINT shift{0, 0};
    RECT cut{0, 0, 0, 0};
    bool None() const { return !region && !selected; }
    bool operator==(const Clip& o) const {
      return region == o.region && selected == o.selected && shift.x == o.shift.x && shift.y == o.shift.y &&
             cut.left == o.cut.left && cut.top == o.cut.top && cut.right == o.cut.right &&
             cut.bottom == o.cut.bottom;
    }
  };
  struct State {
    int mapMode = kText;
    Point winOrg{0, 0}, winExt{1, 1}, vpOrg{0, 0}, vpExt{1, 1};
    Xform world;
    Object pen, brush, font;
    Point current{0, 0};
    UINT textAlign = 0;
    double charExtra = 0;
    bool inPath = false;
    bool clockwise = false;
    // The longest miter a geometric pen's join keeps, in pen widths; longer ones are bevelled.
    double miterLimit = 10;
    // The records' clip.
    Clip clip;
  };
  struct Figure {
    std::vector<POINT> points;
    bool closed = false;
  };
  // A pen, brush or font made for the target, kept while records keep asking for the same one.
  template <class Key, class Handle>
  struct Made {
    Key key{};
    Handle handle = nullptr;
  };
  struct PenKey {
    int style, width;
    COLORREF color;
    bool operator==(const PenKey& o) const { return style == o.style && width == o.width && color == o.color; }
  };
  struct BrushKey {
    int style, hatch;
    COLORREF color;
    const void* pattern;
    bool mono;
    COLORREF text, back;
    bool operator==(const BrushKey& o) const {
      return style == o.style && hatch == o.hatch && color == o.color && pattern == o.pattern && mono == o.mono &&
             text == o.text && back == o.back;
    }
  };

  // The whole logical-to-target mapping as one affine transform.
  Xform ToTargetXform() const;
  POINT ToTarget(Point p) const;
  // A point on the target, in floating point, pinned only where arithmetic on it would lose a pixel.
  Point TargetPoint(Point p) const;
  // A corner of an upright box on the target.
  POINT ToTargetBox(Point p) const;
  // A line's points on the target, or a polygon's when `closed`, kept within the reach.
  std::vector<POINT> ToTarget(const std::vector<Point>& points, bool closed) const;
  // True while the mapping keeps axes apart (no turn or shear): boxes stay boxes.
  bool Upright() const;
  // Page units for one logical unit after the world transform, across and down.
  Point PageScale() const;
  // Target pixels for one logical unit, across and down.
  double ScaleX() const;
  double ScaleY() const;
  int PenWidth() const;
  // Whether the player strokes the current pen as filled outlines (caps, joins, dashes or a
  // brush the layer's pens do not draw), and the outline's shape.
  bool OwnStroke() const;
  CMetafileOutline::Shape PenShape() const;
  // The current pen and brush (or `brush` when given) selected into the target; either may be
  // left out. False when neither draws.
  bool Tools(bool pen, bool brush, const Object* with = nullptr);
  HBRUSH BrushFor(const Object& brush);
  // Outlines drawn as the current pen strokes; a pen the player strokes itself fills its outline
  // with its brush (its colour, hatch or pattern).
  void Stroke(const std::vector<std::vector<POINT>>& lines, bool closed);
  bool PenHasBrush() const;
  // Closed outlines filled with the brush and stroked with the pen.
  void Fill(const std::vector<std::vector<POINT>>& polygons, bool stroke);
  void AddFigure(std::vector<POINT> points, bool closed);
  // The points of the figures that enclose something (three points or more), one after the other,
  // and each one's count.
  static void Enclosing(const std::vector<Figure>& figures, std::vector<POINT>* points, std::vector<INT>* counts);
  void DrawPath(bool fill, bool stroke);
  void Flatten(Point from, const std::vector<Point>& controls, std::vector<Point>* out) const;
  // Logical points of the curve, and whether its ends are its arc's ends.
  std::vector<Point> ArcPoints(Point a, Point b, Point start, Point end) const;
  std::vector<POINT> RectOutline(Point a, Point b) const;
  // The logical box (a, b) as a region of target pixels (owned by the caller).
  HRGN BoxRegion(Point a, Point b) const;
  // Logical rectangles as a region of target pixels (owned by the caller), cut to the window.
  HRGN RegionOf(const std::vector<RECT>& rects, const RECT& window) const;
  // The picture's pixels, and the reach of pinned coordinates around them.
  RECT Picture() const { return {0, 0, m_width, m_height}; }
  RECT Reach() const;
  // What the records' clip is kept over: the picture and as much again on every side, so that a
  // clip moved by up to the picture's size keeps what it brings in, while what a clip costs
  // stays within a few pictures' worth.
  RECT ClipWindow() const { return {-m_width, -m_height, 2 * m_width, 2 * m_height}; }
  // Where region edges are pinned: beyond that window and its margin.
  double RegionReach() const;
  // Rectangles selected as a region cut to that window, and whether nothing of them was cut away.
  HRGN SelectedRegion(const Selected& selected, bool* whole) const;
  // A region object's rectangles as selected under the mapping.
  Selected LogicalSelection(std::shared_ptr<const std::vector<RECT>> rects) const;
  // Regions made the clip, kept by their rectangles: the same rectangles again, under the same mapping
  // or one that differs from it by whole pixels of offset, take the region made before, moved by
  // those pixels (files select a few region objects thousands of times, from many window origins).
  struct KeptClip {
    Selected made;
    // Nothing of it was cut away: moved, it is the region made where it is moved to.
    bool movable = false;
    std::shared_ptr<const Region> region;
    std::size_t count = 0;  // its rectangles
  };
  const KeptClip* FindKept(bool logical, const std::vector<RECT>& rects) const;
  void Keep(KeptClip kept);
  // The clip with its selected rectangles made a region: a kept one, moved, or one made and kept.
  Clip MadeClip(const Clip& clip);
  Clip MakeClip(const Selected& selected);
  // A region of target pixels (taken over) cut to the window the clip is kept over, as a clip.
  Clip CutClip(HRGN region) const;
  // Combines a region of target pixels (taken over) into the clip.
  void ClipWith(HRGN region, int mode);
  void SetTargetClip();
  // A clip made a region as a new region, moved on by `by` (owned by the caller).
  static HRGN ClipRegion(const Clip& clip, POINT by);
  // The clip moved by whole pixels.
  Clip Moved(Clip clip, double dx, double dy) const;
  // The affine map between a turned text's glyph pixels and target pixels:
  // target = origin + u across + v down.
  struct GlyphPlane {
    Point origin, across, down;
    double turn;  // across x down, never 0
    Point ToTarget(double u, double v) const {
      return {origin.x + u * across.x + v * down.x, origin.y + u * across.y + v * down.y};
    }
    Point ToGlyph(double x, double y) const {
      const double dx = x - origin.x, dy = y - origin.y;
      return {(dx * down.y - dy * down.x) / turn, (across.x * dy - across.y * dx) / turn};
    }
    // A glyph pixel that lands on a target pixel (a text mirrored or turned by quarters at its
    // own size) is carried whole: the axes and the origin are put on the pixel grid, as level
    // text stands on it, so that no sample falls between two glyph pixels.
    void SnapToPixels();
  };
  struct GlyphBox {
    double left, top, right, bottom;
  };
  // A text set level in `font` at `scale` glyph pixels a logical unit before it is carried onto
  // the target: its options, clip box and advances in glyph pixels, and its box (where its cell
  // and its opaque box may reach, in glyph pixels about its reference point).
  struct TurnedRun {
    const std::string& text;
    UINT options;
    const RECT* clip;
    const std::vector<INT>& dx;
    HFONT font;
    GlyphPlane plane;
    GlyphBox box;
    double scale;
    // Target pixels a glyph pixel spans at least: above 1 the glyphs are stretched, and their
    // edges are drawn that much steeper so that they stay about a pixel wide.
    double stretch;
  };
  // Whether text is drawn by the layer straight onto the target: no world transform but a scale
  // the same both ways (the page's mapping keeps glyphs upright, as the platform draws them), and
  // for advanced text a page scale the same both ways too.
  bool LevelText(bool advanced) const;
  // Each returns where the current position moves past the text, in logical units.
  Point DrawLevelText(Point ref, const std::string& text, UINT options, const Point* clip,
                      const std::vector<double>* advances);
  // Text whose characters step up as well as across, set a character at a time.
  Point SteppedText(Point ref, const std::string& text, UINT options, const Point* clip,
                    const std::vector<double>& advances, const std::vector<double>& rises, bool advanced);
  // Text under any other world transform: set level, then carried onto the target tile by tile.
  Point TurnedText(Point ref, const std::string& text, UINT options, const Point* clip,
                   const std::vector<double>* advances);
  void DrawTurnedText(const TurnedRun& run);
  // The target pixels [x0, x1) x [y0, y1) of a turned text, from the glyph pixels of `window`: only
  // those whose samples reach a glyph pixel the text set.
  void DrawTile(const TurnedRun& run, int x0, int y0, int x1, int y1, const RECT& window);
  // A band of them, from the glyph pixels `px` set in `window`.
  void CarryBand(const TurnedRun& run, const std::uint32_t* px, const RECT& window, int x0, int y0, int x1,
                 int y1);
  void ReleaseTools();

  HDC m_dc;
  int m_width, m_height;
  double m_sx = 1, m_sy = 1, m_tx = 0, m_ty = 0;
  double m_pxPerMmX = 96 / 25.4, m_pxPerMmY = 96 / 25.4;
  CMetafileObjectTable<Object> m_objects;
  State m_state;
  std::vector<State> m_saved;
  std::vector<Figure> m_path;
  // A widened path's outlines overlap: they fill by the winding rule.
  bool m_pathWinds = false;
  Made<PenKey, HPEN> m_pen;
  Made<BrushKey, HBRUSH> m_brush;
  HGDIOBJ m_oldPen = nullptr, m_oldBrush = nullptr;
  // The clip the target had before the first record: records clip inside it.
  HRGN m_baseClip = nullptr;
  // The records' clip the target has (none at first, and after a restore the restored one).
  Clip m_appliedClip;
  // By a hash of their rectangles.
  std::unordered_multimap<std::size_t, KeptClip> m_keptClips;
  std::size_t m_keptRects = 0;
};
