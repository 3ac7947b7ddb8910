// The painted horizontal scroll bar below a skinned list: arrows that repeat while held, a track
// that pages towards the cursor and a thumb that can be dragged.
#pragma once

#include "platform/Platform.h"
#include "platform/afx/ListCtrl.h"

class CListHScrollBar : public CStatic {
 public:
  CListHScrollBar() = default;
  // Destroyed while the object is whole, so that the static control under it is freed too.
  ~CListHScrollBar() override {
    if (m_hWnd != nullptr && ::IsWindow(m_hWnd)) DestroyWindow();
  }

  CListCtrl* m_pList = nullptr;
  BYTE m_bRightPressed = 0;
  BYTE m_bLeftPressed = 0;
  BYTE m_bDragging = 0;
  BYTE m_bThumbPressed = 0;
  int m_nThumbPos = 25;  // x of the thumb's left edge
  double m_dPixelsPerUnit = 0;

  void SyncThumb();
  void ClampThumb();
  void DrawBar();
  void LineLeft();
  void LineRight();
  void PageLeft();
  void PageRight();

  DECLARE_MESSAGE_MAP()

 protected:
  afx_msg void OnPaint();
  afx_msg void OnLButtonDown(UINT flags, CPoint point);
  afx_msg void OnLButtonUp(UINT flags, CPoint point);
  afx_msg void OnMouseMove(UINT flags, CPoint point);
  afx_msg void OnTimer(UINT_PTR id);

 private:
  enum { kLeftArt, kRightArt, kTrackArt, kThumbArt, kArtCount };
  void LoadArt();
  void Step(UINT code);
  void UpdateScale();
  CRect LeftArrow() const;
  CRect RightArrow() const;
  CRect Thumb() const;
  int Width() const;
  CBitmap m_art[kArtCount];
};
