// The scan of a WAV clip: 1/50-second blocks of its data, their offsets from the first PCM byte
// and their mean levels, written as the clip's peak index.
#pragma once

#include "clips/ClipScanState.h"
#include "platform/base/Types.h"

// 0 when done or when the capacity is below 1; -3 when the source cannot be opened or holds no
// samples any more (nothing is reported or written then); kScanStopped when its stop came first
// (its index removed).
int ScanWavClip(ClipScanState& state);

// Thread procedure over a ClipScanState.
UINT ScanWavThread(LPVOID state);
