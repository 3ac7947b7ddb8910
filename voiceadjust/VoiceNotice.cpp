#include "voiceadjust/VoiceNotice.h"

#include "platform/user/Message.h"
#include "shell/PrivateNotify.h"

void SendVoiceSettingsNotice(HWND host) {
  SendMessageA(host, WM_PRIVATE_NOTIFY, PN_MIX_SOURCE, 20);
}
