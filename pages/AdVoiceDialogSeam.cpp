#include "pages/AdVoiceDialogSeam.h"

#include "platform/base/Trace.h"

// The production windows replace this body with their dialog once it exists.
void RunAdVoiceDialog() {
  ORV_TRACE_WARN("produced ads", "the advertisement voice dialog is not part of this build");
}
