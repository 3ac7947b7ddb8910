// The media module: wave output and input devices and the mixer.
#pragma once

#include "platform/media/Mixer.h"
#include "platform/media/MmSystem.h"
#include "platform/media/WaveIn.h"
#include "platform/media/WaveOut.h"
