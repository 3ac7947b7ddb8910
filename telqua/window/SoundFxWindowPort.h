// The effects window behind the engine's window seam. The engine owns this object: creating it makes
// the window (hidden and topmost), deleting it destroys the skin dialog and the window. Every call
// but DisplaySize and LevelsReady comes on the thread that owns the window.
#pragma once

#include <memory>

#include "telqua/engine/FxWindowPort.h"

class CSoundFxDlg;

class CSoundFxWindowPort : public FxWindowPort {
 public:
  explicit CSoundFxWindowPort(FxEngine& engine);
  ~CSoundFxWindowPort() override;

  void Show(bool show) override;
  void ArrangeButtons(int mode, bool forShow) override;
  void SetSwitch(int effectId, bool checked) override;
  void EnableEqSwitch(bool enable) override;
  void ResetPages() override;
  void ShowSettings() override;
  bool DisplaySize(int* width, int* height) override;
  void LevelsReady(const LevelDisplay& levels) override;

  CSoundFxDlg* Dialog() { return dlg_.get(); }

 private:
  bool HasWindow() const;

  std::unique_ptr<CSoundFxDlg> dlg_;
};

FxWindowPort* CreateSoundFxWindow(FxEngine& engine);
