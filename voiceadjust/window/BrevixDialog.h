// The base of the voice library's dialogs and pages: each message is handled under the library's
// own module state, whichever loop dispatches it, so the library's resources are found first.
#pragma once

#include "skin/windows/SkinDialog.h"

class CBrevixDialog : public CSkinDialog {
 public:
  CBrevixDialog(UINT nIDTemplate, CWnd* pParent) : CSkinDialog(nIDTemplate, pParent) {}

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    return CSkinDialog::WindowProc(message, wParam, lParam);
  }
};
