// How the rest of the program makes an advertisement voice: the produced-advertisement page's
// "制作" runs this, which shows the voice dialog modally and returns once it has ended (a made
// voice has then been handed to the main window with PN_ADD_PRODUCED_AD).
#pragma once

#include "platform/Platform.h"

void RunAdVoiceDialog();
