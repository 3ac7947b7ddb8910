// The parent's pixels behind a child window, read once from the parent's surface (never from the
// screen) so that a control with see-through parts can paint over them again and again.
#pragma once

#include "platform/Platform.h"

class SkinParentBackground {
 public:
  SkinParentBackground() = default;
  ~SkinParentBackground() { Release(); }
  SkinParentBackground(const SkinParentBackground&) = delete;
  SkinParentBackground& operator=(const SkinParentBackground&) = delete;

  // Copies the parent's pixels under `child` unless a copy is kept already; false when there is
  // none to draw from (no parent, an empty client area, no memory for the copy).
  bool Capture(HWND child);
  // Forgets the copy, so the next Capture reads the parent again.
  void Release();
  // The copy, as large as the child's client area; null until captured.
  HDC dc() const { return dc_; }

 private:
  HDC dc_ = nullptr;
  HBITMAP bitmap_ = nullptr;
  HGDIOBJ old_ = nullptr;
};
