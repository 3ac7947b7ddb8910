/*
 * Owns the tool dialog and forwards the engine's port calls to it, switching to this module's MFC
 * state for each call that touches windows. DisplaySize and LevelsReady skip that switch and go
 * straight to the level label, whose methods read atomics or take a mutex. CreateVoiceWindow
 * passes a created window's ownership to the caller.
 */
#include "voiceadjust/window/VoiceWindow.h"

#include "platform/base/Trace.h"
#include "resources/Brevix/BrevixIds.h"
#include "voiceadjust/window/BrevixModule.h"
#include "voiceadjust/window/VoiceAdjustDlg.h"

VoiceWindow::VoiceWindow(VoiceEngine& engine) : engine_(engine) {}

VoiceWindow::~VoiceWindow() {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  // The window is destroyed only while it still exists, before dlg_ frees the object.
  if (dlg_ && dlg_->GetSafeHwnd() != nullptr) dlg_->DestroyWindow();
}

bool VoiceWindow::Create() {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  RegisterBrevixModule();
  dlg_ = std::make_unique<CVoiceAdjustDlg>(engine_);
  if (!dlg_->Create(IDD_VOICE_ADJUST, nullptr)) {
    ORV_TRACE_ERROR("Brevix", "the voice adjustment window cannot be created");
    // After a failed Create dlg_ is null, and the other methods dereference it, so they need a
    // successful Create.
    dlg_.reset();
    return false;
  }
  ::SetForegroundWindow(dlg_->m_hWnd);
  ::SetWindowPos(dlg_->m_hWnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  return true;
}

void VoiceWindow::Show(bool show) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  dlg_->ShowWindow(show ? SW_SHOW : SW_HIDE);
}

void VoiceWindow::Minimize() {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  dlg_->ShowWindow(SW_MINIMIZE);
}

int VoiceWindow::SetTitle(const char* title) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  dlg_->SetWindowText(title);
  return ::InvalidateRect(dlg_->m_hWnd, nullptr, TRUE);
}

void VoiceWindow::RefreshPages() {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  dlg_->RefreshPages();
}

bool VoiceWindow::DisplaySize(int* width, int* height) {
  return dlg_->LevelLabel().StripSize(width, height);
}

void VoiceWindow::LevelsReady(const LevelDisplay& levels) {
  dlg_->LevelLabel().TakeLevels(levels);
}

VoiceWindowPort* CreateVoiceWindow(VoiceEngine& engine) {
  auto window = std::make_unique<VoiceWindow>(engine);
  // On failure the unique_ptr deletes the window; on success release hands ownership to the
  // caller.
  if (!window->Create()) return nullptr;
  return window.release();
}
