// Flags, states and stream formats of the speech voice.
#pragma once

#include "platform/base/Types.h"
#include "platform/media/MmSystem.h"

// Speak flags.
#define SPF_DEFAULT 0u
#define SPF_ASYNC 1u
#define SPF_PURGEBEFORESPEAK 2u
#define SPF_IS_FILENAME 4u
#define SPF_IS_XML 8u
#define SPF_IS_NOT_XML 16u

// Running states.
#define SPRS_DONE 1u
#define SPRS_IS_SPEAKING 2u

#define SPMIN_VOLUME 0
#define SPMAX_VOLUME 100
#define SPMIN_RATE (-10)
#define SPMAX_RATE 10

struct SPVOICESTATUS {
  ULONG ulCurrentStream;
  ULONG ulLastStreamQueued;
  DWORD dwRunningState;
};

// Stream format ids: 8 to 48 kHz PCM, from SPSF_8kHz8BitMono (4) to SPSF_48kHz16BitStereo (39).
// Each rate has four ids in the order 8-bit mono, 8-bit stereo, 16-bit mono, 16-bit stereo.
#define SPSF_Default (-1)
#define SPSF_8kHz16BitMono 6
#define SPSF_8kHz16BitStereo 7
#define SPSF_11kHz16BitMono 10
#define SPSF_11kHz16BitStereo 11
#define SPSF_12kHz16BitMono 14
#define SPSF_12kHz16BitStereo 15
#define SPSF_16kHz16BitMono 18
#define SPSF_16kHz16BitStereo 19
#define SPSF_22kHz16BitMono 22
#define SPSF_22kHz16BitStereo 23
#define SPSF_24kHz16BitMono 26
#define SPSF_24kHz16BitStereo 27
#define SPSF_32kHz16BitMono 30
#define SPSF_32kHz16BitStereo 31
#define SPSF_44kHz16BitMono 34
#define SPSF_44kHz16BitStereo 35
#define SPSF_48kHz16BitMono 38
#define SPSF_48kHz16BitStereo 39

// The PCM format of a stream format id; false for an id outside 4..39.
PLATFORM_API bool SpeechFormatFromId(int id, WAVEFORMATEX* format);
// The id of a PCM format, or -1 when no id names it.
PLATFORM_API int SpeechFormatToId(const WAVEFORMATEX& format);
