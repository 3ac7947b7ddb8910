// CDialog: modal and modeless dialogs from the module's templates.
#pragma once

#include "platform/afx/DialogManager.h"
#include "platform/afx/Wnd.h"

class PLATFORM_API CDialog : public CWnd {
 public:
  CDialog() = default;
  CDialog(UINT templateId, CWnd* parent = nullptr);
  CDialog(LPCSTR templateName, CWnd* parent = nullptr);

  // Runs the dialog until EndDialog; -1 when its template is missing.
  virtual INT_PTR DoModal();
  // A modeless dialog (or a page, for WS_CHILD templates).
  BOOL Create(UINT templateId, CWnd* parent = nullptr);
  BOOL Create(LPCSTR templateName, CWnd* parent = nullptr);
  void EndDialog(int result);

  virtual BOOL OnInitDialog();
  virtual void OnOK();
  virtual void OnCancel();
  BOOL PreTranslateMessage(MSG* msg) override;

  void SetDefID(UINT id) { SendMessage(DM_SETDEFID, id, 0); }
  DWORD GetDefID() const { return static_cast<DWORD>(SendMessage(DM_GETDEFID, 0, 0)); }
  void NextDlgCtrl() const { SendMessage(WM_NEXTDLGCTL, 0, 0); }
  void GotoDlgCtrl(CWnd* control) { SendMessage(WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(control->m_hWnd), 1); }
  void MapDialogRect(LPRECT rect) const { ::MapDialogRect(m_hWnd, rect); }

  LPCSTR m_lpszTemplateName = nullptr;
  UINT m_nIDHelp = 0;
  CWnd* m_pParentWnd = nullptr;

  DECLARE_MESSAGE_MAP()

 private:
  HWND CreateFromTemplate(HWND owner);
  static INT_PTR CALLBACK DlgProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
  void OnOkCommand() { OnOK(); }
  void OnCancelCommand() { OnCancel(); }
  std::string name_;
};
