// The scan of an MP3 clip: its frames decoded one by one (own decoder, MPEG-1) or chunk by chunk
// (decoder kit, MPEG-2 and 2.5), each decoded piece a block of the peak index, the PCM appended
// masked to the clip's PCM cache.
#pragma once

#include <cstdint>
#include <memory>

#include "clips/ClipScanState.h"
#include "platform/base/Types.h"

// 0 when done or when the capacity is below 1; -3 when the source cannot be opened (nothing is
// reported or written then); kScanStopped when its stop came first (its index and cache removed).
int ScanMp3Clip(ClipScanState& state);

// Thread procedure over a ClipScanState.
UINT ScanMp3Thread(LPVOID state);

// Bytes per read: 768 from 32000 Hz, 384 from 16000 Hz, 176 below.
int Mp3ScanReadStep(int sampleRate);
