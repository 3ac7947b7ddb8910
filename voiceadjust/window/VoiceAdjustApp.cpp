#include "voiceadjust/window/VoiceAdjustApp.h"

#include "skin/paint/SkinSettings.h"
#include "voiceadjust/engine/VoiceWindowPort.h"
#include "voiceadjust/window/BrevixSkinProfile.h"
#include "voiceadjust/window/VoiceWindow.h"

namespace {

// The skin colour until the host gives its own.
constexpr COLORREF kLoadSkinColour = 0x804004;

}  // namespace

// The library's own title, not the program's, so its message boxes say where they come from.
CVoiceAdjustApp::CVoiceAdjustApp() : CWinApp("Brevix") {
  // The library's copy of the skin kit takes the library's looks before any window is made.
  SetSkinProfile(BrevixSkinProfile());
  ResetSkinSettings();
  g_crSkinColor = kLoadSkinColour;
  SetVoiceWindowFactory(&CreateVoiceWindow);
}

CVoiceAdjustApp::~CVoiceAdjustApp() = default;

int CVoiceAdjustApp::ExitInstance() {
  return CWinApp::ExitInstance();
}

CVoiceAdjustApp theApp;
