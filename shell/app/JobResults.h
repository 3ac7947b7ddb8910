// What the main window tells the user when a mix or voice job reports its end.
#pragma once

#include <optional>
#include <string>

#include "platform/base/Types.h"

struct JobResultMessage {
  bool box;  // a message box of the main window; otherwise the notice pop-up
  std::string title;
  std::string text;
};

// The message for a PN_MIX_RESULT or PN_VOICE_RESULT detail; none for details without one.
// outputPath is the mix page's output file; latestVersion the version the server announced.
std::optional<JobResultMessage> JobResult(WPARAM code, LPARAM detail, const std::string& outputPath,
                                          int latestVersion);
