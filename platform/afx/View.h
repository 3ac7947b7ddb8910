// CView: a child window that draws through OnDraw; views delete themselves with their window.
#pragma once

#include "platform/afx/Dc.h"
#include "platform/afx/Wnd.h"

class PLATFORM_API CView : public CWnd {
 public:
  // className null: the class library's own view class (white background, double clicks).
  virtual BOOL Create(LPCSTR className, LPCSTR windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id,
                      void* context = nullptr);
  virtual void OnDraw(CDC* dc) = 0;
  virtual void OnInitialUpdate();
  virtual void OnPrepareDC(CDC* dc, void* info = nullptr);

  static const CRuntimeClass* GetThisClass();
  const CRuntimeClass* GetRuntimeClass() const override;

 protected:
  void PostNcDestroy() override;
  afx_msg void OnPaint();
  DECLARE_MESSAGE_MAP()
};

class PLATFORM_API CScrollBar : public CWnd {};
