// The static window class.
#pragma once

namespace controls {
void RegisterStaticClass();
}
