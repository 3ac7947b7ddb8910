#include "platform/base/CmdTarget.h"
#include "platform/base/Object.h"

CObject::~CObject() = default;
CCmdTarget::~CCmdTarget() = default;
