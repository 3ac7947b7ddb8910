// The tab control window class.
#pragma once

namespace controls {
void RegisterTabControlClass();
}
