/*
 * Runs the voice dialog modally and registers that runner with the program.
 */
#include "production/windows/AdVoiceDialogEntry.h"

#include "production/windows/AdVoiceDlg.h"
#include "program/AdVoiceDialogPort.h"

void RunAdVoiceDlg() {
  CAdVoiceDlg dialog;
  dialog.DoModal();
}

void RegisterAdVoiceDlg() { SetAdVoiceDialogRunner(&RunAdVoiceDlg); }
