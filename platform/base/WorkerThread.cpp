#include "platform/base/WorkerThread.h"

namespace {
thread_local bool t_worker = false;
}  // namespace

bool PlatformIsWorkerThread() { return t_worker; }

void PlatformMarkWorkerThread(bool worker) { t_worker = worker; }
