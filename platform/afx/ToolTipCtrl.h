// CToolTipCtrl: the tooltip control seen through the class library.
#pragma once

#include <cstring>

#include "platform/afx/Wnd.h"
#include "platform/controls/Controls.h"
#include "platform/controls/ToolTip.h"

class PLATFORM_API CToolTipCtrl : public CWnd {
 public:
  // A topmost popup owned by parent.
  BOOL Create(CWnd* parent, DWORD style = 0) {
    return CWnd::CreateEx(WS_EX_TOPMOST, TOOLTIPS_CLASS, nullptr, WS_POPUP | style, 0, 0, 0, 0,
                          parent != nullptr ? parent->m_hWnd : nullptr, nullptr);
  }
  // A tool over rect of window (the whole window when rect is null).
  BOOL AddTool(CWnd* window, LPCSTR text, LPCRECT rect = nullptr, UINT_PTR id = 0) {
    TOOLINFO info = Info(window, id);
    if (rect != nullptr) {
      info.rect = *rect;
    } else {
      info.uFlags |= TTF_IDISHWND;
      info.uId = reinterpret_cast<UINT_PTR>(window->m_hWnd);
    }
    info.lpszText = const_cast<LPSTR>(text);
    return static_cast<BOOL>(SendMessage(TTM_ADDTOOL, 0, reinterpret_cast<LPARAM>(&info)));
  }
  void DelTool(CWnd* window, UINT_PTR id = 0) {
    TOOLINFO info = Info(window, id);
    SendMessage(TTM_DELTOOL, 0, reinterpret_cast<LPARAM>(&info));
  }
  void UpdateTipText(LPCSTR text, CWnd* window, UINT_PTR id = 0) {
    TOOLINFO info = Info(window, id);
    info.lpszText = const_cast<LPSTR>(text);
    SendMessage(TTM_UPDATETIPTEXT, 0, reinterpret_cast<LPARAM>(&info));
  }
  void SetToolRect(CWnd* window, UINT_PTR id, LPCRECT rect) {
    TOOLINFO info = Info(window, id);
    info.rect = *rect;
    SendMessage(TTM_NEWTOOLRECT, 0, reinterpret_cast<LPARAM>(&info));
  }
  int GetToolCount() const { return static_cast<int>(SendMessage(TTM_GETTOOLCOUNT)); }
  void Activate(BOOL activate) { SendMessage(TTM_ACTIVATE, static_cast<WPARAM>(activate)); }
  void RelayEvent(LPMSG msg) { SendMessage(TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(msg)); }
  void SetDelayTime(DWORD which, int ms) { SendMessage(TTM_SETDELAYTIME, which, ms); }
  void Pop() { SendMessage(TTM_POP); }

 private:
  static TOOLINFO Info(CWnd* window, UINT_PTR id) {
    TOOLINFO info;
    std::memset(&info, 0, sizeof info);
    info.cbSize = sizeof info;
    info.hwnd = window != nullptr ? window->m_hWnd : nullptr;
    info.uId = id;
    return info;
  }
};
