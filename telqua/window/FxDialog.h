// Base of the library's dialogs and pages: a skinned dialog whose messages run in the library's
// module state, so the resources they load at any time are the library's own. A page passes Enter
// and Esc on to the window that holds it, which decides what they do.
#pragma once

#include "skin/windows/SkinDialog.h"

class CFxDialog : public CSkinDialog {
 public:
  CFxDialog(UINT nIDTemplate, CWnd* pParent) : CSkinDialog(nIDTemplate, pParent) {}

 protected:
  LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;
  void OnOK() override;
  void OnCancel() override;

 private:
  bool PassToHolder(int command);
};

// The kind of a WM_CTLCOLOR request for a static control or group box.
constexpr UINT kCtlColorStatic = 6;

class CSkinFrame;
// Puts the frame skin on a dialog of its own (the first time), with its close button sending WM_CLOSE,
// and makes the new frame take effect. Returns 1.
int FxAttachFrame(CDialog* dialog, CSkinFrame& frame, int* attachPending);

// An icon of the library's resources.
HICON LoadFxIcon(UINT id);
