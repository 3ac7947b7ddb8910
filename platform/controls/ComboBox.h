// The combo box window class.
#pragma once

#include "platform/base/Types.h"

namespace controls {
void RegisterComboBoxClass();
// The drop-down list closes: `accepted` when an item was chosen in it.
void ComboListDone(HWND combo, bool accepted);
}  // namespace controls
