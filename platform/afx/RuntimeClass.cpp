#include "platform/afx/RuntimeClass.h"

#include <cstring>
#include <mutex>
#include <vector>

namespace {

std::mutex& Lock() {
  static std::mutex lock;
  return lock;
}

std::vector<const CRuntimeClass*>& Classes() {
  static std::vector<const CRuntimeClass*> classes;
  return classes;
}

}  // namespace

BOOL CRuntimeClass::IsDerivedFrom(const CRuntimeClass* base) const {
  for (const CRuntimeClass* c = this; c != nullptr; c = c->m_pfnGetBaseClass != nullptr ? c->m_pfnGetBaseClass() : nullptr)
    if (c == base) return TRUE;
  return FALSE;
}

const CRuntimeClass* CRuntimeClass::FromName(LPCSTR name) {
  if (name == nullptr) return nullptr;
  std::lock_guard<std::mutex> g(Lock());
  for (const CRuntimeClass* c : Classes())
    if (std::strcmp(c->m_lpszClassName, name) == 0) return c;
  return nullptr;
}

AfxClassInit::AfxClassInit(const CRuntimeClass* cls) {
  std::lock_guard<std::mutex> g(Lock());
  Classes().push_back(cls);
}
