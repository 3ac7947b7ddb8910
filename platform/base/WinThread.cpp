#include "platform/base/WinThread.h"

#include "platform/base/WorkerThread.h"

CWinThread::~CWinThread() {
  if (m_hThread != nullptr) ::CloseHandle(m_hThread);
}

BOOL CWinThread::CreateThread(DWORD flags, UINT stackSize, LPSECURITY_ATTRIBUTES security) {
  if (m_hThread != nullptr) return FALSE;
  // Always start suspended so that the handle and id are in place before the body can end.
  DWORD tid = 0;
  HANDLE h = ::CreateThread(security, stackSize, &CWinThread::Start, this, flags | CREATE_SUSPENDED, &tid);
  if (h == nullptr) return FALSE;
  m_hThread = h;
  m_nThreadID = tid;
  if ((flags & CREATE_SUSPENDED) == 0) ::ResumeThread(h);
  return TRUE;
}

DWORD CWinThread::ResumeThread() {
  return ::ResumeThread(m_hThread);
}

BOOL CWinThread::SetThreadPriority(int priority) {
  return ::SetThreadPriority(m_hThread, priority);
}

int CWinThread::GetThreadPriority() {
  return ::GetThreadPriority(m_hThread);
}

BOOL CWinThread::InitInstance() {
  return FALSE;
}

int CWinThread::Run() {
  return ExitInstance();
}

int CWinThread::ExitInstance() {
  return 0;
}

DWORD CWinThread::Start(LPVOID self) {
  auto* thread = static_cast<CWinThread*>(self);
  DWORD code = 0;
  if (thread->m_pfnThreadProc != nullptr) {
    PlatformMarkWorkerThread(true);
    code = thread->m_pfnThreadProc(thread->m_pThreadParams);
  } else if (thread->InitInstance()) {
    code = static_cast<DWORD>(thread->Run());
  } else {
    code = static_cast<DWORD>(thread->ExitInstance());
  }
  if (thread->m_bAutoDelete) delete thread;
  return code;
}

CWinThread* AfxBeginThread(AFX_THREADPROC proc, LPVOID parameter, int priority, UINT stackSize, DWORD flags,
                           LPSECURITY_ATTRIBUTES security) {
  if (proc == nullptr) return nullptr;
  auto* thread = new CWinThread(proc, parameter);
  if (!thread->CreateThread(flags | CREATE_SUSPENDED, stackSize, security)) {
    delete thread;
    return nullptr;
  }
  thread->SetThreadPriority(priority);
  if ((flags & CREATE_SUSPENDED) == 0) thread->ResumeThread();
  return thread;
}
