// Resources in the binary forms that code written for the platform walks itself.
//
//   RT_MENU     the menu template: WORD version 0, WORD offset 0, then per item a WORD of MF_ flags,
//               a WORD command id unless the item is MF_POPUP, and its text as zero-terminated
//               UTF-16; MF_END (0x80) marks the last item of each level and a popup's items follow it
//               directly. Separators carry MF_SEPARATOR. A menu with an empty popup has no template.
//   RT_TOOLBAR  WORD version 1, WORD button width, WORD button height, WORD count, then count WORD
//               command ids (0 for a separator). The button images are the BITMAP of the same name.
#pragma once

#include <vector>

#include "platform/afx/Resources.h"

#ifndef MF_END
#define MF_END 0x0080
#endif

struct ToolBarResourceData {
  WORD wVersion;
  WORD wWidth;
  WORD wHeight;
  WORD wItemCount;
  // followed by wItemCount WORD ids
  const WORD* Items() const { return reinterpret_cast<const WORD*>(this + 1); }
};

// The data of a RT_MENU or RT_TOOLBAR resource of the module; FALSE when the module has no such
// resource or the type has no binary form here.
PLATFORM_API BOOL AfxLoadResourceData(HINSTANCE module, LPCSTR name, LPCSTR type, std::vector<BYTE>& out);
