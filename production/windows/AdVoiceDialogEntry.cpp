#include "production/windows/AdVoiceDialogEntry.h"

#include "production/windows/AdVoiceDlg.h"
#include "shell/app/AdVoiceDialogPort.h"

void RunAdVoiceDlg() {
  CAdVoiceDlg dialog;
  dialog.DoModal();
}

void RegisterAdVoiceDlg() { SetAdVoiceDialogRunner(&RunAdVoiceDlg); }
