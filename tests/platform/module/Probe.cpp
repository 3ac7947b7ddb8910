// Loaded by the module tests: one plain export and the component entry points.
#include "platform/base/Types.h"

ORV_EXPORT int ProbeAnswer() {
  return 42;
}
ORV_EXPORT HRESULT DllRegisterServer() {
  return S_OK;
}
ORV_EXPORT HRESULT DllUnregisterServer() {
  return E_FAIL;
}
