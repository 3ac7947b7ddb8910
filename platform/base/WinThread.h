// The class library's thread object and AfxBeginThread.
#pragma once

#include "platform/base/CmdTarget.h"
#include "platform/base/Threads.h"

class CWnd;

using AFX_THREADPROC = UINT (*)(LPVOID);

class PLATFORM_API CWinThread : public CCmdTarget {
 public:
  CWinThread() = default;
  CWinThread(AFX_THREADPROC proc, LPVOID parameter) : m_pfnThreadProc(proc), m_pThreadParams(parameter) {}
  ~CWinThread() override;

  // Starts the thread; the object deletes itself when it ends if m_bAutoDelete is set.
  BOOL CreateThread(DWORD flags = 0, UINT stackSize = 0, LPSECURITY_ATTRIBUTES security = nullptr);
  DWORD ResumeThread();
  BOOL SetThreadPriority(int priority);
  int GetThreadPriority();
  operator HANDLE() const { return m_hThread; }  // NOLINT

  // The thread body of objects without a procedure.
  virtual BOOL InitInstance();
  virtual int Run();
  virtual int ExitInstance();

  HANDLE m_hThread = nullptr;
  DWORD m_nThreadID = 0;
  BOOL m_bAutoDelete = TRUE;
  CWnd* m_pMainWnd = nullptr;
  AFX_THREADPROC m_pfnThreadProc = nullptr;
  LPVOID m_pThreadParams = nullptr;

 private:
  static DWORD Start(LPVOID self);
};

// Starts proc(parameter) on a new detached thread at the given priority. The object
// returned is deleted when the thread ends, unless m_bAutoDelete is cleared first
// (start suspended to do so safely).
PLATFORM_API CWinThread* AfxBeginThread(AFX_THREADPROC proc, LPVOID parameter,
                                        int priority = THREAD_PRIORITY_NORMAL, UINT stackSize = 0,
                                        DWORD flags = 0, LPSECURITY_ATTRIBUTES security = nullptr);
