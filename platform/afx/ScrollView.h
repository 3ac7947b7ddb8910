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
  // Shows the bars the total size needs and tells them the range, page and position.
  void UpdateBars();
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
  void MoveChildren(CPoint by);
  // The client size the bars would leave, given whether each of them is shown.
  CSize ClientWithBars(bool horz, bool vert) const;
  int WidenThumb(int bar, UINT position) const;
  void PublishBar(int bar, int total, int page, int pos);
  int mapMode_ = MM_TEXT;
  CSize total_;
  CSize page_;
  CSize line_;
  CPoint position_;
  bool updatingBars_ = false;  // a bar shown or hidden resizes the client from inside UpdateBars
};
