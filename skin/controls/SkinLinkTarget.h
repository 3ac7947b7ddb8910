// What the kit's link controls may open: web and mail links only, handed to the shell. A text
// that names a program or a file is never started, whatever a label shows.
#pragma once

#include <functional>

#include "platform/Platform.h"

// An http, https or mailto link without control characters.
bool SkinIsOpenableLink(LPCSTR target);

// ShellExecute "open" of the link; SE_ERR_NOASSOC without asking the shell for anything else.
// With `taken`, how the desktop's opener came out is told as ShellOpenLink tells it.
HINSTANCE SkinOpenLink(LPCSTR target, int showCommand, std::function<void(bool taken)> taken = {});
