// Root of the class library's object hierarchy.
#pragma once

#include "platform/base/Types.h"

class PLATFORM_API CObject {
 public:
  CObject() = default;
  CObject(const CObject&) = delete;
  CObject& operator=(const CObject&) = delete;
  virtual ~CObject();
};
