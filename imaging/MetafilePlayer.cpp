#include "imaging/MetafilePlayer.h"

#include <algorithm>
#include <cmath>

#include "imaging/MetafileNumbers.h"

namespace {

using metafile_numbers::Pin;

// Shapes far outside the picture are pulled in to this margin, so that hostile coordinates cost
// no more than a shape of the picture's own size.
constexpr double kMargin = 4096;
// Where target coordinates are pinned before they are cut to that margin: far enough that the cut
// sees a shape's true direction, near enough that where an edge crosses the margin is found to a
// small part of a pixel.
constexpr double kFarthest = 1e12;
// How far the corners of an upright box may reach: the layer draws boxes over the rows and columns
// of its clip alone, and a box pinned any nearer would bend the curves of the ellipses in it.
constexpr double kBoxReach = 1 << 29;

// Millimetres in one unit of the metric map modes, from kLoMetric on.
constexpr double kMmPerUnit[] = {0.1, 0.01, 0.254, 0.0254, 25.4 / 1440};

CMetafilePlayer::Object StockObject(std::uint32_t stock) {
  using O = CMetafilePlayer::Object;
  O o;
  switch (stock) {
    case WHITE_BRUSH:
      return {O::kBrush, BS_SOLID, 0, false, RGB(255, 255, 255)};
    case LTGRAY_BRUSH:
      return {O::kBrush, BS_SOLID, 0, false, RGB(192, 192, 192)};
    case GRAY_BRUSH:
      return {O::kBrush, BS_SOLID, 0, false, RGB(128, 128, 128)};
    case DKGRAY_BRUSH:
      return {O::kBrush, BS_SOLID, 0, false, RGB(64, 64, 64)};
    case BLACK_BRUSH:
      return {O::kBrush, BS_SOLID, 0, false, RGB(0, 0, 0)};
    case NULL_BRUSH:
      return {O::kBrush, BS_NULL};
    case WHITE_PEN:
      return {O::kPen, PS_SOLID, 0, true, RGB(255, 255, 255)};
    case BLACK_PEN:
      return {O::kPen, PS_SOLID, 0, true, RGB(0, 0, 0)};
    case NULL_PEN:
      return {O::kPen, PS_NULL};
    case OEM_FIXED_FONT:
    case ANSI_FIXED_FONT:
    case ANSI_VAR_FONT:
    case SYSTEM_FONT:
    case DEVICE_DEFAULT_FONT:
    case SYSTEM_FIXED_FONT:
    case DEFAULT_GUI_FONT:
      o.kind = O::kFont;
      return o;
    default:
      return o;
  }
}

}  // namespace

CMetafilePlayer::CMetafilePlayer(HDC dc, int width, int height, std::size_t slots)
    : m_dc(dc), m_width(width), m_height(height), m_objects(slots) {
  m_state.pen = StockObject(BLACK_PEN);
  m_state.brush = StockObject(WHITE_BRUSH);
  m_state.font = StockObject(SYSTEM_FONT);
  ::SaveDC(m_dc);
  ::SetBkMode(m_dc, OPAQUE);
  ::SetBkColor(m_dc, RGB(255, 255, 255));
  ::SetTextColor(m_dc, RGB(0, 0, 0));
  ::SetROP2(m_dc, R2_COPYPEN);
  ::SetPolyFillMode(m_dc, ALTERNATE);
  HRGN clip = ::CreateRectRgn(0, 0, 0, 0);
  if (::GetClipRgn(m_dc, clip) == 1) {
    m_baseClip = clip;
  } else {
    ::DeleteObject(clip);
  }
}

CMetafilePlayer::~CMetafilePlayer() {
  ::RestoreDC(m_dc, -static_cast<int>(m_saved.size()) - 1);
  ReleaseTools();
  if (m_baseClip) ::DeleteObject(m_baseClip);
}

void CMetafilePlayer::SetPlacement(double sx, double sy, double tx, double ty) {
  m_sx = sx;
  m_sy = sy;
  m_tx = tx;
  m_ty = ty;
}

void CMetafilePlayer::SetPixelsPerMm(double x, double y) {
  m_pxPerMmX = x;
  m_pxPerMmY = y;
}

void CMetafilePlayer::SetMapMode(int mode) {
  if (mode >= kText && mode <= kAnisotropic) m_state.mapMode = mode;
}

void CMetafilePlayer::SetWindowOrg(double x, double y) {
  m_state.winOrg = {x, y};
}

void CMetafilePlayer::SetWindowExt(double x, double y) {
  if (x != 0 && y != 0) m_state.winExt = {x, y};
}

void CMetafilePlayer::SetViewportOrg(double x, double y) {
  m_state.vpOrg = {x, y};
}

void CMetafilePlayer::SetViewportExt(double x, double y) {
  if (x != 0 && y != 0) m_state.vpExt = {x, y};
}

void CMetafilePlayer::OffsetWindowOrg(double dx, double dy) {
  m_state.winOrg = {m_state.winOrg.x + dx, m_state.winOrg.y + dy};
}

void CMetafilePlayer::OffsetViewportOrg(double dx, double dy) {
  m_state.vpOrg = {m_state.vpOrg.x + dx, m_state.vpOrg.y + dy};
}

void CMetafilePlayer::ScaleWindowExt(double xNum, double xDenom, double yNum, double yDenom) {
  if (xDenom == 0 || yDenom == 0) return;
  SetWindowExt(m_state.winExt.x * xNum / xDenom, m_state.winExt.y * yNum / yDenom);
}

void CMetafilePlayer::ScaleViewportExt(double xNum, double xDenom, double yNum, double yDenom) {
  if (xDenom == 0 || yDenom == 0) return;
  SetViewportExt(m_state.vpExt.x * xNum / xDenom, m_state.vpExt.y * yNum / yDenom);
}

void CMetafilePlayer::SetArcDirection(int direction) {
  if (direction == 1 || direction == 2) m_state.clockwise = direction == 2;
}

void CMetafilePlayer::SetMiterLimit(double limit) {
  if (std::isfinite(limit) && limit >= 1) m_state.miterLimit = limit;
}

void CMetafilePlayer::ModifyWorldTransform(const float m[6], int mode) {
  const Xform x{m[0], m[1], m[2], m[3], m[4], m[5]};
  Xform& w = m_state.world;
  const auto times = [](const Xform& a, const Xform& b) {
    return Xform{a.m11 * b.m11 + a.m12 * b.m21,      a.m11 * b.m12 + a.m12 * b.m22,
                 a.m21 * b.m11 + a.m22 * b.m21,      a.m21 * b.m12 + a.m22 * b.m22,
                 a.dx * b.m11 + a.dy * b.m21 + b.dx, a.dx * b.m12 + a.dy * b.m22 + b.dy};
  };
  if (mode == 1)
    w = Xform{};
  else if (mode == 2)
    w = times(x, w);
  else if (mode == 3)
    w = times(w, x);
  else if (mode == 4)
    w = x;
}

CMetafilePlayer::Point CMetafilePlayer::PageScale() const {
  const State& s = m_state;
  if (s.mapMode >= kLoMetric && s.mapMode <= kTwips) {
    const double mm = kMmPerUnit[s.mapMode - kLoMetric];
    return {m_pxPerMmX * mm, -m_pxPerMmY * mm};  // y grows upwards
  }
  if (s.mapMode < kIsotropic) return {1, 1};
  double sx = s.vpExt.x / s.winExt.x, sy = s.vpExt.y / s.winExt.y;
  if (s.mapMode == kIsotropic) {
    const double m = std::min(std::fabs(sx), std::fabs(sy));
    sx = std::copysign(m, sx);
    sy = std::copysign(m, sy);
  }
  return {sx, sy};
}

double CMetafilePlayer::ScaleX() const {
  const Xform& w = m_state.world;
  return std::fabs(PageScale().x * m_sx) * std::sqrt(std::fabs(w.m11 * w.m22 - w.m12 * w.m21));
}

double CMetafilePlayer::ScaleY() const {
  const Xform& w = m_state.world;
  return std::fabs(PageScale().y * m_sy) * std::sqrt(std::fabs(w.m11 * w.m22 - w.m12 * w.m21));
}

CMetafilePlayer::Xform CMetafilePlayer::ToTargetXform() const {
  const State& s = m_state;
  const Xform& w = s.world;
  const Point page = PageScale();
  const double ax = page.x * m_sx, ay = page.y * m_sy;
  return {w.m11 * ax, w.m12 * ay, w.m21 * ax, w.m22 * ay, ((w.dx - s.winOrg.x) * page.x + s.vpOrg.x) * m_sx + m_tx,
          ((w.dy - s.winOrg.y) * page.y + s.vpOrg.y) * m_sy + m_ty};
}

bool CMetafilePlayer::Upright() const {
  return m_state.world.m12 == 0 && m_state.world.m21 == 0;
}

POINT CMetafilePlayer::ToTarget(Point p) const {
  const Xform t = ToTargetXform();
  const double far = kMargin + std::max(m_width, m_height);
  return {static_cast<LONG>(std::lround(Pin(p.x * t.m11 + p.y * t.m21 + t.dx, -far, far))),
          static_cast<LONG>(std::lround(Pin(p.x * t.m12 + p.y * t.m22 + t.dy, -far, far)))};
}

CMetafilePlayer::Point CMetafilePlayer::TargetPoint(Point p) const {
  const Xform t = ToTargetXform();
  return {Pin(p.x * t.m11 + p.y * t.m21 + t.dx, -kFarthest, kFarthest),
          Pin(p.x * t.m12 + p.y * t.m22 + t.dy, -kFarthest, kFarthest)};
}

POINT CMetafilePlayer::ToTargetBox(Point p) const {
  const Point q = TargetPoint(p);
  return {static_cast<LONG>(std::lround(Pin(q.x, -kBoxReach, kBoxReach))),
          static_cast<LONG>(std::lround(Pin(q.y, -kBoxReach, kBoxReach)))};
}

std::vector<POINT> CMetafilePlayer::ToTarget(const std::vector<Point>& points, bool closed) const {
  // Each edge is cut where it crosses the lines of the reach, and the pieces beyond are pinned to
  // it: they run along its sides, where nothing shows, and what lies within keeps its shape and
  // direction (pinning the points alone turns a shape's far edges, down to a diagonal line).
  const double far = kMargin + std::max(m_width, m_height);
  std::vector<POINT> out;
  out.reserve(points.size() + 2);
  const auto put = [&](Point p) {
    const POINT q{static_cast<LONG>(std::lround(Pin(p.x, -far, far))),
                  static_cast<LONG>(std::lround(Pin(p.y, -far, far)))};
    if (out.empty() || out.back().x != q.x || out.back().y != q.y) out.push_back(q);
  };
  const auto edge = [&](Point a, Point b) {
    double cuts[4];
    int n = 0;
    for (const double line : {-far, far}) {
      if ((a.x - line) * (b.x - line) < 0) cuts[n++] = (line - a.x) / (b.x - a.x);
      if ((a.y - line) * (b.y - line) < 0) cuts[n++] = (line - a.y) / (b.y - a.y);
    }
    std::sort(cuts, cuts + n);
    for (int i = 0; i < n; ++i) put({a.x + (b.x - a.x) * cuts[i], a.y + (b.y - a.y) * cuts[i]});
  };
  Point last{0, 0};
  for (std::size_t i = 0; i < points.size(); ++i) {
    const Point p = TargetPoint(points[i]);
    if (i > 0) edge(last, p);
    put(p);
    last = p;
  }
  if (closed && points.size() > 1) {
    edge(last, TargetPoint(points.front()));
    if (out.size() > 1 && out.back().x == out.front().x && out.back().y == out.front().y) out.pop_back();
  }
  return out;
}

bool CMetafilePlayer::AddObject(const Object& object) {
  return m_objects.Add(object);
}

bool CMetafilePlayer::PutObject(std::uint32_t slot, const Object& object) {
  return m_objects.Put(slot, object);
}

CMetafilePlayer::Object CMetafilePlayer::ObjectAt(std::uint32_t index) const {
  if (index & 0x80000000u) return StockObject(index & 0x7FFFFFFFu);
  const Object* o = m_objects.Get(index);
  return o ? *o : Object{};
}

void CMetafilePlayer::SelectObject(std::uint32_t slot) {
  if (slot & 0x80000000u) {
    SelectStockObject(slot & 0x7FFFFFFFu);
    return;
  }
  const Object* o = m_objects.Get(slot);
  if (!o) return;
  if (o->kind == Object::kPen) m_state.pen = *o;
  if (o->kind == Object::kBrush) m_state.brush = *o;
  if (o->kind == Object::kFont) m_state.font = *o;
  // A region selected is the clip, as the platform's SelectObject makes it.
  if (o->kind == Object::kRegion) SelectLogicalClip(o->rects);
}

void CMetafilePlayer::SelectStockObject(std::uint32_t stock) {
  const Object o = StockObject(stock);
  if (o.kind == Object::kPen) m_state.pen = o;
  if (o.kind == Object::kBrush) m_state.brush = o;
  if (o.kind == Object::kFont) m_state.font = o;
}

void CMetafilePlayer::DeleteObject(std::uint32_t slot) {
  m_objects.Delete(slot);
}

void CMetafilePlayer::Save() {
  // Hostile files may save without end; past this depth a save is refused as GDI would run dry.
  if (m_saved.size() >= 1024) return;
  // The target saves the clip it has: it must be the records' clip.
  ClipTarget();
  m_saved.push_back(m_state);
  ::SaveDC(m_dc);
}

void CMetafilePlayer::Restore(int level) {
  const long long saved = static_cast<long long>(m_saved.size());
  const long long back = level < 0 ? -static_cast<long long>(level) : saved - level + 1;
  if (level == 0 || back <= 0 || back > saved) return;
  m_state = m_saved[static_cast<std::size_t>(saved - back)];
  m_saved.resize(static_cast<std::size_t>(saved - back));
  ::RestoreDC(m_dc, -static_cast<int>(back));
  // The target's clip is back to the one set when the state was saved.
  m_appliedClip = m_state.clip;
}

RECT CMetafilePlayer::Reach() const {
  const LONG far = static_cast<LONG>(kMargin) + std::max(m_width, m_height);
  return {-far, -far, far, far};
}

HRGN CMetafilePlayer::BoxRegion(Point a, Point b) const {
  if (!Upright()) {
    // Built over the window the clip is kept over: the clip takes no more of it.
    const std::vector<POINT> outline = RectOutline(a, b);
    const INT count = static_cast<INT>(outline.size());
    if (count < 3) return ::CreateRectRgn(0, 0, 0, 0);
    return ::GdiCreatePolyPolygonRgnIn(outline.data(), &count, 1, ALTERNATE, ClipWindow());
  }
  const POINT p = ToTarget(a), q = ToTarget(b);
  return ::CreateRectRgn(std::min(p.x, q.x), std::min(p.y, q.y), std::max(p.x, q.x), std::max(p.y, q.y));
}

void CMetafilePlayer::IntersectClip(Point a, Point b) {
  ClipWith(BoxRegion(a, b), RGN_AND);
}

void CMetafilePlayer::ExcludeClip(Point a, Point b) {
  ClipWith(BoxRegion(a, b), RGN_DIFF);
}

void CMetafilePlayer::SetBrushOrigin(double x, double y) {
  // Device units of the reference device: only the picture's place maps them.
  const double far = Reach().right;
  POINT origin{static_cast<LONG>(std::lround(Pin(x * m_sx + m_tx, -far, far))),
               static_cast<LONG>(std::lround(Pin(y * m_sy + m_ty, -far, far)))};
  ::LPtoDP(m_dc, &origin, 1);
  ::SetBrushOrgEx(m_dc, origin.x, origin.y, nullptr);
}
