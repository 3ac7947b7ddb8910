/*
 * Capture copies the parent's pixels under a child into a memory bitmap that it keeps until
 * Release. While a copy exists, Capture returns at once, so it can be called on every paint.
 * Release selects the original bitmap back into the context before deleting its own.
 */
#include "skin/controls/SkinParentBackground.h"

bool SkinParentBackground::Capture(HWND child) {
  if (dc_ != nullptr) return true;
  RECT client{};
  GetClientRect(child, &client);
  const int width = client.right - client.left, height = client.bottom - client.top;
  if (width <= 0 || height <= 0) return false;
  HWND parent = ::GetParent(child);
  if (parent == nullptr) return false;  // a null window would mean the screen
  HDC parentDC = GetDC(parent);
  HDC dc = CreateCompatibleDC(parentDC);
  HBITMAP bitmap = dc != nullptr ? CreateCompatibleBitmap(parentDC, width, height) : nullptr;
  if (bitmap == nullptr) {
    if (dc != nullptr) DeleteDC(dc);
    ReleaseDC(parent, parentDC);
    return false;
  }
  dc_ = dc;
  bitmap_ = bitmap;
  old_ = SelectObject(dc_, bitmap_);
  RECT at{};
  GetWindowRect(child, &at);
  // The rectangle is mapped from screen to parent client coordinates, which gives the origin to
  // copy from in the parent's context.
  MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&at), 2);
  BitBlt(dc_, 0, 0, width, height, parentDC, at.left, at.top, SRCCOPY);
  ReleaseDC(parent, parentDC);
  return true;
}

void SkinParentBackground::Release() {
  if (dc_ == nullptr) return;
  SelectObject(dc_, old_);
  DeleteObject(bitmap_);
  DeleteDC(dc_);
  dc_ = nullptr;
  bitmap_ = nullptr;
  old_ = nullptr;
}
