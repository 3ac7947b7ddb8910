// Where the voice adjustment window keeps the controls the road uses. Apart from the road itself
// because the voice adjustment and output effects libraries number their controls alike.
#pragma once

#include "platform/Platform.h"

namespace roadtest {

// The effect page's equaliser switch and its "调整" button; null when the window has none.
HWND VoiceEqualiserSwitch(HWND voiceAdjustWindow);
HWND VoiceApplyButton(HWND voiceAdjustWindow);

}  // namespace roadtest
