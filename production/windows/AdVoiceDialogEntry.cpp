#include "production/windows/AdVoiceDialogEntry.h"

#include "production/windows/CAdVoiceDlg.h"
#include "program/AdVoiceDialogPort.h"

void RunAdVoiceDlg() {
  CAdVoiceDlg dialog;
  dialog.DoModal();
}

void RegisterAdVoiceDlg() { SetAdVoiceDialogRunner(&RunAdVoiceDlg); }
