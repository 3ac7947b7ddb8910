// The button window class.
#pragma once

namespace controls {
void RegisterButtonClass();
}
