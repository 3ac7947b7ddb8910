#include "platform/shell/TrayIcon.h"

BOOL Shell_NotifyIconA(DWORD, PNOTIFYICONDATAA) {
  return FALSE;
}
