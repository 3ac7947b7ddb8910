// Run-time class records and dynamic creation of window classes by name.
#pragma once

#include "platform/base/Types.h"

class CObject;

struct PLATFORM_API CRuntimeClass {
  LPCSTR m_lpszClassName;
  int m_nObjectSize;
  CObject* (*m_pfnCreateObject)();
  const CRuntimeClass* (*m_pfnGetBaseClass)();

  // A new object of the class, or null when the class cannot be created dynamically.
  CObject* CreateObject() const { return m_pfnCreateObject != nullptr ? m_pfnCreateObject() : nullptr; }
  BOOL IsDerivedFrom(const CRuntimeClass* base) const;
  // A registered class by its name, for creation from stored names.
  static const CRuntimeClass* FromName(LPCSTR name);
};

// Registers a class record so that FromName finds it.
struct PLATFORM_API AfxClassInit {
  explicit AfxClassInit(const CRuntimeClass* cls);
};

#define RUNTIME_CLASS(theClass) (theClass::GetThisClass())

#define DECLARE_DYNAMIC(theClass)                 \
 public:                                          \
  static const CRuntimeClass* GetThisClass();     \
  const CRuntimeClass* GetRuntimeClass() const override;

#define DECLARE_DYNCREATE(theClass) \
  DECLARE_DYNAMIC(theClass)         \
  static CObject* CreateObject();

#define AFX_IMPLEMENT_RUNTIMECLASS(theClass, baseClass, create)                                     \
  const CRuntimeClass* theClass::GetThisClass() {                                                 \
    static const CRuntimeClass record = {#theClass, static_cast<int>(sizeof(theClass)), create,   \
                                         &baseClass::GetThisClass};                               \
    return &record;                                                                               \
  }                                                                                               \
  const CRuntimeClass* theClass::GetRuntimeClass() const { return theClass::GetThisClass(); }      \
  static const AfxClassInit afxInit_##theClass(theClass::GetThisClass());

#define IMPLEMENT_DYNAMIC(theClass, baseClass) AFX_IMPLEMENT_RUNTIMECLASS(theClass, baseClass, nullptr)
#define IMPLEMENT_DYNCREATE(theClass, baseClass)                        \
  CObject* theClass::CreateObject() { return new theClass; }            \
  AFX_IMPLEMENT_RUNTIMECLASS(theClass, baseClass, &theClass::CreateObject)
