// The painted scroll bars of a skinned list, below it (horizontal) and beside it (vertical): arrows
// that repeat while held, a track that pages towards the cursor and a thumb that can be dragged.
// One bar serves both orientations; its look and the few ways the two bars differ sit in a table.
#pragma once

#include "platform/Platform.h"
#include "platform/afx/ListCtrl.h"

enum class ListBarOrientation { kHorizontal, kVertical };
struct ListBarLook;

class CListScrollBar : public CStatic {
 public:
  explicit CListScrollBar(ListBarOrientation orientation);
  // Destroyed while the object is whole, so that the static control under it is freed too.
  ~CListScrollBar() override {
    if (m_hWnd != nullptr && ::IsWindow(m_hWnd)) DestroyWindow();
  }

  CListCtrl* m_pList = nullptr;
  BYTE m_bEndPressed = 0;    // the right or down arrow
  BYTE m_bStartPressed = 0;  // the left or up arrow
  BYTE m_bDragging = 0;
  BYTE m_bThumbPressed = 0;
  int m_nThumbPos;  // the thumb's leading edge along the bar: x of the left or y of the top edge
  double m_dPixelsPerUnit = 0;

  void SyncThumb();
  void ClampThumb();
  void DrawBar();

  DECLARE_MESSAGE_MAP()

 protected:
  // The list's scroll message with an SB_ code: LINELEFT and LINEUP, and so on, share their numbers.
  void Step(UINT code);

  afx_msg void OnPaint();
  afx_msg BOOL OnEraseBkgnd(CDC* dc);
  afx_msg void OnLButtonDown(UINT flags, CPoint point);
  afx_msg void OnLButtonUp(UINT flags, CPoint point);
  afx_msg void OnMouseMove(UINT flags, CPoint point);
  afx_msg void OnTimer(UINT_PTR id);
  afx_msg LRESULT OnMouseWheelTurn(WPARAM wParam, LPARAM lParam);

 private:
  static constexpr int kMaxArt = 6;
  void LoadArt();
  void UpdateScale();
  int Length() const;
  int Along(CPoint point) const;
  int ScrollPos() const;
  int RowStep() const;
  CRect StartArrow() const;
  CRect EndArrow() const;
  CRect Thumb() const;

  const ListBarLook& look_;
  CBitmap m_art[kMaxArt];
};

class CListHScrollBar : public CListScrollBar {
 public:
  CListHScrollBar() : CListScrollBar(ListBarOrientation::kHorizontal) {}
  void LineLeft() { Step(SB_LINELEFT); }
  void LineRight() { Step(SB_LINERIGHT); }
  void PageLeft() { Step(SB_PAGELEFT); }
  void PageRight() { Step(SB_PAGERIGHT); }
};

class CListVScrollBar : public CListScrollBar {
 public:
  CListVScrollBar() : CListScrollBar(ListBarOrientation::kVertical) {}
  void LineUp() { Step(SB_LINEUP); }
  void LineDown() { Step(SB_LINEDOWN); }
  void PageUp() { Step(SB_PAGEUP); }
  void PageDown() { Step(SB_PAGEDOWN); }
};
