// The outline a geometric pen strokes along a line, as polygons the player fills: a band for
// each segment, the pen's join at each corner, its end caps, and its dashes. Pieces that lie
// wholly outside the window are left out, so that a line far longer than the picture costs what
// its visible part costs.
#pragma once

#include <functional>
#include <vector>

#include "platform/gdi/Gdi.h"

class CMetafileOutline {
 public:
  struct Vec {
    double x, y;
  };
  struct Shape {
    double width = 1;            // target pixels
    UINT cap = PS_ENDCAP_ROUND;  // PS_ENDCAP_*
    UINT join = PS_JOIN_ROUND;   // PS_JOIN_*
    double miterLimit = 10;      // longest miter, in pen widths
    // On, off, on... in target pixels, each dash's caps included; empty draws solid.
    std::vector<double> dashes;
  };
  // Each polygon, all turning the same way, so that overlaps fill once under the winding rule.
  using Emit = std::function<void(std::vector<POINT>&&)>;

  CMetafileOutline(Shape shape, const RECT& window, Emit emit);

  // A line in target pixels; a closed one goes on from its last point to its first.
  void Add(const std::vector<POINT>& line, bool closed);

 private:
  // A stretch of the line the pen draws: the whole line, or one dash.
  void Run(const std::vector<Vec>& points, bool closed);
  void Segment(Vec a, Vec b);
  void Join(Vec at, Vec in, Vec out);
  void Cap(Vec end, Vec outward);
  // A dash no longer than its caps: the caps alone, back to back.
  void Dot(Vec at, Vec along);
  // The arc of the pen's half width about `centre` from direction `from`, turning by `sweep`.
  void Arc(std::vector<Vec>* out, Vec centre, Vec from, double sweep) const;
  void Polygon(std::vector<Vec> corners);
  // The dashes of a line as runs, each passed to Run.
  void Dash(const std::vector<Vec>& points);
  bool Outside(const Vec* corners, std::size_t count) const;

  Shape m_shape;
  // Gaps (odd places of the dashes) that the caps of the dashes on either side close: the line
  // goes on through them, so that dashes far shorter than the pen is wide draw one outline, not a
  // pen-wide cap for each.
  std::vector<bool> m_bridged;
  double m_half;
  RECT m_window;
  Emit m_emit;
};
