// CWnd: a C++ object bound to a window, with message maps, reflection and data exchange.
#pragma once

#include "platform/afx/DialogManager.h"
#include "platform/afx/MessageMap.h"
#include "platform/afx/RuntimeClass.h"
#include "platform/base/CString.h"
#include "platform/base/CmdTarget.h"
#include "platform/user/User.h"

class CDataExchange;
class CDC;
class CMenu;

// The scroll bar control seen through the class library.
class CScrollBar;

class PLATFORM_API CWnd : public CCmdTarget {
 public:
  CWnd() = default;
  ~CWnd() override;

  HWND m_hWnd = nullptr;
  operator HWND() const { return m_hWnd; }  // NOLINT: used where a handle is expected
  HWND GetSafeHwnd() const { return m_hWnd; }

  // A permanent object when the window has one, else a temporary one kept per thread.
  static CWnd* FromHandle(HWND hwnd);
  static CWnd* FromHandlePermanent(HWND hwnd);
  BOOL Attach(HWND hwnd);
  HWND Detach();
  // Routes the window's messages through this object (its message map first).
  BOOL SubclassWindow(HWND hwnd);
  BOOL SubclassDlgItem(UINT id, CWnd* parent);
  HWND UnsubclassWindow();

  BOOL CreateEx(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width,
                int height, HWND parent, HMENU idOrMenu, LPVOID param = nullptr);
  BOOL Create(LPCSTR className, LPCSTR windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id);
  virtual BOOL DestroyWindow();

  virtual BOOL PreTranslateMessage(MSG* msg);
  virtual void PreSubclassWindow();
  virtual LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam);
  virtual LRESULT DefWindowProc(UINT msg, WPARAM wParam, LPARAM lParam);
  virtual BOOL OnWndMsg(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result);
  virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
  virtual BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result);
  // Called on the control for messages it sent its parent; by default looks them up reflected.
  virtual BOOL OnChildNotify(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result);
  virtual void PostNcDestroy();
  // The current message passed on to the window's previous procedure.
  LRESULT Default();

  BOOL UpdateData(BOOL saveAndValidate = TRUE);
  virtual void DoDataExchange(CDataExchange* dx);

  // Wrappers of the window functions.
  LRESULT SendMessage(UINT msg, WPARAM wParam = 0, LPARAM lParam = 0) const;
  BOOL PostMessage(UINT msg, WPARAM wParam = 0, LPARAM lParam = 0) const;
  CWnd* GetDlgItem(int id) const;
  int GetDlgCtrlID() const;
  CWnd* GetParent() const;
  void SetWindowText(LPCSTR text);
  int GetWindowText(LPSTR text, int maxCount) const;
  void GetWindowText(CString& text) const;
  int GetWindowTextLength() const;
  void SetDlgItemText(int id, LPCSTR text);
  int GetDlgItemText(int id, CString& text) const;
  void SetDlgItemInt(int id, UINT value, BOOL isSigned = TRUE);
  UINT GetDlgItemInt(int id, BOOL* translated = nullptr, BOOL isSigned = TRUE) const;
  void CheckDlgButton(int id, UINT check);
  UINT IsDlgButtonChecked(int id) const;
  void GetWindowRect(LPRECT rect) const;
  void GetClientRect(LPRECT rect) const;
  void ClientToScreen(LPPOINT point) const;
  void ScreenToClient(LPPOINT point) const;
  void ScreenToClient(LPRECT rect) const;
  void MoveWindow(int x, int y, int width, int height, BOOL repaint = TRUE);
  void MoveWindow(const RECT* rect, BOOL repaint = TRUE);
  BOOL SetWindowPos(const CWnd* insertAfter, int x, int y, int cx, int cy, UINT flags);
  BOOL ShowWindow(int cmd);
  BOOL EnableWindow(BOOL enable = TRUE);
  BOOL IsWindowEnabled() const;
  BOOL IsWindowVisible() const;
  void Invalidate(BOOL erase = TRUE);
  void InvalidateRect(const RECT* rect, BOOL erase = TRUE);
  void UpdateWindow();
  CWnd* SetFocus();
  static CWnd* GetFocus();
  UINT_PTR SetTimer(UINT_PTR id, UINT elapseMs, TIMERPROC proc = nullptr);
  BOOL KillTimer(UINT_PTR id);
  DWORD GetStyle() const;
  DWORD GetExStyle() const;
  BOOL ModifyStyle(DWORD remove, DWORD add, UINT flags = 0);
  void SetFont(HFONT font, BOOL redraw = TRUE);
  HFONT GetFont() const;

  static const AFX_MSGMAP* GetThisMessageMap();
  virtual const AFX_MSGMAP* GetMessageMap() const;
  static const CRuntimeClass* GetThisClass();
  virtual const CRuntimeClass* GetRuntimeClass() const;
  BOOL IsKindOf(const CRuntimeClass* cls) const { return GetRuntimeClass()->IsDerivedFrom(cls); }

 protected:
  // Default message handlers the message-map macros name.
  void OnTimer(UINT_PTR id);
  void OnDestroy();
  void OnClose();
  void OnPaint();
  void OnSize(UINT type, int cx, int cy);
  void OnShowWindow(BOOL show, UINT status);
  void OnLButtonDown(UINT flags, CPoint point);
  void OnLButtonUp(UINT flags, CPoint point);
  void OnLButtonDblClk(UINT flags, CPoint point);
  void OnRButtonDown(UINT flags, CPoint point);
  void OnRButtonUp(UINT flags, CPoint point);
  void OnMouseMove(UINT flags, CPoint point);
  void OnNcMouseMove(UINT hitTest, CPoint point);
  void OnNcLButtonDown(UINT hitTest, CPoint point);
  LRESULT OnNcHitTest(CPoint point);
  int OnCreate(LPCREATESTRUCT create);
  BOOL OnEraseBkgnd(CDC* dc);
  void OnSysCommand(UINT id, LPARAM lParam);
  HCURSOR OnQueryDragIcon();
  void OnDropFiles(HDROP drop);
  void OnSettingChange(UINT flags, LPCSTR section);
  // Offers the message to the control first (its reflected handler), then to the default.
  HBRUSH OnCtlColor(CDC* dc, CWnd* control, UINT kind);
  void OnDrawItem(int id, DRAWITEMSTRUCT* item);
  // Reflected to the control with that id when the parent does not answer it.
  void OnMeasureItem(int id, MEASUREITEMSTRUCT* item);
  void OnMButtonDown(UINT flags, CPoint point);
  void OnRButtonDblClk(UINT flags, CPoint point);
  void OnNcRButtonDown(UINT hitTest, CPoint point);
  void OnNcRButtonUp(UINT hitTest, CPoint point);
  BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message);
  LRESULT OnMenuChar(UINT ch, UINT flags, CMenu* menu);
  void OnSysColorChange();
  void OnNcCalcSize(BOOL calcValidRects, NCCALCSIZE_PARAMS* params);
  void OnNcPaint();
  BOOL OnNcActivate(BOOL active);
  void OnNcDestroy();
  void OnActivate(UINT state, CWnd* other, BOOL minimized);
  void OnWindowPosChanging(WINDOWPOS* pos);
  void OnSizing(UINT edge, LPRECT rect);

  WNDPROC m_pfnSuper = nullptr;
  friend LRESULT AfxCallWndProc(CWnd* wnd, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
};

// The window procedure of windows bound to objects.
PLATFORM_API LRESULT CALLBACK AfxWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
PLATFORM_API LRESULT AfxCallWndProc(CWnd* wnd, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
// Walks from the message's window up to `stopAt`, offering the message to each object's
// PreTranslateMessage; TRUE when one of them took it.
PLATFORM_API BOOL AfxPreTranslateMessage(MSG* msg, HWND stopAt);
// The main window of the process and of the calling thread's message boxes.
PLATFORM_API CWnd* AfxGetMainWnd();
PLATFORM_API void AfxSetMainWnd(CWnd* wnd);
// Message boxes of the class library: the caption is the program's name.
PLATFORM_API int AfxMessageBox(LPCSTR text, UINT type = MB_OK, UINT helpId = 0);
PLATFORM_API int AfxMessageBox(UINT textId, UINT type = MB_OK, UINT helpId = UINT(-1));
