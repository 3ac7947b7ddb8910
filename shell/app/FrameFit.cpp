#include "shell/app/FrameFit.h"

void GrowToClientSize(CWnd& window, SIZE client) {
  CRect now;
  window.GetClientRect(&now);
  const int dx = client.cx - now.Width(), dy = client.cy - now.Height();
  if (dx == 0 && dy == 0) return;
  CRect outer;
  window.GetWindowRect(&outer);
  window.SetWindowPos(nullptr, 0, 0, outer.Width() + dx, outer.Height() + dy,
                      SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}
