// An icon in the taskbar's notification area with a tooltip, a menu on right click, a default
// command on left click and icon animation; the icon comes back when the shell restarts.
#pragma once

#include <vector>

#include "platform/Platform.h"

// Registered at start-up: the shell broadcasts it when it (re)starts.
extern UINT g_uTaskbarCreatedMsg;

class CTrayIcon {
 public:
  static constexpr UINT_PTR kAnimationTimer = 4567;
  static constexpr int kMaxTipLength = 64;  // with the terminator

  CTrayIcon();
  CTrayIcon(HINSTANCE hInstance, HWND hNotify, UINT uCallbackMessage, LPCSTR pszTip, HICON hIcon, UINT uID,
            BOOL bHidden = FALSE);
  virtual ~CTrayIcon();
  CTrayIcon(const CTrayIcon&) = delete;
  CTrayIcon& operator=(const CTrayIcon&) = delete;

  BOOL Create(HINSTANCE hInstance, HWND hNotify, UINT uCallbackMessage, LPCSTR pszTip, HICON hIcon, UINT uID,
              BOOL bHidden = FALSE);

  BOOL AddIcon();
  BOOL RemoveIcon();
  BOOL HideIcon();
  BOOL ShowIcon();
  BOOL MoveToRight();
  BOOL IsEnabled() const { return m_bEnabled; }
  BOOL IsHidden() const { return m_bHidden; }
  BOOL IsRemoved() const { return m_bRemoved; }
  BOOL IsShowPending() const { return m_bShowPending; }

  BOOL SetIcon(HICON hIcon);
  BOOL SetIcon(LPCSTR lpszIconName);
  BOOL SetIcon(UINT nIDResource);
  BOOL SetStandardIcon(LPCSTR lpIconName);
  BOOL SetStandardIcon(UINT nIDResource);
  HICON GetIcon() const;

  BOOL SetTooltipText(LPCSTR pszTip);
  BOOL SetTooltipText(UINT nID);
  // A copy in a static buffer; null when the class is disabled.
  LPCSTR GetTooltipText() const;

  BOOL SetNotificationWnd(HWND hNotifyWnd);
  HWND GetNotificationWnd() const;
  BOOL SetTargetWnd(HWND hTargetWnd);
  HWND GetTargetWnd() const;
  BOOL SetCallbackMessage(UINT uCallbackMessage);
  UINT GetCallbackMessage() const;
  BOOL SetMenuDefaultItem(UINT uItem, BOOL bByPos);
  void GetMenuDefaultItem(UINT& uItem, BOOL& bByPos) const;

  BOOL SetIconList(UINT uFirstIconID, UINT uLastIconID);
  BOOL SetIconList(const HICON* pHIconList, UINT nNumIcons);
  BOOL Animate(UINT nDelayMilliSeconds, int nNumSeconds = 0);  // 0 seconds: endless
  BOOL StepAnimation();
  BOOL StopAnimation();
  size_t GetIconListCount() const { return m_IconList.size(); }

  HWND GetSafeHwnd() const { return m_hWnd; }

  virtual LRESULT OnTrayNotification(WPARAM wParam, LPARAM lParam);

 protected:
  friend LRESULT CALLBACK TrayWindowProc(HWND, UINT, WPARAM, LPARAM);

  void Initialise();
  void InstallIconPending();
  LRESULT OnTaskbarCreated(WPARAM wParam, LPARAM lParam);
  LRESULT OnSettingChange(UINT uFlags, LPCSTR lpszSection);
  void OnTimer(UINT_PTR nIDEvent);
  HWND CommandWindow() const;
  UINT DefaultCommandByPosition() const;
  void ShowMenu(HWND target);
  void RemoveListIcons();

  NOTIFYICONDATAA m_tnd{};
  HINSTANCE m_hInstance = nullptr;
  HWND m_hWnd = nullptr;
  HWND m_hTargetWnd = nullptr;
  BOOL m_bEnabled = FALSE;
  BOOL m_bHidden = TRUE;
  BOOL m_bRemoved = TRUE;
  BOOL m_bShowPending = FALSE;
  UINT m_uCreationFlags = 0;
  std::vector<HICON> m_IconList;
  size_t m_nCurrentIcon = 0;
  UINT_PTR m_uIDTimer = 0;
  time_t m_StartTime = 0;
  int m_nAnimationPeriod = 0;
  HICON m_hSavedIcon = nullptr;
  UINT m_DefaultMenuItemID = 0;
  BOOL m_DefaultMenuItemByPos = TRUE;
};

LRESULT CALLBACK TrayWindowProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);

// The notification area's rectangle on the screen, or a guess in the work area's corner.
void GetTrayWndRect(LPRECT lpTrayRect);
// Whether the system animates minimising windows.
BOOL GetDoWndAnimation();
// Takes the window off the taskbar by giving it a hidden owner.
BOOL RemoveTaskbarIcon(HWND hWnd);
// Shows the window again and brings it to the front.
void RestoreFromTray(HWND hWnd);
