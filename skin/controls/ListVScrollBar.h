// The painted vertical scroll bar beside a skinned list: arrows that repeat while held, a track
// that pages towards the cursor and a thumb that can be dragged.
#pragma once

#include "platform/Platform.h"
#include "platform/afx/ListCtrl.h"

class CListVScrollBar : public CStatic {
 public:
  CListVScrollBar() = default;
  // Destroyed while the object is whole, so that the static control under it is freed too.
  ~CListVScrollBar() override {
    if (m_hWnd != nullptr && ::IsWindow(m_hWnd)) DestroyWindow();
  }

  CListCtrl* m_pList = nullptr;
  BYTE m_bUpPressed = 0;
  BYTE m_bDownPressed = 0;
  BYTE m_bDragging = 0;
  BYTE m_bThumbPressed = 0;
  int m_nThumbPos = 36;  // y of the thumb's top edge
  double m_dPixelsPerUnit = 0;

  void SyncThumb();
  void ClampThumb();
  void DrawBar();
  void LineUp();
  void LineDown();
  void PageUp();
  void PageDown();

  DECLARE_MESSAGE_MAP()

 protected:
  afx_msg void OnPaint();
  afx_msg BOOL OnEraseBkgnd(CDC* dc);
  afx_msg void OnLButtonDown(UINT flags, CPoint point);
  afx_msg void OnLButtonUp(UINT flags, CPoint point);
  afx_msg void OnMouseMove(UINT flags, CPoint point);
  afx_msg void OnTimer(UINT_PTR id);

 private:
  enum { kCapArt, kUpArt, kTrackArt, kDownArt, kCornerArt, kThumbArt, kArtCount };
  void LoadArt();
  void Step(UINT code);
  void UpdateScale();
  int RowStep() const;
  CRect UpArrow() const;
  CRect DownArrow() const;
  CRect Thumb() const;
  int Height() const;
  CBitmap m_art[kArtCount];
};
