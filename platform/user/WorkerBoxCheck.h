// A message box asked for on a worker thread is a fault: it is traced, and the check set here is
// called (before the box is answered or shown) so that a test can fail on it.
#pragma once

#include <functional>

#include "platform/base/Types.h"

using PlatformWorkerBoxCheck = std::function<void(const char* text, const char* caption)>;
// An empty function removes the check; it must be thread-safe.
PLATFORM_API void PlatformSetWorkerBoxCheck(PlatformWorkerBoxCheck check);
