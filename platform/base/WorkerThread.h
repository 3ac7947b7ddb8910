// Whether the calling thread is a worker: one that runs a procedure given to AfxBeginThread.
// Workers touch no window and show no message box; they post to a window's thread.
#pragma once

#include "platform/base/Types.h"

PLATFORM_API bool PlatformIsWorkerThread();
PLATFORM_API void PlatformMarkWorkerThread(bool worker);
