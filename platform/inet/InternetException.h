// The failure of an internet operation, thrown by value and caught by reference.
#pragma once

#include "platform/base/Types.h"

class PLATFORM_API CInternetException {
 public:
  explicit CInternetException(DWORD error, DWORD_PTR context = 0) : m_dwError(error), m_dwContext(context) {}

  DWORD m_dwError;
  DWORD_PTR m_dwContext;
};
