// The system's sound cards through ALSA's simple mixer.
#pragma once

#include "platform/media/MixerCard.h"

// Every card ALSA lists whose mixer can be loaded, each with its simple elements.
MixerCardList AlsaOpenMixerCards();
