#include "telqua/window/FxDialog.h"

#include "telqua/window/TelquaModule.h"
#include "skin/windows/SkinFrame.h"

LRESULT CFxDialog::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  AFX_MANAGE_STATE(TelquaModuleState());
  return CSkinDialog::WindowProc(msg, wParam, lParam);
}

HICON LoadFxIcon(UINT id) {
  return LoadIconA(TelquaModuleHandle(), MAKEINTRESOURCE(id));
}

int FxAttachFrame(CDialog* dialog, CSkinFrame& frame, int* attachPending) {
  frame.InitSkin("");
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
