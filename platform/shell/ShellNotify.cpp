#include "platform/shell/ShellNotify.h"

void SHChangeNotify(LONG, UINT, LPCVOID, LPCVOID) {}
