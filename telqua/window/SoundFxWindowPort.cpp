/*
 * Puts the effects window behind the engine's window interface. The constructor switches to
 * Telqua's module state, registers its resources and creates the dialog; every later call first
 * checks that the window exists. The destructor removes the skin dialog before the main window.
 */
#include "telqua/window/SoundFxWindowPort.h"

#include "telqua/window/SoundFxDlg.h"
#include "telqua/window/TelquaModule.h"
#include "platform/base/Trace.h"
#include "resources/Telqua/TelquaIds.h"

CSoundFxWindowPort::CSoundFxWindowPort(FxEngine& engine) {
  // Switches to Telqua's module state so that dialog templates and icons load from this library's
  // resources.
  AFX_MANAGE_STATE(TelquaModuleState());
  EnsureTelquaResources();
  dlg_ = std::make_unique<CSoundFxDlg>(engine);
  // A window that cannot be made leaves the object without one; every call then does nothing.
  if (!dlg_->Create(IDD_FX_WINDOW, nullptr)) {
    ORV_TRACE_ERROR("telqua", "the effects window (dialog %d) could not be made", IDD_FX_WINDOW);
    return;
  }
  ::SetForegroundWindow(dlg_->m_hWnd);
  ::SetWindowPos(dlg_->m_hWnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE);
}

CSoundFxWindowPort::~CSoundFxWindowPort() {
  AFX_MANAGE_STATE(TelquaModuleState());
  // The skin dialog is owned by the main window, so it is taken down first.
  dlg_->DestroySkinDialog();
  if (HasWindow()) dlg_->DestroyWindow();
  dlg_.reset();
}

bool CSoundFxWindowPort::HasWindow() const {
  return dlg_ != nullptr && ::IsWindow(dlg_->m_hWnd);
}

void CSoundFxWindowPort::Show(bool show) {
  if (HasWindow()) dlg_->ShowWindow(show ? SW_SHOW : SW_HIDE);
}

void CSoundFxWindowPort::ArrangeButtons(int mode, bool forShow) {
  if (!HasWindow()) return;
  // The mode and forShow choose one button set, shared by the chain page and the about box's close
  // button.
  const FxChainButtonSet set = FxChainButtonSetFor(mode, forShow);
  dlg_->m_chainPage.ApplyButtonSet(set);
  dlg_->m_aboutDlg.ShowCloseButton(set.aboutCloseShown);
}

void CSoundFxWindowPort::SetSwitch(int effectId, bool checked) {
  if (HasWindow()) dlg_->m_chainPage.SetSwitch(effectId, checked);
}

void CSoundFxWindowPort::EnableEqSwitch(bool enable) {
  if (HasWindow()) dlg_->m_chainPage.EnableEqSwitch(enable);
}

void CSoundFxWindowPort::ResetPages() {
  if (!HasWindow()) return;
  // Returns to the first tab and clears the level strip before the pages go back to their
  // defaults.
  dlg_->m_tab.ShowPage(0);
  dlg_->m_display.ClearLevels();
  dlg_->m_display.Measure();
  dlg_->ResetPages();
}

void CSoundFxWindowPort::ShowSettings() {
  if (!HasWindow()) return;
  dlg_->m_eqPage.ShowEngineSettings();
  dlg_->m_modulationPage.ShowEngineValues();
  dlg_->m_dynamicsPage.ShowEngineValues();
  dlg_->m_wahBassPage.ShowEngineValues();
  dlg_->m_chainPage.ShowEngineSettings();
}

bool CSoundFxWindowPort::DisplaySize(int* width, int* height) {
  // Checks only for the dialog object, not for its window, since this may be called off the
  // window's thread.
  return dlg_ != nullptr && dlg_->m_display.StripSize(width, height);
}

void CSoundFxWindowPort::LevelsReady(const LevelDisplay& levels) {
  if (dlg_ != nullptr) dlg_->m_display.TakeLevels(levels);
}

FxWindowPort* CreateSoundFxWindow(FxEngine& engine) {
  // The caller owns the returned object and deletes it to destroy the window.
  return new CSoundFxWindowPort(engine);
}
