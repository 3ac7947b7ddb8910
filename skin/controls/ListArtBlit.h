// Copies one piece of the list's scroll-bar artwork through a scratch DC; a piece that failed to
// load is skipped, so the bar's fill shows in its place.
#pragma once

#include "platform/Platform.h"

inline void ListArtBlit(CDC& to, CDC& strip, CBitmap& bmp, int x, int y, int w, int h) {
  if (bmp.GetSafeHandle() == nullptr) return;
  CBitmap* old = strip.SelectObject(&bmp);
  to.BitBlt(x, y, w, h, &strip, 0, 0, SRCCOPY);
  strip.SelectObject(old);
}
