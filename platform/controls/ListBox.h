// The list box window class and the drop-down list of combo boxes.
#pragma once

#include "platform/base/Types.h"

namespace controls {
void RegisterListBoxClasses();
// Class of the drop-down list a combo box owns; created with the combo's handle as create parameter.
constexpr const char* kComboListClass = "ComboLBox";
}  // namespace controls
