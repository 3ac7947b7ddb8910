// Wave input: queued buffers are filled from the capture device in order and
// returned through WIM_DATA on the device's notice thread. What the device gives while no buffer
// is queued waits, up to ten seconds of it, for the next buffer queued.
#pragma once

#include "platform/media/MmSystem.h"

PLATFORM_API UINT waveInGetNumDevs();
// Fails with MMSYSERR_NODRIVER when there is no capture device.
PLATFORM_API MMRESULT waveInOpen(LPHWAVEIN phwi, UINT uDeviceID, LPCWAVEFORMATEX pwfx, DWORD_PTR dwCallback,
                                 DWORD_PTR dwInstance, DWORD fdwOpen);
PLATFORM_API MMRESULT waveInPrepareHeader(HWAVEIN hwi, LPWAVEHDR pwh, UINT cbwh);
PLATFORM_API MMRESULT waveInUnprepareHeader(HWAVEIN hwi, LPWAVEHDR pwh, UINT cbwh);
PLATFORM_API MMRESULT waveInAddBuffer(HWAVEIN hwi, LPWAVEHDR pwh, UINT cbwh);
PLATFORM_API MMRESULT waveInStart(HWAVEIN hwi);
// Stops recording; a partly filled buffer is returned, empty ones stay queued.
PLATFORM_API MMRESULT waveInStop(HWAVEIN hwi);
// Stops recording and returns every queued buffer before the call ends.
PLATFORM_API MMRESULT waveInReset(HWAVEIN hwi);
PLATFORM_API MMRESULT waveInClose(HWAVEIN hwi);
