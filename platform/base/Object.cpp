#include "platform/base/Object.h"

#include "platform/base/CmdTarget.h"

CObject::~CObject() = default;
CCmdTarget::~CCmdTarget() = default;
