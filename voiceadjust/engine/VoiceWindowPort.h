// What the voice engine asks of its tool window. The window registers a factory; until it does,
// the library runs without a window and behaves as with a hidden one.
#pragma once

#include "platform/base/Types.h"

class LevelDisplay;
class VoiceEngine;

class VoiceWindowPort {
 public:
  virtual ~VoiceWindowPort() = default;
  virtual void Show(bool show) = 0;
  virtual void Minimize() = 0;
  // Returns the result of invalidating the window after the caption changed.
  virtual int SetTitle(const char* title) = 0;
  virtual void RefreshPages() = 0;
  virtual bool DisplaySize(int* width, int* height) = 0;
  // Called on the processing thread with fresh column means; must not wait on the window's thread.
  virtual void LevelsReady(const LevelDisplay& levels) = 0;
};

using VoiceWindowFactory = VoiceWindowPort* (*)(VoiceEngine& engine);
void SetVoiceWindowFactory(VoiceWindowFactory factory);
VoiceWindowFactory GetVoiceWindowFactory();
