// Runs the thread's queue as the program's message loops do: every message is first offered to
// the windows' PreTranslateMessage, where the dialogs take their keys (Tab, Enter, Escape).
#pragma once

#include "platform/Platform.h"
#include "platform/display/TestInput.h"

namespace testpump {

// Until the queue is empty; a WM_QUIT is left for the caller's loop.
inline void PumpTranslated() {
  MSG m;
  for (int n = 0; n < 100000 && PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE); ++n) {
    if (m.message == WM_QUIT) {
      PostQuitMessage(static_cast<int>(m.wParam));
      return;
    }
    if (AfxPreTranslateMessage(&m, nullptr)) continue;
    TranslateMessage(&m);
    DispatchMessageA(&m);
  }
}

// A key pressed and let go through the layer's input path, then the queue run.
inline void PressKey(UINT vk) {
  TestInputKey(vk, true);
  TestInputKey(vk, false);
  PumpTranslated();
}

// A list takes the keys, and Home, then Down `row` times, select that row as a user's keys do.
inline void SelectRowByKeys(HWND list, int row) {
  ::SetFocus(list);
  PressKey(VK_HOME);
  for (int i = 0; i < row; ++i) PressKey(VK_DOWN);
}

}  // namespace testpump
