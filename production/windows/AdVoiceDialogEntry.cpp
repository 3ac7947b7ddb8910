#include "production/windows/AdVoiceDialogEntry.h"

#include "production/windows/CAdVoiceDlg.h"

void RunAdVoiceDialog() {
  CAdVoiceDlg dialog;
  dialog.DoModal();
}
