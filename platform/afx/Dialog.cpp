#include "platform/afx/Dialog.h"

#include "platform/afx/Resources.h"
#include "platform/base/Trace.h"

namespace {

thread_local CDialog* t_creating = nullptr;

// A modal dialog is owned by its parent's top-level window; without a parent by the window in front
// of the main window (its last active pop-up), as the class library does, so that a dialog opened
// over a dialog holds it.
HWND OwnerFor(CWnd* parent) {
  HWND owner = parent != nullptr ? parent->m_hWnd : nullptr;
  if (owner != nullptr) return GetAncestor(owner, GA_ROOT);
  CWnd* main = AfxGetMainWnd();
  owner = main != nullptr ? main->m_hWnd : nullptr;
  return owner != nullptr ? GetLastActivePopup(GetAncestor(owner, GA_ROOT)) : nullptr;
}

std::string NameOf(LPCSTR name) {
  return IS_INTRESOURCE(name) ? "#" + std::to_string(reinterpret_cast<ULONG_PTR>(name)) : std::string(name);
}

}  // namespace

BEGIN_MESSAGE_MAP(CDialog, CWnd)
  ON_COMMAND(IDOK, OnOkCommand)
  ON_COMMAND(IDCANCEL, OnCancelCommand)
END_MESSAGE_MAP()

CDialog::CDialog(UINT templateId, CWnd* parent)
    : m_lpszTemplateName(MAKEINTRESOURCE(templateId)), m_nIDHelp(templateId), m_pParentWnd(parent) {}

CDialog::CDialog(LPCSTR templateName, CWnd* parent) : m_pParentWnd(parent) {
  name_ = NameOf(templateName);
  m_lpszTemplateName = name_.c_str();
}

// The object takes the window over on its first message, before WM_INITDIALOG.
INT_PTR CALLBACK CDialog::DlgProc(HWND hwnd, UINT msg, WPARAM, LPARAM) {
  CWnd* wnd = CWnd::FromHandlePermanent(hwnd);
  if (wnd == nullptr && t_creating != nullptr) {
    CDialog* dlg = t_creating;
    t_creating = nullptr;
    dlg->SubclassWindow(hwnd);
    wnd = dlg;
  }
  if (msg != WM_INITDIALOG) return FALSE;
  auto* dlg = dynamic_cast<CDialog*>(wnd);
  return dlg != nullptr ? dlg->OnInitDialog() : TRUE;
}

HWND CDialog::CreateFromTemplate(HWND owner) {
  HINSTANCE module = AfxFindResourceHandle(m_lpszTemplateName, RT_DIALOG);
  const DialogTemplate* t = AfxFindDialogTemplate(module, m_lpszTemplateName);
  if (t == nullptr) return nullptr;
  DialogTemplate hidden = *t;
  hidden.style &= ~WS_VISIBLE;
  t_creating = this;
  HWND h = CreateDialogIndirectParamA(module, &hidden, owner, DlgProc, 0);
  t_creating = nullptr;
  if (h == nullptr) {
    ORV_TRACE_ERROR("dialog", "dialog %s not created", ResourceKey(m_lpszTemplateName).c_str());
  }
  if (h != nullptr && (t->style & WS_VISIBLE)) ::ShowWindow(h, SW_SHOWNORMAL);
  return h;
}

INT_PTR CDialog::DoModal() {
  HWND owner = OwnerFor(m_pParentWnd);
  bool disabled = owner != nullptr && ::IsWindowEnabled(owner);
  if (disabled) ::EnableWindow(owner, FALSE);
  HWND h = CreateFromTemplate(owner);
  INT_PTR result = -1;
  if (h != nullptr) {
    result = PlatformRunModalDialog(h, owner, [](MSG* msg, HWND dialog) {
      return AfxPreTranslateMessage(msg, dialog);
    });
  }
  if (disabled) ::EnableWindow(owner, TRUE);
  if (h != nullptr && ::IsWindow(h)) ::DestroyWindow(h);
  if (owner != nullptr && ::IsWindow(owner)) ::SetActiveWindow(owner);
  return result;
}

BOOL CDialog::Create(UINT templateId, CWnd* parent) {
  return Create(MAKEINTRESOURCE(templateId), parent);
}

BOOL CDialog::Create(LPCSTR templateName, CWnd* parent) {
  name_ = NameOf(templateName);
  m_lpszTemplateName = name_.c_str();
  if (parent != nullptr) m_pParentWnd = parent;
  HWND owner = m_pParentWnd != nullptr ? m_pParentWnd->m_hWnd : nullptr;
  return CreateFromTemplate(owner) != nullptr;
}

void CDialog::EndDialog(int result) {
  ::EndDialog(m_hWnd, result);
}

BOOL CDialog::OnInitDialog() {
  UpdateData(FALSE);
  return TRUE;
}

void CDialog::OnOK() {
  if (!UpdateData(TRUE)) return;
  EndDialog(IDOK);
}

void CDialog::OnCancel() {
  EndDialog(IDCANCEL);
}

BOOL CDialog::PreTranslateMessage(MSG* msg) {
  if (msg->message < WM_KEYFIRST || msg->message > WM_KEYLAST) return FALSE;
  // Keyboard navigation of this dialog only; messages of other windows pass on.
  if (msg->hwnd != m_hWnd && !::IsChild(m_hWnd, msg->hwnd)) return FALSE;
  return ::IsDialogMessageA(m_hWnd, msg);
}
