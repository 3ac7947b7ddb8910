// The speech module: the voice, its markup and its output formats.
#pragma once

#include "platform/speech/SpeechMarkup.h"
#include "platform/speech/SpeechTypes.h"
#include "platform/speech/SpeechVoice.h"
#include "platform/speech/SpeechVoiceFinder.h"
#include "platform/speech/SpeechWaveFile.h"
