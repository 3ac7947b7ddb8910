// The edit window class.
#pragma once

namespace controls {
void RegisterEditClass();
}
