/*
 * Builds the library's application object, whose constructor registers CreateSoundFxWindow as the
 * engine's window factory.
 */
#include "telqua/window/SoundFxApp.h"

#include "telqua/engine/FxWindowPort.h"
#include "telqua/window/SoundFxWindowPort.h"

CSoundFxApp::CSoundFxApp() {
  SetFxWindowFactory(&CreateSoundFxWindow);
}

int CSoundFxApp::ExitInstance() {
  return CWinApp::ExitInstance();
}

// A global object, so the factory is registered while the library's statics are built.
CSoundFxApp theSoundFxApp;
