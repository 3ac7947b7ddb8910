#include "platform/afx/IconPaint.h"

#include "platform/afx/Dc.h"

#ifndef WM_ICONERASEBKGND
#define WM_ICONERASEBKGND 0x0027
#endif

void PaintMinimizedIcon(CWnd& window, HICON icon) {
  CPaintDC dc(&window);
  window.SendMessage(WM_ICONERASEBKGND, reinterpret_cast<WPARAM>(dc.GetSafeHdc()), 0);
  RECT client;
  window.GetClientRect(&client);
  const int x = (client.right - client.left - ::GetSystemMetrics(SM_CXICON) + 1) / 2;
  const int y = (client.bottom - client.top - ::GetSystemMetrics(SM_CYICON) + 1) / 2;
  dc.DrawIcon(x, y, icon);
}
