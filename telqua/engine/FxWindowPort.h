// What the engine asks of the effects window. The window registers a factory; until it does,
// the library runs without a window and behaves as with a hidden one.
#pragma once

#include <cstdint>

class FxEngine;
class LevelDisplay;

class FxWindowPort {
 public:
  virtual ~FxWindowPort() = default;
  virtual void Show(bool show) = 0;
  // Chain page buttons for a display mode; forShow as when the window is being shown.
  virtual void ArrangeButtons(int mode, bool forShow) = 0;
  virtual void SetSwitch(int effectId, bool checked) = 0;
  virtual void EnableEqSwitch(bool enable) = 0;
  // Controls follow the engine's values, chain list included.
  virtual void ResetPages() = 0;
  virtual void ShowSettings() = 0;
  // Size of the level strip; false when it has none.
  virtual bool DisplaySize(int* width, int* height) = 0;
  // Called on the processing thread with fresh column means; must not wait on the window's thread.
  virtual void LevelsReady(const LevelDisplay& levels) = 0;
};

using FxWindowFactory = FxWindowPort* (*)(FxEngine& engine);
void SetFxWindowFactory(FxWindowFactory factory);
FxWindowFactory GetFxWindowFactory();
