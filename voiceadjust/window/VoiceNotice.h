// The one message the voice library sends: the host rebuilds the mix before it returns.
#pragma once

#include "platform/base/Types.h"

void SendVoiceSettingsNotice(HWND host);
