#include "fxwindow/FxDialog.h"

#include "fxwindow/TelquaModule.h"

LRESULT CFxDialog::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  AFX_MANAGE_STATE(TelquaModuleState());
  return CSkinDialog::WindowProc(msg, wParam, lParam);
}

HICON LoadFxIcon(UINT id) {
  return LoadIconA(TelquaModuleHandle(), MAKEINTRESOURCE(id));
}
