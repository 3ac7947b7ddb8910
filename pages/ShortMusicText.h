// The words of the box that refuses a mix whose first voice the music does not hold: where the voice
// would begin, the lengths of music that hold it under the rule of the mix, and the music's own
// length as its page shows it.
#pragma once

#include <string>

#include "audio/MixBuilder.h"
#include "mixsession/MixSession.h"

std::string ShortMusicText(const MixVoiceFit& fit, const MixSession::MusicLength& music);
