// Message maps: tables of handlers per class, searched from the most derived class to CWnd.
#pragma once

#include "platform/afx/Geometry.h"
#include "platform/base/Types.h"

class CWnd;
class CScrollBar;
struct NMHDR;
struct DRAWITEMSTRUCT;
struct MEASUREITEMSTRUCT;

// All WM_CTLCOLOR* messages are looked up under this one, with the kind as a parameter.
#define AFX_WM_CTLCOLOR 0x0019

// Messages reflected to the control that sent them are looked up as this base plus the message.
#define WM_REFLECT_BASE 0xBC00

using AfxHandlerThunk = LRESULT (*)(CWnd* target, WPARAM wParam, LPARAM lParam);

struct AFX_MSGMAP_ENTRY {
  UINT nMessage;  // 0 ends the table
  UINT nCode;     // control notification or WM_NOTIFY code
  UINT nID;       // first control or command id
  UINT nLastID;   // last id of a range
  const UINT* pRegistered;  // registered message number, read when dispatching
  AfxHandlerThunk pfn;
};

struct AFX_MSGMAP {
  const AFX_MSGMAP* (*pfnGetBaseMap)();
  const AFX_MSGMAP_ENTRY* lpEntries;
};

#define afx_msg

#define DECLARE_MESSAGE_MAP()                  \
 protected:                                    \
  static const AFX_MSGMAP* GetThisMessageMap(); \
  const AFX_MSGMAP* GetMessageMap() const override;

// Handlers are reached through small thunks made in the scope of the class, so that protected
// handlers can be named and the handler's own signature is checked by the compiler.
#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                              \
  const AFX_MSGMAP* theClass::GetMessageMap() const { return GetThisMessageMap(); }         \
  const AFX_MSGMAP* theClass::GetThisMessageMap() {                                         \
    using ThisClass = theClass;                                                             \
    using TheBaseClass = baseClass;                                                         \
    static const AFX_MSGMAP_ENTRY entries[] = {
#define END_MESSAGE_MAP()                                                       \
  { 0, 0, 0, 0, nullptr, nullptr }                                              \
  }                                                                             \
  ;                                                                             \
  static const AFX_MSGMAP map = {&TheBaseClass::GetThisMessageMap, &entries[0]}; \
  return &map;                                                                  \
  }

#define AFX_THUNK(body) \
  [](CWnd* afxTarget, WPARAM wParam, LPARAM lParam) -> LRESULT { \
    auto* self = static_cast<ThisClass*>(afxTarget);             \
    (void)self;                                                   \
    (void)wParam;                                                 \
    (void)lParam;                                                 \
    body                                                          \
  }

#define ON_MESSAGE(message, memberFxn) \
  {message, 0, 0, 0, nullptr, AFX_THUNK(return self->memberFxn(wParam, lParam);)},
#define ON_REGISTERED_MESSAGE(nMessageVariable, memberFxn) \
  {0xC000, 0, 0, 0, &nMessageVariable, AFX_THUNK(return self->memberFxn(wParam, lParam);)},
#define ON_COMMAND(id, memberFxn) \
  {WM_COMMAND, 0, static_cast<UINT>(id), static_cast<UINT>(id), nullptr, AFX_THUNK(self->memberFxn(); return 0;)},
#define ON_COMMAND_RANGE(id, idLast, memberFxn)                                       \
  {WM_COMMAND, 0, static_cast<UINT>(id), static_cast<UINT>(idLast), nullptr,         \
   AFX_THUNK(self->memberFxn(static_cast<UINT>(LOWORD(wParam))); return 0;)},
#define ON_CONTROL(code, id, memberFxn)                                                          \
  {WM_COMMAND, static_cast<UINT>(code), static_cast<UINT>(id), static_cast<UINT>(id), nullptr, \
   AFX_THUNK(self->memberFxn(); return 0;)},
#define ON_CONTROL_RANGE(code, id, idLast, memberFxn)                                                 \
  {WM_COMMAND, static_cast<UINT>(code), static_cast<UINT>(id), static_cast<UINT>(idLast), nullptr, \
   AFX_THUNK(self->memberFxn(static_cast<UINT>(LOWORD(wParam))); return 0;)},
#define ON_BN_CLICKED(id, memberFxn) ON_CONTROL(0, id, memberFxn)
#define ON_BN_DOUBLECLICKED(id, memberFxn) ON_CONTROL(5, id, memberFxn)
#define ON_EN_CHANGE(id, memberFxn) ON_CONTROL(0x0300, id, memberFxn)
#define ON_EN_KILLFOCUS(id, memberFxn) ON_CONTROL(0x0200, id, memberFxn)
#define ON_CBN_SELCHANGE(id, memberFxn) ON_CONTROL(1, id, memberFxn)
#define ON_LBN_SELCHANGE(id, memberFxn) ON_CONTROL(1, id, memberFxn)
#define ON_LBN_DBLCLK(id, memberFxn) ON_CONTROL(2, id, memberFxn)
#define ON_NOTIFY(code, id, memberFxn)                                                           \
  {WM_NOTIFY, static_cast<UINT>(code), static_cast<UINT>(id), static_cast<UINT>(id), nullptr,  \
   AFX_THUNK(LRESULT afxResult = 0; self->memberFxn(reinterpret_cast<NMHDR*>(lParam), &afxResult); \
             return afxResult;)},
#define ON_CONTROL_REFLECT(code, memberFxn)                                       \
  {WM_REFLECT_BASE + WM_COMMAND, static_cast<UINT>(code), 0, 0, nullptr,         \
   AFX_THUNK(self->memberFxn(); return 0;)},
#define ON_NOTIFY_REFLECT(code, memberFxn)                                                       \
  {WM_REFLECT_BASE + WM_NOTIFY, static_cast<UINT>(code), 0, 0, nullptr,                         \
   AFX_THUNK(LRESULT afxResult = 0; self->memberFxn(reinterpret_cast<NMHDR*>(lParam), &afxResult); \
             return afxResult;)},

#define ON_WM_TIMER() \
  {WM_TIMER, 0, 0, 0, nullptr, AFX_THUNK(self->OnTimer(static_cast<UINT_PTR>(wParam)); return 0;)},
#define ON_WM_DESTROY() {WM_DESTROY, 0, 0, 0, nullptr, AFX_THUNK(self->OnDestroy(); return 0;)},
#define ON_WM_CLOSE() {WM_CLOSE, 0, 0, 0, nullptr, AFX_THUNK(self->OnClose(); return 0;)},
#define ON_WM_PAINT() {WM_PAINT, 0, 0, 0, nullptr, AFX_THUNK(self->OnPaint(); return 0;)},
#define ON_WM_SIZE()                                                                          \
  {WM_SIZE, 0, 0, 0, nullptr,                                                                 \
   AFX_THUNK(self->OnSize(static_cast<UINT>(wParam), static_cast<short>(LOWORD(lParam)),      \
                          static_cast<short>(HIWORD(lParam)));                                \
             return 0;)},
#define ON_WM_SHOWWINDOW()                                                                        \
  {WM_SHOWWINDOW, 0, 0, 0, nullptr,                                                               \
   AFX_THUNK(self->OnShowWindow(static_cast<BOOL>(wParam), static_cast<UINT>(lParam)); return 0;)},
#define ON_WM_HSCROLL()                                                                              \
  {WM_HSCROLL, 0, 0, 0, nullptr,                                                                     \
   AFX_THUNK(self->OnHScroll(LOWORD(wParam), static_cast<short>(HIWORD(wParam)),                    \
                             reinterpret_cast<CScrollBar*>(CWnd::FromHandlePermanent(reinterpret_cast<HWND>(lParam)))); \
             return 0;)},
#define ON_WM_VSCROLL()                                                                              \
  {WM_VSCROLL, 0, 0, 0, nullptr,                                                                     \
   AFX_THUNK(self->OnVScroll(LOWORD(wParam), static_cast<short>(HIWORD(wParam)),                    \
                             reinterpret_cast<CScrollBar*>(CWnd::FromHandlePermanent(reinterpret_cast<HWND>(lParam)))); \
             return 0;)},

#define AFX_MOUSE_THUNK(fn) \
  AFX_THUNK(self->fn(static_cast<UINT>(wParam), CPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam))); return 0;)
#define ON_WM_LBUTTONDOWN() {WM_LBUTTONDOWN, 0, 0, 0, nullptr, AFX_MOUSE_THUNK(OnLButtonDown)},
#define ON_WM_LBUTTONUP() {WM_LBUTTONUP, 0, 0, 0, nullptr, AFX_MOUSE_THUNK(OnLButtonUp)},
#define ON_WM_LBUTTONDBLCLK() {WM_LBUTTONDBLCLK, 0, 0, 0, nullptr, AFX_MOUSE_THUNK(OnLButtonDblClk)},
#define ON_WM_RBUTTONDOWN() {WM_RBUTTONDOWN, 0, 0, 0, nullptr, AFX_MOUSE_THUNK(OnRButtonDown)},
#define ON_WM_RBUTTONUP() {WM_RBUTTONUP, 0, 0, 0, nullptr, AFX_MOUSE_THUNK(OnRButtonUp)},
#define ON_WM_MOUSEMOVE() {WM_MOUSEMOVE, 0, 0, 0, nullptr, AFX_MOUSE_THUNK(OnMouseMove)},
#define ON_WM_NCMOUSEMOVE() {WM_NCMOUSEMOVE, 0, 0, 0, nullptr, AFX_MOUSE_THUNK(OnNcMouseMove)},
#define ON_WM_NCLBUTTONDOWN() {WM_NCLBUTTONDOWN, 0, 0, 0, nullptr, AFX_MOUSE_THUNK(OnNcLButtonDown)},
#define ON_WM_NCHITTEST() \
  {WM_NCHITTEST, 0, 0, 0, nullptr, \
   AFX_THUNK(return static_cast<LRESULT>(self->OnNcHitTest(CPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam))));)},
#define ON_WM_CREATE() \
  {WM_CREATE, 0, 0, 0, nullptr, AFX_THUNK(return self->OnCreate(reinterpret_cast<LPCREATESTRUCT>(lParam));)},
#define ON_WM_ERASEBKGND() \
  {WM_ERASEBKGND, 0, 0, 0, nullptr, \
   AFX_THUNK(return self->OnEraseBkgnd(CDC::FromHandle(reinterpret_cast<HDC>(wParam)));)},
#define ON_WM_SYSCOMMAND() \
  {WM_SYSCOMMAND, 0, 0, 0, nullptr, AFX_THUNK(self->OnSysCommand(static_cast<UINT>(wParam), lParam); return 0;)},
#define ON_WM_QUERYDRAGICON() \
  {WM_QUERYDRAGICON, 0, 0, 0, nullptr, AFX_THUNK(return reinterpret_cast<LRESULT>(self->OnQueryDragIcon());)},
#define ON_WM_DROPFILES() \
  {WM_DROPFILES, 0, 0, 0, nullptr, AFX_THUNK(self->OnDropFiles(reinterpret_cast<HDROP>(wParam)); return 0;)},
#define ON_WM_SETTINGCHANGE() \
  {WM_SETTINGCHANGE, 0, 0, 0, nullptr, \
   AFX_THUNK(self->OnSettingChange(static_cast<UINT>(wParam), reinterpret_cast<LPCSTR>(lParam)); return 0;)},
// lParam carries the control, the kind (CTLCOLOR_*) comes from AfxCtlColorKind().
#define ON_WM_CTLCOLOR() \
  {AFX_WM_CTLCOLOR, 0, 0, 0, nullptr, \
   AFX_THUNK(return reinterpret_cast<LRESULT>(self->OnCtlColor(CDC::FromHandle(reinterpret_cast<HDC>(wParam)), \
                                                               CWnd::FromHandle(reinterpret_cast<HWND>(lParam)), \
                                                               AfxCtlColorKind()));)},
#define ON_WM_CTLCOLOR_REFLECT() \
  {WM_REFLECT_BASE + AFX_WM_CTLCOLOR, 0, 0, 0, nullptr, \
   AFX_THUNK(return reinterpret_cast<LRESULT>(self->CtlColor(CDC::FromHandle(reinterpret_cast<HDC>(wParam)), \
                                                             AfxCtlColorKind()));)},
#define ON_WM_DRAWITEM() \
  {WM_DRAWITEM, 0, 0, 0, nullptr, \
   AFX_THUNK(self->OnDrawItem(static_cast<int>(wParam), reinterpret_cast<DRAWITEMSTRUCT*>(lParam)); return TRUE;)},
#define ON_WM_DRAWITEM_REFLECT() \
  {WM_REFLECT_BASE + WM_DRAWITEM, 0, 0, 0, nullptr, \
   AFX_THUNK(self->DrawItem(reinterpret_cast<DRAWITEMSTRUCT*>(lParam)); return TRUE;)},
#define ON_WM_MEASUREITEM() \
  {WM_MEASUREITEM, 0, 0, 0, nullptr, \
   AFX_THUNK(self->OnMeasureItem(static_cast<int>(wParam), reinterpret_cast<MEASUREITEMSTRUCT*>(lParam)); return TRUE;)},
#define ON_WM_MEASUREITEM_REFLECT() \
  {WM_REFLECT_BASE + WM_MEASUREITEM, 0, 0, 0, nullptr, \
   AFX_THUNK(self->MeasureItem(reinterpret_cast<MEASUREITEMSTRUCT*>(lParam)); return TRUE;)},
#define ON_WM_MBUTTONDOWN() {WM_MBUTTONDOWN, 0, 0, 0, nullptr, AFX_MOUSE_THUNK(OnMButtonDown)},
#define ON_WM_RBUTTONDBLCLK() {WM_RBUTTONDBLCLK, 0, 0, 0, nullptr, AFX_MOUSE_THUNK(OnRButtonDblClk)},
#define ON_WM_NCRBUTTONDOWN() {WM_NCRBUTTONDOWN, 0, 0, 0, nullptr, AFX_MOUSE_THUNK(OnNcRButtonDown)},
#define ON_WM_NCRBUTTONUP() {WM_NCRBUTTONUP, 0, 0, 0, nullptr, AFX_MOUSE_THUNK(OnNcRButtonUp)},
#define ON_WM_SETCURSOR() \
  {WM_SETCURSOR, 0, 0, 0, nullptr, \
   AFX_THUNK(return self->OnSetCursor(CWnd::FromHandle(reinterpret_cast<HWND>(wParam)), LOWORD(lParam), \
                                      HIWORD(lParam));)},
#define ON_WM_MENUCHAR() \
  {WM_MENUCHAR, 0, 0, 0, nullptr, \
   AFX_THUNK(return self->OnMenuChar(LOWORD(wParam), HIWORD(wParam), CMenu::FromHandle(reinterpret_cast<HMENU>(lParam)));)},
#define ON_WM_SYSCOLORCHANGE() {WM_SYSCOLORCHANGE, 0, 0, 0, nullptr, AFX_THUNK(self->OnSysColorChange(); return 0;)},
#define ON_WM_NCCALCSIZE() \
  {WM_NCCALCSIZE, 0, 0, 0, nullptr, \
   AFX_THUNK(self->OnNcCalcSize(static_cast<BOOL>(wParam), reinterpret_cast<NCCALCSIZE_PARAMS*>(lParam)); return 0;)},
#define ON_WM_NCPAINT() {WM_NCPAINT, 0, 0, 0, nullptr, AFX_THUNK(self->OnNcPaint(); return 0;)},
#define ON_WM_NCACTIVATE() \
  {WM_NCACTIVATE, 0, 0, 0, nullptr, AFX_THUNK(return self->OnNcActivate(static_cast<BOOL>(wParam));)},
#define ON_WM_NCDESTROY() {WM_NCDESTROY, 0, 0, 0, nullptr, AFX_THUNK(self->OnNcDestroy(); return 0;)},
#define ON_WM_ACTIVATE() \
  {WM_ACTIVATE, 0, 0, 0, nullptr, \
   AFX_THUNK(self->OnActivate(LOWORD(wParam), CWnd::FromHandle(reinterpret_cast<HWND>(lParam)), \
                              static_cast<BOOL>(HIWORD(wParam))); \
             return 0;)},
#define ON_WM_WINDOWPOSCHANGING() \
  {WM_WINDOWPOSCHANGING, 0, 0, 0, nullptr, \
   AFX_THUNK(self->OnWindowPosChanging(reinterpret_cast<WINDOWPOS*>(lParam)); return 0;)},
#define ON_WM_SIZING() \
  {WM_SIZING, 0, 0, 0, nullptr, \
   AFX_THUNK(self->OnSizing(static_cast<UINT>(wParam), reinterpret_cast<LPRECT>(lParam)); return TRUE;)},

// The kind of the WM_CTLCOLOR* message being dispatched (0 message box ... 6 static).
PLATFORM_API UINT AfxCtlColorKind();
