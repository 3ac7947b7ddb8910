// A background bitmap a control owns, with its size. Taking a new one deletes the old one first.
#pragma once

#include "platform/Platform.h"

class SkinOwnedBitmap {
 public:
  SkinOwnedBitmap() = default;
  SkinOwnedBitmap(const SkinOwnedBitmap&) = delete;
  SkinOwnedBitmap& operator=(const SkinOwnedBitmap&) = delete;
  ~SkinOwnedBitmap() { Free(); }

  // Takes `bitmap` (null only frees); one whose size cannot be read is deleted and refused.
  bool Take(HBITMAP bitmap);
  // A bitmap resource found along the module chain, or a bitmap file; a failed load frees the old one.
  bool LoadResource(UINT id);
  bool LoadFile(LPCSTR path);
  void Free();

  HBITMAP handle() const { return m_handle; }
  int width() const { return m_width; }
  int height() const { return m_height; }

 private:
  HBITMAP m_handle = nullptr;
  int m_width = 0;
  int m_height = 0;
};
