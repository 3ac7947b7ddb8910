/*
 * Gives the library's dialogs a shared base: each message is handled under the library's module
 * state, and Enter or Esc in a child page goes to the top-level window that holds it.
 */
#include "telqua/window/FxDialog.h"

#include "telqua/window/TelquaModule.h"
#include "skin/windows/SkinFrame.h"

LRESULT CFxDialog::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  AFX_MANAGE_STATE(TelquaModuleState());
  return CSkinDialog::WindowProc(msg, wParam, lParam);
}

void CFxDialog::OnOK() {
  if (!PassToHolder(IDOK)) CSkinDialog::OnOK();
}

void CFxDialog::OnCancel() {
  if (!PassToHolder(IDCANCEL)) CSkinDialog::OnCancel();
}

bool CFxDialog::PassToHolder(int command) {
  // Top-level dialogs close as usual. Any child returns true, so its own OK or Cancel never runs,
  // even when no holder is found.
  if (!(GetStyle() & WS_CHILD)) return false;
  HWND holder = ::GetAncestor(m_hWnd, GA_ROOT);
  if (holder != nullptr && holder != m_hWnd) ::SendMessageA(holder, WM_COMMAND, MAKEWPARAM(command, 0), 0);
  return true;
}

HICON LoadFxIcon(UINT id) {
  return LoadIconA(TelquaModuleHandle(), MAKEINTRESOURCE(id));
}

int FxAttachFrame(CDialog* dialog, CSkinFrame& frame, int* attachPending) {
  frame.InitSkin("");
  // Attaches only while the flag is 1, then clears it, so later calls just reapply the frame.
  if (*attachPending == 1) {
    frame.AttachDialog(dialog);
    *attachPending = 0;
    frame.m_bNotifyOwner = 0;
  }
  ::SetWindowPos(dialog->m_hWnd, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_FRAMECHANGED);
  // The frame paints its corners in the key colour, cut out as on the main window.
  if (auto* skinned = dynamic_cast<CSkinDialog*>(dialog)) skinned->SetColorKey(CSkinFrame::kEdgeKey, TRUE);
  return 1;
}
