// Critical sections: recursive locks, in the platform's C form and the class library's.
#pragma once

#include <pthread.h>

#include "platform/base/Types.h"

struct CRITICAL_SECTION {
  pthread_mutex_t mutex;
};
using LPCRITICAL_SECTION = CRITICAL_SECTION*;

PLATFORM_API void InitializeCriticalSection(LPCRITICAL_SECTION section);
PLATFORM_API void DeleteCriticalSection(LPCRITICAL_SECTION section);
PLATFORM_API void EnterCriticalSection(LPCRITICAL_SECTION section);
PLATFORM_API BOOL TryEnterCriticalSection(LPCRITICAL_SECTION section);
PLATFORM_API void LeaveCriticalSection(LPCRITICAL_SECTION section);

class PLATFORM_API CSyncObject {
 public:
  CSyncObject() = default;
  CSyncObject(const CSyncObject&) = delete;
  CSyncObject& operator=(const CSyncObject&) = delete;
  virtual ~CSyncObject();
  virtual BOOL Lock(DWORD timeout = 0xFFFFFFFFu) = 0;
  virtual BOOL Unlock() = 0;
};

class PLATFORM_API CCriticalSection : public CSyncObject {
 public:
  CCriticalSection();
  ~CCriticalSection() override;
  BOOL Lock(DWORD timeout = 0xFFFFFFFFu) override;
  BOOL Unlock() override;
  operator CRITICAL_SECTION*() { return &m_sect; }  // NOLINT

  CRITICAL_SECTION m_sect;
};

// Holds a lock on a sync object for one scope.
class PLATFORM_API CSingleLock {
 public:
  explicit CSingleLock(CSyncObject* object, BOOL initialLock = FALSE);
  CSingleLock(const CSingleLock&) = delete;
  CSingleLock& operator=(const CSingleLock&) = delete;
  ~CSingleLock();
  BOOL Lock(DWORD timeout = 0xFFFFFFFFu);
  BOOL Unlock();
  BOOL IsLocked() const { return m_bAcquired; }

 private:
  CSyncObject* m_pObject;
  BOOL m_bAcquired = FALSE;
};
