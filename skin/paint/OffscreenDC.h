// A drawing context for flicker-free painting: drawing goes to an off-screen surface of the target
// rectangle's size, and the destructor copies the finished picture to the target in one block.
#pragma once

#include "platform/Platform.h"

class COffscreenDC : public CDC {
 public:
  // pRect is the target area in the target's logical coordinates; drawing at its own coordinates
  // lands on the surface. A null rectangle, or an empty one when emptyMeansClipBox is set (the
  // segment display's form), stands for the target's clip box. An empty rectangle otherwise gives a
  // zero-size surface that copies nothing.
  explicit COffscreenDC(CDC* pDC, const CRect* pRect = nullptr, bool emptyMeansClipBox = false);
  ~COffscreenDC() override;

  COffscreenDC(const COffscreenDC&) = delete;
  COffscreenDC& operator=(const COffscreenDC&) = delete;

  COffscreenDC* operator->() { return this; }
  operator COffscreenDC*() { return this; }  // NOLINT: callers pass it where a CDC* is expected

  // TRUE while drawing goes to the off-screen surface; FALSE on a printer context, which is drawn
  // into directly.
  BOOL IsOffscreen() const { return m_bMemDC; }
  const CRect& Area() const { return m_rect; }

 private:
  CBitmap m_bitmap;
  CBitmap* m_pOldBitmap = nullptr;
  CDC* m_pDC;
  CRect m_rect;
  BOOL m_bMemDC = FALSE;
};
