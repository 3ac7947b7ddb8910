/*
 * Owns one bitmap handle together with its pixel size. Every loader hands the new handle to Take,
 * which frees the current one first, so at most one bitmap is held and Free deletes it.
 */
#include "skin/controls/SkinOwnedBitmap.h"

bool SkinOwnedBitmap::Take(HBITMAP bitmap) {
  Free();
  if (bitmap == nullptr) return true;
  BITMAP bm{};
  if (::GetObject(bitmap, sizeof bm, &bm) == 0) {
    DeleteObject(bitmap);
    return false;
  }
  m_handle = bitmap;
  m_width = bm.bmWidth;
  m_height = bm.bmHeight;
  return true;
}

bool SkinOwnedBitmap::LoadResource(UINT id) {
  // A width and height of 0 keep the bitmap's own size.
  LPCSTR name = MAKEINTRESOURCE(id);
  auto bitmap = static_cast<HBITMAP>(
      LoadImage(AfxFindResourceHandle(name, RT_BITMAP), name, IMAGE_BITMAP, 0, 0, LR_DEFAULTCOLOR));
  if (bitmap == nullptr) {
    Free();
    return false;
  }
  return Take(bitmap);
}

bool SkinOwnedBitmap::LoadFile(LPCSTR path) {
  auto bitmap = static_cast<HBITMAP>(LoadImage(nullptr, path, IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE));
  if (bitmap == nullptr) {
    Free();
    return false;
  }
  return Take(bitmap);
}

void SkinOwnedBitmap::Free() {
  if (m_handle != nullptr) DeleteObject(m_handle);
  m_handle = nullptr;
  m_width = 0;
  m_height = 0;
}
