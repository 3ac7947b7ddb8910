/*
 * Attaches the skin frame to a dialog and then resizes the dialog so its client area keeps the
 * size it had before the frame changed its caption.
 */
#include "program/FrameAttach.h"

namespace {

// Changes the outer size by the client shortfall and keeps the position. For example, a client of
// 400x280 that should be 400x300 makes the window 20 pixels taller.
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

}  // namespace

void AttachSkinFrameOnce(CSkinFrame& frame, CSkinDialog& dialog, BOOL& pending, bool notify) {
  // Measured before the frame is set up, so this is the template's client size.
  CRect client;
  dialog.GetClientRect(&client);
  frame.InitSkin("");
  if (pending) {
    frame.AttachDialog(&dialog);
    frame.m_bNotifyOwner = notify ? 1 : 0;
    pending = FALSE;
  }
  // SWP_FRAMECHANGED makes the window recompute its frame, so the client size read next reflects
  // the new caption.
  dialog.SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
  GrowToClientSize(dialog, client.Size());
  if (notify) dialog.SetColorKey(CSkinFrame::kEdgeKey, TRUE);
}
