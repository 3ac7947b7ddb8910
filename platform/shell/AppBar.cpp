#include "platform/shell/AppBar.h"

UINT_PTR SHAppBarMessage(DWORD, PAPPBARDATA) {
  return 0;
}
