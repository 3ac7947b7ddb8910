// Base of every class that receives commands; the window classes add message routing.
#pragma once

#include "platform/base/Object.h"

class PLATFORM_API CCmdTarget : public CObject {
 public:
  CCmdTarget() = default;
  ~CCmdTarget() override;
};
