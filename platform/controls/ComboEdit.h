// The edit field of an editable (drop-down) combo box.
#pragma once

#include "platform/base/Types.h"

namespace controls {

// The field's id among the combo's children, as programs expect it.
constexpr int kComboEditId = 1001;

// Creates the field inside `combo` at `rc`; the keys that belong to the combo (arrows, F4, and Enter
// and Escape while the list is open) go to the combo instead of the field.
HWND CreateComboEdit(HWND combo, const RECT& rc);

}  // namespace controls
