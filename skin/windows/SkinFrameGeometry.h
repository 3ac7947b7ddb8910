// Geometry of the skinned window frame: border metrics, caption-button cells and hit-testing.
// Coordinates are relative to the window rectangle's top-left corner.
#pragma once

#include "platform/Platform.h"

namespace skinframe {

constexpr int kCaptionHeight = 33;
constexpr int kLeftBorder = 10;
constexpr int kRightBorder = 12;
constexpr int kBottomBorder = 13;
constexpr int kIconTop = 5;
constexpr int kMinTrackWidth = 223;
constexpr int kMinTrackHeight = 78;

// The five cells, in the order the frame keeps them.
enum Cell { kMinimise, kMaximise, kClose, kMenu, kRestore, kCellCount };

// A menu cell code beside the platform's hit codes, for the frame's own menu button.
constexpr int kHitMenu = HTMENU;

// Cells are stored as distances from the right edge: (left, top, right, bottom) lies at
// (W - right, top, W - left, bottom) of a window W pixels wide.
inline RECT CellInWindow(const RECT& fromRight, int width) {
  return RECT{width - fromRight.right, fromRight.top, width - fromRight.left, fromRight.bottom};
}

inline bool Inside(int x, int y, int l, int t, int r, int b) {
  return x >= l && x < r && y >= t && y < b;
}

inline bool Inside(int x, int y, const RECT& r) {
  return Inside(x, y, r.left, r.top, r.right, r.bottom);
}

// What the hit test needs to know of a frame.
struct HitLayout {
  int width = 0;
  int height = 0;
  bool minimiseBox = false;
  bool maximiseBox = false;
  bool notifyOwner = false;
  bool maximised = false;
  int iconWidth = 16;
  int iconHeight = 16;
  RECT cells[kCellCount] = {};  // distances from the right edge
};

// The first zone that holds the point wins: buttons, icon, corners, sides, caption, client.
inline int HitTest(const HitLayout& f, int x, int y) {
  const int W = f.width, H = f.height;
  const int L = kLeftBorder, R = kRightBorder, B = kBottomBorder, C = kCaptionHeight;
  if (Inside(x, y, CellInWindow(f.cells[kClose], W))) return HTCLOSE;
  if (f.minimiseBox && Inside(x, y, CellInWindow(f.cells[kMinimise], W))) return HTMINBUTTON;
  const Cell maxCell = f.maximised ? kRestore : kMaximise;
  if (f.maximiseBox && Inside(x, y, CellInWindow(f.cells[maxCell], W))) return HTMAXBUTTON;
  if (f.notifyOwner && Inside(x, y, CellInWindow(f.cells[kMenu], W))) return kHitMenu;
  if (Inside(x, y, L, kIconTop, L + f.iconWidth, kIconTop + f.iconHeight)) return HTSYSMENU;
  if (Inside(x, y, 0, 0, L, C)) return HTTOPLEFT;
  if (Inside(x, y, W - L, 0, W, C)) return HTTOPRIGHT;
  if (Inside(x, y, 0, H - B, L, H)) return HTBOTTOMLEFT;
  if (Inside(x, y, W - R, H - B, W, H)) return HTBOTTOMRIGHT;
  if (Inside(x, y, 0, C, L, H - B)) return HTLEFT;
  if (Inside(x, y, W - R, C, W, H - B)) return HTRIGHT;
  if (Inside(x, y, L, H - B, W - R, H)) return HTBOTTOM;
  if (Inside(x, y, L, 0, W - R, B)) return HTTOP;
  if (Inside(x, y, L, kIconTop, W - R, C)) return HTCAPTION;
  return HTCLIENT;
}

inline bool IsSizingZone(int hit) {
  return hit >= HTLEFT && hit <= HTBOTTOMRIGHT;
}

// The client rectangle inside a proposed window rectangle.
inline RECT ClientInside(const RECT& window) {
  return RECT{window.left + kLeftBorder, window.top + kCaptionHeight, window.right - kRightBorder,
              window.bottom - kBottomBorder};
}

}  // namespace skinframe
