// CWinApp: the application object, its run loop and the process entry that drives it.
#pragma once

#include "platform/afx/Wnd.h"
#include "platform/base/WinThread.h"

class PLATFORM_API CWinApp : public CWinThread {
 public:
  // The first application object made in the process is the one AfxGetApp answers; shared
  // objects that make their own (constructed when loaded) keep theirs for themselves.
  explicit CWinApp(LPCSTR appName = nullptr);
  ~CWinApp() override;

  BOOL InitInstance() override;
  // Runs the message loop until WM_QUIT, then ExitInstance; its result is the exit code.
  int Run() override;
  int ExitInstance() override;

  HICON LoadIcon(UINT id) const;
  HICON LoadIcon(LPCSTR name) const;

  LPCSTR m_pszAppName = nullptr;
  LPCSTR m_pszExeName = nullptr;
  LPCSTR m_lpCmdLine = "";
  HINSTANCE m_hInstance = nullptr;
  int m_nCmdShow = SW_SHOWNORMAL;

 private:
  CString appName_;
  CString exeName_;
  CString cmdLine_;
  int exitCode_ = 0;
  friend int AfxWinMain(int argc, char** argv);
};

PLATFORM_API CWinApp* AfxGetApp();
// The program's entry: InitInstance, then Run, of the application object. `main` calls it.
PLATFORM_API int AfxWinMain(int argc, char** argv);
