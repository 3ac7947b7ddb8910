#include "program/AdVoiceDialogPort.h"

#include <utility>

#include "platform/base/Trace.h"

namespace {

AdVoiceDialogRunner& Runner() {
  static AdVoiceDialogRunner runner;
  return runner;
}

}  // namespace

void SetAdVoiceDialogRunner(AdVoiceDialogRunner runner) {
  Runner() = std::move(runner);
}

bool RunAdVoiceDialog() {
  // A copy, so a dialog that registers another runner while it runs does not destroy itself.
  const AdVoiceDialogRunner runner = Runner();
  if (!runner) {
    ORV_TRACE_WARN("main window", "no advertisement voice dialog is registered");
    return false;
  }
  runner();
  return true;
}
