// The drawing state that a metafile's records change, and the drawing calls they make. Records
// speak in the metafile's own coordinates; the player maps them (world transform, then window and
// viewport, then the picture's place on the target) to the target's pixels and draws there with
// the platform's pens, brushes and shapes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/gdi/Gdi.h"

class CMetafilePlayer {
 public:
  struct Point {
    double x, y;
  };
  // A logical object as records create it. kOther stands for one the player cannot draw with;
  // it keeps its slot so that later objects keep their numbers.
  struct Object {
    enum Kind { kNone, kPen, kBrush, kFont, kOther } kind = kNone;
    int style = 0;          // pen or brush style
    double width = 0;       // pen width in logical units; 0 is one pixel
    bool cosmetic = false;  // one pixel whatever the mapping
    COLORREF color = 0;
    int hatch = 0;
    LOGFONT font{};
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
  // m11, m12, m21, m22, dx, dy; mode 1 resets, 2 multiplies before, 3 after, 4 sets.
  void ModifyWorldTransform(const float m[6], int mode);

  // A new object in the lowest free slot; false when every slot is taken.
  bool AddObject(const Object& object);
  bool PutObject(std::uint32_t slot, const Object& object);
  void SelectObject(std::uint32_t slot);
  void SelectStockObject(std::uint32_t stock);
  void DeleteObject(std::uint32_t slot);

  void SetBkColor(COLORREF color) { ::SetBkColor(m_dc, color); }
  void SetBkMode(int mode) { ::SetBkMode(m_dc, mode); }
  void SetTextColor(COLORREF color) { ::SetTextColor(m_dc, color); }
  void SetRop2(int rop) { ::SetROP2(m_dc, rop); }
  void SetPolyFillMode(int mode) { ::SetPolyFillMode(m_dc, mode); }
  void SetTextAlign(UINT align) { m_state.textAlign = align; }
  void Save();
  // A negative level counts back from the newest save; a positive one names a save.
  void Restore(int level);
  void IntersectClip(Point a, Point b);
  void ExcludeClip(Point a, Point b);

  void MoveTo(Point p);
  void LineTo(Point p);
  // Polylines that move the current position go on from it (the "To" records).
  void Polyline(const std::vector<Point>& points, bool fromCurrent);
  void PolyBezier(const std::vector<Point>& points, bool fromCurrent);
  void PolyPolygon(const std::vector<std::vector<Point>>& polygons);
  void PolyPolyline(const std::vector<std::vector<Point>>& lines);
  void Rectangle(Point a, Point b);
  void RoundRect(Point a, Point b, double w, double h);
  void Ellipse(Point a, Point b);
  void SetPixel(Point p, COLORREF color);
  // Text in the program's code page; `clip` (logical corners) when the options name one.
  void Text(Point at, const std::string& text, UINT options, const Point* clip);
  // A packed DIB's header and colours and its pixels, stretched from (sx, sy, sw, sh) to the
  // logical rectangle; refused when the header does not describe the bytes given.
  void StretchDib(Point a, Point b, int sx, int sy, int sw, int sh, const BYTE* info, std::size_t infoBytes,
                  const BYTE* bits, std::size_t bitsBytes, DWORD rop);

  void BeginPath();
  void EndPath() { m_state.inPath = false; }
  void AbortPath();
  void CloseFigure();
  void FillPath() { DrawPath(true, false); }
  void StrokePath() { DrawPath(false, true); }
  void StrokeAndFillPath() { DrawPath(true, true); }

 private:
  struct Xform {
    double m11 = 1, m12 = 0, m21 = 0, m22 = 1, dx = 0, dy = 0;
  };
  struct State {
    int mapMode = kText;
    Point winOrg{0, 0}, winExt{1, 1}, vpOrg{0, 0}, vpExt{1, 1};
    Xform world;
    Object pen, brush, font;
    Point current{0, 0};
    UINT textAlign = 0;
    bool inPath = false;
  };
  struct Figure {
    std::vector<POINT> points;
    bool closed = false;
  };

  POINT ToTarget(Point p) const;
  std::vector<POINT> ToTarget(const std::vector<Point>& points) const;
  // Page units for one logical unit after the world transform, across and down.
  Point PageScale() const;
  // Target pixels for one logical unit, across and down.
  double ScaleX() const;
  double ScaleY() const;
  HPEN MakePen() const;
  HBRUSH MakeBrush() const;
  // Runs draw with the current pen and brush (either may be left out) selected.
  template <class Draw>
  void WithTools(bool pen, bool brush, Draw&& draw);
  void AddFigure(std::vector<POINT> points, bool closed);
  void DrawPath(bool fill, bool stroke);
  void Flatten(Point from, const std::vector<Point>& controls, std::vector<Point>* out) const;

  HDC m_dc;
  int m_width, m_height;
  double m_sx = 1, m_sy = 1, m_tx = 0, m_ty = 0;
  double m_pxPerMmX = 96 / 25.4, m_pxPerMmY = 96 / 25.4;
  std::vector<Object> m_objects;
  State m_state;
  std::vector<State> m_saved;
  std::vector<Figure> m_path;
};
