// The tool window behind the engine's window port. The engine's calls arrive on the host's
// thread, except the levels, which arrive on whichever thread runs a block.
#pragma once

#include <memory>

#include "voiceadjust/engine/VoiceWindowPort.h"

class CVoiceAdjustDlg;

class VoiceWindow : public VoiceWindowPort {
 public:
  explicit VoiceWindow(VoiceEngine& engine);
  ~VoiceWindow() override;

  // Creates the window hidden and topmost; false when its template cannot be found.
  bool Create();

  void Show(bool show) override;
  void Minimize() override;
  int SetTitle(const char* title) override;
  void RefreshPages() override;
  bool DisplaySize(int* width, int* height) override;
  void LevelsReady(const LevelDisplay& levels) override;

 private:
  VoiceEngine& engine_;
  std::unique_ptr<CVoiceAdjustDlg> dlg_;
};

// The factory the application object hands the engine; null when the window cannot be made.
VoiceWindowPort* CreateVoiceWindow(VoiceEngine& engine);
