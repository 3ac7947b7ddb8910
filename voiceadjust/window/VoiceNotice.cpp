/*
 * Sends the host the private notice that the voice mix source was chosen, and waits for it.
 */
#include "voiceadjust/window/VoiceNotice.h"

#include "common/PrivateNotify.h"
#include "platform/user/Message.h"

void SendVoiceSettingsNotice(HWND host) {
  SendMessageA(host, WM_PRIVATE_NOTIFY, PN_MIX_SOURCE, MIX_VOICE_CHOSEN);
}
