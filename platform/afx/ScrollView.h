// CScrollView: a view whose drawing scrolls over a larger logical area (text mapping mode).
#pragma once

#include "platform/afx/View.h"

class PLATFORM_API CScrollView : public CView {
 public:
  static const SIZE sizeDefault;

  // Default page: a tenth of the total; default line: a tenth of the page.
  void SetScrollSizes(int mapMode, SIZE total, const SIZE& page = sizeDefault, const SIZE& line = sizeDefault);
  CPoint GetScrollPosition() const { return position_; }
  CSize GetTotalSize() const { return total_; }
  // Clamped to the area that keeps the client inside the total size.
  void ScrollToPosition(POINT position);
  void OnPrepareDC(CDC* dc, void* info = nullptr) override;

  // A scroll code: low byte horizontal, high byte vertical (0xFF for none).
  virtual BOOL OnScroll(UINT scrollCode, UINT position, BOOL doScroll = TRUE);
  virtual BOOL OnScrollBy(CSize by, BOOL doScroll = TRUE);

  static const CRuntimeClass* GetThisClass();
  const CRuntimeClass* GetRuntimeClass() const override;

 protected:
  afx_msg void OnHScroll(UINT code, UINT position, CScrollBar* bar);
  afx_msg void OnVScroll(UINT code, UINT position, CScrollBar* bar);
  afx_msg void OnSize(UINT type, int cx, int cy);
  DECLARE_MESSAGE_MAP()

 private:
  CPoint MaxPosition() const;
  int mapMode_ = MM_TEXT;
  CSize total_;
  CSize page_;
  CSize line_;
  CPoint position_;
};
