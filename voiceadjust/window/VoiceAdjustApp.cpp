#include "voiceadjust/window/VoiceAdjustApp.h"

#include "voiceadjust/engine/VoiceWindowPort.h"
#include "voiceadjust/window/VoiceWindow.h"

// The library's own title, not the program's, so its message boxes say where they come from.
CVoiceAdjustApp::CVoiceAdjustApp() : CWinApp("Brevix") {
  SetVoiceWindowFactory(&CreateVoiceWindow);
}

CVoiceAdjustApp::~CVoiceAdjustApp() = default;

int CVoiceAdjustApp::ExitInstance() {
  return CWinApp::ExitInstance();
}

CVoiceAdjustApp theApp;
