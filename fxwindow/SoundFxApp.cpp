#include "fxwindow/SoundFxApp.h"

#include "fxengine/FxWindowPort.h"
#include "fxwindow/SoundFxWindowPort.h"

CSoundFxApp::CSoundFxApp() {
  SetFxWindowFactory(&CreateSoundFxWindow);
}

int CSoundFxApp::ExitInstance() {
  return CWinApp::ExitInstance();
}

CSoundFxApp theSoundFxApp;
