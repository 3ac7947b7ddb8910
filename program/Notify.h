// How workers report to a window: WM_PRIVATE_NOTIFY sent synchronously, so the worker
// waits until the window has handled it, or posted.
#pragma once

#include "platform/base/Types.h"

void SendPrivateNotify(HWND window, WPARAM code, LPARAM detail);
// The same posted: the sender goes on at once (a report that may come while a box is up).
void PostPrivateNotify(HWND window, WPARAM code, LPARAM detail);

// Replaces the delivery (tests watch the notices this way); null restores it.
using NotifySink = void (*)(HWND window, WPARAM code, LPARAM detail);
void SetNotifySink(NotifySink sink);
