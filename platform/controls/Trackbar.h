// The trackbar and progress bar window classes.
#pragma once

namespace controls {
void RegisterTrackbarClass();
void RegisterProgressClass();
}  // namespace controls
