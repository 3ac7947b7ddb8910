// Tests play into SDL's null device whatever the environment says.
#pragma once

#include <cstdlib>

inline const bool kDummyAudio = [] { return setenv("SDL_AUDIODRIVER", "dummy", 1) == 0; }();
